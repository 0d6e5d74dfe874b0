// The cascadium program itself under Xvfb: a stability run at 800 x 600
// whose F9 writes ./cascadium_000000.jpg showing the lit scene, a run on a
// driver claiming OpenGL 1.5 that stops with the OpenGL text, the bloom
// post-process and the background in F9 screenshots, a post-processed start
// on a driver without integer shader operations, and a short benchmark whose
// window (read through the X server) shows the growing progress bar and
// both logos.
#include "command_output.h"
#include "engine/jpeg_codec.h"
#include "engine/math.h"
#include "test_time_scale.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    {{5.0f, 8.5f, -0.5f}, 2.0f},
    {{2.0f, 5.0f, 8.0f}, 3.0f},
    {{6.0f, 7.0f, -6.0f}, 3.0f},
    {{-1.0f, 3.8f, 1.5f}, 4.0f},
    {{0.0f, 4.0f, -4.0f}, 4.3f},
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

    // Starts the program in the scratch folder with stderr into stderr.txt;
    // `program` is the built one unless a test copied it beside an options file.
    void start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment = {},
        const std::string& program = std::string(CASCADIUM_BIN_DIR) + "/cascadium")
    {
        std::vector<std::string> argStore = {program};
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

    // A copy of the program beside an options file with these settings (it
    // reads the file from its own folder).
    std::string programWithOptions(const std::string& attributes)
    {
        const fs::path program = fs::path(dir_) / "cascadium";
        fs::copy_file(fs::path(CASCADIUM_BIN_DIR) / "cascadium", program);
        std::ofstream(fs::path(dir_) / "startup_options.xml")
            << "<?xml version=\"1.0\"?>\n<cascadium><startup_options " << attributes << "/></cascadium>";
        return program.string();
    }

    // The program's visible window.
    std::string demoWindow() { return visibleWindowOf(pid_, 60); }

    // Presses F9 until the first screenshot exists, then ends the run with
    // Escape; the decoded screenshot.
    Murvane_nsp::mvImage screenshotAfter(std::chrono::milliseconds delay)
    {
        const std::string window = demoWindow();
        EXPECT_FALSE(window.empty()) << "no demo window";
        std::this_thread::sleep_for(delay);
        const std::string shot = dir_ + "/cascadium_000000.jpg";
        for (int attempt = 0; attempt < 60 && !fs::exists(shot); ++attempt) {
            sendKey(window, "F9");
            std::this_thread::sleep_for(1s);
        }
        Murvane_nsp::mvImage image;
        if (!fs::exists(shot)) {
            ADD_FAILURE() << "no screenshot: " << readFile(dir_ + "/stderr.txt");
            return image;
        }
        std::this_thread::sleep_for(1s);
        sendKey(window, "Escape");
        EXPECT_EQ(waitForExit(60s), 0) << readFile(dir_ + "/stderr.txt");
        const std::string bytes = readFile(shot);
        std::string error;
        EXPECT_TRUE(Murvane_nsp::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error)) << error;
        return image;
    }

    std::string dir_;
    pid_t pid_ = -1;
};

