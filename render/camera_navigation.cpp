// Camera navigation: orbit, pan, zoom and the benchmark circle.
#include "render/camera_navigation.h"

#include "engine/camera.h"
#include "platform/keys.h"
#include "render/demo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

using Murvane_nsp::mvCamera;
using Murvane_nsp::mvVector4;

namespace {

// π / 180.
constexpr float kDegreesToRadians = 0.017453292f;
// Cap on the queue: when the render thread falls behind, input beyond this is dropped, so the
// queue cannot grow without bound.
constexpr std::size_t kMaxPendingInput = 4096;

// Distance to the world origin, not to nav.target; the zoom and wheel limits use it.
float distanceFromOrigin(const mvCamera* camera) { return Murvane_nsp::length3(camera->getTripod()->getPosition()); }

void applyInput(Demo& d, const NavigationInput& input)
{
    switch (input.kind) {
    case NavigationInputKind::LeftButtonDown:
        onLeftButtonDown(d, input.x, input.y);
        break;
    case NavigationInputKind::LeftButtonUp:
        onLeftButtonUp(d);
        break;
    case NavigationInputKind::MouseMove:
        onMouseMove(d, input.keyFlags, input.x, input.y);
        break;
    case NavigationInputKind::MouseWheel:
        onMouseWheel(d, input.wheelDelta);
        break;
    }
}

// The high bit (0x80) of a snapshot byte marks a held key.
bool keyHeld(const CameraNavigation& nav, int virtualKey) { return (nav.keyboardState[virtualKey] & 0x80) != 0; }

} // namespace

int inputFlag(const Demo& d, int index)
{
    // The flags are atomics. The index check makes any out-of-range read give 0.
    return index >= 0 && index < static_cast<int>(d.inputFlags.size()) ? d.inputFlags[static_cast<std::size_t>(index)].load() : 0;
}

void setInputFlag(Demo& d, int index, int value)
{
    if (index >= 0 && index < static_cast<int>(d.inputFlags.size()))
        d.inputFlags[static_cast<std::size_t>(index)] = value;
}

void resetNavigation(CameraNavigation& nav)
{
    nav.navCamera = nullptr;
    nav.target = {0.0f, 3.0f, 0.0f, 1.0f};
    nav.yaw = 60.0f;
    nav.pitch = 40.0f;
    nav.rotateAnchor[0] = nav.rotateAnchor[1] = 0;
    nav.panAnchor[0] = nav.panAnchor[1] = 0;
    nav.strafeSpeed = 0.05f;
    nav.zoomSpeed = 0.1f;
    nav.orbitAngle = 0.0f;
    std::memset(nav.keyboardState, 0, sizeof nav.keyboardState);
    // Only the queue is shared with the main thread, so only its clearing takes the lock.
    std::lock_guard lock(nav.inputMutex);
    nav.pendingInput.clear();
}

void postNavigationInput(Demo& d, const NavigationInput& input)
{
    CameraNavigation& nav = d.navigation;
    std::lock_guard lock(nav.inputMutex);
    // A move only sets the anchor for the next one: the newest move of a
    // run of moves gives the same camera as all of them.
    if (input.kind == NavigationInputKind::MouseMove && !nav.pendingInput.empty()) {
        // Only a move with the same key flags merges, and a button event in between keeps the
        // moves on either side apart. For example, queued moves to (10, 5) and then (12, 7) leave
        // only (12, 7).
        NavigationInput& last = nav.pendingInput.back();
        if (last.kind == NavigationInputKind::MouseMove && last.keyFlags == input.keyFlags) {
            last = input;
            return;
        }
    }
    // At 4096 queued entries, new input is dropped; a merged move does not add an entry.
    if (nav.pendingInput.size() < kMaxPendingInput)
        nav.pendingInput.push_back(input);
}

