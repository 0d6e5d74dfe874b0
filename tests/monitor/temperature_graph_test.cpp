// The temperature graph's layout: geometry, curve points, the lowest and
// highest temperatures and the caption.
#include "monitor/temperature_graph.h"

#include <gtest/gtest.h>

namespace {

// Sample i has temperature start + step * i and i as its second field.
std::vector<monitor::TemperatureSample> rising(int count, float start = 40.0f, float step = 0.01f)
{
    std::vector<monitor::TemperatureSample> history;
    for (int i = 0; i < count; ++i)
        history.push_back({start + step * static_cast<float>(i), i});
    return history;
}

TEST(TemperatureGraph, GeometryOfA1280x1024Window)
{
    // Starting at min 1000 and max 0 lets the first sample set both ends.
    std::array<float, 2> range {1000.0f, 0.0f};
    const monitor::GpuRecord record;
    const monitor::TemperatureGraphLayout first = monitor::layoutTemperatureGraph(1280, 1024, 0, rising(3), record, range, false);
    // With a half width of 640, the graph runs from -640 + 250 to 640 - 240, and its bottom is 20
    // above -512.
    EXPECT_EQ(first.xLeft, -390);
    EXPECT_EQ(first.xRight, 400);
    EXPECT_EQ(first.yBottom, -492);
    EXPECT_EQ(first.yTop, -312);
    const monitor::TemperatureGraphLayout second = monitor::layoutTemperatureGraph(1280, 1024, 1, rising(3), record, range, false);
    // Graph 1 sits 200 higher, with the same height of 180.
    EXPECT_EQ(second.yBottom, -292);
    EXPECT_EQ(second.yTop, -112);
}

TEST(TemperatureGraph, OddSizesUseTheIntegerHalves)
{
    std::array<float, 2> range {1000.0f, 0.0f};
    const monitor::TemperatureGraphLayout layout
        = monitor::layoutTemperatureGraph(801, 601, 0, rising(1), monitor::GpuRecord {}, range, false);
    // 801 and 601 halve to 400 and 300: -400 + 250 = -150, 400 - 240 = 160, -300 + 20 = -280.
    EXPECT_EQ(layout.xLeft, -150);
    EXPECT_EQ(layout.xRight, 160);
    EXPECT_EQ(layout.yBottom, -280);
}

TEST(TemperatureGraph, FewerThanAThousandSamplesGrowFromTheLeftEdge)
{
    std::array<float, 2> range {1000.0f, 0.0f};
    const auto history = std::vector<monitor::TemperatureSample> {{45.0f, 1}, {10.0f, 2}, {60.5f, 3}};
    const monitor::TemperatureGraphLayout layout
        = monitor::layoutTemperatureGraph(1280, 1024, 0, history, monitor::GpuRecord {}, range, false);
    ASSERT_EQ(layout.curve.size(), 3u);
    // The 790-pixel width is split into 1000 steps, and sample k is drawn k + 1 steps right of the
    // left edge.
    const float dx = 790.0f / 1000.0f;
    EXPECT_FLOAT_EQ(layout.curve[0].x, -390.0f + dx);
    // y is yBottom + 2 * (T - 20): 45 gives -442, and 60.5 gives -492 + 81 = -411.
    EXPECT_FLOAT_EQ(layout.curve[0].y, -492.0f + 50.0f);
    EXPECT_FLOAT_EQ(layout.curve[1].x, -390.0f + 2 * dx);
    EXPECT_FLOAT_EQ(layout.curve[1].y, -492.0f) << "below 20 degrees C lies on the axis";
    EXPECT_FLOAT_EQ(layout.curve[2].y, -492.0f + 81.0f);
    EXPECT_FLOAT_EQ(layout.yLast, -411.0f);
}

TEST(TemperatureGraph, MoreThanAThousandSamplesShowTheNewestThousand)
{
    std::array<float, 2> range {1000.0f, 0.0f};
    const auto history = rising(1500, 20.0f, 0.05f);
    const monitor::TemperatureGraphLayout layout
        = monitor::layoutTemperatureGraph(1280, 1024, 0, history, monitor::GpuRecord {}, range, false);
    // Samples 500 to 1499 are shown; the first of them, 20 + 500 * 0.05 = 45 degrees, is 50 above
    // the axis.
    ASSERT_EQ(layout.curve.size(), 1000u);
    // Sample 500 is the first shown, one step right of the axis; the newest ends at the right edge.
    EXPECT_FLOAT_EQ(layout.curve.front().x, -390.0f + 0.79f);
    EXPECT_NEAR(layout.curve.front().y, -492.0f + 2.0f * (500 * 0.05f), 1e-3f);
    EXPECT_NEAR(layout.curve.back().x, 400.0f, 1e-3f);
    EXPECT_NEAR(layout.yLast, -492.0f + 2.0f * (1499 * 0.05f), 1e-3f);

    // One more second scrolls the curve left by a step.
    auto longer = history;
    longer.push_back({99.0f, 1500});
    const monitor::TemperatureGraphLayout next
        = monitor::layoutTemperatureGraph(1280, 1024, 0, longer, monitor::GpuRecord {}, range, false);
    // Sample 501 now comes first, so it takes the first point's place.
    EXPECT_FLOAT_EQ(next.curve[0].y, layout.curve[1].y);
}

TEST(TemperatureGraph, RangeFollowsTheNewestSampleAndTheFirstDrawStartsFromTheFirstSample)
{
    std::array<float, 2> range {1000.0f, 0.0f};
    auto history = std::vector<monitor::TemperatureSample> {{50.0f, 1}, {70.0f, 2}, {60.0f, 3}};
    // The last argument marks the first draw, which resets the range from the first sample before
    // the newest one is added.
    monitor::layoutTemperatureGraph(800, 600, 0, history, monitor::GpuRecord {}, range, true);
    // Only the first and the newest sample count: 70 was never the newest while drawn.
    EXPECT_EQ(range, (std::array<float, 2> {50.0f, 60.0f}));
    history.push_back({15.5f, 4});
    const monitor::TemperatureGraphLayout layout
        = monitor::layoutTemperatureGraph(800, 600, 0, history, monitor::GpuRecord {}, range, false);
    EXPECT_EQ(range, (std::array<float, 2> {15.5f, 60.0f}));
    // The literal is split after \xB0 so that C is not read as a further hex digit of the escape.
    // Temperatures are truncated, 15.5 shows as 15, and graph index 0 is captioned GPU 1.
    EXPECT_EQ(layout.caption,
        "GPU 1: cur:15\xB0"
        "C - min:15\xB0"
        "C - max:60\xB0"
        "C");
}

TEST(TemperatureGraph, LaterGraphsKeepTheirRangeWithoutTheFirstDrawReset)
{
    std::array<float, 2> range {1000.0f, 0.0f};
    // Without the reset, the range still takes in the newest sample: 42 lowers min from 1000 and
    // raises max from 0.
    monitor::layoutTemperatureGraph(800, 600, 1, rising(1, 42.0f), monitor::GpuRecord {}, range, false);
    EXPECT_EQ(range, (std::array<float, 2> {42.0f, 42.0f}));
}

TEST(TemperatureGraph, CaptionNamesTheGpuAndSitsAboveTheCurvesEnd)
{
    std::array<float, 2> range {1000.0f, 0.0f};
    monitor::GpuRecord record;
    record.name = "GeForce Fake";
    const auto history = std::vector<monitor::TemperatureSample> {{61.9f, 1}};
    const monitor::TemperatureGraphLayout layout = monitor::layoutTemperatureGraph(1280, 1024, 1, history, record, range, false);
    EXPECT_EQ(layout.caption,
        "GPU 2: GeForce Fake - cur:61\xB0"
        "C - min:61\xB0"
        "C - max:61\xB0"
        "C");
    // x: (400 - -390) / 2 + -390 + 640; y: 512 - (yLast + 20), yLast = -292 + 2 * 41.9.
    EXPECT_EQ(layout.captionX, 645);
    // This is 512 - (-208.2 + 20), about 700, truncated to an int.
    EXPECT_EQ(layout.captionY, static_cast<int>(512.0f - (-292.0f + 2.0f * (61.9f - 20.0f) + 20.0f)));
}

TEST(TemperatureGraph, OnlyHistoriesStartingAboveZeroHaveAGraph)
{
    // Only the first sample decides: a first sample of 0 gives no graph even when a later one is
    // 50, an empty history has none, and 0.5 is enough.
    EXPECT_FALSE(monitor::hasTemperatureGraph({}));
    EXPECT_FALSE(monitor::hasTemperatureGraph({{0.0f, 1}, {50.0f, 2}}));
    EXPECT_TRUE(monitor::hasTemperatureGraph({{0.5f, 1}}));
}

} // namespace
