// mvRenderer's drawing calls on OpenGL 2.1 (compatibility profile).
#include "engine/renderer.h"

#include "engine/font.h"
#include "engine/gl_states.h"
#include "engine/gpu_shader.h"
#include "engine/light.h"
#include "engine/math.h"
#include "engine/texture.h"
#include "engine/types.h"

#include <GL/glew.h>
#include <algorithm>
#include <vector>

namespace Murvane_nsp {

void mvRenderer::initialiseForWindow()
{
    // The GL state shadow is forgotten first, so the setGlState calls below reach this window's
    // context.
    forgetGlStateShadow();
    setGlState(MV_STATE_DEPTH_TEST, true);
    glDepthFunc(GL_LESS);
    setGlState(MV_STATE_DEPTH_WRITE, true);
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Row alignment 1 lets pixel rows of any width, such as 3-byte RGB rows of odd length, be
    // uploaded and read back without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The old texture (if any) died with its window's context.
    whiteTexture_ = 0;
    // A 1x1 opaque white texture with nearest filtering, for untextured materials: sampling it
    // gives 1 in every channel.
    glGenTextures(1, &whiteTexture_);
    const unsigned char white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void mvRenderer::releaseWindowResources()
{
    // The texture belongs to the window that ran initialiseForWindow; zeroing the name makes a
    // second call do nothing.
    if (whiteTexture_)
        glDeleteTextures(1, &whiteTexture_);
    whiteTexture_ = 0;
}

void mvRenderer::enableState(int state) { setGlState(state, true); }

void mvRenderer::disableState(int state) { setGlState(state, false); }

void mvRenderer::setBlendFactors(int source, int destination) { glBlendFunc(toGlBlendFactor(source), toGlBlendFactor(destination)); }

void mvRenderer::setDepthFunc(int function) { glDepthFunc(toGlDepthFunc(function)); }

void mvRenderer::setClearColor(float r, float g, float b, float a) { glClearColor(r, g, b, a); }

void mvRenderer::clearColorBuffer() { glClear(GL_COLOR_BUFFER_BIT); }

void mvRenderer::setClearDepth(float depth) { glClearDepth(depth); }

void mvRenderer::clearDepthBuffer()
{
    // Clearing obeys the depth mask: a pass that left writes off must not
    // keep the previous frame's depth.
    const bool writes = isGlStateOn(MV_STATE_DEPTH_WRITE);
    // Writes are switched on only for the clear and then off again directly, so the shadowed
    // depth-write state still matches GL.
    if (!writes)
        glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!writes)
        glDepthMask(GL_FALSE);
}

void mvRenderer::setViewport(int x, int y, int width, int height) { setGlViewport(x, y, width, height); }

void mvRenderer::getViewport(int viewport[4]) const { getGlViewport(viewport); }

void mvRenderer::setMatrixMode(int mode)
{
    // Any number other than projection or texture selects the model-view stack.
    switch (mode) {
    case MV_MATRIX_PROJECTION:
        glMatrixMode(GL_PROJECTION);
        break;
    case MV_MATRIX_TEXTURE:
        glMatrixMode(GL_TEXTURE);
        break;
    default:
        glMatrixMode(GL_MODELVIEW);
        break;
    }
}

void mvRenderer::loadMatrix(const float matrix[16]) { glLoadMatrixf(matrix); }

void mvRenderer::multMatrix(const float matrix[16]) { glMultMatrixf(matrix); }

void mvRenderer::loadIdentity() { glLoadIdentity(); }

// Units outside 0..7 are clamped, e.g. 9 selects GL_TEXTURE7 and -1 selects GL_TEXTURE0.
void mvRenderer::setActiveTextureUnit(int unit) { glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(std::clamp(unit, 0, 7))); }

// A null texture unbinds the 2D target of the active unit.
void mvRenderer::bindTexture(const mvTexture* texture) { glBindTexture(GL_TEXTURE_2D, texture ? texture->getGlId() : 0); }

