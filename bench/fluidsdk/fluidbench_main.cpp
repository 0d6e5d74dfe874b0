// cascadium-fluidbench: runs the fluid SDK's workloads headless and prints one line per run.
//   cascadium-fluidbench [--workload demo|pool|all] [--mode workers|thread-per-scene|single|validation|all]
//                        [--workers N[,N...]] [--steps N] [--warmup N]
// The validation mode runs the SDK's portable build, whose hash is the same on every x86-64
// processor; the other modes run the fastest build this processor has. Every fast line of a
// workload must show the same hash (the fluid's bits depend on neither mode nor workers).
#include <malloc.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "physics/fluid_workloads.h"

namespace {

// Printed to standard error whenever parse rejects the command line; main then exits with status
// 2.
constexpr const char* kUsage = "usage: cascadium-fluidbench [--workload demo|pool|all] "
                               "[--mode workers|thread-per-scene|single|validation|all] [--workers N[,N...]] "
                               "[--steps N] [--warmup N]\n";

// One benchmark run's configuration: validation runs ask the SDK for portable results, and in
// Options and parse they always step in Workers mode.
struct BenchMode {
    physics::SteppingMode stepping;
    bool validation; // the portable build
};

struct Options {
    // With no --workload option both workloads run, demo first.
    std::vector<std::string> workloads {"demo", "pool"};
    // The three fast modes come before validation, so by the time the validation run starts, main
    // already has a fast hash to hand it.
    std::vector<BenchMode> modes {{physics::SteppingMode::Workers, false}, {physics::SteppingMode::ThreadPerScene, false},
        {physics::SteppingMode::SingleThreaded, false}, {physics::SteppingMode::Workers, true}};
    // The default single entry also keeps this list from ever being empty, which main relies on
    // when it takes the largest count.
    std::vector<unsigned> workers {0}; // 0: one per hardware thread
    unsigned steps = 0; // 0: the workload's own count
    std::optional<unsigned> warmup; // none: the workload's own warm-up
};

// Accepts only a whole decimal count from 0 to 1000000 and leaves out untouched on failure; an
// empty string, trailing characters such as "12x", or a leading '-' are rejected.
bool parseCount(const char* text, unsigned& out)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (!text[0] || *end || text[0] == '-' || v > 1000000)
        return false;
    out = static_cast<unsigned>(v);
    return true;
}

// Splits a comma list such as "2,4,8" into {2, 4, 8}; each item must be 1 to 256, and an empty
// item as in "4,,8" fails because parseCount rejects empty text.
bool parseWorkers(const char* text, std::vector<unsigned>& out)
{
    out.clear();
    const std::string list = text;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        unsigned n = 0;
        // For the last item comma is npos, and npos - start still reaches to the end of the
        // string.
        if (!parseCount(list.substr(start, comma - start).c_str(), n) || n == 0 || n > 256)
            return false;
        out.push_back(n);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// Every option takes exactly one value, and a later option of the same name replaces the earlier
// one's choice; any unknown option or bad value makes the whole parse fail.
bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // An option given as the last argument, with no value after it, fails the parse.
        if (!value)
            return false;
        ++i;
        if (arg == "--workload") {
            // "all" leaves the current list as it stands, so with no earlier --workload it keeps
            // both defaults.
            if (std::strcmp(value, "all") == 0)
                continue;
            if (std::strcmp(value, "demo") != 0 && std::strcmp(value, "pool") != 0)
                return false;
            o.workloads = {value};
        } else if (arg == "--mode") {
            if (std::strcmp(value, "all") == 0)
                continue;
            // Validation has no stepping-mode name of its own, so it is matched before the name
            // loop and runs the Workers stepping with the portable build.
            if (std::strcmp(value, "validation") == 0) {
                o.modes = {{physics::SteppingMode::Workers, true}};
                continue;
            }
            bool known = false;
            for (physics::SteppingMode m :
                {physics::SteppingMode::Workers, physics::SteppingMode::ThreadPerScene, physics::SteppingMode::SingleThreaded})
                if (std::strcmp(value, physics::steppingModeName(m)) == 0)
                    o.modes = {{m, false}}, known = true;
            if (!known)
                return false;
        } else if (arg == "--workers") {
            if (!parseWorkers(value, o.workers))
                return false;
        } else if (arg == "--steps") {
            if (!parseCount(value, o.steps) || o.steps == 0)
                return false;
        } else if (arg == "--warmup") {
            unsigned w = 0;
            if (!parseCount(value, w))
                return false;
            o.warmup = w;
        } else {
            return false;
        }
    }
    return true;
}

// Bytes the C heap has handed out: uordblks counts allocations in malloc's arenas and hblkhd those
// served by separate mappings, so large buffers are counted too.
std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct RunResult {
    bool ok = false;
    std::uint64_t hash = 0;
};