void postNavigationMessage(Demo& d, platform::Message message, std::uintptr_t wParam, std::intptr_t lParam)
{
    const auto position = static_cast<std::uintptr_t>(lParam);
    // The input starts as a move; any message kind not listed returns without queuing.
    NavigationInput input {NavigationInputKind::MouseMove};
    switch (message) {
    case platform::Message::MouseMove:
        // Only the low word of wParam is kept; its 0x08 bit (kMouseControl) is the same bit as
        // kCtrlKeyFlag.
        input.keyFlags = static_cast<int>(wParam & 0xFFFF);
        break;
    case platform::Message::LeftButtonDown:
        input.kind = NavigationInputKind::LeftButtonDown;
        break;
    case platform::Message::LeftButtonUp:
        input.kind = NavigationInputKind::LeftButtonUp;
        break;
    case platform::Message::MouseWheel:
        input.kind = NavigationInputKind::MouseWheel;
        // The signed high word of wParam is +120 per notch away from the user; only its sign is
        // used later.
        input.wheelDelta = platform::highWord(wParam);
        break;
    default:
        return;
    }
    // Every kind takes the packed position from lParam, though the wheel does not use it.
    input.x = platform::lowWord(position);
    input.y = platform::highWord(position);
    postNavigationInput(d, input);
}

