// mvCurve: a line strip of a fixed number of points, allocated once and
// rewritten in place (the temperature graph).
#pragma once

#include "engine/math.h"

#include <vector>

namespace Murvane_nsp {

class mvCurve {
public:
    mvCurve(int pointCount, float r, float g, float b, float a);

    int getPointCount() const { return static_cast<int>(points_.size()); }
    // Ignored outside 0..pointCount-1.
    void setPoint(int index, const mvVector4& point);
    const mvVector4& getPoint(int index) const { return points_[static_cast<std::size_t>(index)]; }
    void setColor(float r, float g, float b, float a);
    const float* getColor() const { return color_; }
    // The first `count` points (at most all) as one line strip in the
    // current space, `lineWidth` pixels wide; the line width goes back to 1.
    void draw(int count, float lineWidth) const;

private:
    std::vector<mvVector4> points_;
    float color_[4];
};

} // namespace Murvane_nsp
