// Placing the temperature graphs and their curves in the overlay.
#include "monitor/temperature_graph.h"

#include <algorithm>
#include <cstdio>

namespace monitor {

// The emptiness check comes first, so front() is read only when a sample exists.
bool hasTemperatureGraph(const std::vector<TemperatureSample>& history) { return !history.empty() && history.front().temperature > 0.0f; }

TemperatureGraphLayout layoutTemperatureGraph(int width, int height, int gpu, const std::vector<TemperatureSample>& history,
    const GpuRecord& record, std::array<float, 2>& range, bool firstDraw)
{
    float& lowest = range[0];
    float& highest = range[1];
    // On the first draw, highest restarts at 0 so that any positive current reading raises it, and
    // lowest restarts at the oldest sample. On later draws both keep the values they reached
    // across calls.
    if (firstDraw) {
        highest = 0.0f;
        lowest = history.front().temperature;
    }
    // Integer halves. A 1280 x 720 window gives xLeft = 250 - 640 = -390 and xRight = 640 - 240 =
    // 400. For gpu 1 it gives yBottom = 20 - 360 + 200 = -140 and yTop = 40.
    const int halfWidth = width / 2, halfHeight = height / 2;
    TemperatureGraphLayout layout;
    layout.xLeft = 250 - halfWidth;
    layout.xRight = halfWidth - 240;
    layout.yBottom = 20 - halfHeight + kTemperatureGraphSpacing * gpu;
    layout.yTop = 200 - halfHeight + kTemperatureGraphSpacing * gpu;

    // Two pixels per degree above 20 degrees C.
    const int count = static_cast<int>(history.size());
    // Keeps only the newest kTemperatureGraphPoints samples: 1500 samples start at index 500,
    // while 300 samples start at 0.
    const int first = std::max(count - kTemperatureGraphPoints, 0);
    // The full width is split into kTemperatureGraphPoints slots whatever the sample count, so a
    // short history fills only the left part. For example, 790 / 1000 gives 0.79 px per point.
    const float dx = static_cast<float>(layout.xRight - layout.xLeft) / static_cast<float>(kTemperatureGraphPoints);
    for (int j = 0; first + j < count && j < kTemperatureGraphPoints; ++j) {
        const float t = history[static_cast<std::size_t>(first + j)].temperature;
        // Readings at or below 20 sit on the bottom edge. A reading of 65 lies 90 px above
        // yBottom.
        layout.curve.push_back({static_cast<float>(layout.xLeft) + static_cast<float>(j + 1) * dx,
            static_cast<float>(layout.yBottom) + 2.0f * std::max(0.0f, t - 20.0f)});
    }
    // The curve has at least one point because history is non-empty, so back() is valid.
    layout.yLast = layout.curve.back().y;

    const float current = history.back().temperature;
    lowest = std::min(lowest, current);
    highest = std::max(highest, current);

    // snprintf cuts the caption at 511 characters, so a very long card name is truncated.
    char caption[512];
    if (!record.name.empty())
        std::snprintf(caption, sizeof caption,
            "GPU %d: %s - cur:%d\xB0"
            "C - min:%d\xB0"
            "C - max:%d\xB0"
            "C",
            gpu + 1, record.name.c_str(), static_cast<int>(current), static_cast<int>(lowest), static_cast<int>(highest));
    else
        std::snprintf(caption, sizeof caption,
            "GPU %d: cur:%d\xB0"
            "C - min:%d\xB0"
            "C - max:%d\xB0"
            "C",
            gpu + 1, static_cast<int>(current), static_cast<int>(lowest), static_cast<int>(highest));
    layout.caption = caption;
    // Adding halfWidth moves x from centre-origin to window pixels from the left. With the numbers
    // above: 395 - 390 + 640 = 645.
    layout.captionX = (layout.xRight - layout.xLeft) / 2 + layout.xLeft + halfWidth;
    // Flips y to count from the top and puts the caption 20 px above the curve's end. With yLast =
    // -50 and halfHeight 360: 360 - (-30) = 390.
    layout.captionY = static_cast<int>(static_cast<float>(halfHeight) - (layout.yLast + 20.0f));
    return layout;
}

} // namespace monitor
