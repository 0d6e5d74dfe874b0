// GPU name tables: constant rows keyed by PCI device id, one table per vendor
// (NVIDIA, AMD/ATI, S3, Intel), and the lookups that name a GPU from its ids.
#pragma once

#include <cstdint>

namespace Kestrixnm {

// Twelve fields per row. Texts are the program's own constant strings.
struct GpuTableRow {
    int32_t deviceId; // -1 marks a row that no lookup by a real id finds
    int32_t reserved;
    const char* codename;
    const char* shortName;
    const char* fullName;
    int32_t direct3dLevel; // Direct3D version x 10, -1 unknown
    int32_t unifiedShaders;
    int32_t vertexShaders;
    int32_t pixelShaders;
    int32_t textureUnits;
    int32_t rops;
    int32_t tdpWatts; // 0 unknown
};

// Each table ends with an all-zero row.
extern const GpuTableRow kGpuTableNvidia[];
extern const GpuTableRow kGpuTableAmd[];
extern const GpuTableRow kGpuTableS3[];
extern const GpuTableRow kGpuTableIntel[];

// Index of the first row of the vendor's table with that device id, or -1.
int lookupGpu(int vendorId, int deviceId);
// Texts of a row; "Unknown" for index -1 or an index outside the table.
const char* gpuFullName(int vendorId, int index);
const char* gpuCodename(int vendorId, int index);
// The table name of a GPU, or null when the tables do not list it. One AMD
// board shares its chip's device id and is told apart by its subsystem id.
const char* gpuTableName(int vendorId, int deviceId, int subsystemId);

} // namespace Kestrixnm
