// The sensor block in POSIX shared memory: created, rewritten whole, removed.
#include "monitor/sensor_publisher.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace monitor {

SensorPublisher::SensorPublisher(std::string sharedMemoryName)
    : name_(std::move(sharedMemoryName))
{ }

SensorPublisher::~SensorPublisher()
{
    // Only an opened publisher removes the name; readers that open it afterwards find no block.
    if (fd_ >= 0) {
        close(fd_);
        shm_unlink(name_.c_str());
    }
}

bool SensorPublisher::open()
{
    fd_ = shm_open(name_.c_str(), O_CREAT | O_RDWR, 0644);
    if (fd_ < 0)
        return false;
    // The object is cut to size 0 and grows to kBlockSize at the first publish. Until then a
    // reader finds it too short and refuses it.
    return ftruncate(fd_, 0) == 0;
}

void SensorPublisher::publish(const std::vector<gpuz::SensorRecord>& sensors, std::uint32_t updateTime)
{
    const gpuz::WritableBlock block(block_.data(), gpuz::kBlockSize);
    // Only the sensor records are cleared, so a sensor missing from this call leaves no stale
    // record from the last one.
    std::memset(block_.data() + gpuz::kSensorRecordsOffset, 0, gpuz::kSensorRecordCount * gpuz::kSensorRecordSize);
    // Sensors beyond the 128 records are dropped.
    const int count = std::min(static_cast<int>(sensors.size()), gpuz::kSensorRecordCount);
    for (int i = 0; i < count; ++i)
        gpuz::writeSensor(block, i, sensors[static_cast<std::size_t>(i)]);
    gpuz::writeU32(block, gpuz::kVersionOffset, 1);
    gpuz::writeU32(block, gpuz::kLastUpdateOffset, updateTime);
    // A failed or zero-length write ends the publish with the block partly written, and no error
    // is returned.
    for (std::size_t done = 0; done < block_.size();) {
        const ssize_t n = pwrite(fd_, block_.data() + done, block_.size() - done, static_cast<off_t>(done));
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace monitor
