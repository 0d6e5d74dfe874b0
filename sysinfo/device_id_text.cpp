// Device identification text: forming it from PCI ids and reading ids back.
#include "sysinfo/device_id_text.h"

#include <cctype>
#include <cstdio>

namespace Kestrixnm {
namespace {

// Upper-casing makes 'a' and 'A' both give 10: 'A' is code 65, and 65 - 55 = 10; 'F' gives 15.
int hexDigit(char c)
{
    const int upper = std::toupper(static_cast<unsigned char>(c));
    const int decimal = upper - '0';
    return (decimal >= 0 && decimal <= 9) ? decimal : upper - 55;
}

std::string slice(std::string_view text, std::size_t position, std::size_t length)
{
    // Empty when the text ends before position + length, e.g. a 20-character text at position 29;
    // otherwise exactly length characters.
    if (text.size() < position + length) {
        return {};
    }
    return std::string(text.substr(position, length));
}

// Expects what slice returns, four characters or empty; empty gives -1 without reading any
// character.
int idOf(const std::string& text) { return text.empty() ? -1 : hex4(text[0], text[1], text[2], text[3]); }

} // namespace

// Worked: "10DE" gives ((1*16+0)*16+13)*16+14 = 4318, which is 0x10DE.
int hex4(char c1, char c2, char c3, char c4) { return ((hexDigit(c1) * 16 + hexDigit(c2)) * 16 + hexDigit(c3)) * 16 + hexDigit(c4); }

std::string formatDeviceIdText(unsigned vendor, unsigned device, unsigned subsystemDevice, unsigned subsystemVendor, unsigned revision)
{
    char text[64];
    // Masking keeps every group at its fixed width, so the text is always 44 characters with
    // groups at 8, 17, 29, 33 and 42, where parseDeviceIdText reads them.
    std::snprintf(text, sizeof text, "PCI\\VEN_%04X&DEV_%04X&SUBSYS_%04X%04X&REV_%02X", vendor & 0xFFFF, device & 0xFFFF,
        subsystemDevice & 0xFFFF, subsystemVendor & 0xFFFF, revision & 0xFF);
    return text;
}

AdapterIds parseDeviceIdText(std::string_view text)
{
    AdapterIds ids;
    ids.vendorText = slice(text, 8, 4);
    ids.deviceText = slice(text, 17, 4);
    ids.subsysFirstText = slice(text, 29, 4);
    ids.subsysSecondText = slice(text, 33, 4);
    ids.revisionText = slice(text, 42, 2);
    ids.vendorId = idOf(ids.vendorText);
    ids.deviceId = idOf(ids.deviceText);
    ids.subsysFirst = idOf(ids.subsysFirstText);
    ids.subsysSecond = idOf(ids.subsysSecondText);
    return ids;
}

} // namespace Kestrixnm
