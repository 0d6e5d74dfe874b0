/*
 * Keeps a scratch folder tree that fuzz harnesses rewrite for each input: splitParts cuts an input
 * into parts at separator lines, and put and link write files and symbolic links below the root.
 * Each of the two remembers, per relative path, the content last asked for (files_ and links_), so
 * a call that repeats it leaves the disk alone. The destructor removes the whole tree, ignoring
 * errors.
 */
#include "fuzz/fixture_tree.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace fuzzing {

std::vector<std::string_view> splitParts(const std::uint8_t* data, std::size_t size)
{
    // The separator needs a newline on both sides, so "%%" at the very start or end of the input
    // splits nothing; an input without it yields one part, and an empty input one empty part.
    constexpr std::string_view separator = "\n%%\n";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    for (;;) {
        const auto end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + separator.size());
    }
}

FixtureTree::FixtureTree()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "cascadium_fuzz_XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path;
    // without a folder the harness cannot run, so it aborts.
    if (!mkdtemp(pattern.data()))
        std::abort();
    root_ = pattern;
}

FixtureTree::~FixtureTree()
{
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

namespace {

// True when the path already holds this content (a path never written holds
// nothing); otherwise records the content the caller is about to put there.
bool unchanged(std::map<std::filesystem::path, std::optional<std::string>>& known, const std::filesystem::path& path,
    std::optional<std::string_view> content)
{
    // operator[] adds an empty optional for a path not seen before, so a first call with no
    // content counts as unchanged and touches nothing.
    auto& held = known[path];
    if (held == content)
        return true;
    held = content;
    return false;
}

} // namespace

void FixtureTree::put(const std::filesystem::path& relativePath, std::optional<std::string_view> content)
{
    if (unchanged(files_, relativePath, content))
        return;
    const auto path = root_ / relativePath;
    if (!content) {
        std::filesystem::remove(path);
        return;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(content->data(), static_cast<std::streamsize>(content->size()));
}

void FixtureTree::link(const std::filesystem::path& relativePath, std::optional<std::string_view> target)
{
    if (unchanged(links_, relativePath, target))
        return;
    const auto path = root_ / relativePath;
    // Any old link goes first, because create_symlink fails on a path that already exists.
    std::filesystem::remove(path);
    if (target) {
        std::error_code ignored; // a target with a NUL cannot be made
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(std::filesystem::path(*target), path, ignored);
    }
}

} // namespace fuzzing