const std::uint8_t* pixelOf(const Murvane_nsp::mvImage& image, int x, int y)
{
    return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

// The window as the X server shows it, RGB rows from the top.
struct WindowPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

WindowPicture captureWindow(const std::string& window)
{
    WindowPicture picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return picture;
    const Window id = std::stoul(window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, id, &attributes)) {
        if (XImage* image = XGetImage(display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
            picture.width = attributes.width;
            picture.height = attributes.height;
            picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                    p[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
                    p[1] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
                    p[2] = static_cast<std::uint8_t>(pixel & image->blue_mask);
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

// Length of the progress bar's yellow from the left along its middle row.
int yellowBarLength(const WindowPicture& picture)
{
    int length = 0;
    while (length < picture.width) {
        const std::uint8_t* p = picture.at(length, 30);
        if (p[0] < 180 || p[1] < 180 || p[2] > 140)
            break;
        ++length;
    }
    return length;
}

// Pixels of a colour kind inside a rectangle.
int countInside(const WindowPicture& picture, int x0, int y0, int x1, int y1, bool (*kind)(const std::uint8_t*))
{
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            count += kind(picture.at(x, y)) ? 1 : 0;
    return count;
}

bool logoBlue(const std::uint8_t* p) { return p[2] > 150 && p[2] > p[0] + 80; }

bool logoGreen(const std::uint8_t* p) { return p[1] > 120 && p[1] > p[0] + 60 && p[1] > p[2] + 40; }

} // namespace

TEST_F(ProgramRun, StabilityRunWritesTheLitSceneOnF9)
{
    start({"/nogui", "/nofullscreen", "/width=800", "/height=600", "/run_mode=2"}, {"CASCADIUM_MESSAGES=stderr"});
    const std::string window = demoWindow();
    ASSERT_FALSE(window.empty()) << "no demo window";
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

TEST_F(ProgramRun, PostProcessedScreenshotShowsTheGlowAndTheInterlace)
{
    start({"/nogui", "/nofullscreen", "/width=800", "/height=600", "/run_mode=2", "/add_post_processing"}, {"CASCADIUM_MESSAGES=stderr"},
        programWithOptions("particles_lifetime=\"3\""));
    const Murvane_nsp::mvImage image = screenshotAfter(15s);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // Three neighbouring columns together carry every channel x 1.4: there
    // the orange of the glow mask (0.4, 0.25, 0) shows around the particles,
    // which without the glow are deep red and the ground grey.
    int orange = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x + 2 < kWidth; x += 3) {
            int c[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k)
                for (int ch = 0; ch < 3; ++ch)
                    c[ch] += pixelOf(image, x + k, y)[ch];
            orange += c[0] > 3 * 120 && c[0] > c[1] && c[1] - c[2] > 3 * 40 ? 1 : 0;
        }
    EXPECT_GT(orange, 2000);

    // Columns x mod 3 = 0, 1, 2 amplify blue, green and red by 2.4 against
    // 0.9. The JPEG keeps brightness per pixel but colour per 2 x 2 block, so
    // each column class's brightness is set against the one the factors give
    // for its group's colour: composite = 0.88 x factors x c + 0.12 x grey
    // noise (mean 0.5), whose three columns together carry 0.88 x 1.4 x c.
    const double factors[3][3] = {{0.9, 0.9, 2.4}, {0.9, 2.4, 0.9}, {2.4, 0.9, 0.9}};
    const double noise = 0.12 * 0.5 * 255.0;
    auto luma = [](const double c[3]) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; };
    double measured[3] = {}, predicted[3] = {};
    for (int y = kHeight / 2; y < kHeight; ++y)
        for (int x = 0; x + 2 < kWidth; x += 3) {
            double group[3] = {};
            for (int k = 0; k < 3; ++k) {
                const std::uint8_t* p = pixelOf(image, x + k, y);
                const double pixel[3] = {double(p[0]), double(p[1]), double(p[2])};
                measured[k] += luma(pixel);
                for (int ch = 0; ch < 3; ++ch)
                    group[ch] += pixel[ch] / 3.0;
            }
            for (int k = 0; k < 3; ++k) {
                double expected[3];
                for (int ch = 0; ch < 3; ++ch)
                    expected[ch] = factors[k][ch] * (group[ch] - noise) / 1.4 + noise;
                predicted[k] += luma(expected);
            }
        }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(measured[k], predicted[k], 0.08 * predicted[k]) << "column class " << k;
    EXPECT_GT(*std::max_element(measured, measured + 3), 1.2 * *std::min_element(measured, measured + 3)) << "columns differ";
}

TEST_F(ProgramRun, MoreGraphicsLoadFromTheOptionsFileVeilsTheSky)
{
    start({"/nogui", "/nofullscreen", "/width=800", "/height=600", "/run_mode=2"}, {"CASCADIUM_MESSAGES=stderr"},
        programWithOptions("increase_graphx_workload=\"1\""));
    // The veil's pattern moves with the scene's time; in a sanitizer build the
    // plain wait caught it at a dimmer moment.
    const Murvane_nsp::mvImage image = screenshotAfter(scaledWait(2s));
    ASSERT_EQ(image.width, kWidth);
    // The sky right of the overlay texts: the clear colour (18, 0, 0) in a
    // plain run, here under the faint blue-green background.
    double green = 0, blue = 0;
    int count = 0;
    for (int y = 5; y < 60; ++y)
        for (int x = 600; x < 790; ++x) {
            green += pixelOf(image, x, y)[1];
            blue += pixelOf(image, x, y)[2];
            ++count;
        }
    EXPECT_GT(green / count, 1.0);
    EXPECT_GT(blue / count, 1.0);
}

TEST_F(ProgramRun, PostProcessingWithoutIntegerShadersStopsTheStart)
{
    start({"/nogui", "/nofullscreen", "/width=320", "/height=240", "/run_mode=2", "/add_post_processing"},
        {"CASCADIUM_MESSAGES=stderr", "MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120",
            "MESA_EXTENSION_OVERRIDE=-GL_EXT_gpu_shader4"});
    ASSERT_EQ(waitForExit(60s), 1) << "a run whose set-up failed is not a success";
    EXPECT_NE(readFile(dir_ + "/stderr.txt").find("Post-FX shader creation failed."), std::string::npos) << readFile(dir_ + "/stderr.txt");
    const std::string log = readFile(dir_ + "/Cascadium_log.txt");
    EXPECT_NE(log.find("Post-FX pixel shader 3 error: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Post-FX pixel shader 1 error"), std::string::npos) << log;
}

TEST_F(ProgramRun, ShortBenchmarkShowsTheProgressBarGrowingAndBothLogos)
{
    constexpr int width = 640, height = 480;
    start({"/nogui", "/nomenubar", "/nofullscreen", "/width=640", "/height=480", "/run_mode=1", "/max_time=60000"},
        {"CASCADIUM_MESSAGES=stderr"}, programWithOptions("particles_lifetime=\"1\""));
    const std::string window = demoWindow();
    ASSERT_FALSE(window.empty()) << "no demo window";
    // The bar appears once the warm-up is over.
    WindowPicture first;
    for (int attempt = 0; attempt < 120; ++attempt) {
        first = captureWindow(window);
        if (first.width == width && yellowBarLength(first) > 0)
            break;
        std::this_thread::sleep_for(1s);
    }
    ASSERT_EQ(first.width, width) << readFile(dir_ + "/stderr.txt");
    ASSERT_EQ(first.height, height);
    const int firstLength = yellowBarLength(first);
    ASSERT_GT(firstLength, 0) << "no progress bar";
    std::this_thread::sleep_for(6s);
    const WindowPicture later = captureWindow(window);
    const int laterLength = yellowBarLength(later);
    // 6 of the 60 seconds: about a tenth of the width more.
    EXPECT_GT(laterLength, firstLength + width / 20) << firstLength << " then " << laterLength;
    EXPECT_LT(laterLength, width);

    // The program logo at the lower left, the engine logo at the lower right. They are added to
    // the moving scene, which can wash part of one out in a single frame (in a slow sanitizer
    // build), so each must show whole in one of three frames and the other's colour in none.
    int blueLeft = 0, greenRight = 0;
    for (int frame = 0; frame < 3; ++frame) {
        const WindowPicture picture = frame == 0 ? later : captureWindow(window);
        ASSERT_EQ(picture.width, width);
        blueLeft = std::max(blueLeft, countInside(picture, 0, height - 128, 250, height, logoBlue));
        greenRight = std::max(greenRight, countInside(picture, width - 240, height - 100, width, height, logoGreen));
        EXPECT_EQ(countInside(picture, width - 240, height - 100, width, height, logoBlue), 0);
        EXPECT_EQ(countInside(picture, 0, height - 128, 250, height, logoGreen), 0);
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_GT(blueLeft, 300);
    EXPECT_GT(greenRight, 300);

    sendKey(window, "Escape");
    EXPECT_EQ(waitForExit(60s), 0) << readFile(dir_ + "/stderr.txt");
}
