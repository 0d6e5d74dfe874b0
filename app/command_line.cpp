// The switch table. A switch is found as the first exact occurrence of its
// text anywhere in the command line; a value switch then reads, at that
// position, its text again, "=" and a number, and stores the number only when
// it parses.
#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Returns the number after "<name>=" at position, as "%d" would read it.
std::optional<int> intAfter(const char* position, const char* name)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(position, name, length) != 0 || position[length] != '=')
        return std::nullopt;
    const char* digits = position + length + 1;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits, &end, 10);
    if (end == digits || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// As intAfter, for "%f"; values that are not finite do not parse.
std::optional<float> floatAfter(const char* position, const char* name)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(position, name, length) != 0 || position[length] != '=')
        return std::nullopt;
    const char* digits = position + length + 1;
    char* end = nullptr;
    const float value = std::strtof(digits, &end);
    if (end == digits || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

void parseCommandLine(StartupOptions& o, const char* commandLine)
{
    if (!commandLine)
        return;
    auto find = [commandLine](const char* text) { return std::strstr(commandLine, text); };
    // Value switches: searched without "=", read with it.
    auto readInt = [&find](const char* name) -> std::optional<int> {
        const char* at = find(name);
        return at ? intAfter(at, name) : std::nullopt;
    };

    if (find("/version"))
        o.display_version = 1;
    if (find("/nogui"))
        o.display_gui = 0;
    if (find("/nomenubar"))
        o.display_menu_bar = 0;
    if (find("/noscore"))
        o.display_score = 0;
    if (find("/fullscreen"))
        o.fullscreen = 1;
    if (find("/nofullscreen"))
        o.fullscreen = 0;
    if (auto v = readInt("/width"))
        o.width = *v;
    if (auto v = readInt("/height"))
        o.height = *v;
    if (auto v = readInt("/msaa"))
        o.msaa = *v;
    if (auto v = readInt("/run_mode"))
        o.run_mode = *v;
    if (auto v = readInt("/contest_mode"))
        o.contest_mode = *v;
    if (auto v = readInt("/max_time"))
        o.max_time = *v;
    if (auto v = readInt("/max_frames"))
        o.max_frames = *v;
    if (find("/xtreme_burning"))
        o.xtreme_burning = 1;
    if (find("/log_temperature"))
        o.log_temperature = 1;
    if (find("/log_score"))
        o.log_score = 1;
    if (find("/add_post_processing"))
        o.add_post_fx = 1;
    if (find("/no_sph"))
        o.useSph = 0;
    if (find("/physx_cpu"))
        o.physx_cpu = 1;
    if (find("/single_threaded_physx"))
        o.multithreaded_physx = 0;
    if (find("/use_physx_scene_mutex"))
        o.physx_mutex = 1;
    if (auto v = readInt("/num_fluid_emitters"))
        o.num_fluid_emitters = *v == 0 ? 1 : *v;
    if (auto v = readInt("/physx_fluid_emitter_size"))
        o.physx_fluid_emitter_size = static_cast<float>(*v);
    if (find("/disable_scene_rendering"))
        o.sceneRendering = 0;
    if (auto v = readInt("/render_slowdown_delay"))
        o.render_slowdown_delay = *v;
    if (find("/physx_gpu_several_emitters_per_fluid"))
        o.oneEmitterPerFluid = 0;
    if (const char* at = find("/osi"))
        o.display_information = intAfter(at, "/osi").value_or(0) != 0;
    if (auto v = readInt("/top_left_osi_y_offset"))
        o.top_left_osi_y_offset = *v;
    if (const char* at = find("/gpu_temp_spike_filter_threshold")) {
        if (auto v = floatAfter(at, "/gpu_temp_spike_filter_threshold"))
            o.gpu_temp_spike_filter_threshold = *v;
    }
    if (find("/disable_gpu_temp_spike_filter"))
        o.enable_gpu_temp_spike_filter = 0;
    if (auto v = readInt("/physx_gpu_heap_size"))
        o.physx_gpu_heap_size = *v;
}

const char* commandLineHelp()
{
    return "Usage: cascadium [switches]\n"
           "Switches are found anywhere in the command line, exactly as written:\n"
           "  /version                          show the version box and exit\n"
           "  /nogui                            start the demo at once, without the start-up dialog\n"
           "  /nomenubar                        no menu bar on the windowed demo window\n"
           "  /noscore                          do not show the results dialog after a benchmark\n"
           "  /fullscreen, /nofullscreen        full-screen or windowed demo (the latter wins)\n"
           "  /width=N, /height=N               demo window or display-mode size in pixels\n"
           "  /msaa=N                           anti-aliasing samples\n"
           "  /run_mode=N                       1 benchmark, 2 stability test\n"
           "  /contest_mode=N                   1 ends a run whose display mode changes\n"
           "  /max_time=N                       benchmark length in milliseconds (0: 60000)\n"
           "  /max_frames=N                     kept in the options file; runs end by time\n"
           "  /xtreme_burning                   higher emitter rate\n"
           "  /log_temperature                  check the temperature-log box of the dialog\n"
           "  /log_score                        append the benchmark's score to Cascadium-Scores.txt\n"
           "  /add_post_processing              draw the scene through the bloom post-process\n"
           "  /no_sph                           fluids without particle interaction\n"
           "  /physx_cpu                        simulate on the CPU\n"
           "  /single_threaded_physx            step the scenes on the render thread\n"
           "  /use_physx_scene_mutex            stored in the options file only\n"
           "  /num_fluid_emitters=N             emitters (0 counts as 1)\n"
           "  /physx_fluid_emitter_size=N       emitter size in metres\n"
           "  /disable_scene_rendering          draw no scene (key C toggles)\n"
           "  /render_slowdown_delay=N          sleep N milliseconds after each frame\n"
           "  /physx_gpu_several_emitters_per_fluid  several emitters per fluid\n"
           "  /osi=N                            0 hides the on-screen information (plain /osi too)\n"
           "  /top_left_osi_y_offset=N          moves the top-left overlay down by N pixels\n"
           "  /gpu_temp_spike_filter_threshold=X  largest believable temperature jump in degrees C\n"
           "  /disable_gpu_temp_spike_filter    take every temperature reading as it is\n"
           "  /physx_gpu_heap_size=N            GPU heap size in megabytes\n"
           "  --help                            this text\n"
           "  --version                         print the version and exit\n";
}
