// SensorPublisher: creates the sensor tool's shared-memory block under a
// name and rewrites its sensor records; the block is removed with the object.
#pragma once

#include "monitor/gpuz_block.h"

#include <string>
#include <vector>

namespace monitor {

class SensorPublisher {
public:
    explicit SensorPublisher(std::string sharedMemoryName);
    ~SensorPublisher();
    SensorPublisher(const SensorPublisher&) = delete;
    SensorPublisher& operator=(const SensorPublisher&) = delete;

    // Creates (or takes over, emptied) the shared memory; false with errno
    // set when that fails.
    bool open();
    // Replaces every sensor record (at most 128 are kept) and stamps the
    // update time. The block is made whole in memory and written in one go,
    // so the first publication grows the object from empty to the full block
    // (a reader sees a short block, which it does not take, until then) and
    // later ones never show records cleared.
    void publish(const std::vector<gpuz::SensorRecord>& sensors, std::uint32_t updateTime);

private:
    std::string name_;
    int fd_ = -1;
    std::vector<unsigned char> block_ = std::vector<unsigned char>(gpuz::kBlockSize);
};

} // namespace monitor
