// StartupOptions, the process-wide settings record, and RunConfig, the
// configuration of the current demo run derived from it. The member
// initialisers are the settings' defaults; core/settings_table.h describes
// how each setting is stored in the options file and set on the command line.
//
// Fields keep the options file's key names. The few fields that the demo
// window's keys flip while the render thread reads them are atomics.
#pragma once

#include "core/score_server.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace core {

using flag8 = std::uint8_t;
using flag32 = std::int32_t;

// Any other number given on the command line is kept and counts as no
// benchmark.
enum class RunMode : int { Benchmark = 1, StabilityTest = 2 };

enum class ParticleType : int { Point = 0, Lava = 1, Smiley = 2 };

struct StartupOptions {
    flag32 display_gui = 1;
    flag32 display_menu_bar = 1;
    flag32 display_score = 1;
    flag32 display_version = 0;
    int width = 800;
    int height = 600;
    int msaa = 0;
    flag32 fullscreen = 0;
    RunMode run_mode = RunMode::StabilityTest;
    int contest_mode = 0;
    int max_time = 60000; // milliseconds
    int max_frames = 0;
    flag8 time_based_benchmark = 1;
    int logicalProcessorCount = 1; // set from the system by setDefaultOptions
    flag32 xtreme_burning = 0;
    flag8 log_temperature = 0;
    flag8 log_score = 0;
    flag8 add_post_fx = 0;
    flag8 use_gpuz = 1;
    std::atomic<flag8> display_information = 1;
    int top_left_osi_y_offset = 0;
    int maxParticlesPerFluid = 65000;
    int particles_rate = 500;
    int particles_rate_xtreme = 2000;
    int particleCount = 120000;
    int num_total_particles = 120000;
    flag8 use_particle_count = 1;
    float particles_lifetime = 15.0f; // seconds
    flag8 useSph = 1;
    std::atomic<flag8> sceneRendering = 1;
    int render_slowdown_delay = 0; // milliseconds
    flag8 physx_cpu = 1;
    flag8 multithreaded_physx = 1;
    flag8 multicore_cpu_physx = 1;
    flag8 threads_sync = 1;
    flag8 unlock_cpu_cores_number = 0;
    flag8 physx_mutex = 0;
    flag8 threadPerScene = 0;
    flag8 oneEmitterPerFluid = 1;
    int num_fluid_emitters = 4;
    float physx_fluid_velocity = 100.0f;
    float physx_fluid_emitter_size = 0.2f;
    std::atomic<ParticleType> particle_type = ParticleType::Smiley;
    flag8 thread_affinity = 0;
    float light_pos_x = 15.0f;
    float light_pos_y = 30.0f;
    float light_pos_z = 0.0f;
    float gpu_temp_spike_filter_threshold = 20.0f; // degrees Celsius
    flag8 enable_gpu_temp_spike_filter = 1;
    std::atomic<flag8> gpuMonitoringShown = 1;
    int physx_gpu_heap_size = 256; // megabytes
    flag8 increase_graphx_workload = 0;
    flag8 presetRun = 0;
    flag8 display_latest_news = 0;
    flag8 n2o_physx_gpu_mem = 0;
    std::string submit_score_user_email; // at most kEmailCapacity characters
    std::string score_server = kDefaultScoreServer; // at most kServerAddressCapacity characters
    flag8 headless = 0; // off-screen drawing, no display server needed
    std::string results_json; // where the run's JSON results go; empty: nowhere
    flag8 results_json_to_stdout = 0;
};

inline constexpr std::size_t kEmailCapacity = 127;
inline constexpr std::size_t kServerAddressCapacity = 255;

struct RunConfig {
    int width = 1280;
    int height = 1024;
    flag32 fullscreen = 1;
    RunMode runMode = RunMode::Benchmark;
    flag32 timeBased = 1;
    unsigned durationMs = 60000;
    unsigned maxFrames = 10000;
    int msaaSamples = 0;
    int contestMode = 0;
    flag32 reportFullscreen = 0;
    // Headless without scene rendering: nothing can turn drawing on, so the
    // run makes no window, no GL context and no engine objects.
    bool physicsOnly = false;
};

// The process-wide instances.
StartupOptions& startupOptions();
RunConfig& runConfig();

// Every setting back to its default; logicalProcessorCount from the system.
void setDefaultOptions(StartupOptions& options, int logicalProcessors);
void deriveRunConfig(const StartupOptions& options, RunConfig& config);

} // namespace core