// Creates a fresh SDK for each run, so one run's memory and threads do not carry into the next;
// fastHash is only printed beside a validation hash and takes no part in the check.
RunResult run(const std::string& name, BenchMode mode, unsigned workers, const Options& options, std::optional<std::uint64_t> fastHash)
{
    const bool demo = name == "demo";
    // Without --steps, demo times 300 steps and pool 100.
    const unsigned steps = options.steps ? options.steps : demo ? 300 : 100;
    const char* modeName = mode.validation ? "validation" : physics::steppingModeName(mode.stepping);

    const std::size_t heapBefore = heapInUse();
    NxPhysicsSDKDesc desc;
    desc.workerThreadCount = workers;
    desc.portableResults = mode.validation;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(0x02080400, nullptr, nullptr, desc, nullptr, "cascadium-fluidbench");
    if (!sdk) {
        std::fprintf(stderr, "cascadium-fluidbench: the fluid SDK did not start\n");
        return {};
    }
    RunResult result;
    {
        auto workload = demo ? physics::Workload::demo(*sdk, mode.stepping, 4) : physics::Workload::pool(*sdk, mode.stepping, 4, 66, 7);
        // A workload that failed to build skips warm-up; --warmup 0 steps nothing before the timed
        // run.
        const bool warm = workload->valid() && (options.warmup ? workload->step(*options.warmup) : workload->warmUp());
        if (warm) {
            const auto started = std::chrono::steady_clock::now();
            result.ok = workload->step(steps);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const std::size_t heapAfter = heapInUse();
            const std::size_t buffers = workload->bufferBytes();
            // The SDK's own growth: for example, 10 MB before, 30 MB after and 5 MB of buffers
            // give 15 MB; the difference is clamped to 0 when the heap grew less than the buffers.
            const double sdkMegabytes
                = static_cast<double>(heapAfter > heapBefore + buffers ? heapAfter - heapBefore - buffers : 0) / 1048576.0;
            const std::size_t particles = workload->particles();
            result.hash = workload->stateHash();
            // A workers value of 0 is shown as the hardware thread count; ns_per_particle_step for
            // 1 s, 100 steps and 10000 particles is 1e9 / 1e6 = 1000.
            std::printf("workload=%s mode=%s workers=%u warmup_steps=%u steps=%u particles=%zu neighbours=%.1f "
                        "density=%.0f sps=%.1f ns_per_particle_step=%.1f mem_mb=%.1f ",
                name.c_str(), modeName, workers ? workers : std::thread::hardware_concurrency(), workload->stepsTaken() - steps, steps,
                particles, workload->averageNeighbours(), workload->averageDensity(), steps / seconds,
                particles ? seconds * 1e9 / (static_cast<double>(steps) * particles) : 0.0, sdkMegabytes);
            if (!mode.validation)
                std::printf("hash=%016" PRIx64 "\n", result.hash);
            else if (fastHash)
                std::printf("validation_hash=%016" PRIx64 " fast_hash=%016" PRIx64 "\n", result.hash, *fastHash);
            else
                std::printf("validation_hash=%016" PRIx64 "\n", result.hash);
            std::fflush(stdout);
        }
        // Reached both when building or warm-up failed and when the timed steps failed.
        if (!result.ok)
            std::fprintf(
                stderr, "cascadium-fluidbench: %s/%s with %u workers failed to build, fill or step\n", name.c_str(), modeName, workers);
    }
    sdk->release();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The SDK's pool may have more workers than the machine has cores.
    const unsigned mostWorkers = *std::max_element(options.workers.begin(), options.workers.end());
    // Keeps TBB's limit for the whole program at the larger of the biggest requested pool and the
    // hardware threads; for example, --workers 64 on a 16-thread machine allows 64.
    const tbb::global_control parallelism(
        tbb::global_control::max_allowed_parallelism, std::max<std::size_t>(mostWorkers, std::thread::hardware_concurrency()));
    bool ok = true;
    for (const std::string& workload : options.workloads) {
        std::optional<std::uint64_t> fastHash, validationHash;
        bool sameHashes = true;
        for (const BenchMode mode : options.modes)
            for (const unsigned workers : options.workers) {
                // fastHash here is the hash of the most recent successful fast run of this
                // workload.
                const RunResult r = run(workload, mode, workers, options, fastHash);
                ok = ok && r.ok;
                if (!r.ok)
                    continue;
                // Fast and validation runs are compared in separate slots, because the portable
                // build's hash need not match the fast build's; failed runs are left out of the
                // comparison.
                std::optional<std::uint64_t>& seen = mode.validation ? validationHash : fastHash;
                sameHashes = sameHashes && (!seen || *seen == r.hash);
                seen = r.hash;
            }
        if (!sameHashes) {
            std::fprintf(stderr, "cascadium-fluidbench: %s: the hashes differ between modes or worker counts\n", workload.c_str());
            ok = false;
        }
    }
    // Exit status 1 when any run failed or any workload's hashes differed.
    return ok ? 0 : 1;
}
