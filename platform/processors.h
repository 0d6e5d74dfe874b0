// Logical processors and thread affinity.
#pragma once

#include <cstdint>

namespace platform {

int logicalProcessorCount();
// Restricts the calling thread to the processors whose bits are set in mask;
// false when the system refuses.
bool setCurrentThreadAffinity(std::uint64_t mask);

} // namespace platform
