// The temperature graph's layout: where one GPU's graph, its curve of the
// newest temperatures, its axes and its caption go for a window size, in the
// 2-D overlay space (origin at the window centre, y up, pixels). The graph's
// lowest and highest temperatures follow the samples while it is drawn.
#pragma once

#include "monitor/gpu_monitoring.h"

#include <array>
#include <string>
#include <vector>

namespace monitor {

inline constexpr int kTemperatureGraphPoints = 1000;
inline constexpr int kTemperatureGraphSpacing = 200; // pixels between the graphs of two GPUs

struct GraphPoint {
    float x, y;
};

struct TemperatureGraphLayout {
    int xLeft = 0, xRight = 0, yBottom = 0, yTop = 0;
    std::vector<GraphPoint> curve; // the newest samples, oldest first, at most kTemperatureGraphPoints
    float yLast = 0.0f; // the curve's end: the current level
    std::string caption; // Windows-1252
    int captionX = 0, captionY = 0; // window pixels from the top left
};

// True when GPU history gets a graph: it has samples and the first is above 0 degrees C.
bool hasTemperatureGraph(const std::vector<TemperatureSample>& history);

// The layout of GPU gpu's graph in a width x height window. range holds the
// graph's (lowest, highest) temperatures and takes the newest sample into
// them; firstDraw (the first graph of the process) starts them from the
// history's first sample. history must not be empty.
TemperatureGraphLayout layoutTemperatureGraph(int width, int height, int gpu, const std::vector<TemperatureSample>& history,
    const GpuRecord& record, std::array<float, 2>& range, bool firstDraw);

} // namespace monitor
