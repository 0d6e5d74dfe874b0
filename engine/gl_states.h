// Translation of the engine's numbered states, blend factors, depth
// functions and polygon settings to OpenGL.
#pragma once

namespace Murvane_nsp {

// Switches one MV_RENDER_STATE; unknown numbers are ignored.
void setGlState(int state, bool on);
bool isGlStateOn(int state);
// GL enums for MV_BLEND_FACTOR, MV_DEPTH_FUNC, MV_POLYGON_FACE and
// MV_POLYGON_MODE numbers (unknown numbers give ONE, LESS, FRONT_AND_BACK, FILL).
unsigned toGlBlendFactor(int factor);
unsigned toGlDepthFunc(int function);
unsigned toGlPolygonFace(int face);
unsigned toGlPolygonMode(int mode);

} // namespace Murvane_nsp
