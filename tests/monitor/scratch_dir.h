// A temporary directory for one test, removed with the object.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// Each test gets its own directory under /tmp that is deleted with the object.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/cascadium_monitor_XXXXXX";
        // mkdtemp replaces the six X's with a unique suffix and creates the directory.
        path_ = mkdtemp(pattern);
    }
    ~ScratchDir()
    {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copies are deleted so only one object removes the directory.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the directory, creating its folders.
    void write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the content is on disk
        // when write returns.
        std::ofstream(file, std::ios::binary) << content;
    }
    // A missing file reads as an empty string.
    std::string read(const std::string& relative) const
    {
        std::ifstream in(path_ / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path path_;
};
