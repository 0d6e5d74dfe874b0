// Every quoted include of a folder of ours must point down the stack:
// layers include only layers below them, subsystems only what sits under
// them, so no folder can come to depend on one that depends on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What each folder may include besides itself. An entry ending in ".h" allows
// that one header only.
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"platform", {}},
    {"fluidsdk", {}},
    {"sysinfo", {}},
    {"engine", {"platform"}},
    {"core", {"platform", "engine/trace_mgr.h"}},
    {"monitor", {"core", "sysinfo", "platform", "engine/trace_mgr.h"}},
    {"physics", {"monitor", "core", "fluidsdk", "platform", "engine/trace_mgr.h"}},
    {"render", {"physics", "monitor", "core", "engine", "fluidsdk", "sysinfo", "platform"}},
    {"dialogs", {"render", "physics", "monitor", "core", "engine", "fluidsdk", "sysinfo", "platform"}},
    {"results", {"dialogs", "render", "physics", "monitor", "core", "engine", "fluidsdk", "sysinfo", "platform"}},
    {"app", {"results", "dialogs", "render", "physics", "monitor", "core", "engine", "fluidsdk", "sysinfo", "platform"}},
    {"tools", {"engine", "platform"}},
    {"server", {"results/score_record.h"}},
};

// Tests and benchmarks sit above everything and may include any folder.
const std::set<std::string> kUnrestricted = {"tests", "bench"};

bool allowed(const std::string& from, const std::string& header)
{
    const std::string folder = header.substr(0, header.find('/'));
    if (folder == from)
        return true;
    const auto& entries = kAllowed.at(from);
    return entries.count(folder) != 0 || entries.count(header) != 0;
}

bool isSource(const fs::path& path)
{
    const auto extension = path.extension();
    return extension == ".h" || extension == ".cpp" || extension == ".inl";
}

// "file:line includes header" for every include of one of our folders that
// breaks the rule.
std::vector<std::string> violationsUnder(const fs::path& root)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"(([a-z_]+)/[^"]+)")re");
    std::vector<std::string> found;
    for (const auto& [folder, entries] : kAllowed) {
        const fs::path dir = root / folder;
        if (!fs::exists(dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || !isSource(entry.path()))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include))
                    continue;
                const std::string header = match[1];
                const std::string target = match[2];
                if (kAllowed.count(target) == 0 && kUnrestricted.count(target) == 0)
                    continue; // not one of our folders (a system or library header)
                if (!allowed(folder, header))
                    found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) + " includes " + header
                        + ", which " + folder + "/ may not include");
            }
        }
    }
    return found;
}

TEST(IncludeRule, EveryFolderIncludesOnlyFoldersBelowIt)
{
    const auto violations = violationsUnder(CASCADIUM_SOURCE_DIR);
    std::string report;
    for (const auto& v : violations)
        report += v + "\n";
    EXPECT_TRUE(violations.empty()) << report;
}

TEST(IncludeRule, ReportsTheOffendingFileAndLine)
{
    const fs::path root = fs::temp_directory_path() / ("include_rule_" + std::to_string(::getpid()));
    fs::create_directories(root / "engine");
    fs::create_directories(root / "render");
    std::ofstream(root / "engine" / "bad.cpp") << "#include \"engine/ok.h\"\n#include <vector>\n#include \"render/demo.h\"\n";
    std::ofstream(root / "render" / "good.cpp") << "#include \"engine/renderer.h\"\n#include \"core/run_stats.h\"\n";
    const auto violations = violationsUnder(root);
    fs::remove_all(root);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0], "engine/bad.cpp:3 includes render/demo.h, which engine/ may not include");
}

} // namespace
