// mvCurve: drawn from its point array with one draw call.
#include "engine/curve.h"

#include "engine/gpu_shader.h"

#include <GL/glew.h>
#include <algorithm>

namespace Murvane_nsp {

// A negative count gives an empty curve; every point starts at the origin with w = 1.
mvCurve::mvCurve(int pointCount, float r, float g, float b, float a)
    : points_(static_cast<std::size_t>(std::max(pointCount, 0)), mvVector4(0, 0, 0, 1))
    , color_ {r, g, b, a}
{ }

void mvCurve::setPoint(int index, const mvVector4& point)
{
    if (index >= 0 && index < getPointCount())
        points_[static_cast<std::size_t>(index)] = point;
}

void mvCurve::setColor(float r, float g, float b, float a)
{
    color_[0] = r;
    color_[1] = g;
    color_[2] = b;
    color_[3] = a;
}

void mvCurve::draw(int count, float lineWidth) const
{
    // The count is capped at the number of points; below 2 nothing is drawn, because a line strip
    // needs two points.
    count = std::min(count, getPointCount());
    if (count < 2)
        return;
    mvGpuShader::unbindAll();
    // With no array buffer bound, glVertexPointer reads client memory. With a buffer bound, the
    // pointer would be taken as an offset into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glLineWidth(lineWidth);
    glColor4fv(color_);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Four floats per vertex with a stride of sizeof(mvVector4), so w goes to GL as well.
    glVertexPointer(4, GL_FLOAT, sizeof(mvVector4), &points_[0].x);
    glDrawArrays(GL_LINE_STRIP, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1.0f);
}

} // namespace Murvane_nsp
