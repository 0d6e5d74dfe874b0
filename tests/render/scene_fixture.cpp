// SceneFixture: a demo run on a real window and GL context.
#include "scene_fixture.h"

#include "engine/camera.h"
#include "engine/murvane.h"
#include "platform/processors.h"
#include "render/demo.h"

#include <GL/glew.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// The engine is started once for the whole suite, not per test.
void SceneFixture::SetUpTestSuite() { Murvane_nsp::Murvane::getInstance()->startup(2, 1, nullptr); }

void SceneFixture::TearDownTestSuite() { Murvane_nsp::Murvane::getInstance()->shutdown(nullptr); }

void SceneFixture::SetUp()
{
    // Saved so that TearDown can return to it after the switch into the scratch directory.
    previousDir_ = fs::current_path().string();
    // mkdtemp overwrites the XXXXXX in place, so the pattern must be a writable array, and it then
    // holds the new path.
    char pattern[] = "/tmp/cascadium_render_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    workDir_ = pattern;
    const fs::path data = fs::path(workDir_) / "data";
    fs::create_directory(data);
    // Each data file is symlinked unless a test replaced it. A replacement with bytes is written
    // as a real file; one holding nullopt is skipped, so that picture is missing.
    for (const auto& entry : fs::directory_iterator(fs::path(CASCADIUM_BIN_DIR) / "data")) {
        const std::string name = entry.path().filename().string();
        auto replaced = replacedPictures_.find(name);
        if (replaced == replacedPictures_.end())
            fs::create_symlink(entry.path(), data / name);
        else if (replaced->second)
            std::ofstream(data / name, std::ios::binary) << *replaced->second;
    }
    // The working directory is switched only once data is complete, so relative paths such as the
    // screenshots' ./cascadium_*.jpg resolve inside the scratch directory.
    fs::current_path(workDir_);

    core::StartupOptions& options = core::startupOptions();
    // The order matters: defaults first, then the fixture's size and stability mode, then
    // configure, which may override them (a benchmark run does), and only then deriveRunConfig on
    // the final values.
    core::setDefaultOptions(options, platform::logicalProcessorCount());
    options.width = kWidth;
    options.height = kHeight;
    options.run_mode = core::RunMode::StabilityTest;
    options.fullscreen = 0;
    configure(options);
    core::deriveRunConfig(options, core::runConfig());

    platform::WindowOptions windowOptions;
    windowOptions.title = "render test";
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    window_ = platform::createWindow(windowOptions);
    ASSERT_NE(window_, nullptr) << "no window: is a display available?";
    // Set before initDemo is checked, so TearDown still calls shutdownDemo when initDemo fails.
    demoStarted_ = true;
    ASSERT_TRUE(render::initDemo(window_, kWidth, kHeight));
}

void SceneFixture::TearDown()
{
    if (demoStarted_)
        render::shutdownDemo();
    if (window_)
        platform::destroyWindow(window_);
    // The previous directory is restored before the scratch directory is removed. The error_code
    // overload keeps a failed removal from throwing.
    fs::current_path(previousDir_);
    std::error_code ignored;
    fs::remove_all(workDir_, ignored);
}

void SceneFixture::readPixel(int x, int y, unsigned char rgb[3]) const
{
    glReadBuffer(GL_BACK); // holds the presented frame after the copying swap
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom and callers count from the top, so y = 0 reads row 239.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

std::vector<unsigned char> SceneFixture::readFrame() const
{
    std::vector<unsigned char> rows(static_cast<std::size_t>(kWidth) * kHeight * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    std::vector<unsigned char> frame(rows.size());
    const std::size_t stride = static_cast<std::size_t>(kWidth) * 3;
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&rows[(kHeight - 1 - y) * stride], stride, &frame[y * stride]);
    return frame;
}

void SceneFixture::project(float x, float y, float z, int& px, int& py) const
{
    using namespace Murvane_nsp;
    const mvCamera* camera = render::demo().scene.mainCamera;
    mvMatrix4 view, projection;
    std::copy_n(camera->getViewMatrix(), 16, view.m);
    std::copy_n(camera->getProjectionMatrix(), 16, projection.m);
    // The result is in clip coordinates; dividing by w below gives the -1..1 device range.
    mvVector4 clip = (projection * view).transform({x, y, z, 1.0f});
    // Maps -1..1 to 0..kWidth; a device x of 0 lands at pixel 160. The next line flips y, so py
    // counts from the top, as readPixel expects.
    px = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
    py = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight);
}

float SceneFixture::brightnessAt(float x, float y, float z) const
{
    int px = 0, py = 0;
    project(x, y, z, px, py);
    // The 2-pixel margin keeps the whole 5 x 5 block inside the window.
    EXPECT_TRUE(px >= 2 && px < kWidth - 2 && py >= 2 && py < kHeight - 2) << "point off screen";
    float sum = 0.0f;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            unsigned char rgb[3];
            readPixel(px + dx, py + dy, rgb);
            sum += (rgb[0] + rgb[1] + rgb[2]) / 3.0f;
        }
    // The mean over 25 pixels of each pixel's channel average.
    return sum / 25.0f;
}
