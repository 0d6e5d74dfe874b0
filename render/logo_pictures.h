// The logos of the demo window's lower corners, carried in the program as
// JPEG bytes: the program logo (256 x 128) and the physics engine's logo
// (512 x 256).
#pragma once

namespace render {

extern const unsigned char kLogoJpeg[];
extern const unsigned kLogoJpegSize;
extern const unsigned char kEngineLogoJpeg[];
extern const unsigned kEngineLogoJpegSize;

} // namespace render
