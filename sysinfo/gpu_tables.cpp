// Lookups in the GPU name tables: first match wins, the zero row ends a table.
#include "sysinfo/gpu_tables.h"

namespace Kestrixnm {
namespace {

// Maps a PCI vendor id to its name table; vendors without a table give null, so every lookup below
// reports not found for them.
const GpuTableRow* tableOf(int vendorId)
{
    switch (vendorId) {
    case 0x10DE:
        return kGpuTableNvidia;
    case 0x1002:
        return kGpuTableAmd;
    case 0x5333:
        return kGpuTableS3;
    case 0x8086:
        return kGpuTableIntel;
    default:
        return nullptr;
    }
}

const GpuTableRow* rowAt(int vendorId, int index)
{
    const GpuTableRow* table = tableOf(vendorId);
    if (table == nullptr || index < 0) {
        return nullptr;
    }
    // Walks to the all-zero terminator rather than indexing directly, because the table length is
    // not known here; an index past the end gives null.
    for (int i = 0; table[i].fullName != nullptr; ++i) {
        if (i == index) {
            return &table[i];
        }
    }
    return nullptr;
}

} // namespace

int lookupGpu(int vendorId, int deviceId)
{
    const GpuTableRow* table = tableOf(vendorId);
    if (table == nullptr) {
        return -1;
    }
    // The first row whose device id matches wins; a later row with the same id is never returned.
    for (int i = 0; table[i].fullName != nullptr; ++i) {
        if (table[i].deviceId == deviceId) {
            return i;
        }
    }
    return -1;
}

const char* gpuFullName(int vendorId, int index)
{
    const GpuTableRow* row = rowAt(vendorId, index);
    return row != nullptr ? row->fullName : "Unknown";
}

const char* gpuCodename(int vendorId, int index)
{
    const GpuTableRow* row = rowAt(vendorId, index);
    return row != nullptr ? row->codename : "Unknown";
}

const char* gpuTableName(int vendorId, int deviceId, int subsystemId)
{
    const int index = lookupGpu(vendorId, deviceId);
    if (index < 0) {
        return nullptr;
    }
    // Checked only after the device id was found in the AMD table and before that row's name is
    // used, so this subsystem id overrides the row.
    if (vendorId == 0x1002 && deviceId == 0x68F9 && subsystemId == 0x2126) {
        return "ATI Radeon HD 6350";
    }
    return gpuFullName(vendorId, index);
}

} // namespace Kestrixnm
