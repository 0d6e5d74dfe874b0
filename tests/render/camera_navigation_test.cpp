// Camera navigation maths on an engine camera (no GL needed): the initial
// view, orbit, pitch limits, zoom limits, pan, keys, the benchmark circle
// and the hand-over of input from another thread.
#include "engine/camera.h"
#include "platform/keys.h"
#include "render/camera_navigation.h"
#include "render/demo.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using Murvane_nsp::mvCamera;
using Murvane_nsp::mvVector4;

namespace {

// Each test gets a fresh demo and camera. SetUp then resets navigation and applies the initial
// view for an 800 by 600 viewport.
struct Navigation : ::testing::Test {
    render::Demo d;
    mvCamera camera {"Main_Camera", 60.0f, 4.0f / 3.0f, 1.0f, 2000.0f};

    void SetUp() override
    {
        // The reset must come first, so that the initial view starts from default navigation
        // state.
        render::resetNavigation(d.navigation);
        render::applyInitialView(d.navigation, &camera, 800, 600);
    }
    mvVector4 position() const { return camera.getTripod()->getPosition(); }
    float distanceFromOrigin() const { return Murvane_nsp::length3(position()); }
    // Posts a press, a single move and a release, then applies the whole queue in one update with
    // no time passing. Passing kCtrlKeyFlag on the move turns the orbit into a pan.
    void drag(int fromX, int fromY, int toX, int toY, int keyFlags = 0)
    {
        render::postNavigationInput(d, {render::NavigationInputKind::LeftButtonDown, fromX, fromY});
        render::postNavigationInput(d, {render::NavigationInputKind::MouseMove, toX, toY, keyFlags});
        render::postNavigationInput(d, {render::NavigationInputKind::LeftButtonUp});
        render::updateCamera(d, false, 0.0f);
    }
};

} // namespace

