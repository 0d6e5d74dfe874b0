// The screenshot the cascadium program takes on F9, decoded.
#pragma once

#include "engine/jpeg_codec.h"
#include "test_time_scale.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// Presses F9 in the program's window and decodes the screenshot the program
// writes to its working directory dir as its number-th (from 0); an empty
// image when none is complete within 10 s (times the test time scale).
inline Murvane_nsp::mvImage screenshotOf(const std::string& window, const std::filesystem::path& dir, int number)
{
    Murvane_nsp::mvImage shot;
    if (window.empty() || std::system(("xdotool windowfocus --sync " + window + " key F9").c_str()) != 0)
        return shot;
    char name[32];
    std::snprintf(name, sizeof name, "cascadium_%.6d.jpg", number);
    for (int i = 0; i < scaledWait(100); ++i) {
        std::ifstream in(dir / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (Murvane_nsp::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), shot, error))
            return shot;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Murvane_nsp::mvImage {};
}
