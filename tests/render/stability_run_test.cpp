// The cascadium program itself under Xvfb: a stability run at 800 x 600
// whose F9 writes ./cascadium_000000.jpg showing the lit scene, and a run
// on a driver claiming OpenGL 1.5 that stops with the OpenGL text.
#include "command_output.h"
#include "engine/jpeg_codec.h"
#include "engine/math.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Murvane_nsp::mvMatrix4;
using Murvane_nsp::mvVector4;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Sphere {
    mvVector4 centre;
    float radius;
};
// The obstacles (the pillar by its bounding sphere).
const Sphere kObstacles[] = {
    {{5.0f, 8.5f, -0.5f}, 2.0f}, {{2.0f, 5.0f, 8.0f}, 3.0f}, {{6.0f, 7.0f, -6.0f}, 3.0f},
    {{-1.0f, 3.8f, 1.5f}, 4.0f}, {{0.0f, 4.0f, -4.0f}, 4.3f},
};
const mvVector4 kLight(15.0f, 30.0f, 0.0f);

// Distance from the segment a-b to the nearest obstacle surface (negative inside).
float clearance(const mvVector4& a, const mvVector4& b)
{
    float best = 1e9f;
    const mvVector4 d = b - a;
    for (const Sphere& s : kObstacles) {
        float t = std::clamp(Murvane_nsp::dot3(s.centre - a, d) / Murvane_nsp::dot3(d, d), 0.0f, 1.0f);
        best = std::min(best, Murvane_nsp::length3(a + d * t - s.centre) - s.radius);
    }
    return best;
}

// The view of a stability run that nobody steers: 90 degrees, orbit yaw 60,
// pitch 40 around (0, 3, 0) at the distance of (0, 0, 15).
mvMatrix4 initialViewProjection(mvVector4& eye)
{
    const mvVector4 target(0.0f, 3.0f, 0.0f, 1.0f);
    const float radius = std::sqrt(15.0f * 15.0f + 3.0f * 3.0f), yaw = 60.0f * 0.017453292f, pitch = 40.0f * 0.017453292f;
    eye = target + mvVector4(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)) * radius;
    eye.w = 1.0f;
    return mvMatrix4::perspective(90.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 1000.0f) * mvMatrix4::lookAt(eye, target, {0, 1, 0});
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/cascadium_run_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::create_directory_symlink(fs::path(CASCADIUM_BIN_DIR) / "data", fs::path(dir_) / "data");
    }
    void TearDown() override
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Starts the program in the scratch folder with stderr into stderr.txt.
    void start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment = {})
    {
        std::vector<std::string> argStore = {std::string(CASCADIUM_BIN_DIR) + "/cascadium"};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore(extraEnvironment);
        for (char** e = environ; *e; ++e)
            envStore.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Exit code, or -1 when the program is still running after the limit.
    int waitForExit(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

    // Other tests' windows may hold the keyboard focus: take it first.
    void sendKey(const std::string& window, const char* key)
    {
        std::system(("xdotool windowfocus --sync " + window + " 2>/dev/null").c_str());
        ASSERT_EQ(std::system(("xdotool key --window " + window + " " + key).c_str()), 0);
    }

    std::string dir_;
    pid_t pid_ = -1;
};

} // namespace

TEST_F(ProgramRun, StabilityRunWritesTheLitSceneOnF9)
{
    start({"/nogui", "/nofullscreen", "/width=800", "/height=600", "/run_mode=2"}, {"CASCADIUM_MESSAGES=stderr"});
    std::string window = commandOutput("timeout 60 xdotool search --sync --onlyvisible --pid " + std::to_string(pid_));
    ASSERT_FALSE(window.empty()) << "no demo window";
    window = window.substr(0, window.find('\n'));
    const std::string shot = dir_ + "/cascadium_000000.jpg";
    // F9 until the first frame after the set-up has been drawn and saved.
    for (int attempt = 0; attempt < 60 && !fs::exists(shot); ++attempt) {
        sendKey(window, "F9");
        std::this_thread::sleep_for(1s);
    }
    ASSERT_TRUE(fs::exists(shot)) << readFile(dir_ + "/stderr.txt");
    std::this_thread::sleep_for(1s); // the file is complete once written; let later F9s settle
    sendKey(window, "Escape");
    EXPECT_EQ(waitForExit(60s), 0) << readFile(dir_ + "/stderr.txt");

    const std::string bytes = readFile(shot);
    Murvane_nsp::mvImage image;
    std::string error;
    ASSERT_TRUE(Murvane_nsp::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error)) << error;
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    auto brightness = [&image](int x, int y) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return (p[0] + p[1] + p[2]) / 3.0f;
    };

    // Above the horizon nothing is drawn: the clear colour (0.07, 0, 0).
    for (int x = 10; x < kWidth; x += 50) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(3) * image.width + x) * 4];
        EXPECT_NEAR(p[0], 18, 6) << x;
        EXPECT_LE(p[1], 6) << x;
        EXPECT_LE(p[2], 6) << x;
    }

    // Ground points seen by the camera, in the shadow of an obstacle or in full light.
    mvVector4 eye;
    const mvMatrix4 viewProjection = initialViewProjection(eye);
    float shadowSum = 0, litSum = 0, litMin = 255, litMax = 0;
    int shadowCount = 0, litCount = 0;
    for (float x = -20; x <= 20; x += 0.5f)
        for (float z = -20; z <= 20; z += 0.5f) {
            const mvVector4 ground(x, 0.0f, z, 1.0f);
            if (clearance(eye, ground) < 0.5f)
                continue; // hidden behind an obstacle
            const mvVector4 clip = viewProjection.transform(ground);
            const int px = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
            const int py = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight);
            if (clip.w <= 0 || px < 2 || px >= kWidth - 2 || py < 2 || py >= kHeight - 2)
                continue;
            const float lightClearance = clearance(kLight, ground);
            const float value = brightness(px, py);
            if (lightClearance < -0.5f) {
                shadowSum += value;
                ++shadowCount;
            } else if (lightClearance > 1.0f) {
                litSum += value;
                ++litCount;
                litMin = std::min(litMin, value);
                litMax = std::max(litMax, value);
            }
        }
    ASSERT_GT(shadowCount, 20);
    ASSERT_GT(litCount, 20);
    const float shadowMean = shadowSum / shadowCount, litMean = litSum / litCount;
    EXPECT_LT(shadowMean, litMean * 0.7f) << "shadowed " << shadowMean << ", lit " << litMean;
    // Lit ground is textured and attenuated: not one flat colour, and well above the clear colour.
    EXPECT_GT(litMax - litMin, 20.0f);
    EXPECT_GT(litMean, 50.0f);
}

TEST_F(ProgramRun, OpenGlBelowTwoStopsWithTheOpenGlText)
{
    start({"/nogui", "/nofullscreen", "/width=320", "/height=240", "/run_mode=2"},
          {"CASCADIUM_MESSAGES=stderr", "MESA_GL_VERSION_OVERRIDE=1.5"});
    ASSERT_EQ(waitForExit(60s), 1) << "a run whose set-up failed is not a success";
    const std::string messages = readFile(dir_ + "/stderr.txt");
    EXPECT_NE(messages.find("Cascadium requires an OpenGL 2.0 compliant graphics controller. Startup failed.\n\r"
                            "NVIDIA Geforce 6 and higher"),
              std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("depth render targer"), std::string::npos);
    EXPECT_EQ(messages.find("Shader Error"), std::string::npos);
}
