// hwmon units: millidegrees Celsius, Hz, millivolts, milliamperes.
#include "monitor/hwmon_sensors.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

namespace monitor {

namespace fs = std::filesystem;

namespace {

std::string firstLine(const fs::path& path)
{
    // A missing or unreadable file gives an empty line, which number rejects.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<double> number(const fs::path& path)
{
    const std::string text = firstLine(path);
    long long value = 0;
    // from_chars takes the leading decimal integer and ignores what follows. "1.5" reads as 1,
    // while a leading space, a '+' or an out-of-range value fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return static_cast<double>(value);
}

bool coveredByTheLibrary(const fs::path& device)
{
    std::error_code error;
    // canonical follows the driver link. A device with no driver link counts as not covered, so it
    // can be chosen.
    const fs::path driver = fs::canonical(device / "driver", error);
    if (error)
        return false;
    const std::string name = driver.filename().string();
    return name == "amdgpu" || name == "nvidia";
}

// The input file of the first channel (prefix1, prefix2, ...) whose label is
// one of the wanted ones, or of the given unlabelled fallback channel.
std::optional<fs::path> channel(const fs::path& hwmon, const std::string& prefix, std::initializer_list<const char*> labels, int fallback)
{
    // Channels 0 to 16 are tried in order. The first labelled channel with a wanted label wins, as
    // does the unlabelled channel at the fallback number, whichever comes first. For example, with
    // an unlabelled freq1 and freq2 labelled "mclk", the core clock takes freq1 and the memory
    // clock takes freq2.
    for (int n = 0; n <= 16; ++n) {
        const fs::path input = hwmon / (prefix + std::to_string(n) + "_input");
        if (!fs::exists(input))
            continue;
        const fs::path labelFile = hwmon / (prefix + std::to_string(n) + "_label");
        if (!fs::exists(labelFile)) {
            if (n == fallback)
                return input;
            continue;
        }
        const std::string label = firstLine(labelFile);
        // Labels must match exactly, case included.
        if (std::any_of(labels.begin(), labels.end(), [&](const char* wanted) { return label == wanted; }))
            return input;
    }
    return std::nullopt;
}

void addSensor(std::vector<gpuz::SensorRecord>& sensors, const std::optional<fs::path>& input, const char* name, std::u16string unit,
    std::uint32_t digits, double scale)
{
    // A missing channel or a non-numeric value leaves the sensor out, so the record a sensor lands
    // in depends on which earlier sensors were found.
    if (!input)
        return;
    if (const auto value = number(*input))
        sensors.push_back({gpuz::utf16(name), std::move(unit), digits, *value * scale});
}

} // namespace

std::optional<fs::path> findGpuHwmon(const fs::path& sysfsRoot)
{
    std::error_code error;
    std::vector<fs::path> monitors;
    // With the error_code form, a missing hwmon directory gives no entries instead of throwing.
    for (const auto& entry : fs::directory_iterator(sysfsRoot / "class" / "hwmon", error))
        monitors.push_back(entry.path());
    // Paths are sorted as text, so hwmon10 comes before hwmon2.
    std::sort(monitors.begin(), monitors.end());
    for (const fs::path& hwmon : monitors) {
        const fs::path device = hwmon / "device";
        // The class line reads like "0x030000"; only the "0x03" prefix is tested.
        if (firstLine(device / "class").rfind("0x03", 0) == 0 && !coveredByTheLibrary(device))
            return hwmon;
    }
    return std::nullopt;
}

std::vector<gpuz::SensorRecord> readGpuSensors(const fs::path& hwmon)
{
    std::vector<gpuz::SensorRecord> sensors;
    // The scales convert hwmon units to the tool's units: 1500000000 Hz becomes 1500 MHz, 45000
    // millidegrees becomes 45 °C, and mA and mV become A and V.
    addSensor(sensors, channel(hwmon, "freq", {"sclk", "gfx", "core"}, 1), "GPU Core Clock", u"MHz", 1, 1e-6);
    addSensor(sensors, channel(hwmon, "freq", {"mclk", "mem", "memory"}, 2), "GPU Memory Clock", u"MHz", 1, 1e-6);
    addSensor(sensors, channel(hwmon, "temp", {"edge", "gpu", "GPU core"}, 1), "GPU Temperature", u"\u00B0C", 1, 1e-3);
    addSensor(sensors, channel(hwmon, "curr", {"vddgfx", "vddc", "gpu"}, 1), "VDDC Current", u"A", 2, 1e-3);
    // Voltage falls back to the unlabelled in0, while the other sensors fall back to channel 1 or
    // 2.
    addSensor(sensors, channel(hwmon, "in", {"vddgfx", "vddc", "gpu"}, 0), "VDDC", u"V", 4, 1e-3);
    return sensors;
}

} // namespace monitor
