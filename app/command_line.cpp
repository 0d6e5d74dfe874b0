// The command-line parser over the settings table. A switch is found as the
// first exact occurrence of its text anywhere in the command line; a number
// switch then reads, at that position, its name, "=" and a number, and stores
// the number only when it parses.
#include "app/command_line.h"

#include "core/settings_table.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace app {

namespace {

// The text after "<name>=" at position, up to the next space; empty when
// there is none.
std::string textAfter(const char* position, const char* name)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(position, name, length) != 0 || position[length] != '=')
        return {};
    const char* text = position + length + 1;
    return std::string(text, std::strcspn(text, " "));
}

// Returns the number after "<name>=" at position, as "%d" would read it.
std::optional<int> intAfter(const char* position, const char* name)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(position, name, length) != 0 || position[length] != '=')
        return std::nullopt;
    const char* digits = position + length + 1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    if (end == digits || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// As intAfter, for "%f"; values that are not finite do not parse.
std::optional<float> floatAfter(const char* position, const char* name)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(position, name, length) != 0 || position[length] != '=')
        return std::nullopt;
    const char* digits = position + length + 1;
    char* end = nullptr;
    const float value = std::strtof(digits, &end);
    if (end == digits || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The value a found number switch stores, if any.
std::optional<double> switchValue(const core::Switch& s, const char* at)
{
    switch (s.effect) {
    case core::SwitchEffect::Set:
        return s.value;
    case core::SwitchEffect::Integer:
        return intAfter(at, s.name);
    case core::SwitchEffect::IntegerAtLeastOne:
        if (auto v = intAfter(at, s.name))
            return *v == 0 ? 1 : *v;
        return std::nullopt;
    case core::SwitchEffect::Float:
        return floatAfter(at, s.name);
    case core::SwitchEffect::NonZeroFlag:
        return intAfter(at, s.name).value_or(0) != 0 ? 1 : 0;
    case core::SwitchEffect::Text:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void parseCommandLine(core::StartupOptions& options, const char* commandLine)
{
    if (!commandLine)
        return;
    for (const core::Setting& setting : core::settingsTable()) {
        for (const core::Switch& s : setting.switches) {
            if (!s.text)
                continue;
            const char* at = std::strstr(commandLine, s.text);
            if (!at)
                continue;
            if (s.effect == core::SwitchEffect::Text) {
                const std::string text = textAfter(at, s.name);
                if (!text.empty())
                    core::storeText(options, setting, text);
            } else if (auto value = switchValue(s, at)) {
                core::storeNumber(options, setting.field, *value);
            }
        }
    }
}

std::string commandLineHelp()
{
    std::string text = "Usage: cascadium [switches]\n"
                       "Switches are found anywhere in the command line, exactly as written:\n";
    char line[256];
    for (const core::Setting& setting : core::settingsTable()) {
        for (const core::Switch& s : setting.switches) {
            if (!s.text)
                continue;
            const bool number = s.effect != core::SwitchEffect::Set;
            const std::string value = s.effect == core::SwitchEffect::Float ? "=X"
                : s.effect == core::SwitchEffect::Text                      ? std::string("=") + s.valueName
                                                                            : "=N";
            const std::string usage = std::string(s.name) + (number ? value : "");
            std::snprintf(line, sizeof line, "  %-36s %s\n", usage.c_str(), s.help);
            text += line;
        }
    }
    text += "  --help                               this text\n"
            "  --version                            print the version and exit\n";
    return text;
}

} // namespace app
