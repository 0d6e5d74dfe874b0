// StartupOptions, the process-wide settings record, and RunConfig, the
// configuration of the current demo run derived from it.
//
// Fields keep the options file's key names. The few fields that the demo
// window's keys flip while the render thread reads them are atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

using flag8 = std::uint8_t;
using flag32 = std::int32_t;

struct StartupOptions {
    flag32 display_gui;
    flag32 display_menu_bar;
    flag32 display_score;
    flag32 display_version;
    int width;
    int height;
    int msaa;
    flag32 fullscreen;
    int run_mode; // 1 benchmark, 2 stability test
    int contest_mode;
    int max_time; // milliseconds
    int max_frames;
    flag8 time_based_benchmark;
    int logicalProcessorCount;
    flag32 xtreme_burning;
    flag8 log_temperature;
    flag8 log_score;
    flag8 add_post_fx;
    flag8 use_gpuz;
    std::atomic<flag8> display_information;
    int top_left_osi_y_offset;
    int maxParticlesPerFluid;
    int particles_rate;
    int particles_rate_xtreme;
    int particleCount;
    int num_total_particles;
    flag8 use_particle_count;
    float particles_lifetime; // seconds
    flag8 useSph;
    std::atomic<flag8> sceneRendering;
    int render_slowdown_delay; // milliseconds
    flag8 physx_cpu;
    flag8 multithreaded_physx;
    flag8 multicore_cpu_physx;
    flag8 threads_sync;
    flag8 unlock_cpu_cores_number;
    flag8 physx_mutex;
    flag8 threadPerScene;
    flag8 oneEmitterPerFluid;
    int num_fluid_emitters;
    float physx_fluid_velocity;
    float physx_fluid_emitter_size;
    std::atomic<int> particle_type; // 2 SMILEY, 1 LAVA, 0 POINT
    flag8 thread_affinity;
    float light_pos_x;
    float light_pos_y;
    float light_pos_z;
    float gpu_temp_spike_filter_threshold; // degrees Celsius
    flag8 enable_gpu_temp_spike_filter;
    std::atomic<flag8> gpuMonitoringShown;
    int physx_gpu_heap_size; // megabytes
    flag8 increase_graphx_workload;
    flag8 presetRun;
    flag8 display_latest_news;
    flag8 n2o_physx_gpu_mem;
    std::string submit_score_user_email; // at most kEmailCapacity characters
};

inline constexpr std::size_t kEmailCapacity = 127;

struct RunConfig {
    int width = 1280;
    int height = 1024;
    flag32 fullscreen = 1;
    int runMode = 1; // 1 benchmark, 2 stability test, anything else: no benchmark
    flag32 timeBased = 1;
    unsigned durationMs = 60000;
    unsigned maxFrames = 10000;
    int msaaSamples = 0;
    int contestMode = 0;
    flag32 reportFullscreen = 0;
};

// The process-wide instances.
StartupOptions& startupOptions();
RunConfig& runConfig();

void setDefaultOptions(StartupOptions& options, int logicalProcessors);
void deriveRunConfig(const StartupOptions& options, RunConfig& config);
