// The options file: exact written layout, reading conversions, round trip
// and bad files.
#include "app/options_file.h"

#include <climits>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct OptionsFileTest : ::testing::Test {
    fs::path dir;
    core::StartupOptions options;

    void SetUp() override
    {
        // The process id and the test name make a separate folder for each test, so tests that run
        // in parallel never touch the same file.
        dir = fs::temp_directory_path()
            / ("cascadium_options_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Each test starts from the same defaults, and kDefaultFile is exactly these defaults
        // written out.
        core::setDefaultOptions(options, 2);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name = "startup_options.xml") const { return (dir / name).string(); }

    void writeText(const std::string& text, const std::string& name = "startup_options.xml") const
    {
        // Binary mode keeps \r\n and any raw bytes exactly as given, with no newline translation.
        std::ofstream(file(name), std::ios::binary) << text;
    }

    std::string readText(const std::string& name = "startup_options.xml") const
    {
        // Reading in binary mode lets comparisons against kDefaultFile see every \r byte.
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void readElement(const std::string& attributes)
    {
        // Wraps the attributes in the smallest document the reader accepts; the assertion stops
        // the test if the read reports failure.
        writeText("<?xml version=\"1.0\"?>\n<cascadium><startup_options " + attributes + " /></cascadium>");
        ASSERT_TRUE(app::readOptionsFile(options, file().c_str()));
    }
};

// The exact defaults file uses CRLF line endings and tab indents, and each float key has its own
// number of decimals (six for light positions, two for velocity and lifetime, three for emitter
// size and the spike threshold); with an empty email it has no email line.
const char* const kDefaultFile = "<?xml version=\"1.0\"?>\r\n"
                                 "<cascadium>\r\n"
                                 "\t<!--\r\n"
                                 "\trun_mode: \"BENCHMARK\" or \"STABILITY_TEST\".\r\n"
                                 "\tmax_time: in milliseconds.\r\n"
                                 "\tmax_frames: -1 means not used.\r\n"
                                 "\t-->\r\n"
                                 "\t<startup_options\r\n"
                                 "\t\tdisplay_gui=\"1\"\r\n"
                                 "\t\tdisplay_menu_bar=\"1\"\r\n"
                                 "\t\tdisplay_score=\"1\"\r\n"
                                 "\t\tdisplay_version=\"0\"\r\n"
                                 "\t\twidth=\"800\"\r\n"
                                 "\t\theight=\"600\"\r\n"
                                 "\t\tmsaa=\"0\"\r\n"
                                 "\t\tfullscreen=\"0\"\r\n"
                                 "\t\trun_mode=\"STABILITY_TEST\"\r\n"
                                 "\t\ttime_based_benchmark=\"1\"\r\n"
                                 "\t\tmax_time=\"60000\"\r\n"
                                 "\t\tmax_frames=\"0\"\r\n"
                                 "\t\txtreme_burning=\"0\"\r\n"
                                 "\t\tlog_temperature=\"0\"\r\n"
                                 "\t\tlog_score=\"0\"\r\n"
                                 "\t\tadd_post_fx=\"0\"\r\n"
                                 "\t\tincrease_graphx_workload=\"0\"\r\n"
                                 "\t\tmulticore_cpu_physx=\"1\"\r\n"
                                 "\t\tmultithreaded_physx=\"1\"\r\n"
                                 "\t\tthread_affinity=\"0\"\r\n"
                                 "\t\tnum_fluid_emitters=\"4\"\r\n"
                                 "\t\tphysx_mutex=\"0\"\r\n"
                                 "\t\tthreads_sync=\"1\"\r\n"
                                 "\t\tunlock_cpu_cores_number=\"0\"\r\n"
                                 "\t\tphysx_cpu=\"1\"\r\n"
                                 "\t\tuse_particle_count=\"1\"\r\n"
                                 "\t\tnum_total_particles=\"120000\"\r\n"
                                 "\t\tn2o_physx_gpu_mem=\"0\"\r\n"
                                 "\t\tlight_pos_x=\"15.000000\"\r\n"
                                 "\t\tlight_pos_y=\"30.000000\"\r\n"
                                 "\t\tlight_pos_z=\"0.000000\"\r\n"
                                 "\t\tphysx_fluid_velocity=\"100.00\"\r\n"
                                 "\t\tphysx_fluid_emitter_size=\"0.200\"\r\n"
                                 "\t\tparticles_rate_xtreme=\"2000\"\r\n"
                                 "\t\tparticles_rate=\"500\"\r\n"
                                 "\t\tparticles_lifetime=\"15.00\"\r\n"
                                 "\t\tparticle_type=\"SMILEY\"\r\n"
                                 "\t\tgpu_temp_spike_filter_threshold=\"20.000\"\r\n"
                                 "\t\tenable_gpu_temp_spike_filter=\"1\"\r\n"
                                 "\t\tuse_gpuz=\"1\"\r\n"
                                 "\t\tdisplay_information=\"1\"\r\n"
                                 "\t\tdisplay_latest_news=\"0\"\r\n"
                                 "\t/>\r\n"
                                 "</cascadium>";

TEST_F(OptionsFileTest, DefaultsAreWrittenByteForByte)
{
    // Written with the defaults from SetUp, so any change in key order, spacing or number format
    // shows up here.
    ASSERT_TRUE(app::writeOptionsFile(options, file().c_str()));
    EXPECT_EQ(readText(), kDefaultFile);
}

TEST_F(OptionsFileTest, WrittenValuesFollowTheirFormats)
{
    options.run_mode = core::RunMode::Benchmark;
    options.particle_type = core::ParticleType::Lava;
    options.log_score = 7;
    options.xtreme_burning = 3;
    options.submit_score_user_email = "me@example.org";
    const std::string text = app::formatOptionsFile(options);
    EXPECT_NE(text.find("\t\trun_mode=\"BENCHMARK\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\tparticle_type=\"LAVA\"\r\n"), std::string::npos);
    // log_score is written as a flag, so 7 becomes "1", while xtreme_burning keeps its count of 3.
    EXPECT_NE(text.find("\t\tlog_score=\"1\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\txtreme_burning=\"3\"\r\n"), std::string::npos);
    // The email comes directly after display_latest_news, as the last key before the closing "/>".
    EXPECT_NE(text.find("\t\tdisplay_latest_news=\"0\"\r\n\t\tsubmit_score_user_email=\"me@example.org\"\r\n\t/>"), std::string::npos);
    // A particle type outside the known values is written as POINT rather than failing.
    options.particle_type = static_cast<core::ParticleType>(9);
    EXPECT_NE(app::formatOptionsFile(options).find("particle_type=\"POINT\""), std::string::npos);
}

TEST_F(OptionsFileTest, RoundTripKeepsSettingsUpToWrittenPrecision)
{
    options.width = 1920;
    options.height = 1080;
    options.fullscreen = 1;
    options.run_mode = core::RunMode::Benchmark;
    options.max_frames = -1;
    // 7.5 is written as "7.50" but read back as 7, which shows that the reader drops the fraction.
    options.particles_lifetime = 7.5f;
    // 12.345f is stored slightly above 12.345, so two decimals give "12.35"; that is the value
    // expected after reading.
    options.physx_fluid_velocity = 12.345f;
    options.light_pos_z = -2.25f;
    options.particle_type = core::ParticleType::Point;
    options.display_information = 0;
    options.submit_score_user_email = "a@b.c";
    ASSERT_TRUE(app::writeOptionsFile(options, file().c_str()));

    core::StartupOptions back;
    core::setDefaultOptions(back, 2);
    ASSERT_TRUE(app::readOptionsFile(back, file().c_str()));
    options.particles_lifetime = 7.0f; // the fraction is lost on reading
    options.physx_fluid_velocity = 12.35f; // rounded to the two decimals written
    // Comparing the two formatted files checks every written key at once, not just the keys set
    // above.
    EXPECT_EQ(app::formatOptionsFile(back), app::formatOptionsFile(options));
    EXPECT_EQ(back.max_frames, -1);
    EXPECT_FLOAT_EQ(back.particles_lifetime, 7.0f);
    EXPECT_EQ(back.display_information.load(), 0);
    EXPECT_EQ(back.submit_score_user_email, "a@b.c");
}

TEST_F(OptionsFileTest, Conversions)
{
    // unknown_key must be ignored without failing the read, and run_mode in lower case must not
    // count as BENCHMARK.
    readElement("width=\"1024.75\" log_score=\"2\" threads_sync=\"1\" use_gpuz=\"0\" max_frames=\"-1\" "
                "particles_lifetime=\"7.50\" run_mode=\"benchmark\" particle_type=\"LAVA\" "
                "physx_fluid_velocity=\"42.5\" num_fluid_emitters=\"0\" unknown_key=\"5\"");
    EXPECT_EQ(options.width, 1024);
    // Only "1" reads as on for log_score, so "2" gives 0.
    EXPECT_EQ(options.log_score, 0);
    EXPECT_EQ(options.threads_sync, 1);
    EXPECT_EQ(options.use_gpuz, 0);
    EXPECT_EQ(options.max_frames, -1);
    EXPECT_FLOAT_EQ(options.particles_lifetime, 7.0f);
    EXPECT_EQ(options.run_mode, core::RunMode::StabilityTest) << "case-sensitive: anything but BENCHMARK is a stability test";
    EXPECT_EQ(options.particle_type.load(), core::ParticleType::Lava);
    EXPECT_FLOAT_EQ(options.physx_fluid_velocity, 42.5f);
    EXPECT_EQ(options.num_fluid_emitters, 0) << "only the command line raises 0 to 1";
    EXPECT_EQ(options.height, 600) << "absent keys keep their value";
}

// Both startup_options elements are read in document order, even the one nested inside another
// element, so width ends as 300 while height keeps 200 from the first element.
TEST_F(OptionsFileTest, LaterElementOverridesEarlierOne)
{
    writeText("<cascadium><startup_options width=\"100\" height=\"200\"/>"
              "<other><startup_options width=\"300\"/></other></cascadium>");
    ASSERT_TRUE(app::readOptionsFile(options, file().c_str()));
    EXPECT_EQ(options.width, 300);
    EXPECT_EQ(options.height, 200);
}

TEST_F(OptionsFileTest, IntegersAreReadAsNumbersThenTruncated)
{
    // Values are parsed as numbers, then cut toward zero and clamped: 1e3 gives 1000, -7.9 gives
    // -7, 1e12 and -1e12 clamp to INT_MAX and INT_MIN, and "four" gives 0.
    readElement("width=\"1e3\" height=\"-7.9\" max_time=\"1e12\" msaa=\"four\" num_total_particles=\"-1e12\" log_score=\"1.0\"");
    EXPECT_EQ(options.width, 1000);
    EXPECT_EQ(options.height, -7);
    EXPECT_EQ(options.max_time, INT_MAX);
    EXPECT_EQ(options.msaa, 0);
    EXPECT_EQ(options.num_total_particles, INT_MIN);
    EXPECT_EQ(options.log_score, 1);
}

TEST_F(OptionsFileTest, EmailWithMarkupCharactersSurvivesTheRoundTrip)
{
    options.submit_score_user_email = "a\"b<c>&d@example.org";
    options.width = 1024;
    ASSERT_TRUE(app::writeOptionsFile(options, file().c_str()));
    // Each of the four markup characters is written as its entity, and reading decodes them back
    // to the same text.
    EXPECT_NE(readText().find("submit_score_user_email=\"a&quot;b&lt;c&gt;&amp;d@example.org\""), std::string::npos) << readText();
    core::StartupOptions back;
    core::setDefaultOptions(back, 2);
    ASSERT_TRUE(app::readOptionsFile(back, file().c_str()));
    EXPECT_EQ(back.submit_score_user_email, options.submit_score_user_email);
    EXPECT_EQ(back.width, 1024) << "the element was read";
}

// Valid documents that a pull parser without checks misreads (or reads past
// its buffer on), and a valid one that a hand-made check used to refuse.
TEST_F(OptionsFileTest, WellFormedDocumentsAreRead)
{
    // Every case must set width to 640: a comment full of '<', a comment with a single '<', CDATA
    // holding a lone quote, the CRLF layout the writer uses, and a byte above 0x7F in the email.
    const std::string cases[] = {
        "<cascadium><!-- " + std::string(2000, '<') + " --><startup_options width=\"640\"/></cascadium>",
        "<cascadium><!-- width must be < 4096 --><startup_options width=\"640\"/></cascadium>",
        "<cascadium><![CDATA[ a lone \" quote ]]><startup_options width=\"640\"/></cascadium>",
        "<?xml version=\"1.0\"?>\r\n<cascadium>\r\n\t<startup_options\r\n\t\twidth=\"640\"\r\n\t/>\r\n</cascadium>",
        "<cascadium><startup_options width=\"640\" submit_score_user_email=\"caf\xe9@example.org\"/></cascadium>",
    };
    for (const auto& text : cases) {
        // Resetting to defaults before each case means width 640 can only come from that case's
        // file.
        core::setDefaultOptions(options, 2);
        writeText(text);
        EXPECT_TRUE(app::readOptionsFile(options, file().c_str()));
        EXPECT_EQ(options.width, 640) << "file: " << text.substr(0, 120);
    }
}

// The score server's address is written only when it is not the default,
// after every other key, so a file of defaults keeps its bytes.
TEST_F(OptionsFileTest, ScoreServerIsWrittenOnlyWhenChanged)
{
    // In a file of defaults no score_server key appears, so kDefaultFile stays valid.
    EXPECT_EQ(app::formatOptionsFile(options).find("score_server"), std::string::npos);
    options.submit_score_user_email = "me@example.org";
    options.score_server = "https://scores.example.org/lab?a=1&b=\"2\"";
    ASSERT_TRUE(app::writeOptionsFile(options, file().c_str()));
    // The server address comes after the email and is escaped like it, so both & and quote marks
    // become entities.
    EXPECT_NE(readText().find("\t\tsubmit_score_user_email=\"me@example.org\"\r\n"
                              "\t\tscore_server=\"https://scores.example.org/lab?a=1&amp;b=&quot;2&quot;\"\r\n\t/>"),
        std::string::npos)
        << readText();
    core::StartupOptions back;
    core::setDefaultOptions(back, 2);
    ASSERT_TRUE(app::readOptionsFile(back, file().c_str()));
    EXPECT_EQ(back.score_server, options.score_server);

    // An address longer than the capacity is cut to exactly kServerAddressCapacity characters
    // rather than rejected.
    readElement("score_server=\"http://" + std::string(300, 'x') + "\"");
    EXPECT_EQ(options.score_server.size(), core::kServerAddressCapacity);
}

// Texts with one character after their last escaped one, and documents found
// by fuzzing that a pull parser without checks read past its buffer on.
TEST_F(OptionsFileTest, EscapedTextsAndFuzzFindingsReadAsWritten)
{
    // Each email ends one character after its last escaped character, testing that the byte
    // following an entity is kept.
    for (const char* email : {"a\"b", "x@y.z&q", "a>e", "a<e", "a\"b\"c"}) {
        options.submit_score_user_email = email;
        ASSERT_TRUE(app::writeOptionsFile(options, file().c_str()));
        core::StartupOptions back;
        ASSERT_TRUE(app::readOptionsFile(back, file().c_str()));
        EXPECT_EQ(back.submit_score_user_email, email);
    }
    readElement("submit_score_user_email=\"a&gt;e\"");
    EXPECT_EQ(options.submit_score_user_email, "a>e");

    core::setDefaultOptions(options, 2);
    const std::string reference = app::formatOptionsFile(options);
    // These fuzz documents still return true, but they must leave every option as it was,
    // including the width of 100 in the first one.
    for (const char* text : {"<cascadium><startup_options width=\"100\" height</other></cascadium>", "<cascadium><!--<--></cascadium>"}) {
        writeText(text);
        EXPECT_TRUE(app::readOptionsFile(options, file().c_str()));
        EXPECT_EQ(app::formatOptionsFile(options), reference) << text;
    }
}

TEST_F(OptionsFileTest, LongEmailIsCut)
{
    readElement("submit_score_user_email=\"" + std::string(300, 'x') + "\"");
    // A 300-character email is cut to exactly kEmailCapacity characters.
    EXPECT_EQ(options.submit_score_user_email.size(), core::kEmailCapacity);
}

TEST_F(OptionsFileTest, BadFilesChangeNothing)
{
    const std::string reference = app::formatOptionsFile(options);
    // The explicit length keeps the leading NUL byte, which a C-string constructor would stop at.
    const std::string binary("\x00\xff\xfe<\x01startup_options width=\"\x02", 30);
    // Truncated, unterminated, malformed, duplicate-attribute and two-root documents all make the
    // read return true while changing nothing.
    const std::string cases[] = {
        "",
        "<?xml version=\"1.0\"?>\n<cascadium><startup_opt",
        "<cascadium><startup_options width=\"12",
        "<cascadium><startup_options width='12",
        "<cascadium><!-- a comment that never ends <startup_options width=\"12\"/>",
        "<cascadium><startup_options width=\"12\"",
        binary,
        "not xml at all",
        "<cascadium><startup_options width=\"5\" b></startup_options></cascadium>",
        "<cascadium><startup_options width=\"5\"/></cascadium><second/>",
        "<cascadium><startup_options width=\"5\" width=\"6\"/></cascadium>",
    };
    for (const auto& text : cases) {
        writeText(text);
        EXPECT_TRUE(app::readOptionsFile(options, file().c_str()));
        EXPECT_EQ(app::formatOptionsFile(options), reference) << "file: " << text;
    }
    // A missing file or a directory also reports success with nothing changed; only a null path
    // reports failure.
    EXPECT_TRUE(app::readOptionsFile(options, file("missing.xml").c_str()));
    EXPECT_TRUE(app::readOptionsFile(options, dir.string().c_str())) << "a directory reads as nothing";
    EXPECT_EQ(app::formatOptionsFile(options), reference);
    EXPECT_FALSE(app::readOptionsFile(options, nullptr));
}

TEST_F(OptionsFileTest, OversizedFileIsNotRead)
{
    std::string huge = "<cascadium><startup_options width=\"123\"/>";
    // 2 << 20 adds 2,097,152 spaces, and a file of that size is skipped as a whole: the width of
    // 123 inside it is never applied.
    huge += std::string(2 << 20, ' ');
    huge += "</cascadium>";
    writeText(huge);
    EXPECT_TRUE(app::readOptionsFile(options, file().c_str()));
    EXPECT_EQ(options.width, 800);
}

TEST_F(OptionsFileTest, FailedWriteKeepsTheOldFile)
{
    writeText("old contents");
    // A file-size limit makes the disk look full; done in a child so this
    // process keeps its limits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, writing past the size limit makes the write fail instead of
        // killing the child.
        signal(SIGXFSZ, SIG_IGN);
        // A 100-byte limit is far below the length of kDefaultFile, so the write cannot complete.
        const rlimit limit {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The child exits with 0 only when the write reported failure, which turns the expected
        // result into a normal exit code.
        _exit(app::writeOptionsFile(options, file().c_str()) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write that cannot finish reports failure";
    EXPECT_EQ(readText(), "old contents");
    // A single folder entry means the failed write left no temporary file behind beside the
    // original.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
    EXPECT_FALSE(app::writeOptionsFile(options, nullptr));
    // A parent folder that does not exist makes the write report failure.
    EXPECT_FALSE(app::writeOptionsFile(options, file("no/such/dir/startup_options.xml").c_str()));
}

TEST_F(OptionsFileTest, WriteReplacesTheOldFileAndLeavesNoTemporary)
{
    writeText("old contents that are longer than nothing");
    ASSERT_TRUE(app::writeOptionsFile(options, file().c_str()));
    // The whole old file is replaced, so none of its longer tail survives after the new contents.
    EXPECT_EQ(readText(), kDefaultFile);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

} // namespace
