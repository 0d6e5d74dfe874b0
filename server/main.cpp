// cascadium-score-server: takes the program's score submissions, stores them
// in an SQLite file and serves the scores' pages.
#include "results/score_record.h"
#include "server/score_pages.h"
#include "server/score_store.h"
#include "server/submission_check.h"

#include <httplib.h>
#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

// Printed on standard output for --help, and on standard error after an unknown argument.
constexpr const char* kHelp = "Usage: cascadium-score-server [--listen ADDR:PORT] [--db PATH]\n"
                              "Takes Cascadium's score submissions and serves the scores' pages.\n"
                              "\n"
                              "  --listen ADDR:PORT  address and port to listen on (default 127.0.0.1:8080;\n"
                              "                      port 0 picks a free one; 0.0.0.0 listens on every interface)\n"
                              "  --db PATH           SQLite database file, created when missing (default cascadium-scores.db)\n"
                              "  --help              this text\n"
                              "\n"
                              "Pages:\n"
                              "  /benchmarks/cascadium_140_submit.php?d=RECORD&s=SUM   a submission; answers [ID]\n"
                              "  /benchmarks/cascadium_140_score.php?id=ID             a score's page\n"
                              "  /scores?renderer=TEXT&cpu=TEXT&sort=-score|score      the score list (highest first by default)\n"
                              "  /scores.json                                          the same list as JSON\n"
                              "  /redirect?id=N, /author, /signup, /                   the program's links\n"
                              "\n"
                              "Each request is logged on standard error without its query. Passwords are\n"
                              "stored only as salted hashes.\n";

// A request line and headers longer than the library's own limit are refused
// by it (414 or 400); bodies are not expected at all.
constexpr std::size_t kMaxBodyBytes = 4096;
// The longest renderer or cpu filter accepted, in characters. readQuery enforces it, and the
// refusal text in addRoutes spells the same number, so the two must change together.
constexpr std::size_t kMaxFilterLength = 127;

// Defaults used when an argument is absent; parseArguments and parseListen overwrite the fields in
// place.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database = "cascadium-scores.db";
};

bool parseListen(const std::string& text, Options& options)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    char* end = nullptr;
    const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || port < 0 || port > 65535)
        return false;
    options.host = text.substr(0, colon);
    options.port = static_cast<int>(port);
    return true;
}

// 0: go on; otherwise the exit status (+1).
int parseArguments(int argc, char** argv, Options& options)
{
    // Arguments are read left to right, so a repeated --db or --listen keeps its last value, and
    // --help stops at once wherever it stands.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::fputs(kHelp, stdout);
            return 1;
        }
        // A --listen or --db given as the final argument has no value and falls through to the
        // unknown-argument error.
        if ((argument == "--listen" || argument == "--db") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--db") {
                options.database = value;
            } else if (!parseListen(value, options)) {
                std::fprintf(stderr, "cascadium-score-server: --listen takes ADDR:PORT, not \"%s\"\n", value.c_str());
                // main subtracts one, so this ends the program with status 2, while --help's 1
                // ends it with 0.
                return 3;
            }
            continue;
        }
        std::fprintf(stderr, "cascadium-score-server: unknown argument \"%s\"\n%s", argument.c_str(), kHelp);
        return 3;
    }
    return 0;
}

// Called by the server after each request. Handlers, and so this logger, run on the server's
// worker threads, hence gmtime_r filling a local tm rather than shared static storage.
void logRequest(const httplib::Request& request, const httplib::Response& response)
{
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
    // The path only: the query carries the submitted record.
    std::fprintf(
        stderr, "%s %s %s %s %d\n", when, request.remote_addr.c_str(), request.method.c_str(), request.path.c_str(), response.status);
}

// Returns void so a handler can answer and leave in one statement with "return refuse(...)".
void refuse(httplib::Response& response, int status, const std::string& reason)
{
    response.status = status;
    response.set_content("Refused: " + reason + "\n", "text/plain");
}