void applyInitialView(CameraNavigation& nav, mvCamera* camera, int width, int height)
{
    nav.navCamera = camera;
    if (!camera)
        return;
    // A zero height would divide by zero, so a 4:3 aspect is used instead.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.333f;
    camera->setViewport(0, 0, width, height);
    camera->setProjPerspParams(90.0f, aspect, 1.0f, 1000.0f);
    // The eye starts at (0, 0, 15). Its distance to the target (0, 3, 0), about 15.3, becomes the
    // orbit radius, and orbit then moves the eye to yaw 60 and pitch 40 on that sphere.
    camera->setViewParams({0.0f, 0.0f, 15.0f, 1.0f}, {0.0f, 5.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    nav.target = {0.0f, 3.0f, 0.0f, 1.0f};
    nav.yaw = 60.0f;
    nav.pitch = 40.0f;
    orbit(nav);
}

void orbit(CameraNavigation& nav)
{
    mvCamera* camera = nav.navCamera;
    if (!camera)
        return;
    // The radius comes from the current eye position, so orbiting never changes the distance to
    // the target.
    const float radius = Murvane_nsp::length3(camera->getTripod()->getPosition() - nav.target);
    const float yaw = nav.yaw * kDegreesToRadians, pitch = nav.pitch * kDegreesToRadians;
    // A unit direction from yaw and pitch. At 60 and 40 degrees it is about (0.38, 0.64, 0.66), so
    // at radius 15.3 around (0, 3, 0) the eye lands near (5.9, 12.8, 10.1).
    mvVector4 offset(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch));
    mvVector4 position = nav.target + offset * radius;
    position.w = 1.0f;
    camera->setViewParams(position, nav.target);
}

void zoom(CameraNavigation& nav, float seconds, float amount)
{
    mvCamera* camera = nav.navCamera;
    if (!camera || amount == 0.0f)
        return;
    // A forward move (negative amount) is refused within 10 units of the origin; a backward move
    // has no limit.
    if (amount < 0.0f && distanceFromOrigin(camera) < 10.0f)
        return;
    // A negative amount gives a positive argument. With W held at 60 frames per second, -(0.1 ·
    // -100 · 1/60) ≈ 0.17 units a frame, which is 10 units a second.
    camera->movePositionAlongDirection(-(nav.zoomSpeed * amount * seconds));
}

void onLeftButtonDown(Demo& d, int x, int y)
{
    CameraNavigation& nav = d.navigation;
    // Both anchors start at the press point, so the first move pans or rotates by its offset from
    // there.
    nav.panAnchor[0] = x;
    nav.panAnchor[1] = y;
    setInputFlag(d, kInputLeftButtonHeld, 1);
    setInputFlag(d, kInputLeftButtonReleased, 0);
    nav.rotateAnchor[0] = x;
    nav.rotateAnchor[1] = y;
}

void onLeftButtonUp(Demo& d)
{
    setInputFlag(d, kInputLeftButtonHeld, 0);
    setInputFlag(d, kInputLeftButtonReleased, 1);
}

void onMouseMove(Demo& d, int keyFlags, int x, int y)
{
    CameraNavigation& nav = d.navigation;
    if (inputFlag(d, kInputLeftButtonHeld) != 1 || !nav.navCamera)
        return;
    // Ctrl pans. The target slides along the camera's horizontal and vertical strafe directions at
    // 0.05 units per pixel (a 20-pixel drag moves it 1 unit), and the camera follows only at the
    // next orbit.
    if (keyFlags & kCtrlKeyFlag) {
        const int dx = x - nav.panAnchor[0], dy = y - nav.panAnchor[1];
        nav.panAnchor[0] = x;
        nav.panAnchor[1] = y;
        mvVector4 across = nav.navCamera->horizontalStrafePosition(static_cast<float>(-dx) * nav.strafeSpeed);
        mvVector4 upDown = nav.navCamera->verticalStrafePosition(static_cast<float>(dy) * nav.strafeSpeed);
        mvVector4 move = across + upDown;
        nav.target = {nav.target.x + move.x, nav.target.y + move.y, nav.target.z + move.z, 1.0f};
        return;
    }
    // Each branch updates only its own anchor, so switching Ctrl during a drag measures from that
    // branch's last position.
    const int dx = x - nav.rotateAnchor[0], dy = y - nav.rotateAnchor[1];
    nav.rotateAnchor[0] = x;
    nav.rotateAnchor[1] = y;
    nav.yaw += 0.1f * static_cast<float>(dx);
    // Rotation is 0.1 degrees per pixel. Pitch is held within ±80 degrees, so the eye never
    // reaches straight above or straight below the target.
    nav.pitch = std::clamp(nav.pitch + 0.1f * static_cast<float>(dy), -80.0f, 80.0f);
    orbit(nav);
}

void onMouseWheel(Demo& d, int wheelDelta)
{
    CameraNavigation& nav = d.navigation;
    if (!nav.navCamera)
        return;
    // The size of the wheel delta is ignored: each event zooms 0.1 units. A forward zoom is also
    // subject to zoom's own 10-unit limit.
    if (wheelDelta > 0) {
        if (distanceFromOrigin(nav.navCamera) >= 5.0f)
            zoom(nav, 1.0f, -1.0f);
    } else if (wheelDelta < 0) {
        zoom(nav, 1.0f, 1.0f);
    }
}

void updateCamera(Demo& d, bool benchmarkRun, float seconds)
{
    CameraNavigation& nav = d.navigation;
    std::vector<NavigationInput> input;
    {
        std::lock_guard lock(nav.inputMutex);
        // The queue is swapped out under the lock, so the handlers run without holding it and the
        // main thread can keep queuing meanwhile.
        input.swap(nav.pendingInput);
    }
    for (const NavigationInput& event : input)
        applyInput(d, event);
    if (!nav.navCamera)
        return;

    if (benchmarkRun) {
        // At 10 degrees per second, one lap takes 36 s. The circle has radius 18, and its height
        // swings between 5 and 15 while the camera looks at (0, 3, 0).
        nav.orbitAngle += 10.0f * seconds;
        const float a = nav.orbitAngle * kDegreesToRadians;
        nav.navCamera->setViewParams({18.0f * std::cos(a), 5.0f * std::cos(a) + 10.0f, 18.0f * std::sin(a), 1.0f}, {0.0f, 3.0f, 0.0f, 1.0f},
            {0.0f, 1.0f, 0.0f, 1.0f});
        // The benchmark returns before the keyboard is read, so held keys do nothing there; the
        // queued mouse input has still been applied.
        return;
    }
    const platform::KeyboardState keys = platform::keyboardState();
    applyHeldKeys(d, keys.data(), seconds);
}

void applyHeldKeys(Demo& d, const std::uint8_t keyboard[256], float seconds)
{
    CameraNavigation& nav = d.navigation;
    std::copy_n(keyboard, 256, nav.keyboardState);
    if (keyHeld(nav, platform::kKeyUp) || keyHeld(nav, 'W'))
        setInputFlag(d, kInputForward, 1);
    if (keyHeld(nav, platform::kKeyDown) || keyHeld(nav, 'S'))
        setInputFlag(d, kInputBackward, 1);
    if (inputFlag(d, kInputForward))
        zoom(nav, seconds, -100.0f);
    if (inputFlag(d, kInputBackward))
        zoom(nav, seconds, 100.0f);
    // The flags are cleared each frame, so movement lasts only while a key is held. With both keys
    // held, forward and backward are each applied in turn.
    setInputFlag(d, kInputForward, 0);
    setInputFlag(d, kInputBackward, 0);
}

} // namespace render
