// The lava particles' sprite, carried in the program as JPEG bytes.
#pragma once

namespace render {

extern const unsigned char kLavaSpriteJpeg[];
extern const unsigned kLavaSpriteJpegSize;

} // namespace render
