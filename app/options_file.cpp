// Reading the options file with irrXML and writing it byte for byte.
#include "app/options_file.h"

#include "engine/trace_mgr.h"

#include <irrXML.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Larger files are not options files; reading one would only cost memory.
constexpr off_t kMaxOptionsFileBytes = 1 << 20;

using Reader = irr::io::IrrXMLReader;

bool equalsUpTo32(const char* text, const char* expected)
{
    return std::strncmp(text, expected, 32) == 0;
}

flag8 flagFrom(Reader& reader, const char* key)
{
    return reader.getAttributeValueAsInt(key) == 1 ? 1 : 0;
}

void readStartupOptionsElement(Reader& r, StartupOptions& o)
{
    auto has = [&r](const char* key) { return r.getAttributeValue(key) != nullptr; };
    auto readInt = [&](const char* key, int& field) {
        if (has(key))
            field = r.getAttributeValueAsInt(key);
    };
    auto readFlag = [&](const char* key, flag8& field) {
        if (has(key))
            field = flagFrom(r, key);
    };
    auto readFloat = [&](const char* key, float& field) {
        if (has(key))
            field = r.getAttributeValueAsFloat(key);
    };

    readInt("display_gui", o.display_gui);
    readInt("display_menu_bar", o.display_menu_bar);
    readInt("display_score", o.display_score);
    readInt("display_version", o.display_version);
    readInt("width", o.width);
    readInt("height", o.height);
    readInt("msaa", o.msaa);
    readInt("fullscreen", o.fullscreen);
    if (has("run_mode"))
        o.run_mode = equalsUpTo32(r.getAttributeValue("run_mode"), "BENCHMARK") ? 1 : 2;
    readFlag("time_based_benchmark", o.time_based_benchmark);
    readInt("max_time", o.max_time);
    readInt("max_frames", o.max_frames);
    readInt("xtreme_burning", o.xtreme_burning);
    readFlag("log_temperature", o.log_temperature);
    readFlag("log_score", o.log_score);
    readFlag("add_post_fx", o.add_post_fx);
    readFlag("increase_graphx_workload", o.increase_graphx_workload);
    readFlag("multicore_cpu_physx", o.multicore_cpu_physx);
    readFlag("multithreaded_physx", o.multithreaded_physx);
    readFlag("thread_affinity", o.thread_affinity);
    readFlag("physx_cpu", o.physx_cpu);
    readFlag("physx_mutex", o.physx_mutex);
    readFlag("threads_sync", o.threads_sync);
    readFlag("unlock_cpu_cores_number", o.unlock_cpu_cores_number);
    readInt("num_fluid_emitters", o.num_fluid_emitters);
    readFlag("use_particle_count", o.use_particle_count);
    readInt("num_total_particles", o.num_total_particles);
    readFlag("n2o_physx_gpu_mem", o.n2o_physx_gpu_mem);
    readInt("particles_rate_xtreme", o.particles_rate_xtreme);
    readInt("particles_rate", o.particles_rate);
    if (has("particles_lifetime"))
        o.particles_lifetime = static_cast<float>(r.getAttributeValueAsInt("particles_lifetime"));
    readFloat("physx_fluid_velocity", o.physx_fluid_velocity);
    readFloat("physx_fluid_emitter_size", o.physx_fluid_emitter_size);
    if (has("particle_type")) {
        const char* type = r.getAttributeValue("particle_type");
        o.particle_type = equalsUpTo32(type, "SMILEY") ? 2 : equalsUpTo32(type, "LAVA") ? 1 : 0;
    }
    readFloat("light_pos_x", o.light_pos_x);
    readFloat("light_pos_y", o.light_pos_y);
    readFloat("light_pos_z", o.light_pos_z);
    readFloat("gpu_temp_spike_filter_threshold", o.gpu_temp_spike_filter_threshold);
    readFlag("enable_gpu_temp_spike_filter", o.enable_gpu_temp_spike_filter);
    readFlag("use_gpuz", o.use_gpuz);
    if (has("display_information"))
        o.display_information = flagFrom(r, "display_information");
    readFlag("display_latest_news", o.display_latest_news);
    if (has("submit_score_user_email"))
        o.submit_score_user_email = std::string(r.getAttributeValue("submit_score_user_email")).substr(0, kEmailCapacity);
}

// The file's bytes, when it is a regular file of at most the limit; a
// directory, device, pipe or oversized file is not an options file.
enum class FileState { Missing, Read, NotAnOptionsFile };

