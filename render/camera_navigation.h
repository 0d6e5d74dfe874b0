// Camera navigation: the benchmark's fixed circle around the scene, and in a
// stability test the orbit (left button), pan (Ctrl + left button) and zoom
// (wheel; W, S, Up, Down) of the main camera around a target point.
//
// Mouse input arrives on the main thread through postNavigationMessage,
// which only queues it; updateCamera applies the queue on the render thread
// before moving the camera, so the camera is only ever touched by the thread
// that draws with it and no frame sees a half-made move. Held keys come from
// the platform's keyboard state, read by updateCamera.
#pragma once

#include "engine/math.h"
#include "platform/messages.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Murvane_nsp {
class mvCamera;
}

namespace render {

struct Demo;

enum class NavigationInputKind { LeftButtonDown, LeftButtonUp, MouseMove, MouseWheel };

inline constexpr int kCtrlKeyFlag = 8;

struct NavigationInput {
    NavigationInputKind kind;
    int x = 0; // client coordinates (buttons, moves)
    int y = 0;
    int keyFlags = 0; // moves: kCtrlKeyFlag while Ctrl is held
    int wheelDelta = 0; // wheel: > 0 away from the user
};

struct CameraNavigation {
    Murvane_nsp::mvCamera* navCamera = nullptr;
    Murvane_nsp::mvVector4 target {0.0f, 3.0f, 0.0f, 1.0f};
    float yaw = 60.0f; // degrees
    float pitch = 40.0f; // degrees
    int rotateAnchor[2] = {0, 0};
    int panAnchor[2] = {0, 0};
    float strafeSpeed = 0.05f;
    float zoomSpeed = 0.1f;
    float orbitAngle = 0.0f; // degrees on the benchmark circle
    std::uint8_t keyboardState[256] = {}; // the last snapshot; bit 0x80: held

    // Input handed over from the main thread, applied by updateCamera.
    std::mutex inputMutex;
    std::vector<NavigationInput> pendingInput;
};

// The demo's inputFlags used here: 2 left button held, 3 left button
// released, 7 forward, 8 backward. A read outside 0..11 gives 0, a write
// there is ignored.
inline constexpr int kInputLeftButtonHeld = 2;
inline constexpr int kInputLeftButtonReleased = 3;
inline constexpr int kInputForward = 7;
inline constexpr int kInputBackward = 8;
int inputFlag(const Demo& d, int index);
void setInputFlag(Demo& d, int index, int value);

// Back to the defaults of a new run (camera, target, angles, keys, queue).
void resetNavigation(CameraNavigation& nav);

// Thread-safe; consecutive moves are merged, so the queue stays short.
void postNavigationInput(Demo& d, const NavigationInput& input);
// The demo window procedure's mouse messages (move, left button, wheel;
// others are ignored) as navigation input. Thread-safe.
void postNavigationMessage(Demo& d, platform::Message message, std::uintptr_t wParam, std::intptr_t lParam);

// Viewport, projection and view of a new run on `camera`, then the first orbit.
void applyInitialView(CameraNavigation& nav, Murvane_nsp::mvCamera* camera, int width, int height);

// Render thread, once per frame: applies the queued input, then flies the
// benchmark circle (benchmark) or takes a keyboard snapshot and applies the
// held keys (stability test).
void updateCamera(Demo& d, bool benchmarkRun, float seconds);
// Up or W held: forward at 10 units per second; Down or S: backward.
void applyHeldKeys(Demo& d, const std::uint8_t keyboard[256], float seconds);

// The moves, on the render thread.
void orbit(CameraNavigation& nav);
void zoom(CameraNavigation& nav, float seconds, float amount);
void onLeftButtonDown(Demo& d, int x, int y);
void onLeftButtonUp(Demo& d);
void onMouseMove(Demo& d, int keyFlags, int x, int y);
void onMouseWheel(Demo& d, int wheelDelta);

} // namespace render
