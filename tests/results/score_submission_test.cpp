// submitScore against a score server stand-in on loopback: what the request
// carries, the answers that give an id and those that are failures.
#include "results/score_record.h"
#include "results/score_submission.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A server on an ephemeral loopback port that answers with the handler.
class StandInServer {
public:
    // The port is bound before the listening thread starts, so port_ is set and address() is
    // usable as soon as the constructor returns. Only GET requests to kSubmitPath reach the
    // handler.
    explicit StandInServer(httplib::Server::Handler handler)
    {
        server_.Get(results::kSubmitPath, std::move(handler));
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~StandInServer()
    {
        // stop() makes listen_after_bind return on the server thread. Without it, the join below
        // would wait forever.
        server_.stop();
        thread_.join();
    }
    // There is no trailing slash. The first test appends "/" and the others do not, so submitScore
    // is expected to accept both forms.
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(SubmitScore, SendsTheRecordAndReadsTheId)
{
    // The handler fills these on the server thread. They are read only after submitScore has
    // returned with the server's answer.
    std::string record, sum, agent, referer, accept;
    StandInServer server([&](const httplib::Request& rq, httplib::Response& rs) {
        // value_or("") turns a payload that cannot be decoded into a mismatch with "abc|1" instead
        // of an exception.
        record = results::decodeSubmission(rq.get_param_value("d")).value_or("");
        sum = rq.get_param_value("s");
        agent = rq.get_header_value("User-Agent");
        referer = rq.get_header_value("Referer");
        accept = rq.get_header_value("Accept");
        // The id is the number between the brackets, and the text around it is ignored.
        rs.set_content("Your score: [4711]", "text/plain");
    });
    EXPECT_EQ(results::submitScore(server.address() + "/", "abc|1"), 4711);
    EXPECT_EQ(record, "abc|1");
    // The check sum arrives as a decimal string in parameter "s", next to the encoded record in
    // "d".
    EXPECT_EQ(sum, "467");
    EXPECT_EQ(agent, "Pelkora_Cascadium_v1.4.0_Build_Nov  8 2011_at_09:23:49");
    EXPECT_EQ(referer, agent);
    // An empty value means the request carried no Accept header at all.
    EXPECT_EQ(accept, "");
}

// The answer arrives as "[12", then there is a 1.2 s pause, then "345]". submitScore has to join
// both chunks into 12345 and must not treat the pause as a failure.
TEST(SubmitScore, ASlowSplitAnswerIsNoFailure)
{
    StandInServer server([](const httplib::Request&, httplib::Response& rs) {
        rs.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            // The provider is called again with offset 3 after the first write, which takes it to
            // the second branch.
            if (offset == 0) {
                sink.write("[12", 3);
                std::this_thread::sleep_for(1200ms);
                return true;
            }
            sink.write("345]", 4);
            sink.done();
            return true;
        });
    });
    EXPECT_EQ(results::submitScore(server.address(), "abc|1"), 12345);
}

TEST(SubmitScore, FailuresGiveMinusOne)
{
    const struct {
        const char* name;
        int status;
        std::string body;
    } cases[] = {
        {"no brackets", 200, "thank you"},
        {"refused", 400, "Refused: wrong check sum [1]"},
        {"server error", 500, "[3]"},
        {"id too long", 200, "[" + std::string(40, '1') + "]"},
    };
    // Each case gets its own server, which is stopped and joined at the end of its iteration.
    for (const auto& c : cases) {
        StandInServer server([&](const httplib::Request&, httplib::Response& rs) {
            rs.status = c.status;
            rs.set_content(c.body, "text/plain");
        });
        // The "refused" and "server error" bodies contain brackets, so a non-200 status must count
        // as failure whatever the body says. Forty digits cannot be held as the int-sized id, so
        // that case gives -1 as well.
        EXPECT_EQ(results::submitScore(server.address(), "abc|1"), -1) << c.name;
    }
    // Nobody listens on port 1; other schemes are refused.
    EXPECT_EQ(results::submitScore("http://127.0.0.1:1", "abc|1"), -1);
    EXPECT_EQ(results::submitScore("file:///etc", "abc|1"), -1);
}

TEST(SubmitScore, AnAnswerThatNeverEndsTimesOut)
{
    // The closing bracket never comes: "[1" is followed by a 500 ms pause on every call.
    StandInServer server([](const httplib::Request&, httplib::Response& rs) {
        rs.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            sink.write("[1", 2);
            std::this_thread::sleep_for(500ms);
            // Returning is_writable() lets the provider end once the client has hung up, so the
            // server can be stopped.
            return sink.is_writable();
        });
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(results::submitScore(server.address(), "abc|1"), -1);
    const auto took = std::chrono::steady_clock::now() - start;
    // The wait has to last between 9 s and 20 s. Data keeps trickling in, so submitScore gives up
    // on a total limit rather than on a silent socket.
    EXPECT_GE(took, 9s);
    EXPECT_LT(took, 20s);
}

TEST(SubmitScore, CancelEndsTheRequest)
{
    // A single space arrives every 100 ms, so the connection never goes quiet, and only the cancel
    // flag can end the request early.
    StandInServer server([](const httplib::Request&, httplib::Response& rs) {
        rs.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(100ms);
            sink.write(" ", 1);
            return sink.is_writable();
        });
    });
    std::atomic<bool> cancel {false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(300ms);
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // The flag is set after 300 ms. Returning within 5 s shows that submitScore watches the flag
    // while it reads.
    EXPECT_EQ(results::submitScore(server.address(), "abc|1", &cancel), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // The canceller is joined after the check. A std::thread still joinable at destruction would
    // call std::terminate.
    canceller.join();
}

} // namespace
