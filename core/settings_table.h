// The settings table: every setting of StartupOptions once, with how the
// options file stores it, which command-line switches set it and their help.
// Defaults, the options file's reader and writer, the command-line parser and
// --help are loops over it; its order is the order of the options file.
#pragma once

#include "core/startup_options.h"

#include <string>
#include <variant>
#include <vector>

namespace core {

// A member of StartupOptions, whatever its type.
using SettingField = std::variant<int StartupOptions::*, flag8 StartupOptions::*, float StartupOptions::*, RunMode StartupOptions::*,
    std::atomic<flag8> StartupOptions::*, std::atomic<ParticleType> StartupOptions::*, std::string StartupOptions::*>;

// How a setting is read from the options file. It is written with the row's
// fileFormat; a flag as 0 or 1. An integer read into a float field loses its
// fraction.
enum class FileValue : std::uint8_t {
    None, // not in the file
    Integer, // the text as a single-precision number, truncated toward zero
    Flag, // 1 when the integer value is exactly 1, else 0
    Float, // the text as a number
    RunModeWord, // "BENCHMARK" or "STABILITY_TEST"
    ParticleWord, // "SMILEY", "LAVA" or "POINT"
    Text, // written only when it differs from the default, cut at the row's textCapacity
};

// What a switch does once its text is found in the command line.
enum class SwitchEffect : std::uint8_t {
    Set, // stores the switch's value
    Integer, // "<name>=%d" at the match; kept when it does not parse
             // (a float field takes the integer as it is)
    IntegerAtLeastOne, // as Integer, with 0 stored as 1
    Float, // "<name>=%f" at the match
    NonZeroFlag, // 1 when "<name>=%d" at the match is not 0; 0 when it does not parse
    Text, // "<name>=" at the match, then the text up to the next space; kept when empty
};

struct Switch {
    const char* text = nullptr; // searched for as it stands; most number switches
                                // with their "=", a few by their bare name
    const char* name = nullptr; // read again at the match, followed by "="
    SwitchEffect effect = SwitchEffect::Set;
    int value = 0; // for Set
    const char* help = nullptr; // the --help line's text after the switch
    const char* valueName = "TEXT"; // Text: what the value is, for --help
};

struct Setting {
    const char* name; // the options-file key, or the record's name
    SettingField field;
    // Members left out of a row are zero: not in the file, no switch.
    FileValue fileValue;
    const char* fileFormat; // printf format of the value when written
    Switch switches[2];
    std::size_t textCapacity; // most characters of a text setting; 0: no limit
};

const std::vector<Setting>& settingsTable();

// A number stored into or loaded from a field of any numeric type (converted
// as by a cast, so a float field takes an integer as it is).
void storeNumber(StartupOptions& options, const SettingField& field, double value);
double loadNumber(const StartupOptions& options, const SettingField& field);
bool isFloatField(const SettingField& field);
// Stores a text setting's text, cut at the row's capacity.
void storeText(StartupOptions& options, const Setting& setting, const std::string& text);
// The text of a text setting; null for the others.
std::string* textField(StartupOptions& options, const SettingField& field);
const std::string* textField(const StartupOptions& options, const SettingField& field);

} // namespace core
