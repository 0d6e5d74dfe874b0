// SensorPublisher: creates the sensor tool's shared-memory block under a
// name and rewrites its sensor records; the block is removed with the object.
#pragma once

#include "monitor/gpuz_block.h"

#include <string>
#include <vector>

class SensorPublisher {
public:
    explicit SensorPublisher(std::string sharedMemoryName);
    ~SensorPublisher();
    SensorPublisher(const SensorPublisher&) = delete;
    SensorPublisher& operator=(const SensorPublisher&) = delete;

    // Creates (or takes over) the shared memory at the block's size; false
    // with errno set when that fails.
    bool open();
    // Replaces every sensor record (at most 128 are kept) and stamps the
    // update time, with the busy flag raised while writing.
    void publish(const std::vector<gpuz::SensorRecord>& sensors, std::uint32_t updateTime);

private:
    std::string name_;
    int fd_ = -1;
    unsigned char* block_ = nullptr;
};
