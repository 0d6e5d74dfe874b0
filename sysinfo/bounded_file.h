// Reading of small system files (sysfs attributes, procfs tables, os-release)
// with a size cap: a missing, unreadable or oversized file reads as nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Kestrixnm {

// The whole file when it holds at most maxBytes bytes.
std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes);

// The first line of a small file without surrounding blanks; nothing when the
// file is missing or that line is empty.
std::optional<std::string> readAttribute(const std::filesystem::path& path);

// A sysfs number such as "0x10de" or "1": nothing when the text is not a
// number or does not fit in limit.
std::optional<unsigned> readNumberAttribute(const std::filesystem::path& path, unsigned limit);

std::string_view trimBlanks(std::string_view text);

// The value of the first "key<separator>value" line of a table (cpuinfo,
// meminfo), blanks around key and value removed.
std::optional<std::string> tableValue(std::string_view table, std::string_view key, char separator);

} // namespace Kestrixnm
