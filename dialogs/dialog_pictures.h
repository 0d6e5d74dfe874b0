// The embedded banner (bitmap 157) and icons (109 large, 156 small) as JPEGs.
#pragma once

extern const unsigned char kBannerJpeg[];
extern const unsigned kBannerJpegSize;
extern const unsigned char kLargeIconJpeg[];
extern const unsigned kLargeIconJpegSize;
extern const unsigned char kSmallIconJpeg[];
extern const unsigned kSmallIconJpegSize;