FileState readWholeFile(const char* path, std::string& bytes)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        return FileState::Missing;
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxOptionsFileBytes)
        return FileState::NotAnOptionsFile;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return FileState::Missing;
    bytes.resize(static_cast<size_t>(info.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return FileState::Read;
}

// Every tag, comment and quoted value that opens also closes. irrXML reads
// past the end of a document that stops inside one of them.
bool tagsAreClosed(const std::string& text)
{
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            const size_t end = text.find("-->", i + 4);
            if (end == std::string::npos)
                return false;
            i = end + 3;
            continue;
        }
        char quote = 0;
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (i >= text.size())
            return false;
    }
    return true;
}

// Hands bytes already in memory to irrXML.
class MemoryReadCallBack final : public irr::io::IFileReadCallBack {
public:
    explicit MemoryReadCallBack(const std::string& bytes)
        : bytes_(bytes)
    {
    }
    int read(void* buffer, int sizeToRead) override
    {
        const size_t count = std::min(bytes_.size() - position_, static_cast<size_t>(std::max(sizeToRead, 0)));
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<int>(count);
    }
    long getSize() const override { return static_cast<long>(bytes_.size()); }

private:
    const std::string& bytes_;
    size_t position_ = 0;
};

void appendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormat(std::string& out, const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length > 0)
        out.append(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool readOptionsFile(StartupOptions& options, const char* path)
{
    if (!path)
        return false;
    // A missing or unreadable file is an empty document.
    std::string bytes;
    switch (readWholeFile(path, bytes)) {
    case FileState::Missing:
        return true;
    case FileState::NotAnOptionsFile:
        Murvane_nsp::mvTraceMgr::getInstance()->logTrace(2, "Options file %s is not a regular file of at most %ld bytes; not read.",
                                                         path, static_cast<long>(kMaxOptionsFileBytes));
        return true;
    case FileState::Read:
        break;
    }
    if (!tagsAreClosed(bytes)) {
        Murvane_nsp::mvTraceMgr::getInstance()->logTrace(2, "Options file %s ends inside a tag; not read.", path);
        return true;
    }
    MemoryReadCallBack callback(bytes);
    std::unique_ptr<Reader> reader(irr::io::createIrrXMLReader(&callback));
    if (!reader)
        return false;
    while (reader->read()) {
        if (reader->getNodeType() == irr::io::EXN_ELEMENT && std::strcmp(reader->getNodeName(), "startup_options") == 0)
            readStartupOptionsElement(*reader, options);
    }
    return true;
}

std::string formatOptionsFile(const StartupOptions& o)
{
    auto flag = [](int value) { return value != 0 ? 1 : 0; };
    const char* particleType = o.particle_type == 2 ? "SMILEY" : o.particle_type == 1 ? "LAVA" : "POINT";

    std::string out;
    out += "<?xml version=\"1.0\"?>\r\n";
    out += "<cascadium>\r\n";
    out += "\t<!--\r\n";
    out += "\trun_mode: \"BENCHMARK\" or \"STABILITY_TEST\".\r\n";
    out += "\tmax_time: in milliseconds.\r\n";
    out += "\tmax_frames: -1 means not used.\r\n";
    out += "\t-->\r\n";
    out += "\t<startup_options\r\n";
    appendFormat(out, "\t\tdisplay_gui=\"%d\"\r\n", o.display_gui);
    appendFormat(out, "\t\tdisplay_menu_bar=\"%d\"\r\n", o.display_menu_bar);
    appendFormat(out, "\t\tdisplay_score=\"%d\"\r\n", o.display_score);
    appendFormat(out, "\t\tdisplay_version=\"%d\"\r\n", o.display_version);
    appendFormat(out, "\t\twidth=\"%d\"\r\n", o.width);
    appendFormat(out, "\t\theight=\"%d\"\r\n", o.height);
    appendFormat(out, "\t\tmsaa=\"%d\"\r\n", o.msaa);
    appendFormat(out, "\t\tfullscreen=\"%d\"\r\n", o.fullscreen);
    appendFormat(out, "\t\trun_mode=\"%s\"\r\n", o.run_mode == 1 ? "BENCHMARK" : "STABILITY_TEST");
    appendFormat(out, "\t\ttime_based_benchmark=\"%d\"\r\n", flag(o.time_based_benchmark));
    appendFormat(out, "\t\tmax_time=\"%d\"\r\n", o.max_time);
    appendFormat(out, "\t\tmax_frames=\"%d\"\r\n", o.max_frames);
    appendFormat(out, "\t\txtreme_burning=\"%d\"\r\n", o.xtreme_burning);
    appendFormat(out, "\t\tlog_temperature=\"%d\"\r\n", flag(o.log_temperature));
    appendFormat(out, "\t\tlog_score=\"%d\"\r\n", flag(o.log_score));
    appendFormat(out, "\t\tadd_post_fx=\"%d\"\r\n", flag(o.add_post_fx));
    appendFormat(out, "\t\tincrease_graphx_workload=\"%d\"\r\n", flag(o.increase_graphx_workload));
    appendFormat(out, "\t\tmulticore_cpu_physx=\"%d\"\r\n", flag(o.multicore_cpu_physx));
    appendFormat(out, "\t\tmultithreaded_physx=\"%d\"\r\n", flag(o.multithreaded_physx));
    appendFormat(out, "\t\tthread_affinity=\"%d\"\r\n", flag(o.thread_affinity));
    appendFormat(out, "\t\tnum_fluid_emitters=\"%d\"\r\n", o.num_fluid_emitters);
    appendFormat(out, "\t\tphysx_mutex=\"%d\"\r\n", flag(o.physx_mutex));
    appendFormat(out, "\t\tthreads_sync=\"%d\"\r\n", flag(o.threads_sync));
    appendFormat(out, "\t\tunlock_cpu_cores_number=\"%d\"\r\n", flag(o.unlock_cpu_cores_number));
    appendFormat(out, "\t\tphysx_cpu=\"%d\"\r\n", flag(o.physx_cpu));
    appendFormat(out, "\t\tuse_particle_count=\"%d\"\r\n", flag(o.use_particle_count));
    appendFormat(out, "\t\tnum_total_particles=\"%d\"\r\n", o.num_total_particles);
    appendFormat(out, "\t\tn2o_physx_gpu_mem=\"%d\"\r\n", flag(o.n2o_physx_gpu_mem));
    appendFormat(out, "\t\tlight_pos_x=\"%f\"\r\n", static_cast<double>(o.light_pos_x));
    appendFormat(out, "\t\tlight_pos_y=\"%f\"\r\n", static_cast<double>(o.light_pos_y));
    appendFormat(out, "\t\tlight_pos_z=\"%f\"\r\n", static_cast<double>(o.light_pos_z));
    appendFormat(out, "\t\tphysx_fluid_velocity=\"%.2f\"\r\n", static_cast<double>(o.physx_fluid_velocity));
    appendFormat(out, "\t\tphysx_fluid_emitter_size=\"%.3f\"\r\n", static_cast<double>(o.physx_fluid_emitter_size));
    appendFormat(out, "\t\tparticles_rate_xtreme=\"%d\"\r\n", o.particles_rate_xtreme);
    appendFormat(out, "\t\tparticles_rate=\"%d\"\r\n", o.particles_rate);
    appendFormat(out, "\t\tparticles_lifetime=\"%.2f\"\r\n", static_cast<double>(o.particles_lifetime));
    appendFormat(out, "\t\tparticle_type=\"%s\"\r\n", particleType);
    appendFormat(out, "\t\tgpu_temp_spike_filter_threshold=\"%.3f\"\r\n", static_cast<double>(o.gpu_temp_spike_filter_threshold));
    appendFormat(out, "\t\tenable_gpu_temp_spike_filter=\"%d\"\r\n", flag(o.enable_gpu_temp_spike_filter));
    appendFormat(out, "\t\tuse_gpuz=\"%d\"\r\n", flag(o.use_gpuz));
    appendFormat(out, "\t\tdisplay_information=\"%d\"\r\n", flag(o.display_information));
    appendFormat(out, "\t\tdisplay_latest_news=\"%d\"\r\n", flag(o.display_latest_news));
    if (!o.submit_score_user_email.empty())
        appendFormat(out, "\t\tsubmit_score_user_email=\"%s\"\r\n", o.submit_score_user_email.c_str());
    out += "\t/>\r\n";
    out += "</cascadium>";
    return out;
}

bool writeOptionsFile(const StartupOptions& options, const char* path)
{
    if (!path)
        return false;
    const std::string text = formatOptionsFile(options);
    std::string temporary = directoryOf(path) + ".startup_options.XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    const bool written = writeAll(fd, text) && fsync(fd) == 0;
    if (::close(fd) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
