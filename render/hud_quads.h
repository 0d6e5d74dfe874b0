// Screen-space quads over the 3D scene: the two logos in the lower corners,
// the progress bar along the top of a benchmark run and, with
// increase_graphx_workload, the full-window ray-marched background at 10 %
// opacity. All are engine HUD quads in the scene, hidden from its own
// rendering and drawn by the frame at their points.
#pragma once

namespace Murvane_nsp {
class mvGpuShader;
class mvHud;
class mvScene;
class mvTexture;
} // namespace Murvane_nsp

namespace render {

struct HudQuads {
    int width = 0; // window size, recorded by createLogoQuads, which comes first
    int height = 0;
    Murvane_nsp::mvTexture* logoTexture = nullptr; // "logotex"
    Murvane_nsp::mvTexture* physxLogoTexture = nullptr; // "nvphysxlogotex"
    Murvane_nsp::mvHud* logoQuad = nullptr; // 256 x 128, lower left
    Murvane_nsp::mvHud* physxLogoQuad = nullptr; // 240 x 102, lower right
    Murvane_nsp::mvHud* backgroundQuad = nullptr; // W x H
    Murvane_nsp::mvGpuShader* backgroundShader = nullptr; // "BkgImgShader"
    Murvane_nsp::mvHud* progressBackQuad = nullptr; // "ProgressBarBkg_Hud", W x 20
    Murvane_nsp::mvHud* progressBarQuad = nullptr; // "ProgressBar_Hud", grows from 1 x 14
};

// The logos; a logo whose texture cannot be made is left out.
void createLogoQuads(HudQuads& hud, Murvane_nsp::mvScene* scene, int width, int height);
// The background quad with its shader of `iterations` steps; a refused
// shader is reported and destroyed, and the quad draws without it.
void createBackgroundQuad(HudQuads& hud, Murvane_nsp::mvScene* scene, int iterations);
// The marching steps of the background: 40 for a preset run at 720 lines, else 80.
int backgroundIterations(bool presetRun, int heightSetting);
// The progress bar of a benchmark run and its back quad.
void createProgressBar(HudQuads& hud, Murvane_nsp::mvScene* scene);

// End of the 3D part of the frame: the background over the scene, without depth test.
void drawBackground(const HudQuads& hud, float seconds, float sceneTime);
// The bar's right edge moves by its share of the frame time: dt × W over
// the run's duration. Then the back quad and the bar are drawn.
void advanceAndDrawProgressBar(const HudQuads& hud, float seconds, unsigned durationMs);
void drawLogos(const HudQuads& hud, float seconds);

} // namespace render
