// The embedded banner (bitmap 157) and icon (109) as JPEGs.
#pragma once

namespace dialogs {

extern const unsigned char kBannerJpeg[];
extern const unsigned kBannerJpegSize;
extern const unsigned char kLargeIconJpeg[];
extern const unsigned kLargeIconJpegSize;

} // namespace dialogs
