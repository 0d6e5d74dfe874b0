// One engine curve of 1000 points serves every graph of the process; it is
// made at the first draw and rewritten for each GPU.
#include "render/temperature_graph_drawing.h"

#include "engine/curve.h"
#include "engine/font.h"
#include "engine/renderer.h"
#include "engine/types.h"
#include "monitor/temperature_graph.h"
#include "render/demo.h"

#include <memory>

namespace render {

using Murvane_nsp::mvCurve;
using Murvane_nsp::mvRenderer;
using Murvane_nsp::mvVector4;

namespace {

// RGBA colours with components from 0 to 1.
constexpr float kCurveColour[4] = {0.2f, 1.0f, 0.2f, 1.0f};
constexpr float kAxisColour[4] = {0.1f, 0.6f, 0.7f, 1.0f};
// The y axis is drawn as a gradient from kAxisColour at the bottom to this red at the top.
constexpr float kAxisTopColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kLevelColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};

// This function-local static starts empty and lives until the process exits. Every GPU's graph
// reuses the one curve, and each draw overwrites the points before drawing them.
std::unique_ptr<mvCurve>& sharedCurve()
{
    static std::unique_ptr<mvCurve> curve;
    return curve;
}

void drawGraph(const monitor::TemperatureGraphLayout& layout, int width, int height, mvCurve& curve, Murvane_nsp::mvFont* font)
{
    mvRenderer* renderer = mvRenderer::getInstance();
    renderer->begin2DOverlay(width, height, 0.1f, 10.0f);
    // Depth testing is turned off so the overlay draws over the scene whatever its depth. It is
    // turned back on before end2DOverlay.
    renderer->disableState(Murvane_nsp::MV_STATE_DEPTH_TEST);

    const int count = static_cast<int>(layout.curve.size());
    // The layout must not hold more points than the curve was made with (kTemperatureGraphPoints).
    // Only count points are drawn, so points left over from a longer earlier graph are not shown.
    for (int j = 0; j < count; ++j)
        curve.setPoint(j, mvVector4(layout.curve[static_cast<std::size_t>(j)].x, layout.curve[static_cast<std::size_t>(j)].y, -1.0f, 1.0f));
    curve.setColor(kCurveColour[0], kCurveColour[1], kCurveColour[2], kCurveColour[3]);
    curve.draw(count, 2.0f);

    const auto left = static_cast<float>(layout.xLeft), right = static_cast<float>(layout.xRight);
    const auto bottom = static_cast<float>(layout.yBottom), top = static_cast<float>(layout.yTop);
    renderer->drawLine(mvVector4(left, bottom, -1, 1), mvVector4(right, bottom, -1, 1), kAxisColour, kAxisColour, 2.0f);
    renderer->drawLine(mvVector4(left, bottom, -1, 1), mvVector4(left, top, -1, 1), kAxisColour, kAxisTopColour, 2.0f);
    // This stippled line runs across the graph at yLast, the height of the latest reading.
    renderer->drawLine(
        mvVector4(left, layout.yLast, -1, 1), mvVector4(right, layout.yLast, -1, 1), kLevelColour, kLevelColour, 1.0f, 1, 0xF0F0);

    // Without a font the caption is skipped, and the curve and axes are still drawn.
    if (font) {
        font->setText("%s", layout.caption.c_str());
        font->setPosition(layout.captionX, layout.captionY);
        font->setColor(1.0f, 1.0f, 1.0f);
        renderer->beginText(0);
        renderer->drawText(font);
        renderer->endText(0);
    }

    renderer->enableState(Murvane_nsp::MV_STATE_DEPTH_TEST);
    renderer->end2DOverlay();
}

} // namespace

void drawTemperatureGraphs(Demo& d)
{
    monitor::GpuMonitoring& gpus = d.gpus;
    // records, histories and graphRanges are indexed in parallel. i is also the graph index passed
    // to the layout.
    for (std::size_t i = 0; i < gpus.records.size(); ++i) {
        if (!monitor::hasTemperatureGraph(gpus.histories[i]))
            continue;
        std::unique_ptr<mvCurve>& curve = sharedCurve();
        // firstDraw is true only for the first graph drawn in the whole process, and it is passed
        // on to the layout.
        const bool firstDraw = curve == nullptr;
        if (firstDraw)
            curve = std::make_unique<mvCurve>(monitor::kTemperatureGraphPoints, 1.0f, 0.7f, 0.2f, 1.0f);
        const monitor::TemperatureGraphLayout layout = monitor::layoutTemperatureGraph(
            d.width, d.height, static_cast<int>(i), gpus.histories[i], gpus.records[i], gpus.graphRanges[i], firstDraw);
        drawGraph(layout, d.width, d.height, *curve, d.scene.font);
    }
}

} // namespace render
