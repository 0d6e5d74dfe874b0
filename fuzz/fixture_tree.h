// A scratch folder tree for harnesses whose readers take file-system roots:
// the input is split into the contents of a fixed set of files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// The parts of an input between lines holding only "%%". Test fixtures turn
// into seeds by joining their files' texts with such lines.
std::vector<std::string_view> splitParts(const std::uint8_t* data, std::size_t size);

class FixtureTree {
public:
    FixtureTree(); // a fresh folder under the temporary directory
    ~FixtureTree();
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes the file below the root with its folders, or removes it when
    // there is no content. Only what changed since the last call touches the
    // disk: most inputs differ from the one before in one file.
    void put(const std::filesystem::path& relativePath, std::optional<std::string_view> content);
    // The same for a symbolic link and its target.
    void link(const std::filesystem::path& relativePath, std::optional<std::string_view> target);

private:
    std::filesystem::path root_;
    std::map<std::filesystem::path, std::optional<std::string>> files_, links_;
};

} // namespace fuzzing
