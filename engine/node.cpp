// mvTripod and mvNode.
#include "engine/node.h"

namespace Murvane_nsp {

mvVector4 mvTripod::getDirection() const
{
    // The result is undefined when the position equals the look-at point; w is forced to 0 so the
    // result is a direction whatever normalize3 leaves in it.
    mvVector4 d = normalize3(lookat_ - position_);
    d.w = 0.0f;
    return d;
}

mvNode::mvNode(Kind kind, const std::string& name)
    : kind_(kind)
    , name_(name)
{
    // All 64 event switches start on, so a new node is visible.
    events_.set();
}

void mvNode::notifyEvent(int event, bool on)
{
    // Out-of-range events are ignored here and read as off in isEventOn.
    if (event >= 0 && event < static_cast<int>(events_.size()))
        events_.set(static_cast<std::size_t>(event), on);
}

bool mvNode::isEventOn(int event) const
{
    return event >= 0 && event < static_cast<int>(events_.size()) && events_.test(static_cast<std::size_t>(event));
}

void mvNode::update(float /*seconds*/)
{
    const mvVector4& p = tripod_.getPosition();
    // A base node has no geometry, so its bounds collapse to its position with radius 0.
    bounds_.min = bounds_.max = bounds_.center = p;
    bounds_.radius = 0.0f;
}

mvVector4 mvNode::getPlaneEquation() const
{
    mvVector4 n = tripod_.getDirection();
    // d = -n·p puts the position on the plane; e.g. n = (0,0,-1) at p = (0,0,5) gives (0,0,-1,5),
    // the plane z = 5.
    return {n.x, n.y, n.z, -dot3(n, tripod_.getPosition())};
}

} // namespace Murvane_nsp
