// AMD GPUs and their readings from the amdgpu driver's sysfs files.
#include "sysinfo/amdgpu_backend.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>
#include <system_error>

#include "sysinfo/bounded_file.h"
#include "sysinfo/diag_log.h"
#include "sysinfo/gpu_tables.h"
#include "sysinfo/pci_adapters.h"
#include "sysinfo/pci_id_database.h"

namespace Kestrixnm {
namespace {

// GPU names are cut to this many characters.
constexpr std::size_t kMaxName = 127;
// A clock table larger than this reads as unavailable.
constexpr std::size_t kTableBytes = 4096;
// labelledInput scans channels 1 to 16 of a kind, e.g. temp1 to temp16.
constexpr int kHwmonChannels = 16;
// hwmon temperatures are in millidegrees Celsius; anything above 200000 (200 °C) is treated as
// unreadable.
constexpr unsigned kMaxMilliCelsius = 200000;
constexpr unsigned kMaxPercent = 100;
constexpr float kHzPerMhz = 1.0e6f;
// Adapter levels are in 10 kHz units: 1 MHz is 100 of them, so 800 MHz becomes 80000.
constexpr int kUnitsPer10KhzPerMhz = 100;

namespace fs = std::filesystem;

// A clock level table such as pp_dpm_sclk: "0: 500Mhz", "1: 800Mhz *", ...
// The deep-sleep line ("S: 19Mhz") is not a level. A line of any other form
// makes the whole table unreadable.
struct ClockTable {
    std::vector<float> mhz;
    // Stays -1 when no line carries a star. If several lines do, the last one wins.
    int current = -1; // the starred level
};

// Example: "0: 500Mhz\n1: 800Mhz *\nS: 19Mhz" gives mhz {500, 800} with current 1. Level numbers
// must run 0, 1, 2, … in order, because each index is compared with the count parsed so far. A
// table with no levels is refused.
std::optional<ClockTable> parseClockTable(std::string_view text)
{
    ClockTable table;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.starts_with("S:")) {
            continue;
        }
        unsigned index = 0, mhz = 0;
        const char* first = line.data();
        const char* last = line.data() + line.size();
        auto [afterIndex, indexError] = std::from_chars(first, last, index);
        // afterIndex == last is tested before it is dereferenced, so a line holding only "3" is
        // refused safely.
        if (indexError != std::errc() || index != table.mhz.size() || afterIndex == last || *afterIndex != ':') {
            return std::nullopt;
        }
        std::string_view rest = trimBlanks(std::string_view(afterIndex + 1, static_cast<std::size_t>(last - afterIndex - 1)));
        auto [afterValue, valueError] = std::from_chars(rest.data(), rest.data() + rest.size(), mhz);
        std::string_view unit(afterValue, static_cast<std::size_t>(rest.data() + rest.size() - afterValue));
        // After the number, the text must start with the unit. Only an optional "*" may follow,
        // e.g. "800Mhz foo" makes the whole table unreadable.
        if (valueError != std::errc() || !(unit.starts_with("Mhz") || unit.starts_with("MHz"))) {
            return std::nullopt;
        }
        unit.remove_prefix(3);
        unit = trimBlanks(unit);
        if (unit == "*") {
            table.current = static_cast<int>(table.mhz.size());
        } else if (!unit.empty()) {
            return std::nullopt;
        }
        table.mhz.push_back(static_cast<float>(mhz));
    }
    if (table.mhz.empty()) {
        return std::nullopt;
    }
    return table;
}

std::optional<ClockTable> readClockTable(const fs::path& path)
{
    const auto text = readBoundedFile(path, kTableBytes);
    return text ? parseClockTable(*text) : std::nullopt;
}

// Runtime power management puts an idle card to sleep; reading its sensors
// would wake it.
bool asleep(const fs::path& device)
{
    // A missing runtime_status file counts as awake, so cards without runtime power management are
    // read normally.
    const auto status = readAttribute(device / "power" / "runtime_status");
    return status && (*status == "suspended" || *status == "suspending");
}

fs::path hwmonDir(const fs::path& device)
{
    std::vector<fs::path> dirs;
    std::error_code error;
    fs::directory_iterator it(device / "hwmon", error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (it->path().filename().string().starts_with("hwmon")) {
            dirs.push_back(it->path());
        }
    }
    // Directory order is unspecified, so the names are sorted to pick the same hwmon folder every
    // time. An empty path means none was found, and callers test for that. An iteration error
    // stops the scan but keeps what was found.
    std::sort(dirs.begin(), dirs.end());
    return dirs.empty() ? fs::path() : dirs.front();
}