void mvRenderer::enableShadowCompare(const mvTexture* texture)
{
    if (!texture)
        return;
    glBindTexture(GL_TEXTURE_2D, texture->getGlId());
    // Sampling now returns the result of comparing r with the stored depth instead of the depth;
    // the texture stays bound on the active unit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void mvRenderer::disableShadowCompare(const mvTexture* texture)
{
    if (!texture)
        return;
    glBindTexture(GL_TEXTURE_2D, texture->getGlId());
    // Only the compare mode is reset; the compare function set by enableShadowCompare stays on the
    // texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
}

void mvRenderer::unbindGpuShader() { mvGpuShader::unbindAll(); }

void mvRenderer::setGlobalAmbient(float r, float g, float b, float a)
{
    const float ambient[4] = {r, g, b, a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

void mvRenderer::disableAllLights()
{
    // All eight fixed-function lights GL_LIGHT0 to GL_LIGHT7 are switched off, whether or not an
    // mvLight uses them.
    for (GLenum i = 0; i < 8; ++i)
        glDisable(GL_LIGHT0 + i);
}

void mvRenderer::disableLight(const mvLight* light)
{
    // The light's index selects GL_LIGHT0 plus that index; a null light is ignored.
    if (light)
        glDisable(GL_LIGHT0 + static_cast<GLenum>(light->getIndex()));
}

void mvRenderer::setPolygonOffset(float factor, float units)
{
    // Only stored here; mvScene::renderDepthPass reads the values back and passes them to
    // glPolygonOffset.
    polygonOffsetFactor_ = factor;
    polygonOffsetUnits_ = units;
}

void mvRenderer::getPolygonOffset(float& factor, float& units) const
{
    factor = polygonOffsetFactor_;
    units = polygonOffsetUnits_;
}

void mvRenderer::setColorWrite(bool on)
{
    const GLboolean value = on ? GL_TRUE : GL_FALSE;
    // Red, green, blue and alpha writes are switched together.
    glColorMask(value, value, value, value);
}

void mvRenderer::setPointSize(float size) { glPointSize(size); }

void mvRenderer::setPointSprites(bool on)
{
    // Coordinate replacement is set on units 0 and 1 only, and the active unit is left at 0
    // afterwards.
    for (GLenum unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, on ? GL_TRUE : GL_FALSE);
    }
    glActiveTexture(GL_TEXTURE0);
    if (on) {
        glEnable(GL_POINT_SPRITE);
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    } else {
        glDisable(GL_POINT_SPRITE);
        glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    }
}

void mvRenderer::preDraw()
{
    // With both buffer objects unbound, the array pointers given afterwards address client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_NORMAL_ARRAY);
    // Normal and texture-coordinate arrays left on by earlier draws are switched off so only the
    // arrays set next are read.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void mvRenderer::drawPointArrays(int count, const float* positions, int positionComponents, const float* colors, int colorComponents)
{
    if (count <= 0 || !positions)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(positionComponents, GL_FLOAT, 0, positions);
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(colorComponents, GL_FLOAT, 0, colors);
    }
    // The arrays enabled here are disabled again after the draw.
    glDrawArrays(GL_POINTS, 0, count);
    if (colors)
        glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void mvRenderer::drawScreenQuad(int width, int height, int columns, int rows, int flipV)
{
    // Identity matrices put the vertices straight into clip space, -1..1 on both axes.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    int viewport[4];
    getGlViewport(viewport);
    // The viewport becomes width x height for the quad and is restored afterwards.
    setGlViewport(0, 0, width, height);
    const bool depthTest = isGlStateOn(MV_STATE_DEPTH_TEST);
    setGlState(MV_STATE_DEPTH_TEST, false);
    // Fewer than 2 columns or rows are raised to 2; e.g. columns 3 and rows 2 give one strip of 6
    // vertices with u 0, 0.5 and 1.
    columns = std::max(columns, 2);
    rows = std::max(rows, 2);
    for (int j = 0; j + 1 < rows; ++j) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < columns; ++i)
            for (int k = 1; k >= 0; --k) {
                float u = static_cast<float>(i) / (columns - 1);
                // u and v go from 0 to 1 in even steps and map to x = 2u-1, y = 2v-1; flipV
                // changes only the texture coordinate.
                float v = static_cast<float>(j + k) / (rows - 1);
                glTexCoord2f(u, flipV ? 1.0f - v : v);
                glVertex2f(u * 2.0f - 1.0f, v * 2.0f - 1.0f);
            }
        glEnd();
    }
    // Depth test is switched back on only if it was on before.
    if (depthTest)
        setGlState(MV_STATE_DEPTH_TEST, true);
    setGlViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void mvRenderer::begin2DOverlay(int width, int height, float nearPlane, float farPlane)
{
    // Integer halving drops an odd pixel: width 801 gives hw 400, so x spans -400..400.
    float hw = static_cast<float>(width / 2), hh = static_cast<float>(height / 2);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(mvMatrix4::orthographic(-hw, hw, -hh, hh, nearPlane, farPlane).data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Pops the two matrices begin2DOverlay pushed and leaves model-view selected, so the two calls
// must pair.
void mvRenderer::end2DOverlay()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void mvRenderer::drawLine(const mvVector4& a, const mvVector4& b, const float colorA[4], const float colorB[4], float width,
    int stippleFactor, unsigned short stipplePattern)
{
    // Shaders are unbound so the line is drawn with fixed-function colours.
    mvGpuShader::unbindAll();
    glLineWidth(width);
    // Stipple is enabled only when asked for, but it is always disabled and the width reset to 1
    // after the line.
    if (stippleFactor > 0) {
        glLineStipple(stippleFactor, stipplePattern);
        glEnable(GL_LINE_STIPPLE);
    }
    glBegin(GL_LINES);
    glColor4fv(colorA);
    glVertex3f(a.x, a.y, a.z);
    glColor4fv(colorB);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1.0f);
}

int mvRenderer::getMsaaSamples() const
{
    GLint samples = 0;
    // GL_SAMPLES is read for the frame buffer bound now, so an active render target can report a
    // different count from the window.
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

const char* mvRenderer::getRendererName() { return caps_->getHardwareModelStr(); }

void mvRenderer::unregisterFont(mvFont* font)
{
    // The registration is cleared only for this very font, so unregistering another font keeps the
    // registered one.
    if (font_ == font)
        font_ = nullptr;
}

void mvRenderer::beginText(int /*flags*/)
{
    int viewport[4];
    getGlViewport(viewport);
    // Enable flags, blending, depth, texture, current colour and polygon state are pushed here and
    // popped in endText, so the two calls must pair.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT);
    mvGpuShader::unbindAll();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // Window pixels: origin at the top left, y downwards.
    glLoadMatrixf(
        mvMatrix4::orthographic(0.0f, static_cast<float>(viewport[2]), static_cast<float>(viewport[3]), 0.0f, -1.0f, 1.0f).data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    // Modulate multiplies the glyph texture by the current colour, which gives the text its
    // colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void mvRenderer::drawText(mvFont* font)
{
    // With neither a given nor a registered font, nothing is drawn.
    mvFont* f = font ? font : font_;
    if (f)
        f->draw();
}

void mvRenderer::endText(int /*flags*/)
{
    // The texture is unbound before the matrices and attributes are popped.
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

} // namespace Murvane_nsp
