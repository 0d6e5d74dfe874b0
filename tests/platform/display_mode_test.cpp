// Display-mode queries against the display the tests run on (Xvfb).
#include "platform/display_mode.h"

#include <gtest/gtest.h>

TEST(DisplayMode, CurrentModeIsTheOnlyFullScreenChoiceOfASingleModeDisplay)
{
    platform::DisplayMode mode;
    ASSERT_TRUE(platform::currentDisplayMode(mode)) << "no display";
    EXPECT_GT(mode.width, 0);
    EXPECT_GT(mode.height, 0);
    // The current size at 32 bits must be accepted, while a size one pixel wider or an arbitrary
    // 12345 by 7 must be refused, because the display offers only one mode.
    EXPECT_TRUE(platform::changeDisplayMode(mode.width, mode.height, 32));
    EXPECT_FALSE(platform::changeDisplayMode(mode.width + 1, mode.height, 32));
    EXPECT_FALSE(platform::changeDisplayMode(12345, 7, 32));
}
