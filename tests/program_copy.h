// A copy of the cascadium program in a test's own folder, with the build's
// data folder beside it, and helpers to read what a run left there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after label in text; -1 when label is not there.
inline int numberAfter(const std::string& text, const std::string& label)
{
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// A copy of the program beside an options file of one-second particles, so
// the fluids fill and the warm-up ends within seconds.
inline std::filesystem::path programWithShortLivedParticles(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    const fs::path program = dir / "cascadium";
    fs::copy_file(CASCADIUM_BIN_DIR "/cascadium", program);
    fs::create_directory_symlink(CASCADIUM_BIN_DIR "/data", dir / "data");
    std::ofstream(dir / "startup_options.xml") << "<?xml version=\"1.0\"?>\n<cascadium><startup_options particles_lifetime=\"1\"/></cascadium>";
    return program;
}
