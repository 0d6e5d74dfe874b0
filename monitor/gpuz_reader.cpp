// The block is taken with one positioned read of the shared-memory object's
// file rather than through a mapped view: another process may shrink the
// object at any time, and touching a mapped page past the new end would
// kill this process with SIGBUS. A read simply comes back short.
#include "monitor/gpuz_reader.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monitor {

namespace {

// The order matches the GpuzSensor enumerators, because sensorIndex uses the enumerator as the
// index into indices_.
constexpr std::array<const char16_t*, 6> kSensorNames = {
    u"GPU Core Clock",
    u"GPU Memory Clock",
    u"GPU Shader Clock",
    u"GPU Temperature",
    u"VDDC Current",
    u"VDDC",
};

// snapshot_ always holds kBlockSize bytes, set by the constructor and kept by copyBlock, so the
// fixed-size span fits.
gpuz::Block blockOf(const std::vector<unsigned char>& bytes) { return gpuz::Block(bytes.data(), gpuz::kBlockSize); }

class SharedMemoryFile {
public:
    explicit SharedMemoryFile(const std::string& name)
        : fd_(shm_open(name.c_str(), O_RDONLY, 0))
    { }
    ~SharedMemoryFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    SharedMemoryFile(const SharedMemoryFile&) = delete;
    SharedMemoryFile& operator=(const SharedMemoryFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    off_t size() const
    {
        struct stat status { };
        return fstat(fd_, &status) == 0 ? status.st_size : -1;
    }
    // The first `count` bytes, or false when fewer could be read.
    bool readStart(unsigned char* out, std::size_t count) const
    {
        std::size_t done = 0;
        while (done < count) {
            // Each read starts where the last one stopped. End of object (0) or an error fails the
            // whole copy.
            const ssize_t got = pread(fd_, out + done, count - done, static_cast<off_t>(done));
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
};

} // namespace

GpuzReader::GpuzReader(std::string sharedMemoryName)
    : name_(std::move(sharedMemoryName))
    , snapshot_(gpuz::kBlockSize, 0)
{
    // Every sensor stays at -1 until indexSensors finds it, so values read as 0 before that.
    indices_.fill(-1);
}

bool GpuzReader::readGpuzSnapshot(bool useGpuz)
{
    if (!useGpuz)
        return false;
    // On failure the previous snapshot is kept, but it is marked unavailable.
    if (!copyBlock()) {
        available_ = false;
        return false;
    }
    // The index is built only from the first block copied; later blocks are assumed to keep the
    // same record places.
    if (!indexed_)
        indexSensors();
    available_ = true;
    return true;
}

bool GpuzReader::copyBlock()
{
    const SharedMemoryFile file(name_);
    if (!file.isOpen())
        return false;
    // The size is read before and after the copy; a difference means the object was resized during
    // the read, and the copy is dropped.
    const off_t sizeBefore = file.size();
    if (sizeBefore < static_cast<off_t>(gpuz::kBlockSize))
        return false;
    std::vector<unsigned char> copy(gpuz::kBlockSize);
    if (!file.readStart(copy.data(), copy.size()) || file.size() != sizeBefore)
        return false;
    // snapshot_ is replaced only by a complete copy.
    snapshot_ = std::move(copy);
    return true;
}

void GpuzReader::indexSensors()
{
    indices_.fill(-1);
    const gpuz::Block block = blockOf(snapshot_);
    for (int record = 0; record < gpuz::kSensorRecordCount; ++record) {
        const std::u16string name = gpuz::sensorName(block, record);
        for (std::size_t sensor = 0; sensor < kSensorNames.size(); ++sensor) {
            if (name != kSensorNames[sensor])
                continue;
            // When several records share a name, the first one wins.
            if (indices_[sensor] < 0)
                indices_[sensor] = record;
            break;
        }
    }
    indexed_ = true;
}

double GpuzReader::value(GpuzSensor sensor) const
{
    const int index = sensorIndex(sensor);
    // A sensor that was not found reads 0.
    return index < 0 ? 0.0 : gpuz::sensorValue(blockOf(snapshot_), index);
}

GpuzReader& gpuzReader()
{
    // The static local is set up once, on the first call, so the environment variable is read only
    // then. An empty value counts as unset.
    static GpuzReader reader = [] {
        const char* name = std::getenv("CASCADIUM_GPUZ_NAME");
        return name && *name ? GpuzReader(name) : GpuzReader();
    }();
    return reader;
}

} // namespace monitor
