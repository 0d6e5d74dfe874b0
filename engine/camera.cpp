// mvCamera: matrices, navigation moves and screenshots.
#include "engine/camera.h"

#include "engine/gl_states.h"
#include "engine/jpeg_codec.h"
#include "engine/trace_mgr.h"
#include "engine/types.h"

#include <GL/glew.h>
#include <algorithm>

namespace Murvane_nsp {

namespace {
// JPEG quality that makeScreenShot passes to writeJpegFile.
constexpr int kScreenShotQuality = 92;
}

mvCamera::mvCamera(const std::string& name, float fovDegrees, float aspect, float nearPlane, float farPlane)
    : mvNode(MV_NODE_CAMERA, name)
{
    // The projection is built from the parameters and the view from the tripod's current state, so
    // both matrices are valid before the first update.
    setProjPerspParams(fovDegrees, aspect, nearPlane, farPlane);
    rebuildView();
}

// Only stores the rectangle; applyToRenderer sends it to GL while its event is on, and
// allocMemoryForScreenShot reads the pixels of this region.
void mvCamera::setViewport(int x, int y, int width, int height)
{
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = width;
    viewport_[3] = height;
}

void mvCamera::getViewport(int viewport[4]) const { std::copy_n(viewport_, 4, viewport); }

void mvCamera::setProjPerspParams(float fovDegrees, float aspect, float nearPlane, float farPlane)
{
    fov_ = fovDegrees;
    aspect_ = aspect;
    near_ = nearPlane;
    far_ = farPlane;
    // The matrix is rebuilt at once, so fov_, aspect_, near_ and far_ always match projection_.
    projection_ = mvMatrix4::perspective(fov_, aspect_, near_, far_);
}

void mvCamera::setViewParams(const mvVector4& position, const mvVector4& lookat, const mvVector4& up)
{
    // The up vector has to be set first, because the two-argument overload rebuilds the view from
    // whatever up vector the tripod holds.
    getTripod()->setUpVector(up);
    setViewParams(position, lookat);
}

void mvCamera::setViewParams(const mvVector4& position, const mvVector4& lookat)
{
    getTripod()->setPosition(position);
    getTripod()->setLookatPoint(lookat);
    rebuildView();
}

void mvCamera::rebuildView()
{
    const mvTripod* t = getTripod();
    view_ = mvMatrix4::lookAt(t->getPosition(), t->getLookatPoint(), t->getUpVector());
    // The inverse is recomputed together with view_, so getInverseViewMatrix always matches
    // getViewMatrix.
    inverseView_ = view_.inverse();
}

void mvCamera::movePositionAlongDirection(float distance)
{
    mvTripod* t = getTripod();
    t->setPosition(t->getPosition() + t->getDirection() * distance);
    rebuildView();
}

mvVector4 mvCamera::horizontalStrafePosition(float distance)
{
    mvTripod* t = getTripod();
    mvVector4 right = normalize3(cross3(t->getDirection(), t->getUpVector()));
    mvVector4 move = right * distance;
    // With w zeroed the move is a pure direction, so adding it to the position and the look-at
    // point leaves their w as it was.
    move.w = 0.0f;
    t->setPosition(t->getPosition() + move);
    // The look-at point moves by the same vector as the position, so the view direction does not
    // change.
    t->setLookatPoint(t->getLookatPoint() + move);
    rebuildView();
    return move;
}

mvVector4 mvCamera::verticalStrafePosition(float distance)
{
    mvTripod* t = getTripod();
    mvVector4 right = normalize3(cross3(t->getDirection(), t->getUpVector()));
    // Up is rebuilt as right x direction, so the move stays perpendicular to the view direction
    // even when the tripod's up vector is tilted against it.
    mvVector4 up = normalize3(cross3(right, t->getDirection()));
    mvVector4 move = up * distance;
    move.w = 0.0f;
    t->setPosition(t->getPosition() + move);
    t->setLookatPoint(t->getLookatPoint() + move);
    rebuildView();
    return move;
}

void mvCamera::update(float seconds)
{
    mvNode::update(seconds);
    // The view is rebuilt after the base update, so any tripod change that update makes is in this
    // frame's matrices.
    rebuildView();
}

void mvCamera::applyToRenderer()
{
    if (isEventOn(MV_EVENT_APPLY_VIEWPORT))
        setGlViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    if (isEventOn(MV_EVENT_APPLY_PROJECTION)) {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection_.data());
    }
    if (isEventOn(MV_EVENT_APPLY_VIEW)) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view_.data());
    }
    // Modelview is left current whichever events are on, so the caller's later matrix calls go to
    // the modelview stack.
    glMatrixMode(GL_MODELVIEW);
}

void mvCamera::allocMemoryForScreenShot()
{
    // Each side is clamped to at least 1, so a 0 x 0 viewport still reads one pixel and the buffer
    // is never empty.
    const int width = std::max(viewport_[2], 1), height = std::max(viewport_[3], 1);
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    // Reads the default framebuffer's back buffer; the framebuffer bound before the read is
    // restored afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are width*3 bytes. With the default alignment of 4, a width of 5 (15 bytes) would be
    // padded to 16 bytes per row and overrun bottomUp.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport_[0], viewport_[1], width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    screenShotBuffer_.resize(bottomUp.size());
    // glReadPixels delivers rows from the bottom, so this loop flips them; with height 3, read row
    // 2 becomes output row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row, &screenShotBuffer_[static_cast<std::size_t>(y) * row]);
    screenShotSize_[0] = width;
    screenShotSize_[1] = height;
}

bool mvCamera::makeScreenShot(const char* fileName)
{
    if (screenShotBuffer_.empty()) {
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_ERROR, "Screenshot %s not written: no frame was read.", fileName);
        return false;
    }
    std::string error;
    const bool written
        = writeJpegFile(fileName, screenShotBuffer_.data(), screenShotSize_[0], screenShotSize_[1], kScreenShotQuality, error);
    // The buffer is cleared whether or not the file was written, so a second call without a new
    // read fails with the "no frame" error.
    screenShotBuffer_.clear();
    if (!written) {
        mvTraceMgr::getInstance()->logTrace(MV_TRACE_ERROR, "Screenshot %s not written: %s.", fileName, error.c_str());
        return false;
    }
    mvTraceMgr::getInstance()->logTrace(MV_TRACE_INFO, "Screenshot saved: %s", fileName);
    return true;
}

} // namespace Murvane_nsp
