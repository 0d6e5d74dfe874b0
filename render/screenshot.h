// Screenshots (F9): the demo window's presented frame saved as a JPEG file
// in the working directory under the first free numbered name.
#pragma once

#include <string>

namespace render {

struct Demo;

// The name for `counter` ("./cascadium_%.6u.jpg"); while a file of that name
// exists, counter goes up and the name becomes "./Cascadium_%.6u.jpg".
std::string nextScreenshotName(unsigned& counter);

// Render thread, once the frame is finished and before it is presented:
// the main camera reads the frame. Does nothing without a camera.
void readScreenshotFrame(Demo& d);
// Render thread, after the frame was presented: writes the frame read by
// readScreenshotFrame and counts it (screenshotCounter). Does nothing
// without a camera.
void takeScreenshot(Demo& d);

} // namespace render
