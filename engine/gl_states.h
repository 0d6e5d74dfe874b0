// Translation of the engine's numbered states, blend factors, depth
// functions and polygon settings to OpenGL.
#pragma once

namespace Murvane_nsp {

// Switches one MV_RENDER_STATE; unknown numbers are ignored. The states are
// shadowed per thread: each is read from OpenGL once after
// forgetGlStateShadow and answered from the shadow afterwards, so drawing
// never waits on a state query. Code that switches a capability behind
// these calls puts it back before returning.
void setGlState(int state, bool on);
bool isGlStateOn(int state);
// The viewport, shadowed the same way.
void setGlViewport(int x, int y, int width, int height);
void getGlViewport(int viewport[4]);
// The context current on this thread changed: read every state afresh.
void forgetGlStateShadow();
// GL enums for MV_BLEND_FACTOR, MV_DEPTH_FUNC, MV_POLYGON_FACE and
// MV_POLYGON_MODE numbers (unknown numbers give ONE, LESS, FRONT_AND_BACK, FILL).
unsigned toGlBlendFactor(int factor);
unsigned toGlDepthFunc(int function);
unsigned toGlPolygonFace(int face);
unsigned toGlPolygonMode(int mode);

} // namespace Murvane_nsp