// The input of the hwmon channel whose label is label ("<kind><n>_label").
std::optional<unsigned> labelledInput(const fs::path& hwmon, const char* kind, std::string_view label, unsigned limit)
{
    for (int n = 1; n <= kHwmonChannels; ++n) {
        const std::string channel = kind + std::to_string(n);
        // A missing label reads as nullopt and never equals the label. The first match decides: if
        // its _input is unreadable, the result is nullopt without trying later channels.
        if (readAttribute(hwmon / (channel + "_label")) == std::string(label)) {
            return readNumberAttribute(hwmon / (channel + "_input"), limit);
        }
    }
    return std::nullopt;
}

std::vector<AdlAdapter::Level> adapterLevels(const std::vector<PerfLevel>& levels)
{
    std::vector<AdlAdapter::Level> out;
    for (const PerfLevel& level : levels) {
        // The third member is 0 because amdgpu gives no per-level voltage.
        out.push_back(
            {static_cast<int32_t>(level.coreMhz) * kUnitsPer10KhzPerMhz, static_cast<int32_t>(level.memoryMhz) * kUnitsPer10KhzPerMhz, 0});
    }
    return out;
}

// The card's levels: shader clock levels paired with memory clock levels.
std::optional<std::vector<PerfLevel>> readLevels(const fs::path& device)
{
    if (asleep(device)) {
        return std::nullopt;
    }
    const auto shader = readClockTable(device / "pp_dpm_sclk");
    if (!shader) {
        return std::nullopt;
    }
    const auto memory = readClockTable(device / "pp_dpm_mclk");
    // The longer table sets the level count, and the shorter one repeats its last entry. Example:
    // sclk {300, 800, 1200} with mclk {400, 1000} gives three levels, level 2 pairing 1200 with
    // 1000. Without a memory table, memoryMhz keeps its default. Without a shader table there are
    // no levels at all.
    const std::size_t count = std::max(shader->mhz.size(), memory ? memory->mhz.size() : 0);
    std::vector<PerfLevel> levels(count);
    for (std::size_t i = 0; i < count; ++i) {
        levels[i].id = static_cast<int32_t>(i);
        levels[i].coreMhz = shader->mhz[std::min(i, shader->mhz.size() - 1)];
        if (memory) {
            levels[i].memoryMhz = memory->mhz[std::min(i, memory->mhz.size() - 1)];
        }
    }
    return levels;
}

