// Vendor kinds and the bus-id order of the GPU list.
#include "sysinfo/gpu_entry.h"

#include <algorithm>

namespace Kestrixnm {

// Any id outside the four listed vendors, including 0, gives kVendorOther; only -1 gives
// kVendorUnknown.
VendorKind vendorKindFromId(int vendorId)
{
    switch (vendorId) {
    case -1:
        return kVendorUnknown;
    case 0x10DE:
        return kVendorNvidia;
    case 0x1002:
        return kVendorAmd;
    case 0x5333:
        return kVendorS3;
    case 0x8086:
        return kVendorIntel;
    default:
        return kVendorOther;
    }
}

bool sortGpusByBusId(GpuList& gpus)
{
    if (gpus.empty()) {
        return false;
    }
    // stable_sort keeps entries with equal bus ids, such as two left at busId -1, in the order the
    // backends appended them.
    std::stable_sort(gpus.begin(), gpus.end(),
        [](const std::unique_ptr<GpuEntry>& a, const std::unique_ptr<GpuEntry>& b) { return a->busId < b->busId; });
    return true;
}

} // namespace Kestrixnm