// Returns libsodium's encoded hash string, which carries its own salt and parameters, or an empty
// string for an empty password or a failed hash. The caller's text is zeroed in place in every
// case, so the plain password never reaches the store.
std::string hashPassword(std::string& password)
{
    if (password.empty())
        return {};
    char hash[crypto_pwhash_STRBYTES];
    const bool hashed
        = crypto_pwhash_str(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        == 0;
    sodium_memzero(password.data(), password.size());
    return hashed ? std::string(hash) : std::string();
}

void handleSubmission(ScoreStore& store, const httplib::Request& request, httplib::Response& response)
{
    if (!request.has_param("d") || !request.has_param("s"))
        return refuse(response, 400, "the request needs d and s");
    auto checked = checkSubmission(request.get_param_value("d"), request.get_param_value("s"));
    if (auto* refusal = std::get_if<SubmissionRefusal>(&checked))
        return refuse(response, 400, refusal->reason);
    ScoreEntry& entry = std::get<ScoreEntry>(checked);
    // Taken before hashing because an empty hash means either "no password" or "hashing failed",
    // and only the second is refused.
    const bool hadPassword = !entry.password.empty();
    const std::string hash = hashPassword(entry.password);
    if (hadPassword && hash.empty())
        return refuse(response, 500, "the password could not be hashed");
    // ScoreStore::add answers 0 when the database fails, so any id not above 0 is treated as a
    // failure.
    const long long id = store.add(entry, hash);
    if (id <= 0)
        return refuse(response, 500, "the score could not be stored");
    // The submitting program reads the score id from this bracketed answer.
    response.set_content("[" + std::to_string(id) + "]\n", "text/plain");
}

// A positive id from the query, or 0.
long long idParameter(const httplib::Request& request)
{
    const std::string text = request.get_param_value("id");
    // At most 18 digits keeps the value below the long long maximum, so strtoll cannot overflow. A
    // sign, a space, any other character or an absent id gives 0.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::strtoll(text.c_str(), nullptr, 10);
}

bool readQuery(const httplib::Request& request, ScoreQuery& query)
{
    query.renderer = request.get_param_value("renderer");
    query.cpu = request.get_param_value("cpu");
    // Only the exact value "score" sorts lowest first; "-score", an absent value or anything else
    // sorts highest first.
    query.ascending = request.get_param_value("sort") == "score";
    return query.renderer.size() <= kMaxFilterLength && query.cpu.size() <= kMaxFilterLength;
}

void addRoutes(httplib::Server& server, ScoreStore& store)
{
    // Every handler captures store by reference. store is declared before server in main, so it
    // outlives the server and every handler call.
    server.Get(results::kSubmitPath, [&store](const httplib::Request& rq, httplib::Response& rs) { handleSubmission(store, rq, rs); });
    server.Get(results::kScorePagePath, [&store](const httplib::Request& rq, httplib::Response& rs) {
        // An id that idParameter rejects becomes 0 and is looked up like any other; finding
        // nothing ends in the 404 page.
        const auto score = store.find(idParameter(rq));
        if (!score) {
            rs.status = 404;
            rs.set_content(messagePage("No such score", "There is no score with this id."), "text/html; charset=utf-8");
            return;
        }
        rs.set_content(scorePage(*score), "text/html; charset=utf-8");
    });
    server.Get("/scores", [&store](const httplib::Request& rq, httplib::Response& rs) {
        ScoreQuery query;
        if (!readQuery(rq, query))
            return refuse(rs, 400, "a filter is longer than 127 characters");
        rs.set_content(scoreListPage(store.list(query), query), "text/html; charset=utf-8");
    });
    server.Get("/scores.json", [&store](const httplib::Request& rq, httplib::Response& rs) {
        ScoreQuery query;
        if (!readQuery(rq, query))
            return refuse(rs, 400, "a filter is longer than 127 characters");
        rs.set_content(scoreListJson(store.list(query)), "application/json");
    });
    server.Get("/redirect", [](const httplib::Request& rq, httplib::Response& rs) {
        // An unknown id, including the 0 of a bad parameter, gets a 404 page instead of a
        // redirect.
        const auto target = redirectTarget(idParameter(rq));
        if (!target) {
            rs.status = 404;
            rs.set_content(messagePage("Unknown page", "This server has no page for that id."), "text/html; charset=utf-8");
            return;
        }
        rs.set_redirect(*target);
    });
    server.Get("/",
        [&store](const httplib::Request&, httplib::Response& rs) { rs.set_content(homePage(store.count()), "text/html; charset=utf-8"); });
    server.Get("/signup", [](const httplib::Request&, httplib::Response& rs) { rs.set_content(signUpPage(), "text/html; charset=utf-8"); });
    server.Get("/author", [](const httplib::Request&, httplib::Response& rs) { rs.set_content(authorPage(), "text/html; charset=utf-8"); });
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // parseArguments returns the exit status plus one, so 0 means carry on.
    if (const int status = parseArguments(argc, argv, options))
        return status - 1;
    if (sodium_init() < 0) {
        std::fputs("cascadium-score-server: libsodium could not start\n", stderr);
        return 1;
    }
    ScoreStore store;
    std::string error;
    if (!store.open(options.database, error)) {
        std::fprintf(stderr, "cascadium-score-server: cannot open the database %s: %s\n", options.database.c_str(), error.c_str());
        return 1;
    }

    // SIGINT and SIGTERM stop the server; they are taken by a thread of their own.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any other thread exists, so the stopper and the server's worker threads all
    // inherit the mask, and the two signals arrive only through sigwait in the stopper.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    // Bounds request bodies, which no route reads.
    server.set_payload_max_length(kMaxBodyBytes);
    // Ten seconds per read on a connection.
    server.set_read_timeout(10, 0);
    server.set_logger(logRequest);
    addRoutes(server, store);

    // With port 0 the library picks a free port and returns it, or -1. Otherwise bind_to_port's
    // success is turned into the requested port or -1, so port ends up holding either the real
    // port or a failure.
    const int port
        = options.port == 0 ? server.bind_to_any_port(options.host) : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port < 0) {
        std::fprintf(stderr, "cascadium-score-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    // The only place the chosen port is shown for --listen ADDR:0. The flush makes the line
    // visible at once when stdout is a pipe.
    std::printf("Listening on http://%s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);

    // stopSignals is copied into the thread. Once SIGINT or SIGTERM arrives, stop() makes
    // listen_after_bind return.
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    // Blocks until stop() is called or listening fails.
    const bool served = server.listen_after_bind();
    // Wakes the signal thread when the server ended by itself.
    if (!served)
        pthread_kill(stopper.native_handle(), SIGTERM);
    // Joined on both paths. After a failure, the SIGTERM sent to this thread just above is what
    // lets its sigwait return.
    stopper.join();
    return served ? 0 : 1;
}
