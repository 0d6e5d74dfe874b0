// GL contexts on real windows (needs a display: runs under Xvfb).
#include "platform/gl_context.h"
#include "platform/window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

TEST(GlContext, OffscreenContextClearsAndReadsBack)
{
    auto context = platform::GlContext::createOffscreen(64, 64);
    ASSERT_NE(context, nullptr) << "no GL context: is a display available?";
    ASSERT_TRUE(context->makeCurrent());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Zeroed first, so a read that writes nothing fails the check for 255 in red.
    unsigned char pixel[4] = {};
    // Reads one pixel well inside the 64 by 64 surface: after the clear to opaque red, red must
    // read 255 and green 0.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
}

TEST(Window, ClientSizeMatchesRequestWithoutDecorations)
{
    platform::WindowOptions options;
    options.title = "size";
    options.width = 320;
    options.height = 200;
    platform::Window* window = platform::createWindow(options);
    ASSERT_NE(window, nullptr);
    int width = 0, height = 0;
    // The client area leaves out any frame or title bar, so it must match the requested 320 by 200
    // exactly.
    platform::getClientSize(window, width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    platform::destroyWindow(window);
}
