// The temperature graph drawn over a real frame: a GPU of a stand-in driver
// whose temperature rises every second gets its curve in the graph's
// rectangle, and hiding the graph (key T) removes it.
#include "scene_fixture.h"

#include "app/frame_update.h"
#include "monitor/fake_gpu_backend.h"
#include "monitor/scratch_dir.h"
#include "monitor/temperature_graph.h"
#include "render/demo.h"

namespace {

// Temperatures rise by 2 each second from 45, which is 45 up to 123 over 40 entries. The library
// is started on these GPUs before SceneFixture::SetUp. It is destroyed only after the scene has
// been torn down.
class TemperatureGraphDrawing : public SceneFixture {
protected:
    void SetUp() override
    {
        FakeGpu gpu {"GeForce Fake", 0x10DE, 0x06C0, {}};
        for (int second = 0; second < 40; ++second)
            gpu.temperatures.push_back(45.0f + 2.0f * static_cast<float>(second));
        gpus_ = {gpu};
        // gpus_ and machine_ are members, so the vector and the directory handed to the library
        // outlive every frame the test renders.
        startLibraryWithFakeGpus(Kestrixnm::kGpuSourceNvidia, &gpus_, machine_.path());
        SceneFixture::SetUp();
    }
    void TearDown() override
    {
        SceneFixture::TearDown();
        Kestrixnm::KestrixInfo::destroyInstance();
    }

    // Pixels of the curve's colour (0.2, 1.0, 0.2) inside the graph's rectangle.
    int curvePixels() const
    {
        std::array<float, 2> range = render::demo().gpus.graphRanges[0];
        const monitor::TemperatureGraphLayout layout = monitor::layoutTemperatureGraph(
            kWidth, kHeight, 0, render::demo().gpus.histories[0], render::demo().gpus.records[0], range, false);
        // The layout's x and y are centred on the frame with y pointing up. Adding half the width
        // and subtracting from half the height turn them into pixel columns and rows from the top
        // left; min and max accept edges given in either order.
        const int left = std::min(layout.xLeft, layout.xRight) + kWidth / 2, right = std::max(layout.xLeft, layout.xRight) + kWidth / 2;
        const int top = kHeight / 2 - layout.yTop, bottom = kHeight / 2 - layout.yBottom;
        const std::vector<unsigned char> frame = readFrame();
        int count = 0;
        // The rectangle is clamped to the frame, so a layout that reaches past an edge cannot
        // index outside the buffer read back.
        for (int y = std::max(top, 0); y <= std::min(bottom, kHeight - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, kWidth - 1); ++x) {
                const unsigned char* p = &frame[(static_cast<std::size_t>(y) * kWidth + x) * 3];
                // The thresholds give the curve's green some tolerance while ruling out grey
                // ground and the dark background.
                count += p[0] < 90 && p[1] > 200 && p[2] < 90;
            }
        return count;
    }

    ScratchDir machine_;
    std::vector<FakeGpu> gpus_;
};

TEST_F(TemperatureGraphDrawing, RisingTemperatureDrawsTheCurveAndHidingTheGraphRemovesIt)
{
    render::Demo& d = render::demo();
    ASSERT_EQ(d.gpus.records.size(), 1u);
    // Each step is slightly more than a second. The test expects at least ten history entries from
    // these twelve frames.
    for (int frame = 0; frame < 12; ++frame)
        app::renderFrame(1.01f);
    ASSERT_GE(d.gpus.histories[0].size(), 10u);
    EXPECT_GT(d.gpus.histories[0].back().temperature, d.gpus.histories[0].front().temperature);
    const int shown = curvePixels();
    EXPECT_GT(shown, 20);
    EXPECT_GT(d.gpus.graphRanges[0][1], d.gpus.graphRanges[0][0]) << "the range follows the rising curve";

    // After the graph is hidden, one short frame is drawn. curvePixels still measures the same
    // layout rectangle, so any green left there would mean the curve was still drawn.
    d.temperatureGraphShown = false;
    app::renderFrame(0.02f);
    EXPECT_EQ(curvePixels(), 0);
}

} // namespace
