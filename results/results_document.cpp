// The JSON results document and its atomic write.
#include "results/results_document.h"

#include "core/settings_table.h"
#include "core/version.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace results {

using json = nlohmann::ordered_json;

namespace {

// An unset reading becomes JSON null, so the key is still written and a reader can tell "not read"
// from zero.
json optionalNumber(const std::optional<float>& value) { return value ? json(*value) : json(nullptr); }

// The same rule for the scores (int) and the hashes (string): present values are written as they
// are, absent ones as null.
template <typename T> json optionalValue(const std::optional<T>& value) { return value ? json(*value) : json(nullptr); }

// Builds one key per row of the settings table, in table order, since ordered_json keeps insertion
// order.
json settingsObject(const core::StartupOptions& options)
{
    json settings = json::object();
    for (const core::Setting& setting : core::settingsTable()) {
        // The field's variant picks the JSON type: a pointer to a string member copies the text, a
        // float field stays a number, and every other field is written as an integer.
        if (const auto* text = std::get_if<std::string core::StartupOptions::*>(&setting.field))
            settings[setting.name] = options.*(*text);
        else if (core::isFloatField(setting.field))
            settings[setting.name] = core::loadNumber(options, setting.field);
        else
            settings[setting.name] = static_cast<long long>(core::loadNumber(options, setting.field));
    }
    return settings;
}

// Gives the three rates in the order min, avg, max, e.g. {"min":30,"avg":58,"max":61}.
json rates(const Rates& r) { return {{"min", r.min}, {"avg", r.avg}, {"max", r.max}}; }

// One object per one-second sample; its "gpus" array lines up index by index with the document's
// top-level "gpus" list.
json sampleObject(const RunSample& s)
{
    json gpus = json::array();
    for (const GpuReading& g : s.gpus)
        gpus.push_back({{"temperature_c", optionalNumber(g.temperature)}, {"core_clock_mhz", optionalNumber(g.coreClock)},
            {"memory_clock_mhz", optionalNumber(g.memoryClock)}, {"load_percent", optionalNumber(g.load)}});
    return {{"elapsed_ms", s.elapsedMs}, {"fps", s.fps}, {"sps", s.sps}, {"particles", s.particles}, {"gpus", gpus}};
}

} // namespace

// Assembles the whole document in one initializer, so the key order written here is the order in
// the output. Any run mode other than Benchmark or StabilityTest is written as "none".
std::string resultsDocument(const RunResults& r, const core::StartupOptions& options)
{
    json gpus = json::array();
    for (const GpuListEntry& g : r.gpus)
        gpus.push_back({{"name", g.name}, {"pci_vendor_id", g.pciVendorId}, {"pci_device_id", g.pciDeviceId}});
    json samples = json::array();
    for (const RunSample& s : r.samples)
        samples.push_back(sampleObject(s));

    const json document = {
        {"schema_version", kResultsSchemaVersion},
        {"program", {{"name", core::kProductName}, {"version", r.programVersion}}},
        {"run",
            {{"mode",
                 r.runMode == core::RunMode::Benchmark           ? "benchmark"
                     : r.runMode == core::RunMode::StabilityTest ? "stability_test"
                                                                 : "none"},
                {"finished", r.finished}, {"headless", r.headless}, {"start_time", r.startTime}, {"end_time", r.endTime},
                {"duration_ms", r.durationMs}, {"elapsed_ms", r.elapsedMs}, {"width", r.width}, {"height", r.height},
                {"msaa_samples", r.msaaSamples}, {"fullscreen", r.fullscreen}}},
        {"settings", settingsObject(options)},
        {"hardware",
            {{"renderer", r.hardware.renderer}, {"drivers", r.hardware.drivers}, {"cpu", r.hardware.cpu},
                {"cpu_speed", r.hardware.cpuSpeed}, {"memory", r.hardware.memory}, {"os", r.hardware.os},
                {"logical_processors", r.hardware.logicalProcessors}}},
        {"gpus", gpus},
        {"scores",
            {{"physx", optionalValue(r.physxScore)}, {"graphics", optionalValue(r.graphicsScore)},
                {"global", optionalValue(r.globalScore)}}},
        {"fps", rates(r.fps)},
        {"sps", rates(r.sps)},
        {"totals", {{"frames", r.totalFrames}, {"steps", r.totalSteps}}},
        {"samples", samples},
        {"fluid_state_hash", optionalValue(r.fluidStateHash)},
        {"validation_hash", optionalValue(r.validationHash)},
    };
    // Texts of the system are Windows-1252: bytes that are not UTF-8 become U+FFFD.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The temporary file sits in the same directory as path, so the final rename stays on one file
// system and replaces path in a single step.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error)
{
    std::string temporary = path + ".XXXXXX";
    // mkstemp rewrites the six X's in place with unique characters and opens the file exclusively,
    // so two writers never share a temporary.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    bool written = true;
    // write may store fewer bytes than asked, so the loop advances by what was taken. EINTR is
    // retried, and a return of 0 or a negative value ends the loop as a failure.
    while (left > 0 && written) {
        const ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written) {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // fsync comes before the rename, so the renamed file's bytes are already on disk. On failure
    // the temporary is removed and path is left as it was.
    if (!written || fsync(fd) != 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    // mkstemp makes the file private; results are as readable as any other file.
    fchmod(fd, 0644);
    close(fd);
    // If rename fails, the temporary is deleted, so a failed call leaves no stray file beside
    // path.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// gmtime_r fills a caller-owned struct, so concurrent calls do not share state. For example, 0
// gives "1970-01-01T00:00:00Z", 20 characters, well inside the 32-byte buffer.
std::string isoUtcTime(std::int64_t secondsSinceEpoch)
{
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc {};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Zero-padded to 16 digits plus the terminator, so 255 gives "00000000000000ff".
std::string hashText(std::uint64_t hash)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

} // namespace results
