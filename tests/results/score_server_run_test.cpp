// A score submitted end to end: the real score server on a loopback port, the
// program started as a user starts it, a preset benchmark (one-second
// particles, no scene drawing) run from the start-up dialog, the results
// dialog filled in and submitted with the mouse and keyboard, the record
// found in the server's database with the run's figures, and the score page
// the program opens showing them. Damaged and oversized submissions are
// refused and change nothing. The password appears nowhere in the clear.
#include "app/program_run.h"
#include "dialogs/dialog_resources.h"
#include "platform/dialog_units.h"
#include "results/results_resources.h"
#include "results/score_record.h"

#include <httplib.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using program_run::ProgramRun;
using program_run::readFile;

// windowNamed matches whole titles, so the start-up and results dialogs are told apart by the v
// before the version.
constexpr const char* kStartupTitle = "Pelkora Cascadium 1.4.0 - PhysX benchmark";
constexpr const char* kResultsTitle = "Pelkora Cascadium v1.4.0 - PhysX benchmark";
// This password is typed into the results dialog and then searched for in every output, none of
// which may contain it.
constexpr const char* kPassword = "pw-Secret9";

// Finds a control by id in a dialog template and converts its dialog units to pixels using the
// base units of the template's font, giving a rectangle relative to the dialog window. An unknown
// id gives an empty rectangle.
platform::PixelRect controlPixels(const platform::DialogTemplate& form, int id)
{
    platform::Font font;
    font.face = form.fontFace;
    font.pixelHeight = platform::fontPixelHeight(form.fontPoints);
    for (const platform::ControlTemplate& c : form.controls) {
        if (c.id == id)
            return platform::dialogUnitsToPixels(c.x, c.y, c.width, c.height, platform::dialogBaseUnits(font));
    }
    return {};
}

void click(const std::string& window, const platform::PixelRect& r)
{
    // Clicks the centre of the rectangle, and --sync makes xdotool wait until the pointer has
    // moved.
    const std::string command = "xdotool mousemove --sync --window " + window + " " + std::to_string(r.x + r.width / 2) + " "
        + std::to_string(r.y + r.height / 2) + " click 1";
    // A fatal assertion inside a helper only leaves the helper, so the calling test keeps running
    // after a failed click.
    ASSERT_EQ(std::system(command.c_str()), 0);
}

void typeInto(const std::string& window, const platform::PixelRect& box, const std::string& text)
{
    click(window, box);
    // The pause lets the click give focus to the field before the keys are sent.
    std::this_thread::sleep_for(300ms);
    // The text is single-quoted for the shell so signs like | reach the field as typed, one key
    // every 40 ms.
    ASSERT_EQ(std::system(("xdotool type --delay 40 --window " + window + " '" + text + "'").c_str()), 0);
}

