// mvRenderer: the engine's renderer singleton; it exists between
// Murvane::startup and Murvane::shutdown, owns the hardware capabilities and
// makes the drawing calls on the thread whose render window is current.
// State, blend, depth and matrix numbers are those of engine/types.h.
#pragma once

#include "engine/hardware_caps.h"

#include <memory>

namespace Murvane_nsp {

class mvFont;
class mvLight;
class mvTexture;
struct mvVector4;

class mvRenderer {
public:
    // Null outside startup/shutdown.
    static mvRenderer* getInstance();

    mvHardwareCaps* getHardwareCaps() { return caps_.get(); }

    // Default state for the render window just made current (depth test,
    // smooth shading, local viewer, the white texture of untextured materials).
    void initialiseForWindow();
    // Frees what initialiseForWindow made; call while that window is current.
    void releaseWindowResources();
    unsigned getWhiteTextureId() const { return whiteTexture_; }

    void enableState(int state);
    void disableState(int state);
    void setBlendFactors(int source, int destination);
    void setDepthFunc(int function);
    void setClearColor(float r, float g, float b, float a);
    void clearColorBuffer();
    void setClearDepth(float depth);
    void clearDepthBuffer();
    void setViewport(int x, int y, int width, int height);
    void getViewport(int viewport[4]) const;
    void setMatrixMode(int mode);
    void loadMatrix(const float matrix[16]);
    void multMatrix(const float matrix[16]);
    void loadIdentity();
    void setActiveTextureUnit(int unit);
    void bindTexture(const mvTexture* texture);
    // Shadow-map lookups: the depth texture answers "is it lit" comparisons.
    void enableShadowCompare(const mvTexture* texture);
    void disableShadowCompare(const mvTexture* texture);
    void unbindGpuShader();
    void setGlobalAmbient(float r, float g, float b, float a);
    void disableAllLights();
    void disableLight(const mvLight* light);
    // Depth offset used by scene depth passes.
    void setPolygonOffset(float factor, float units);
    void getPolygonOffset(float& factor, float& units) const;
    void setColorWrite(bool on);

    // Points: fixed-function size, or (sprites on) the size written by the
    // vertex shader with texture coordinates across each point.
    void setPointSize(float size);
    void setPointSprites(bool on);
    // Call before drawing from client memory: no buffer object is bound.
    void preDraw();
    // positions and colours: count records of the given component counts.
    void drawPointArrays(int count, const float* positions, int positionComponents, const float* colors, int colorComponents);
    // A quad covering the active target with texture coordinates 0..1,
    // made of columns x rows vertices (at least 2 x 2), drawn without depth
    // test; flipV mirrors v.
    void drawScreenQuad(int width, int height, int columns, int rows, int flipV);

    // Overlay space: origin at the target's centre, x right, y up, pixel units.
    void begin2DOverlay(int width, int height, float nearPlane, float farPlane);
    void end2DOverlay();
    // A line in the current space; colours shade from a to b; a stipple
    // factor of 0 draws it solid.
    void drawLine(const mvVector4& a, const mvVector4& b, const float colorA[4], const float colorB[4], float width, int stippleFactor = 0,
        unsigned short stipplePattern = 0xFFFF);

    int getMsaaSamples() const;
    const char* getRendererName();

    // Text: the registered font draws its current text, position and colour.
    void registerFont(mvFont* font) { font_ = font; }
    void unregisterFont(mvFont* font);
    mvFont* getRegisteredFont() const { return font_; }
    void beginText(int flags);
    // The given font, or the registered one when null.
    void drawText(mvFont* font = nullptr);
    void endText(int flags);

private:
    friend class Murvane;
    mvRenderer();
    ~mvRenderer();

    std::unique_ptr<mvHardwareCaps> caps_;
    unsigned whiteTexture_ = 0;
    float polygonOffsetFactor_ = 0.0f;
    float polygonOffsetUnits_ = 0.0f;
    mvFont* font_ = nullptr;
};

} // namespace Murvane_nsp
