// Logical processors and thread affinity.
#pragma once

#include <cstdint>

namespace platform {

int logicalProcessorCount();
// The system's id of the calling thread (as tools like top show it).
int currentThreadId();
// Restricts the calling thread to the processors whose bits are set in mask;
// false when the system refuses.
bool setCurrentThreadAffinity(std::uint64_t mask);

} // namespace platform
