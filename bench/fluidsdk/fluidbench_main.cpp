// cascadium-fluidbench: runs the fluid SDK's workloads headless and prints one line per run.
//   cascadium-fluidbench [--workload demo|pool|all] [--mode workers|thread-per-scene|single|all]
//                        [--steps N] [--warmup N]
#include <malloc.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/fluidsdk/workloads.h"

namespace {

struct Options {
    std::vector<std::string> workloads{"demo", "pool"};
    std::vector<SteppingMode> modes{SteppingMode::Workers, SteppingMode::ThreadPerScene, SteppingMode::SingleThreaded};
    unsigned steps = 0;    // 0: the workload's own count
    int warmup = -1;       // -1: the workload's own count
};

bool parseCount(const char* text, unsigned& out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (!text[0] || *end || v > 1000000) return false;
    out = static_cast<unsigned>(v);
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        if (arg == "--workload") {
            if (std::strcmp(value, "all") == 0) continue;
            if (std::strcmp(value, "demo") != 0 && std::strcmp(value, "pool") != 0) return false;
            o.workloads = {value};
        } else if (arg == "--mode") {
            if (std::strcmp(value, "all") == 0) continue;
            bool known = false;
            for (SteppingMode m : {SteppingMode::Workers, SteppingMode::ThreadPerScene, SteppingMode::SingleThreaded})
                if (std::strcmp(value, steppingModeName(m)) == 0) o.modes = {m}, known = true;
            if (!known) return false;
        } else if (arg == "--steps") {
            if (!parseCount(value, o.steps) || o.steps == 0) return false;
        } else if (arg == "--warmup") {
            unsigned w = 0;
            if (!parseCount(value, w)) return false;
            o.warmup = static_cast<int>(w);
        } else {
            return false;
        }
    }
    return true;
}

std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

bool run(const std::string& name, SteppingMode mode, const Options& options) {
    const bool demo = name == "demo";
    // Demo: 15 s of emission fills each scene to its steady ~30 000 particles. Pool: 50 steps to settle.
    const unsigned warmup = options.warmup >= 0 ? static_cast<unsigned>(options.warmup) : demo ? 800 : 50;
    const unsigned steps = options.steps ? options.steps : demo ? 300 : 100;

    const std::size_t heapBefore = heapInUse();
    NxPhysicsSDKDesc desc;
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(0x02080400, nullptr, nullptr, desc, nullptr, "cascadium-fluidbench");
    if (!sdk) {
        std::fprintf(stderr, "cascadium-fluidbench: the fluid SDK did not start\n");
        return false;
    }
    bool ok = false;
    {
        auto workload = demo ? Workload::demo(*sdk, mode, 4) : Workload::pool(*sdk, mode, 4, 66, 7);
        if (workload->valid() && workload->step(warmup)) {
            const auto started = std::chrono::steady_clock::now();
            ok = workload->step(steps);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const std::size_t heapAfter = heapInUse();
            // The write buffers belong to the caller; they are not the SDK's memory.
            std::size_t buffers = 0;
            for (std::size_t i = 0; i < workload->scenes().size(); ++i) {
                const FluidBuffers& b = workload->buffers(i);
                buffers += (b.positions.size() + b.velocities.size() + b.lifetimes.size() + b.densities.size()) * 4 +
                           b.ids.size() * 4;
            }
            const double sdkMegabytes =
                static_cast<double>(heapAfter > heapBefore + buffers ? heapAfter - heapBefore - buffers : 0) / 1048576.0;
            const std::size_t particles = workload->particles();
            std::printf("workload=%s mode=%s threads=%u particles=%zu neighbours=%.1f density=%.0f sps=%.1f "
                        "ns_per_particle_step=%.1f mem_mb=%.1f hash=%016" PRIx64 "\n",
                        name.c_str(), steppingModeName(mode), workload->threadsUsed(), particles,
                        workload->averageNeighbours(), workload->averageDensity(), steps / seconds,
                        particles ? seconds * 1e9 / (static_cast<double>(steps) * particles) : 0.0, sdkMegabytes,
                        workload->stateHash());
            std::fflush(stdout);
        }
        if (!ok) std::fprintf(stderr, "cascadium-fluidbench: %s/%s failed to build or step\n", name.c_str(), steppingModeName(mode));
    }
    sdk->release();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: cascadium-fluidbench [--workload demo|pool|all] "
                     "[--mode workers|thread-per-scene|single|all] [--steps N] [--warmup N]\n");
        return 2;
    }
    bool ok = true;
    for (const std::string& workload : options.workloads)
        for (SteppingMode mode : options.modes) ok = run(workload, mode, options) && ok;
    return ok ? 0 : 1;
}