// Polls every 100 ms, up to seconds × 10 times, checking before each sleep, and returns false only
// on timeout.
bool waitFor(const std::function<bool()>& condition, int seconds = 20)
{
    for (int i = 0; i < seconds * 10; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::string windowNamed(int pid, const std::string& title, int seconds)
{
    // --sync waits for a window whose whole title matches, timeout bounds that wait, and head
    // keeps the first id. When nothing matches, the output is left empty.
    return commandOutput("timeout " + std::to_string(seconds) + " xdotool search --all --sync --onlyvisible --pid " + std::to_string(pid)
        + " --name '^" + title + "$' | head -1");
}

// The real server on an ephemeral loopback port.
class ScoreServer {
public:
    explicit ScoreServer(const fs::path& dir)
        : dir_(dir)
    {
        // The child runs the server through a shell whose exec replaces itself, so pid_ is the
        // server's own pid and SIGTERM reaches the server directly.
        pid_ = fork();
        if (pid_ == 0) {
            // Port 0 lets the system pick a free port. The server's stdout goes to server.out, the
            // only place where the chosen address appears.
            const std::string command = "exec '" CASCADIUM_BIN_DIR "/cascadium-score-server' --listen 127.0.0.1:0 --db '"
                + (dir / "scores.db").string() + "' >'" + (dir / "server.out").string() + "' 2>'" + (dir / "server.err").string() + "'";
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails; _exit ends the child without running the parent's exit
            // handlers.
            _exit(127);
        }
        const std::regex listening("Listening on (http://127\\.0\\.0\\.1:([0-9]+))");
        // Reads server.out until the Listening line appears. On timeout, address_ stays empty,
        // which the test checks.
        waitFor([&] {
            std::smatch match;
            const std::string out = readFile(dir_ / "server.out");
            if (!std::regex_search(out, match, listening))
                return false;
            address_ = match[1];
            port_ = std::stoi(match[2]);
            return true;
        });
    }
    ~ScoreServer()
    {
        // Stops the server and reaps it before the temporary directory is removed.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& address() const { return address_; }
    int port() const { return port_; }
    std::string log() const { return readFile(dir_ / "server.err"); }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    std::string address_;
    int port_ = 0;
};

// The columns of one stored score; a score of -1 means the row was not read.
struct Row {
    int score = -1, width = 0, height = 0;
    std::string nickname, email, passwordHash, runFigures;
};

std::optional<Row> scoreRow(const fs::path& database, long long id)
{
    // The handle is closed even when opening fails, since the open call can still return one, and
    // closing a null handle does nothing.
    sqlite3* db = nullptr;
    std::optional<Row> row;
    // The database is opened read-only, so the check never changes the server's data. If no row
    // has this id, the optional stays empty.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT score, width, height, nickname, email, password_hash, run_figures FROM scores WHERE id = ?", -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        if (sqlite3_step(s) == SQLITE_ROW) {
            // A NULL column comes back as a null pointer and is turned into an empty string.
            auto text = [s](int c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            row = Row {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2), text(3), text(4), text(5), text(6)};
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return row;
}

long long scoreCount(const fs::path& database)
{
    sqlite3* db = nullptr;
    // The count is -1 when the database cannot be opened or counted, which never equals a real
    // count.
    long long count = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM scores", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return count;
}

int numberAfter(const std::string& text, const std::string& label)
{
    const auto at = text.find(label);
    // Parses the digits right after the first occurrence of the label, and returns -1 when the
    // label is absent.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

struct ScoreServerRun : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        // One directory per test process; it is removed first so that files from an earlier run do
        // not mix in.
        dir = fs::temp_directory_path() / ("cascadium_score_server_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "browser");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program beside its data and an options file of one-second particles;
    // "opening" a page writes its address to opened.txt.
    fs::path prepareProgram() const
    {
        // The copy makes the test directory the program's folder, where its log and options file
        // are read later, and the data is linked beside it.
        const fs::path program = dir / "cascadium";
        fs::copy_file(CASCADIUM_BIN_DIR "/cascadium", program);
        fs::create_directory_symlink(CASCADIUM_BIN_DIR "/data", dir / "data");
        std::ofstream(dir / "startup_options.xml")
            << "<?xml version=\"1.0\"?>\n<cascadium><startup_options particles_lifetime=\"1\"/></cascadium>";
        const fs::path opener = dir / "browser" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << (dir / "opened.txt").string() << "'\n";
        // owner_all makes the script executable, which it must be to be found through PATH.
        fs::permissions(opener, fs::perms::owner_all);
        return program;
    }
};

TEST_F(ScoreServerRun, PresetRunIsSubmittedStoredAndShown)
{
    ScoreServer server(dir);
    ASSERT_FALSE(server.address().empty()) << "the score server did not start: " << server.log();
    const fs::path program = prepareProgram();

    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The browser folder goes first on PATH only while the program is being started, so the
    // program finds this xdg-open. The old PATH is restored right after.
    setenv("PATH", ((dir / "browser").string() + ":" + path).c_str(), 1);
    // Scene drawing is turned off, and the program is pointed at the local server's address.
    ProgramRun run(dir, "/disable_scene_rendering /score_server=" + server.address(), program.string());
    setenv("PATH", path.c_str(), 1);

    const std::string startup = windowNamed(run.pid(), kStartupTitle, 30);
    ASSERT_FALSE(startup.empty()) << "no start-up dialog: " << run.standardError();
    // The start-up dialog is moved to the screen corner and given time to settle before the click.
    ASSERT_EQ(std::system(("xdotool windowmove --sync " + startup + " 0 0").c_str()), 0);
    std::this_thread::sleep_for(500ms);
    // The 1080 preset is the reason the stored record is later expected to be 1920 by 1080.
    click(startup, controlPixels(dialogs::startupDialogTemplate(), dialogs::startup_ids::kPreset1080));

    // Warm-up and the preset's 60-second benchmark.
    const std::string results = windowNamed(run.pid(), kResultsTitle, 240);
    ASSERT_FALSE(results.empty()) << "no results dialog: " << run.standardError();
    std::this_thread::sleep_for(500ms);
    const platform::DialogTemplate& form = results::resultsDialogTemplate();
    // The record filter removes the | and _ in the nickname, so the stored nickname is labrun1.
    typeInto(results, controlPixels(form, results::results_ids::kNickname), "lab|run_1");
    typeInto(results, controlPixels(form, results::results_ids::kEmail), "tester@example.org");
    typeInto(results, controlPixels(form, results::results_ids::kPassword), kPassword);
    click(results, controlPixels(form, results::results_ids::kSubmit));

    // The pattern is anchored at both ends, so the file must hold exactly one opened page; the id
    // is captured.
    const std::regex page("^" + server.address() + "/benchmarks/cascadium_140_score\\.php\\?id=([0-9]+)$");
    std::smatch opened;
    std::string openedText;
    ASSERT_TRUE(waitFor([&] {
        openedText = readFile(dir / "opened.txt");
        // The script's echo ends the line with a newline, which is dropped before matching.
        if (!openedText.empty() && openedText.back() == '\n')
            openedText.pop_back();
        return std::regex_match(openedText, opened, page);
    })) << "opened: "
        << openedText << "\n"
        << run.standardError() << server.log();
    const long long id = std::stoll(opened[1]);

    const std::string log = readFile(dir / "Cascadium_log.txt");
    // The global score is read from the program's own log so it can be compared with the stored
    // record.
    const int global = numberAfter(log, "- Cascadium global score: ");
    ASSERT_GE(global, 0) << log;
    const auto row = scoreRow(dir / "scores.db", id);
    ASSERT_TRUE(row) << "no record " << id;
    EXPECT_EQ(row->score, global);
    EXPECT_EQ(row->width, 1920);
    EXPECT_EQ(row->height, 1080);
    EXPECT_EQ(row->nickname, "labrun1");
    EXPECT_EQ(row->email, "tester@example.org");
    // rfind at position 0 tests for a prefix: the password must be stored only as an argon2id
    // hash.
    EXPECT_EQ(row->passwordHash.rfind("$argon2id$", 0), 0u) << row->passwordHash;
    // The run figures must begin with the global score followed by an underscore.
    EXPECT_EQ(row->runFigures.rfind(std::to_string(global) + "_", 0), 0u) << row->runFigures;
    EXPECT_NE(row->runFigures.find("_60000_7_1_0_0_1_"), std::string::npos) << row->runFigures;

    httplib::Client client("127.0.0.1", server.port());
    // The score page is fetched directly from the server using the new id.
    const auto shown = client.Get(std::string(results::kScorePagePath) + "?id=" + std::to_string(id));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->status, 200);
    EXPECT_NE(shown->body.find("labrun1"), std::string::npos);
    EXPECT_NE(shown->body.find("<td>" + std::to_string(global) + " points</td>"), std::string::npos) << shown->body;
    EXPECT_NE(shown->body.find("1920x1080 full screen"), std::string::npos);

    // Damaged or oversized submissions change nothing.
    const long long before = scoreCount(dir / "scores.db");
    // This record has only three fields. With the checksum plus one it is refused for its sum, and
    // with the right checksum it is still refused as too short.
    const std::string record = "1|2|3";
    const std::string wrongSum = std::string(results::kSubmitPath) + "?d=" + results::encodeSubmission(record)
        + "&s=" + std::to_string(results::submissionCheckSum(record) + 1);
    const auto refusedSum = client.Get(wrongSum);
    ASSERT_TRUE(refusedSum);
    EXPECT_EQ(refusedSum->status, 400);
    const auto refusedShort = client.Get(results::submissionTarget(record));
    ASSERT_TRUE(refusedShort);
    EXPECT_EQ(refusedShort->status, 400);
    // A one-megabyte query may be cut off by the client or the server, so either no answer or an
    // error status passes.
    const auto refusedHuge = client.Get(std::string(results::kSubmitPath) + "?d=" + std::string(1 << 20, 'A') + "&s=0");
    EXPECT_TRUE(!refusedHuge || refusedHuge->status >= 400);
    // No refused submission may add a row.
    EXPECT_EQ(scoreCount(dir / "scores.db"), before);

    click(results, controlPixels(form, results::results_ids::kClose));
    // Waits until no visible window with the results title is left before quitting from the
    // start-up dialog.
    EXPECT_TRUE(waitFor([&] {
        return commandOutput("xdotool search --all --onlyvisible --pid " + std::to_string(run.pid()) + " --name '^" + kResultsTitle + "$'")
            .empty();
    }));
    click(startup, controlPixels(dialogs::startupDialogTemplate(), dialogs::startup_ids::kQuit));
    ASSERT_EQ(run.exitStatus(), 0) << run.standardError();

    // The options file keeps the email and the server address, but the password must not be
    // written there.
    const std::string options = readFile(dir / "startup_options.xml");
    EXPECT_NE(options.find("submit_score_user_email=\"tester@example.org\""), std::string::npos) << options;
    EXPECT_NE(options.find("score_server=\"" + server.address() + "\""), std::string::npos) << options;
    // The raw database file is searched as well, so the password must be absent from its bytes and
    // not only from its rows.
    for (const std::string& text : {options, readFile(dir / "Cascadium_log.txt"), run.standardError(), run.standardOutput(), server.log(),
             readFile(dir / "scores.db")})
        EXPECT_EQ(text.find(kPassword), std::string::npos);
    // The server logs paths, never the query with the record.
    EXPECT_NE(server.log().find("GET /benchmarks/cascadium_140_submit.php 200"), std::string::npos) << server.log();
    // No query string may reach the log, because it would carry the encoded record.
    EXPECT_EQ(server.log().find("?d="), std::string::npos);
}

} // namespace
