#include "monitor/sensor_publisher.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

SensorPublisher::SensorPublisher(std::string sharedMemoryName)
    : name_(std::move(sharedMemoryName))
{
}

SensorPublisher::~SensorPublisher()
{
    if (block_)
        munmap(block_, gpuz::kBlockSize);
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
    if (ftruncate(fd_, static_cast<off_t>(gpuz::kBlockSize)) != 0)
        return false;
    void* view = mmap(nullptr, gpuz::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED)
        return false;
    block_ = static_cast<unsigned char*>(view);
    return true;
}

void SensorPublisher::publish(const std::vector<gpuz::SensorRecord>& sensors, std::uint32_t updateTime)
{
    const gpuz::WritableBlock block(block_, gpuz::kBlockSize);
    gpuz::writeU32(block, gpuz::kBusyOffset, 1);
    std::memset(block_ + gpuz::kSensorRecordsOffset, 0, gpuz::kSensorRecordCount * gpuz::kSensorRecordSize);
    const int count = std::min(static_cast<int>(sensors.size()), gpuz::kSensorRecordCount);
    for (int i = 0; i < count; ++i)
        gpuz::writeSensor(block, i, sensors[static_cast<std::size_t>(i)]);
    gpuz::writeU32(block, gpuz::kVersionOffset, 1);
    gpuz::writeU32(block, gpuz::kLastUpdateOffset, updateTime);
    gpuz::writeU32(block, gpuz::kBusyOffset, 0);
}