// card<N> with N a number; connectors (card0-DP-1) and render nodes are not cards.
std::optional<int> cardNumber(const std::string& name)
{
    // "card" alone is refused. "card0-DP-1" fails because from_chars stops at '-' before the end;
    // "renderD128" fails the prefix test.
    if (!name.starts_with("card") || name.size() == 4) {
        return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + 4, name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace

AmdgpuBackend::AmdgpuBackend(SystemRoots roots)
    : roots_(std::move(roots))
{ }

void AmdgpuBackend::detect(GpuList& gpus)
{
    // Each detection starts from scratch, so calling it again does not duplicate cards or
    // adapters.
    cards_.clear();
    adapters_.clear();
    amdDiagLog().log("AMD_Display_Library_Init");
    std::vector<std::pair<Card, std::string>> found; // with their PCI addresses
    std::error_code error;
    fs::directory_iterator it(roots_.sysfsRoot / "class" / "drm", error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const auto number = cardNumber(it->path().filename().string());
        const fs::path device = it->path() / "device";
        if (!number || pciKernelDriver(device) != "amdgpu") {
            continue;
        }
        std::error_code linkError;
        // The device link resolves to the PCI function's folder, whose name is the PCI address.
        // Several drm entries can lead to the same function, so a card already found at that
        // address is skipped.
        const fs::path function = fs::canonical(device, linkError);
        const std::string address = linkError ? std::string() : function.filename().string();
        const bool listed = std::any_of(found.begin(), found.end(), [&](const auto& card) { return card.second == address; });
        if (pciBusNumber(address) >= 0 && !listed) {
            found.push_back({Card {*number, function}, address});
        }
    }
    // Sorting by N keeps the order stable across runs. cards_ and adapters_ are then filled in the
    // same order, so adapter index a always pairs with cards_[a].
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.number < b.first.number; });

    for (const auto& [card, address] : found) {
        // The card must be in cards_ before the reads below: each one finds it through cardOf,
        // which searches cards_ by adlAdapterIndex.
        cards_.push_back(card);
        const PciDisplayAdapter pci = readPciFunction(card.device);
        auto entry = std::make_unique<GpuEntry>();
        GpuEntry& gpu = *entry;
        gpu.source = kGpuSourceAmd;
        gpu.adlAdapterIndex = card.number;
        gpu.pciAddress = address;
        gpu.busId = pciBusNumber(address);
        gpu.pciVendor = pci.vendor.value_or(0);
        gpu.pciDevice = pci.device.value_or(0);
        gpu.pciSubVendor = pci.subsystemVendor;
        gpu.pciSubDevice = pci.subsystemDevice;
        const char* tableName
            = gpuTableName(static_cast<int>(gpu.pciVendor), static_cast<int>(gpu.pciDevice), static_cast<int>(gpu.pciSubDevice));
        // The GPU table is tried first and the PCI id database only when it has no entry. An empty
        // result leaves the name unset.
        const std::string listedName = tableName != nullptr ? tableName : pciDeviceName(roots_.pciIdsPath, gpu.pciVendor, gpu.pciDevice);
        if (!listedName.empty()) {
            gpu.name = listedName.substr(0, kMaxName);
        }
        readTemperatures(gpu);
        readFan(gpu);
        readPerfLevels(gpu);
        // cards_.size() already counts this card, so GPUs are logged numbered from 1.
        amdDiagLog().log("ATI/AMD - GPU %d - Bus ID:%d - Adapter index:%d - name=%s - Perf levels:%d", static_cast<int>(cards_.size()),
            gpu.busId, gpu.adlAdapterIndex, gpu.name.c_str(), static_cast<int>(gpu.perfLevels.size()));
        AdlAdapter adapter;
        adapter.adapterIndex = card.number;
        adapter.levels = adapterLevels(gpu.perfLevels);
        adapters_.push_back(std::move(adapter));
        gpus.push_back(std::move(entry));
    }
    amdDiagLog().log("ATI/AMD - Found %d ATI card(s)", static_cast<int>(cards_.size()));
}

const AmdgpuBackend::Card* AmdgpuBackend::cardOf(const GpuEntry& gpu) const
{
    // Every read goes through here, so entries from other backends, unknown card numbers and
    // suspended cards all read as unavailable. The pointer stays valid until the next detect
    // clears cards_.
    if (gpu.source != kGpuSourceAmd) {
        return nullptr;
    }
    const auto it = std::find_if(cards_.begin(), cards_.end(), [&gpu](const Card& card) { return card.number == gpu.adlAdapterIndex; });
    return it != cards_.end() && !asleep(it->device) ? &*it : nullptr;
}

bool AmdgpuBackend::readTemperatures(GpuEntry& gpu)
{
    const Card* card = cardOf(gpu);
    const fs::path hwmon = card != nullptr ? hwmonDir(card->device) : fs::path();
    if (hwmon.empty()) {
        return false;
    }
    auto edge = labelledInput(hwmon, "temp", "edge", kMaxMilliCelsius);
    // temp1_input is used without a label only when temp1 has no label at all, i.e. a single
    // unlabelled sensor. Example: 45000 becomes 45.0 °C.
    if (!edge && !readAttribute(hwmon / "temp1_label")) {
        edge = readNumberAttribute(hwmon / "temp1_input", kMaxMilliCelsius);
    }
    // The memory temperature is stored even when the edge reading fails. The return value reflects
    // only the edge reading.
    if (const auto memory = labelledInput(hwmon, "temp", "mem", kMaxMilliCelsius)) {
        gpu.memoryTemp = static_cast<float>(*memory) / 1000.0f;
    }
    if (!edge) {
        return false;
    }
    gpu.gpuTemp = static_cast<float>(*edge) / 1000.0f;
    return true;
}

bool AmdgpuBackend::readPerfLevels(GpuEntry& gpu)
{
    const Card* card = cardOf(gpu);
    auto levels = card != nullptr ? readLevels(card->device) : std::nullopt;
    if (!levels) {
        return false;
    }
    gpu.perfLevels = std::move(*levels);
    return true;
}

