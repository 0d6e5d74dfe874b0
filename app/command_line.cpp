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
std::optional<double> switchValue(const Switch& s, const char* at)
{
    switch (s.effect) {
    case SwitchEffect::Set:
        return s.value;
    case SwitchEffect::Integer:
        return intAfter(at, s.name);
    case SwitchEffect::IntegerAtLeastOne:
        if (auto v = intAfter(at, s.name))
            return *v == 0 ? 1 : *v;
        return std::nullopt;
    case SwitchEffect::Float:
        return floatAfter(at, s.name);
    case SwitchEffect::NonZeroFlag:
        return intAfter(at, s.name).value_or(0) != 0 ? 1 : 0;
    case SwitchEffect::Text:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void parseCommandLine(StartupOptions& options, const char* commandLine)
{
    if (!commandLine)
        return;
    for (const Setting& setting : settingsTable()) {
        for (const Switch& s : setting.switches) {
            if (!s.text)
                continue;
            const char* at = std::strstr(commandLine, s.text);
            if (!at)
                continue;
            if (s.effect == SwitchEffect::Text) {
                const std::string text = textAfter(at, s.name);
                if (!text.empty())
                    storeText(options, setting, text);
            } else if (auto value = switchValue(s, at)) {
                storeNumber(options, setting.field, *value);
            }
        }
    }
}

std::string commandLineHelp()
{
    std::string text = "Usage: cascadium [switches]\n"
                       "Switches are found anywhere in the command line, exactly as written:\n";
    char line[256];
    for (const Setting& setting : settingsTable()) {
        for (const Switch& s : setting.switches) {
            if (!s.text)
                continue;
            const bool number = s.effect != SwitchEffect::Set;
            const std::string value = s.effect == SwitchEffect::Float ? "=X"
                : s.effect == SwitchEffect::Text                      ? std::string("=") + s.valueName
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
