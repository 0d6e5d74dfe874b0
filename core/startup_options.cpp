// Defaults of the settings record and the derivation of the run configuration.
#include "core/startup_options.h"

StartupOptions& startupOptions()
{
    static StartupOptions options;
    return options;
}

RunConfig& runConfig()
{
    static RunConfig config;
    return config;
}

void setDefaultOptions(StartupOptions& o, int logicalProcessors)
{
    o.display_gui = 1;
    o.display_menu_bar = 1;
    o.display_score = 1;
    o.display_version = 0;
    o.width = 800;
    o.height = 600;
    o.msaa = 0;
    o.fullscreen = 0;
    o.run_mode = 2;
    o.contest_mode = 0;
    o.max_time = 60000;
    o.max_frames = 0;
    o.time_based_benchmark = 1;
    o.logicalProcessorCount = logicalProcessors;
    o.xtreme_burning = 0;
    o.log_temperature = 0;
    o.log_score = 0;
    o.add_post_fx = 0;
    o.use_gpuz = 1;
    o.display_information = 1;
    o.top_left_osi_y_offset = 0;
    o.maxParticlesPerFluid = 65000;
    o.particles_rate = 500;
    o.particles_rate_xtreme = 2000;
    o.particleCount = 120000;
    o.num_total_particles = 120000;
    o.use_particle_count = 1;
    o.particles_lifetime = 15.0f;
    o.useSph = 1;
    o.sceneRendering = 1;
    o.render_slowdown_delay = 0;
    o.physx_cpu = 1;
    o.multithreaded_physx = 1;
    o.multicore_cpu_physx = 1;
    o.threads_sync = 1;
    o.unlock_cpu_cores_number = 0;
    o.physx_mutex = 0;
    o.threadPerScene = 0;
    o.oneEmitterPerFluid = 1;
    o.num_fluid_emitters = 4;
    o.physx_fluid_velocity = 100.0f;
    o.physx_fluid_emitter_size = 0.2f;
    o.particle_type = 2;
    o.thread_affinity = 0;
    o.light_pos_x = 15.0f;
    o.light_pos_y = 30.0f;
    o.light_pos_z = 0.0f;
    o.gpu_temp_spike_filter_threshold = 20.0f;
    o.enable_gpu_temp_spike_filter = 1;
    o.gpuMonitoringShown = 1;
    o.physx_gpu_heap_size = 256;
    o.increase_graphx_workload = 0;
    o.presetRun = 0;
    o.display_latest_news = 0;
    o.n2o_physx_gpu_mem = 0;
    o.submit_score_user_email.clear();
}

void deriveRunConfig(const StartupOptions& o, RunConfig& c)
{
    c.fullscreen = o.fullscreen != 0;
    c.reportFullscreen = o.fullscreen != 0;
    c.width = o.width;
    c.height = o.height;
    c.runMode = o.run_mode;
    c.contestMode = o.contest_mode;
    c.msaaSamples = o.msaa;
    c.durationMs = static_cast<unsigned>(o.max_time);
    c.maxFrames = static_cast<unsigned>(o.max_frames);
    c.timeBased = 1;
    if (c.durationMs == 0)
        c.durationMs = 60000;
}