bool AmdgpuBackend::readCurrentClocks(GpuEntry& gpu, int32_t& level, float& core, float& memory, float& shader, float& voltage)
{
    const Card* card = cardOf(gpu);
    if (card == nullptr) {
        return false;
    }
    const fs::path hwmon = hwmonDir(card->device);
    const auto shaderTable = readClockTable(card->device / "pp_dpm_sclk");
    const auto memoryTable = readClockTable(card->device / "pp_dpm_mclk");
    auto measured = [&](std::string_view label) -> std::optional<float> {
        // hwmon reports frequencies in Hz: 1800000000 becomes 1800 MHz.
        const auto hz = hwmon.empty() ? std::nullopt : labelledInput(hwmon, "freq", label, UINT_MAX);
        return hz ? std::optional<float>(static_cast<float>(*hz) / kHzPerMhz) : std::nullopt;
    };
    auto starred = [](const std::optional<ClockTable>& table) -> std::optional<float> {
        return table && table->current >= 0 ? std::optional<float>(table->mhz[static_cast<std::size_t>(table->current)]) : std::nullopt;
    };
    // The measured clock is preferred, with the starred table level as fallback. If neither gives
    // a core clock, the call fails and leaves all outputs untouched.
    const auto coreMhz = measured("sclk") ? measured("sclk") : starred(shaderTable);
    if (!coreMhz) {
        return false;
    }
    const auto memoryMhz = measured("mclk") ? measured("mclk") : starred(memoryTable);
    // in0_input is in millivolts: 900 becomes 0.9. Missing or unreadable reads as 0.
    const auto millivolts = hwmon.empty() ? std::nullopt : readNumberAttribute(hwmon / "in0_input", UINT_MAX);
    level = shaderTable ? shaderTable->current : -1;
    core = *coreMhz;
    memory = memoryMhz.value_or(0.0f);
    shader = 0.0f;
    voltage = millivolts ? static_cast<float>(*millivolts) / 1000.0f : 0.0f;
    return true;
}

bool AmdgpuBackend::readFan(GpuEntry& gpu)
{
    const Card* card = cardOf(gpu);
    const fs::path hwmon = card != nullptr ? hwmonDir(card->device) : fs::path();
    if (hwmon.empty()) {
        return false;
    }
    // Both values are cleared first, so a fan read only in part leaves no stale value behind.
    gpu.fanPercent = 0.0f;
    gpu.fanRpm = 0.0f;
    const auto pwm = readNumberAttribute(hwmon / "pwm1", UINT_MAX);
    // The maximum is taken as 255 when pwm1_max is missing. Example: pwm1 128 of 255 gives about
    // 50.2 %. A value above the maximum or a maximum of 0 leaves the percentage unread.
    const unsigned pwmMax = readNumberAttribute(hwmon / "pwm1_max", UINT_MAX).value_or(255);
    const bool percentRead = pwm && pwmMax > 0 && *pwm <= pwmMax;
    if (percentRead) {
        gpu.fanPercent = static_cast<float>(*pwm) * 100.0f / static_cast<float>(pwmMax);
    }
    const auto rpm = readNumberAttribute(hwmon / "fan1_input", UINT_MAX);
    if (rpm) {
        gpu.fanRpm = static_cast<float>(*rpm);
    }
    return percentRead || rpm.has_value();
}

bool AmdgpuBackend::readUsage(GpuEntry& gpu)
{
    const Card* card = cardOf(gpu);
    // Values above 100 are treated as unreadable, as is a suspended card.
    const auto busy = card != nullptr ? readNumberAttribute(card->device / "gpu_busy_percent", kMaxPercent) : std::nullopt;
    if (!busy) {
        return false;
    }
    gpu.gpuUsage = static_cast<float>(*busy);
    return true;
}

// a is the position in detection order, not the card's N.
const AdlAdapter* AmdgpuBackend::adapter(uint32_t a) const { return a < adapters_.size() ? &adapters_[a] : nullptr; }

bool AmdgpuBackend::refreshAdapterLevels(uint32_t a)
{
    if (a >= adapters_.size()) {
        return false;
    }
    // This relies on cards_ and adapters_ being filled in step by detect. On failure, such as a
    // suspended card, the stored levels are kept.
    const auto levels = readLevels(cards_[a].device);
    if (!levels) {
        return false;
    }
    adapters_[a].levels = adapterLevels(*levels);
    return true;
}

} // namespace Kestrixnm
