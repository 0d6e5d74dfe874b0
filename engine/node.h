// mvTripod and mvNode: the placement of a scene object (position, look-at
// point, up) and the base of every scene object: name, events, bounds.
#pragma once

#include "engine/math.h"

#include <bitset>
#include <string>

namespace Murvane_nsp {

class mvTripod {
public:
    void setPosition(const mvVector4& position) { position_ = {position.x, position.y, position.z, 1.0f}; }
    void setPosition(float x, float y, float z) { position_ = {x, y, z, 1.0f}; }
    void setLookatPoint(const mvVector4& point) { lookat_ = {point.x, point.y, point.z, 1.0f}; }
    void setLookatPoint(float x, float y, float z) { lookat_ = {x, y, z, 1.0f}; }
    void setUpVector(const mvVector4& up) { up_ = {up.x, up.y, up.z, 0.0f}; }
    const mvVector4& getPosition() const { return position_; }
    // Objects hang from no parent, so the absolute position is the position.
    const mvVector4& getAbsolutePosition() const { return position_; }
    const mvVector4& getLookatPoint() const { return lookat_; }
    const mvVector4& getUpVector() const { return up_; }
    // Unit vector from the position towards the look-at point (w = 0).
    mvVector4 getDirection() const;

private:
    mvVector4 position_ {0.0f, 0.0f, 0.0f, 1.0f};
    mvVector4 lookat_ {0.0f, 0.0f, -1.0f, 1.0f};
    mvVector4 up_ {0.0f, 1.0f, 0.0f, 0.0f};
};

// Axis-aligned box in world space plus the sphere around it.
struct mvBoundingVolume {
    mvVector4 min;
    mvVector4 max;
    mvVector4 center;
    float radius = 0.0f;
};

class mvNode {
public:
    enum Kind { MV_NODE_CAMERA, MV_NODE_LIGHT, MV_NODE_MESH, MV_NODE_HUD };

    mvNode(Kind kind, const std::string& name);
    virtual ~mvNode() = default;
    mvNode(const mvNode&) = delete;
    mvNode& operator=(const mvNode&) = delete;

    Kind getKind() const { return kind_; }
    const std::string& getName() const { return name_; }
    mvTripod* getTripod() { return &tripod_; }
    const mvTripod* getTripod() const { return &tripod_; }

    // Events are numbered switches (MV_EVENT); 5 shows or hides the node
    // from the scene's own rendering. All start on.
    void notifyEvent(int event, bool on);
    bool isEventOn(int event) const;
    bool isVisible() const { return isEventOn(5); }

    // Brings derived values (matrices, bounds) up to date with the tripod.
    virtual void update(float seconds);
    // Loads the node's part of the renderer state (camera matrices, light).
    virtual void applyToRenderer() { }
    const mvBoundingVolume& getBoundingVolume() const { return bounds_; }
    // Plane through the node's position facing along its direction:
    // (a, b, c, d) with a x + b y + c z + d = 0.
    mvVector4 getPlaneEquation() const;

protected:
    mvBoundingVolume bounds_;

private:
    Kind kind_;
    std::string name_;
    mvTripod tripod_;
    std::bitset<64> events_;
};

} // namespace Murvane_nsp
