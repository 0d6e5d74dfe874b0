// mvCamera: a perspective camera node with its viewport, the view and
// projection matrices it loads into the renderer, the moves of the
// navigation (along the view direction, strafing) and window screenshots.
#pragma once

#include "engine/node.h"

#include <cstdint>
#include <vector>

namespace Murvane_nsp {

class mvCamera : public mvNode {
public:
    mvCamera(const std::string& name, float fovDegrees, float aspect, float nearPlane, float farPlane);

    void setViewport(int x, int y, int width, int height);
    void getViewport(int viewport[4]) const;
    void setProjPerspParams(float fovDegrees, float aspect, float nearPlane, float farPlane);
    void setViewParams(const mvVector4& position, const mvVector4& lookat, const mvVector4& up);
    // Keeps the current up vector.
    void setViewParams(const mvVector4& position, const mvVector4& lookat);

    // Column-major 4x4 matrices.
    const float* getViewMatrix() const { return view_.data(); }
    const float* getProjectionMatrix() const { return projection_.data(); }
    const float* getInverseViewMatrix() const { return inverseView_.data(); }

    // Moves the position along the view direction (negative: backwards);
    // the look-at point stays.
    void movePositionAlongDirection(float distance);
    // Move position and look-at point sideways (right is positive) or
    // up and down; each returns the move vector.
    mvVector4 horizontalStrafePosition(float distance);
    mvVector4 verticalStrafePosition(float distance);

    void update(float seconds) override;
    // Viewport, projection and view, each while its event (29, 30, 31) is on.
    void applyToRenderer() override;

    // Sizes the capture buffer to the viewport and reads the window's
    // finished frame into it. Call before the frame is presented: after a
    // swap the back buffer's contents are undefined on drivers that flip.
    void allocMemoryForScreenShot();
    // Writes the frame read by allocMemoryForScreenShot as a JPEG file;
    // false when nothing was read or the file cannot be written.
    bool makeScreenShot(const char* fileName);

private:
    void rebuildView();

    int viewport_[4] = {0, 0, 1, 1};
    float fov_, aspect_, near_, far_;
    mvMatrix4 view_ = mvMatrix4::identity();
    mvMatrix4 inverseView_ = mvMatrix4::identity();
    mvMatrix4 projection_ = mvMatrix4::identity();
    std::vector<std::uint8_t> screenShotBuffer_; // rows from the top, RGB
    int screenShotSize_[2] = {0, 0};
};

} // namespace Murvane_nsp