TEST_F(Navigation, InitialViewOrbitsTheTargetAtSixtyAndFortyDegrees)
{
    // The camera starts on an orbit of radius sqrt(15*15 + 3*3), about 15.30, at yaw 60 and pitch
    // 40 degrees (0.017453292 converts degrees to radians), around a target at height 3.
    const float radius = std::sqrt(15.0f * 15.0f + 3.0f * 3.0f);
    const float yaw = 60.0f * 0.017453292f, pitch = 40.0f * 0.017453292f;
    // This is the spherical position: x = r cos yaw cos pitch, y = 3 + r sin pitch, z = r sin yaw
    // cos pitch.
    EXPECT_NEAR(position().x, radius * std::cos(yaw) * std::cos(pitch), 1e-3);
    EXPECT_NEAR(position().y, 3.0f + radius * std::sin(pitch), 1e-3);
    EXPECT_NEAR(position().z, radius * std::sin(yaw) * std::cos(pitch), 1e-3);
    mvVector4 lookat = camera.getTripod()->getLookatPoint();
    EXPECT_FLOAT_EQ(lookat.y, 3.0f);
    int viewport[4];
    camera.getViewport(viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
}

TEST_F(Navigation, DraggingTurnsAroundTheTargetAtTheSameDistance)
{
    const float before = Murvane_nsp::length3(position() - d.navigation.target);
    // Dragging 50 pixels right and 20 down turns the view by 0.1 degree per pixel: yaw goes from
    // 60 to 65 and pitch from 40 to 42.
    drag(100, 100, 150, 120);
    EXPECT_FLOAT_EQ(d.navigation.yaw, 65.0f);
    EXPECT_FLOAT_EQ(d.navigation.pitch, 42.0f);
    EXPECT_NEAR(Murvane_nsp::length3(position() - d.navigation.target), before, 1e-3);
}

TEST_F(Navigation, PitchStopsAtEightyDegreesEitherWay)
{
    // 30000 pixels would be 3000 degrees, but pitch is clamped to 80, and to -80 when dragged the
    // other way.
    drag(0, 0, 0, 30000);
    EXPECT_FLOAT_EQ(d.navigation.pitch, 80.0f);
    drag(0, 0, 0, -30000);
    EXPECT_FLOAT_EQ(d.navigation.pitch, -80.0f);
}

TEST_F(Navigation, MovesWithoutTheButtonHeldDoNothing)
{
    // No LeftButtonDown has come first, so yaw stays at its initial 60.
    render::postNavigationInput(d, {render::NavigationInputKind::MouseMove, 500, 500});
    render::updateCamera(d, false, 0.0f);
    EXPECT_FLOAT_EQ(d.navigation.yaw, 60.0f);
}

TEST_F(Navigation, ReleaseOutsideTheWindowKeepsTheButtonHeldUntilTheNextButtonUp)
{
    render::postNavigationInput(d, {render::NavigationInputKind::LeftButtonDown, 10, 10});
    // After the press, held reads 1 and released reads 0. The release carries no coordinates, yet
    // it still swaps the two flags.
    render::updateCamera(d, false, 0.0f);
    EXPECT_EQ(render::inputFlag(d, render::kInputLeftButtonHeld), 1);
    EXPECT_EQ(render::inputFlag(d, render::kInputLeftButtonReleased), 0);
    render::postNavigationInput(d, {render::NavigationInputKind::LeftButtonUp});
    render::updateCamera(d, false, 0.0f);
    EXPECT_EQ(render::inputFlag(d, render::kInputLeftButtonHeld), 0);
    EXPECT_EQ(render::inputFlag(d, render::kInputLeftButtonReleased), 1);
}

TEST_F(Navigation, InputFlagsOutsideTheTableReadZeroAndIgnoreWrites)
{
    // Indices 12 and -1 lie outside the flag table, so the writes are ignored and the reads return
    // 0.
    render::setInputFlag(d, 12, 5);
    render::setInputFlag(d, -1, 5);
    EXPECT_EQ(render::inputFlag(d, 12), 0);
    EXPECT_EQ(render::inputFlag(d, -1), 0);
}

TEST_F(Navigation, CtrlDragPansCameraAndTargetTogether)
{
    const mvVector4 cameraBefore = position(), targetBefore = d.navigation.target;
    drag(100, 100, 140, 80, render::kCtrlKeyFlag);
    // Camera and target must move by the same vector on every axis, and by more than 1 unit in
    // total.
    const mvVector4 cameraMove = position() - cameraBefore, targetMove = d.navigation.target - targetBefore;
    EXPECT_GT(Murvane_nsp::length3(cameraMove), 1.0f);
    EXPECT_NEAR(cameraMove.x, targetMove.x, 1e-4);
    EXPECT_NEAR(cameraMove.y, targetMove.y, 1e-4);
    EXPECT_NEAR(cameraMove.z, targetMove.z, 1e-4);
    // 40 pixels left at 0.05 units per pixel, 20 pixels up.
    EXPECT_NEAR(Murvane_nsp::length3(cameraMove), std::sqrt(2.0f * 2.0f + 1.0f * 1.0f), 1e-3);
}

TEST_F(Navigation, WheelStepsAreOneTenthOfAUnitWhateverTheDelta)
{
    const float before = distanceFromOrigin();
    // A delta of -1200 moves the camera about 0.1 units further from the origin, no more than a
    // single step would.
    render::postNavigationInput(d, {render::NavigationInputKind::MouseWheel, 0, 0, 0, -1200});
    render::updateCamera(d, false, 0.0f);
    EXPECT_NEAR(distanceFromOrigin() - before, 0.1f, 0.02f);
}

TEST_F(Navigation, ZoomingInStopsWithinTenUnitsOfTheWorldOriginEvenWithAPannedTarget)
{
    d.navigation.target = {0.0f, 3.0f, -200.0f, 1.0f}; // far away: the limit is about the origin
    camera.setViewParams({0.0f, 0.0f, 30.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    // Starting 30 units from the origin, 400 calls with 0.016 and -100 move the camera in until it
    // stops between 9.8 and 10 units from the origin. The limit is measured from the origin, not
    // from the distant target.
    for (int i = 0; i < 400; ++i)
        render::zoom(d.navigation, 0.016f, -100.0f);
    EXPECT_LT(distanceFromOrigin(), 10.0f);
    EXPECT_GT(distanceFromOrigin(), 9.8f);
    for (int i = 0; i < 400; ++i)
        render::zoom(d.navigation, 0.016f, 100.0f);
    EXPECT_GT(distanceFromOrigin(), 70.0f);
}

TEST_F(Navigation, HeldKeysMoveTenUnitsPerSecond)
{
    // The camera sits 40 units from the origin and looks at it.
    camera.setViewParams({0.0f, 0.0f, 40.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    std::uint8_t keys[256] = {};
    keys['W'] = 0x80;
    // W held for 0.5 s at 10 units per second moves the camera 5 units in, to 35. The down key
    // held for 1 s then moves it 10 units out, to 45.
    render::applyHeldKeys(d, keys, 0.5f);
    EXPECT_NEAR(distanceFromOrigin(), 35.0f, 1e-3);
    keys['W'] = 0;
    keys[platform::kKeyDown] = 0x80;
    render::applyHeldKeys(d, keys, 1.0f);
    EXPECT_NEAR(distanceFromOrigin(), 45.0f, 1e-3);
    // Moving with held keys leaves the forward and backward input flags at 0.
    EXPECT_EQ(render::inputFlag(d, render::kInputForward), 0);
    EXPECT_EQ(render::inputFlag(d, render::kInputBackward), 0);
}

TEST_F(Navigation, BenchmarkCircleTakesThirtySixSecondsPerTurn)
{
    // At 36 s per turn, 9 s is a quarter turn, which puts the camera at x 0, height 10 and z 18.
    render::updateCamera(d, true, 9.0f); // a quarter turn
    EXPECT_NEAR(position().x, 0.0f, 1e-3);
    EXPECT_NEAR(position().y, 10.0f, 1e-3);
    EXPECT_NEAR(position().z, 18.0f, 1e-3);
    // 27 more one-second steps complete the 36 s turn. The camera ends at x 18 and z 0, and the
    // expected height there is 15.
    for (int i = 0; i < 27; ++i)
        render::updateCamera(d, true, 1.0f);
    EXPECT_NEAR(position().x, 18.0f, 1e-2);
    EXPECT_NEAR(position().y, 15.0f, 1e-2);
    EXPECT_NEAR(position().z, 0.0f, 1e-2);
}

TEST_F(Navigation, ConsecutiveMovesAreMergedInTheQueue)
{
    render::postNavigationInput(d, {render::NavigationInputKind::LeftButtonDown, 0, 0});
    // The hundred moves after one press are merged into a single queued move, so the queue holds 2
    // entries. Only the last position, (100, 0), counts: yaw goes from 60 to 70.
    for (int i = 1; i <= 100; ++i)
        render::postNavigationInput(d, {render::NavigationInputKind::MouseMove, i, 0});
    EXPECT_EQ(d.navigation.pendingInput.size(), 2u);
    render::updateCamera(d, false, 0.0f);
    EXPECT_FLOAT_EQ(d.navigation.yaw, 70.0f);
}

TEST_F(Navigation, MessagesFromTheWindowUnpackTheirCoordinates)
{
    // Coordinates come packed in lParam through packWords. Going from (-5, 7) to (15, 17) is 20
    // right and 10 down, giving yaw 62 and pitch 41. RightButtonDown is not queued, so the queue
    // holds only 2 entries.
    render::postNavigationMessage(d, platform::Message::LeftButtonDown, platform::kMouseLeftButton, platform::packWords(-5, 7));
    render::postNavigationMessage(d, platform::Message::MouseMove, platform::kMouseLeftButton, platform::packWords(15, 17));
    render::postNavigationMessage(d, platform::Message::RightButtonDown, 0, 0);
    ASSERT_EQ(d.navigation.pendingInput.size(), 2u);
    render::updateCamera(d, false, 0.0f);
    EXPECT_FLOAT_EQ(d.navigation.yaw, 62.0f);
    EXPECT_FLOAT_EQ(d.navigation.pitch, 41.0f);
}

// Input posted by another thread while frames apply it: every frame sees a
// whole orbit (radius unchanged), never half of one.
TEST_F(Navigation, InputFromAnotherThreadReachesTheCameraWhole)
{
    // In every frame, the radius must stay within 0.01 of this value while the other thread posts
    // 2000 press, move and release batches.
    const float radius = Murvane_nsp::length3(position() - d.navigation.target);
    std::thread window([this] {
        for (int i = 0; i < 2000; ++i) {
            render::postNavigationInput(d, {render::NavigationInputKind::LeftButtonDown, 0, 0});
            render::postNavigationInput(d, {render::NavigationInputKind::MouseMove, i % 50, i % 30});
            render::postNavigationInput(d, {render::NavigationInputKind::LeftButtonUp});
        }
    });
    for (int frame = 0; frame < 500; ++frame) {
        render::updateCamera(d, false, 0.001f);
        ASSERT_NEAR(Murvane_nsp::length3(position() - d.navigation.target), radius, 1e-2);
    }
    window.join();
    // Once the thread has been joined, a last update applies whatever arrived after the final
    // frame, and that must leave pendingInput empty.
    render::updateCamera(d, false, 0.0f);
    EXPECT_TRUE(d.navigation.pendingInput.empty());
}
