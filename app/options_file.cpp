// Reading the options file with expat and writing it byte for byte.
#include "app/options_file.h"

#include "core/settings_table.h"
#include "engine/trace_mgr.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app {

namespace {

// Larger files are not options files; reading one would only cost memory.
constexpr off_t kMaxOptionsFileBytes = 1 << 20;

// The attributes of one "startup_options" element, by name.
using Attributes = std::map<std::string, std::string>;

bool equalsUpTo32(const char* text, const char* expected) { return std::strncmp(text, expected, 32) == 0; }

// An integer attribute: the text read as a single-precision number and
// truncated toward zero ("1e3" is 1000, "1024.75" is 1024); beyond the int
// range it is the nearest end, and a text that is no number is 0.
int integerValue(const char* text)
{
    const float value = std::strtof(text, nullptr);
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// A float attribute: the text as a number; one that is no finite number is 0.
float floatValue(const char* text)
{
    const float value = std::strtof(text, nullptr);
    return std::isfinite(value) ? value : 0.0f;
}

void readSetting(const Attributes& attributes, const core::Setting& setting, core::StartupOptions& o)
{
    const auto found = attributes.find(setting.name);
    if (found == attributes.end())
        return;
    const char* text = found->second.c_str();
    switch (setting.fileValue) {
    case core::FileValue::None:
        return;
    case core::FileValue::Integer:
        core::storeNumber(o, setting.field, integerValue(text));
        return;
    case core::FileValue::Flag:
        core::storeNumber(o, setting.field, integerValue(text) == 1 ? 1 : 0);
        return;
    case core::FileValue::Float:
        core::storeNumber(o, setting.field, floatValue(text));
        return;
    case core::FileValue::RunModeWord:
        o.run_mode = equalsUpTo32(text, "BENCHMARK") ? core::RunMode::Benchmark : core::RunMode::StabilityTest;
        return;
    case core::FileValue::ParticleWord:
        o.particle_type = equalsUpTo32(text, "SMILEY") ? core::ParticleType::Smiley
            : equalsUpTo32(text, "LAVA")               ? core::ParticleType::Lava
                                                       : core::ParticleType::Point;
        return;
    case core::FileValue::Text:
        core::storeText(o, setting, text);
        return;
    }
}

void readStartupOptionsElement(const Attributes& attributes, core::StartupOptions& o)
{
    for (const core::Setting& setting : core::settingsTable())
        readSetting(attributes, setting, o);
}

// The file's bytes, when it is a regular file of at most the limit; a
// directory, device, pipe or oversized file is not an options file.
enum class FileState { Missing, Read, NotAnOptionsFile };

FileState readWholeFile(const char* path, std::string& bytes)
{
    struct stat info { };
    if (stat(path, &info) != 0)
        return FileState::Missing;
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxOptionsFileBytes)
        return FileState::NotAnOptionsFile;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return FileState::Missing;
    bytes.resize(static_cast<size_t>(info.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return FileState::Read;
}

// The text with the characters that would end or break an attribute value
// written as entities, as the reader decodes them.
std::string escapedAttribute(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// expat hands out UTF-8; the document was read as ISO-8859-1, so every
// character fits one byte again.
std::string latin1(const XML_Char* utf8)
{
    std::string out;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(utf8); *c; ++c) {
        if (*c < 0x80 || !c[1])
            out += static_cast<char>(*c);
        else {
            out += static_cast<char>(((*c & 0x1F) << 6) | (c[1] & 0x3F));
            ++c;
        }
    }
    return out;
}

void XMLCALL onElementStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    if (std::strcmp(name, "startup_options") != 0)
        return;
    Attributes& element = static_cast<std::vector<Attributes>*>(data)->emplace_back();
    for (const XML_Char** a = attributes; a[0]; a += 2)
        element[latin1(a[0])] = latin1(a[1]);
}

// The "startup_options" elements of the document, wherever they stand and
// however often, in document order. The bytes are taken as ISO-8859-1, where
// every byte is a character, since the file is written in the Windows code
// page without an encoding declaration. Empty, with the reason in error, when
// the document is not well-formed: such a file changes no setting.
std::vector<Attributes> startupOptionsElements(const std::string& bytes, std::string& error)
{
    XML_Parser parser = XML_ParserCreate("ISO-8859-1");
    if (!parser) {
        error = "out of memory";
        return {};
    }
    std::vector<Attributes> elements;
    XML_SetUserData(parser, &elements);
    XML_SetStartElementHandler(parser, onElementStart);
    if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_ERROR) {
        error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " + XML_ErrorString(XML_GetErrorCode(parser));
        elements.clear();
    }
    XML_ParserFree(parser);
    return elements;
}

void appendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormat(std::string& out, const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length > 0)
        out.append(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool readOptionsFile(core::StartupOptions& options, const char* path)
{
    if (!path)
        return false;
    // A missing or unreadable file is an empty document.
    std::string bytes;
    switch (readWholeFile(path, bytes)) {
    case FileState::Missing:
        return true;
    case FileState::NotAnOptionsFile:
        Murvane_nsp::mvTraceMgr::getInstance()->logTrace(Murvane_nsp::MV_TRACE_WARNING,
            "Options file %s is not a regular file of at most %ld bytes; not read.", path, static_cast<long>(kMaxOptionsFileBytes));
        return true;
    case FileState::Read:
        break;
    }
    std::string error;
    const std::vector<Attributes> elements = startupOptionsElements(bytes, error);
    if (!error.empty()) {
        Murvane_nsp::mvTraceMgr::getInstance()->logTrace(
            Murvane_nsp::MV_TRACE_WARNING, "Options file %s is not well-formed XML (%s); the defaults stand.", path, error.c_str());
        return true;
    }
    for (const Attributes& element : elements)
        readStartupOptionsElement(element, options);
    return true;
}

namespace {

// One attribute line, or nothing for a setting the file does not keep.
void appendSetting(std::string& out, const core::Setting& setting, const core::StartupOptions& o)
{
    const std::string format = std::string("\t\t") + setting.name + "=\"" + (setting.fileFormat ? setting.fileFormat : "") + "\"\r\n";
    const double number = core::loadNumber(o, setting.field);
    switch (setting.fileValue) {
    case core::FileValue::None:
        return;
    case core::FileValue::Integer:
    case core::FileValue::Float:
        if (core::isFloatField(setting.field))
            appendFormat(out, format.c_str(), number);
        else
            appendFormat(out, format.c_str(), static_cast<int>(number));
        return;
    case core::FileValue::Flag:
        appendFormat(out, format.c_str(), number != 0 ? 1 : 0);
        return;
    case core::FileValue::RunModeWord:
        appendFormat(out, format.c_str(), o.run_mode == core::RunMode::Benchmark ? "BENCHMARK" : "STABILITY_TEST");
        return;
    case core::FileValue::ParticleWord: {
        const core::ParticleType type = o.particle_type;
        appendFormat(out, format.c_str(),
            type == core::ParticleType::Smiley     ? "SMILEY"
                : type == core::ParticleType::Lava ? "LAVA"
                                                   : "POINT");
        return;
    }
    case core::FileValue::Text: {
        // A file of defaults stays as it always was.
        static const core::StartupOptions defaults;
        const std::string& text = *core::textField(o, setting.field);
        if (text != *core::textField(defaults, setting.field))
            appendFormat(out, format.c_str(), escapedAttribute(text).c_str());
        return;
    }
    }
}

} // namespace

std::string formatOptionsFile(const core::StartupOptions& o)
{
    std::string out;
    out += "<?xml version=\"1.0\"?>\r\n";
    out += "<cascadium>\r\n";
    out += "\t<!--\r\n";
    out += "\trun_mode: \"BENCHMARK\" or \"STABILITY_TEST\".\r\n";
    out += "\tmax_time: in milliseconds.\r\n";
    out += "\tmax_frames: -1 means not used.\r\n";
    out += "\t-->\r\n";
    out += "\t<startup_options\r\n";
    for (const core::Setting& setting : core::settingsTable())
        appendSetting(out, setting, o);
    out += "\t/>\r\n";
    out += "</cascadium>";
    return out;
}

bool writeOptionsFile(const core::StartupOptions& options, const char* path)
{
    if (!path)
        return false;
    const std::string text = formatOptionsFile(options);
    std::string temporary = directoryOf(path) + ".startup_options.XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace app
