// Capped reads of small system files and the parsing of their simple forms.
#include "sysinfo/bounded_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace Kestrixnm {

namespace {
// Cap for readAttribute; larger files read as nothing.
constexpr std::size_t kAttributeBytes = 4096;
}

std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // procfs and sysfs report no size, so read up to one byte past the cap,
    // a piece at a time: a small file costs no more than its size.
    std::string content;
    char piece[16384];
    // Each read asks for at most the bytes still needed to pass the cap by one. The loop ends at
    // end of file or once the cap is exceeded. With maxBytes 4096, at most 4097 bytes are read,
    // and exactly 4097 means refusal.
    while (file && content.size() <= maxBytes) {
        file.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, maxBytes + 1 - content.size())));
        content.append(piece, static_cast<std::size_t>(file.gcount()));
    }
    // End of file sets only the fail bit, so just bad() marks a real read error.
    if (file.bad() || content.size() > maxBytes) {
        return std::nullopt;
    }
    return content;
}

std::string_view trimBlanks(std::string_view text)
{
    // A text of blanks alone gives an empty view.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<std::string> readAttribute(const std::filesystem::path& path)
{
    const auto content = readBoundedFile(path, kAttributeBytes);
    if (!content) {
        return std::nullopt;
    }
    const std::string_view text(*content);
    const std::string_view line = trimBlanks(text.substr(0, text.find('\n')));
    // Only the first line counts. A line holding a NUL byte is refused, not cut short.
    if (line.empty() || line.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(line);
}

std::optional<unsigned> readNumberAttribute(const std::filesystem::path& path, unsigned limit)
{
    const auto text = readAttribute(path);
    if (!text) {
        return std::nullopt;
    }
    std::string_view digits(*text);
    int base = 10;
    // The length test needs digits after "0x": "0x" alone stays base 10 and fails on 'x'. Example:
    // "0x10de" gives 4318. A sign or trailing text fails from_chars or the end test.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size() || value > limit) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> tableValue(std::string_view table, std::string_view key, char separator)
{
    // Lines without the separator are skipped. Example: "cpu MHz\t\t: 3400.000" with key "cpu MHz"
    // gives "3400.000". Only the first matching line is used.
    while (!table.empty()) {
        const auto end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
        const auto split = line.find(separator);
        if (split != std::string_view::npos && trimBlanks(line.substr(0, split)) == key) {
            return std::string(trimBlanks(line.substr(split + 1)));
        }
    }
    return std::nullopt;
}

} // namespace Kestrixnm
