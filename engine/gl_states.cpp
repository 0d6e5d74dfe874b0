// Engine numbers to OpenGL enums.
#include "engine/gl_states.h"

#include "engine/types.h"

#include <GL/glew.h>
#include <algorithm>

namespace Murvane_nsp {

namespace {

// Every function ignores state numbers outside 0..63.
constexpr int kStateCount = 64;

// Per thread, because a context is current on one thread: -1 unknown, 0 off, 1 on.
struct StateShadow {
    // Every state starts unknown, so the first isGlStateOn query reads it from GL.
    StateShadow() { forget(); }
    void forget()
    {
        for (signed char& s : states)
            s = -1;
        // GL cannot be asked about this state, so it is fixed as off instead of unknown.
        states[MV_STATE_SHADOW_MAP_UNIT] = 0; // engine-only, never in OpenGL
        viewportKnown = false;
    }
    signed char states[kStateCount];
    bool viewportKnown = false;
    int viewport[4] = {};
};
// Each thread keeps its own shadow, matching the context current on it.
thread_local StateShadow tShadow;

bool isTracked(int state) { return state >= 0 && state < kStateCount; }

// Capabilities switched with glEnable/glDisable; 0 for engine-only states.
GLenum capabilityOf(int state)
{
    switch (state) {
    case MV_STATE_DITHER:
        return GL_DITHER;
    case MV_STATE_LIGHTING:
        return GL_LIGHTING;
    case MV_STATE_TEXTURE_2D:
        return GL_TEXTURE_2D;
    case MV_STATE_CULL_BACK_FACES:
        return GL_CULL_FACE;
    case MV_STATE_DEPTH_TEST:
        return GL_DEPTH_TEST;
    case MV_STATE_BLEND:
        return GL_BLEND;
    case MV_STATE_NORMALIZE:
        return GL_NORMALIZE;
    case MV_STATE_ALPHA_TEST:
        return GL_ALPHA_TEST;
    case MV_STATE_FOG:
        return GL_FOG;
    case MV_STATE_MULTISAMPLE:
        return GL_MULTISAMPLE;
    default:
        return 0;
    }
}

} // namespace

void setGlState(int state, bool on)
{
    if (!isTracked(state))
        return;
    // Depth write is a mask, not a capability, so it is switched with glDepthMask.
    if (state == MV_STATE_DEPTH_WRITE) {
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    } else if (GLenum capability = capabilityOf(state)) {
        // Back faces are chosen as the faces to cull each time culling is switched.
        if (capability == GL_CULL_FACE)
            glCullFace(GL_BACK);
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    } else if (state != MV_STATE_SHADOW_MAP_UNIT) {
        // Engine-only states other than the shadow-map unit are neither applied nor recorded.
        return;
    }
    // Recorded only after the GL call. Changes made with raw GL calls leave the shadow stale until
    // forgetGlStateShadow.
    tShadow.states[state] = on ? 1 : 0;
}

bool isGlStateOn(int state)
{
    if (!isTracked(state))
        return false;
    signed char& known = tShadow.states[state];
    // An unknown state is read from GL once and then cached; an engine-only state with no
    // capability reads as off.
    if (known < 0) {
        if (state == MV_STATE_DEPTH_WRITE) {
            GLboolean mask = GL_TRUE;
            glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
            known = mask == GL_TRUE ? 1 : 0;
        } else {
            const GLenum capability = capabilityOf(state);
            known = capability != 0 && glIsEnabled(capability) == GL_TRUE ? 1 : 0;
        }
    }
    return known == 1;
}

void setGlViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
    const int v[4] = {x, y, width, height};
    std::copy_n(v, 4, tShadow.viewport);
    // Later getGlViewport calls answer from the shadow without querying GL.
    tShadow.viewportKnown = true;
}

void getGlViewport(int viewport[4])
{
    if (!tShadow.viewportKnown) {
        glGetIntegerv(GL_VIEWPORT, tShadow.viewport);
        tShadow.viewportKnown = true;
    }
    std::copy_n(tShadow.viewport, 4, viewport);
}

// Every state returns to unknown (the shadow-map unit to off) and the viewport is queried again on
// its next read.
void forgetGlStateShadow() { tShadow.forget(); }

unsigned toGlBlendFactor(int factor)
{
    switch (factor) {
    case MV_BLEND_ZERO:
        return GL_ZERO;
    case MV_BLEND_ONE:
        return GL_ONE;
    case MV_BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case MV_BLEND_SRC_COLOR:
        return GL_SRC_COLOR;
    case MV_BLEND_ONE_MINUS_DST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case MV_BLEND_ONE_MINUS_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case MV_BLEND_DST_COLOR:
        return GL_DST_COLOR;
    case MV_BLEND_DST_ALPHA:
        return GL_DST_ALPHA;
    case MV_BLEND_ONE_MINUS_DST_COLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case MV_BLEND_ONE_MINUS_SRC_COLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    default:
        // Unknown factors give GL_ONE; the functions below fall back to GL_LESS, GL_FRONT_AND_BACK
        // and GL_FILL.
        return GL_ONE;
    }
}

unsigned toGlDepthFunc(int function)
{
    switch (function) {
    case MV_DEPTH_NEVER:
        return GL_NEVER;
    case MV_DEPTH_ALWAYS:
        return GL_ALWAYS;
    case MV_DEPTH_LESS:
        return GL_LESS;
    case MV_DEPTH_EQUAL:
        return GL_EQUAL;
    case MV_DEPTH_GREATER:
        return GL_GREATER;
    case MV_DEPTH_LEQUAL:
        return GL_LEQUAL;
    case MV_DEPTH_GEQUAL:
        return GL_GEQUAL;
    case MV_DEPTH_NOTEQUAL:
        return GL_NOTEQUAL;
    default:
        return GL_LESS;
    }
}

unsigned toGlPolygonFace(int face)
{
    switch (face) {
    case MV_FACE_FRONT:
        return GL_FRONT;
    case MV_FACE_BACK:
        return GL_BACK;
    default:
        return GL_FRONT_AND_BACK;
    }
}

unsigned toGlPolygonMode(int mode)
{
    switch (mode) {
    case MV_POLYGON_POINT:
        return GL_POINT;
    case MV_POLYGON_LINE:
        return GL_LINE;
    default:
        return GL_FILL;
    }
}

} // namespace Murvane_nsp
