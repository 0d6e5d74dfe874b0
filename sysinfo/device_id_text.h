// The adapter's device identification text ("PCI\VEN_10DE&DEV_0640&SUBSYS_
// C9601043&REV_A1") and the fixed-position reading of its ids.
#pragma once

#include <string>
#include <string_view>

namespace Kestrixnm {

// Four characters read as hexadecimal digits, upper-casing each; a character
// that is not a decimal digit counts as (code - 55), so no input is refused.
int hex4(char c1, char c2, char c3, char c4);

// The text formed from a PCI function's ids; the subsystem group carries the
// subsystem device id first, then the subsystem vendor id.
std::string formatDeviceIdText(unsigned vendor, unsigned device, unsigned subsystemDevice, unsigned subsystemVendor, unsigned revision);

struct AdapterIds {
    std::string vendorText, deviceText, subsysFirstText, subsysSecondText, revisionText;
    int vendorId = -1, deviceId = -1, subsysFirst = -1, subsysSecond = -1;
};

// Ids at positions 8, 17, 29 and 33 and the revision at 42; a text too short
// for a position leaves that id empty and -1.
AdapterIds parseDeviceIdText(std::string_view text);

} // namespace Kestrixnm
