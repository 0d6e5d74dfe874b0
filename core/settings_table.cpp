// The settings table, and the field access its loops share.
#include "core/settings_table.h"

#include <type_traits>

namespace core {

namespace {

using O = StartupOptions;
using E = SwitchEffect;
using F = FileValue;

// Defines the one table of settings rows, plus type-generic accessors that let loops over the
// table read and write any StartupOptions member without naming its type. Each row's SettingField
// is a variant of member pointers. storeNumber and loadNumber visit that variant, convert through
// double with assign and numberOf, and go through store and load for atomics. Text members skip
// the number path: storeText and textField reach them through get_if. Rows with an options-file
// key come first, in file order, followed by the rows kept out of the file.
const std::vector<Setting> kSettings = {
    // In the options file, in its order.
    {"display_gui", &O::display_gui, F::Integer, "%d",
        {{"/nogui", "/nogui", E::Set, 0, "start the demo at once, without the start-up dialog"}}},
    {"display_menu_bar", &O::display_menu_bar, F::Integer, "%d",
        {{"/nomenubar", "/nomenubar", E::Set, 0, "no menu bar on the windowed demo window"}}},
    {"display_score", &O::display_score, F::Integer, "%d",
        {{"/noscore", "/noscore", E::Set, 0, "do not show the results dialog after a benchmark"}}},
    {"display_version", &O::display_version, F::Integer, "%d", {{"/version", "/version", E::Set, 1, "show the version box and exit"}}},
    {"width", &O::width, F::Integer, "%d", {{"/width=", "/width", E::Integer, 0, "demo window or display-mode width in pixels"}}},
    {"height", &O::height, F::Integer, "%d", {{"/height=", "/height", E::Integer, 0, "demo window or display-mode height in pixels"}}},
    {"msaa", &O::msaa, F::Integer, "%d", {{"/msaa=", "/msaa", E::Integer, 0, "anti-aliasing samples"}}},
    {"fullscreen", &O::fullscreen, F::Integer, "%d",
        {{"/fullscreen", "/fullscreen", E::Set, 1, "full-screen demo"},
            {"/nofullscreen", "/nofullscreen", E::Set, 0, "windowed demo (wins over /fullscreen)"}}},
    {"run_mode", &O::run_mode, F::RunModeWord, "%s", {{"/run_mode=", "/run_mode", E::Integer, 0, "1 benchmark, 2 stability test"}}},
    {"time_based_benchmark", &O::time_based_benchmark, F::Flag, "%d"},
    {"max_time", &O::max_time, F::Integer, "%d",
        {{"/max_time=", "/max_time", E::Integer, 0, "benchmark length in milliseconds (0: 60000)"}}},
    {"max_frames", &O::max_frames, F::Integer, "%d",
        {{"/max_frames=", "/max_frames", E::Integer, 0, "kept in the options file; runs end by time"}}},
    {"xtreme_burning", &O::xtreme_burning, F::Integer, "%d", {{"/xtreme_burning", "/xtreme_burning", E::Set, 1, "higher emitter rate"}}},
    {"log_temperature", &O::log_temperature, F::Flag, "%d",
        {{"/log_temperature", "/log_temperature", E::Set, 1, "check the temperature-log box of the dialog"}}},
    {"log_score", &O::log_score, F::Flag, "%d",
        {{"/log_score", "/log_score", E::Set, 1, "append the benchmark's score to Cascadium-Scores.txt"}}},
    {"add_post_fx", &O::add_post_fx, F::Flag, "%d",
        {{"/add_post_processing", "/add_post_processing", E::Set, 1, "draw the scene through the bloom post-process"}}},
    {"increase_graphx_workload", &O::increase_graphx_workload, F::Flag, "%d"},
    {"multicore_cpu_physx", &O::multicore_cpu_physx, F::Flag, "%d"},
    {"multithreaded_physx", &O::multithreaded_physx, F::Flag, "%d",
        {{"/single_threaded_physx", "/single_threaded_physx", E::Set, 0, "step the scenes on the render thread"}}},
    {"thread_affinity", &O::thread_affinity, F::Flag, "%d"},
    {"num_fluid_emitters", &O::num_fluid_emitters, F::Integer, "%d",
        {{"/num_fluid_emitters=", "/num_fluid_emitters", E::IntegerAtLeastOne, 0, "emitters (0 counts as 1)"}}},
    {"physx_mutex", &O::physx_mutex, F::Flag, "%d",
        {{"/use_physx_scene_mutex", "/use_physx_scene_mutex", E::Set, 1, "stored in the options file only"}}},
    {"threads_sync", &O::threads_sync, F::Flag, "%d"},
    {"unlock_cpu_cores_number", &O::unlock_cpu_cores_number, F::Flag, "%d"},
    {"physx_cpu", &O::physx_cpu, F::Flag, "%d", {{"/physx_cpu", "/physx_cpu", E::Set, 1, "simulate on the CPU"}}},
    {"use_particle_count", &O::use_particle_count, F::Flag, "%d"},
    {"num_total_particles", &O::num_total_particles, F::Integer, "%d"},
    {"n2o_physx_gpu_mem", &O::n2o_physx_gpu_mem, F::Flag, "%d"},
    {"light_pos_x", &O::light_pos_x, F::Float, "%f"},
    {"light_pos_y", &O::light_pos_y, F::Float, "%f"},
    {"light_pos_z", &O::light_pos_z, F::Float, "%f"},
    {"physx_fluid_velocity", &O::physx_fluid_velocity, F::Float, "%.2f"},
    {"physx_fluid_emitter_size", &O::physx_fluid_emitter_size, F::Float, "%.3f",
        {{"/physx_fluid_emitter_size=", "/physx_fluid_emitter_size", E::Integer, 0, "emitter size in whole metres"}}},
    {"particles_rate_xtreme", &O::particles_rate_xtreme, F::Integer, "%d"},
    {"particles_rate", &O::particles_rate, F::Integer, "%d"},
    {"particles_lifetime", &O::particles_lifetime, F::Integer, "%.2f"},
    {"particle_type", &O::particle_type, F::ParticleWord, "%s"},
    {"gpu_temp_spike_filter_threshold", &O::gpu_temp_spike_filter_threshold, F::Float, "%.3f",
        {{"/gpu_temp_spike_filter_threshold", "/gpu_temp_spike_filter_threshold", E::Float, 0,
            "largest believable temperature jump in degrees C"}}},
    {"enable_gpu_temp_spike_filter", &O::enable_gpu_temp_spike_filter, F::Flag, "%d",
        {{"/disable_gpu_temp_spike_filter", "/disable_gpu_temp_spike_filter", E::Set, 0, "take every temperature reading as it is"}}},
    {"use_gpuz", &O::use_gpuz, F::Flag, "%d"},
    {"display_information", &O::display_information, F::Flag, "%d",
        {{"/osi", "/osi", E::NonZeroFlag, 0, "0 hides the on-screen information (plain /osi too)"}}},
    {"display_latest_news", &O::display_latest_news, F::Flag, "%d"},
    {"submit_score_user_email", &O::submit_score_user_email, F::Text, "%s", {}, kEmailCapacity},
    {"score_server", &O::score_server, F::Text, "%s",
        {{"/score_server=", "/score_server", E::Text, 0, "the score server's address (default http://127.0.0.1:8080)", "URL"}},
        kServerAddressCapacity},

    // Not in the options file.
    {"contest_mode", &O::contest_mode, F::None, nullptr,
        {{"/contest_mode=", "/contest_mode", E::Integer, 0, "1 ends a run whose display mode changes"}}},
    {"logicalProcessorCount", &O::logicalProcessorCount},
    {"top_left_osi_y_offset", &O::top_left_osi_y_offset, F::None, nullptr,
        {{"/top_left_osi_y_offset", "/top_left_osi_y_offset", E::Integer, 0, "moves the top-left overlay down by N pixels"}}},
    {"maxParticlesPerFluid", &O::maxParticlesPerFluid},
    {"particleCount", &O::particleCount},
    {"useSph", &O::useSph, F::None, nullptr, {{"/no_sph", "/no_sph", E::Set, 0, "fluids without particle interaction"}}},
    {"sceneRendering", &O::sceneRendering, F::None, nullptr,
        {{"/disable_scene_rendering", "/disable_scene_rendering", E::Set, 0,
            "draw no scene (key C toggles); headless: no OpenGL at all, frames and FPS 0"}}},
    {"render_slowdown_delay", &O::render_slowdown_delay, F::None, nullptr,
        {{"/render_slowdown_delay", "/render_slowdown_delay", E::Integer, 0, "sleep N milliseconds after each frame"}}},
    {"threadPerScene", &O::threadPerScene},
    {"oneEmitterPerFluid", &O::oneEmitterPerFluid, F::None, nullptr,
        {{"/physx_gpu_several_emitters_per_fluid", "/physx_gpu_several_emitters_per_fluid", E::Set, 0, "several emitters per fluid"}}},
    {"gpuMonitoringShown", &O::gpuMonitoringShown},
    {"physx_gpu_heap_size", &O::physx_gpu_heap_size, F::None, nullptr,
        {{"/physx_gpu_heap_size", "/physx_gpu_heap_size", E::Integer, 0, "GPU heap size in megabytes"}}},
    {"presetRun", &O::presetRun},
    {"headless", &O::headless, F::None, nullptr,
        {{"/headless", "/headless", E::Set, 1,
            "no window: draw off screen through EGL, no display server needed (/nogui does so too when there is no display)"}}},
    {"results_json", &O::results_json, F::None, nullptr,
        {{"/results_json=", "/results_json", E::Text, 0, "write the run's results as a JSON document to this file", "PATH"}}},
    {"results_json_to_stdout", &O::results_json_to_stdout, F::None, nullptr,
        {{"--json", "--json", E::Set, 1, "write the run's results as a JSON document to standard output, in place of the score lines"}}},
};

// Converts a double into the member's own numeric type. For an integer type the fraction is
// truncated toward zero, so 3.9 becomes 3.
template <typename T> void assign(T& target, double value)
{
    // Enum members such as RunMode and ParticleType get the value cut to their underlying int
    // first, so 2.7 stored into RunMode gives RunMode::StabilityTest.
    if constexpr (std::is_enum_v<T>)
        target = static_cast<T>(static_cast<std::underlying_type_t<T>>(value));
    else
        target = static_cast<T>(value);
}

// The reverse of assign: any numeric member is widened to double, and an enum goes through its
// underlying int, so RunMode::Benchmark reads as 1.0. Every int, uint8_t and float value converts
// exactly.
template <typename T> double numberOf(const T& value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<double>(value);
}

} // namespace

// The one table that every loop shares; its rows are const and never change after initialisation.
const std::vector<Setting>& settingsTable() { return kSettings; }

// Visits the variant to get the concrete member pointer, then writes according to the member's
// type. Text members are left untouched, atomics receive a converted value through store, and
// plain numbers are assigned directly.
void storeNumber(StartupOptions& options, const SettingField& field, double value)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(options.*member)>;
            // The string test must stay first: std::string also has a value_type and would
            // otherwise fall into the atomic branch. A text member simply drops the number.
            if constexpr (std::is_same_v<T, std::string>) {
            } else if constexpr (requires { typename T::value_type; }) {
                // An atomic is recognised by its value_type. The number is converted into a
                // temporary of the wrapped type and then written in one store, because assign
                // works on the wrapped type, not on the atomic itself.
                typename T::value_type v {};
                assign(v, value);
                (options.*member).store(v);
            } else {
                // Covers the plain int, flag8, flag32, float and RunMode members. For example, 3.9
                // stored into width becomes 3, while a float member keeps the fraction.
                assign(options.*member, value);
            }
        },
        field);
}

// Mirror of storeNumber: reads any numeric member as a double, loading atomics, so
// setDefaultOptions can copy numbers between two records without knowing any field's type.
double loadNumber(const StartupOptions& options, const SettingField& field)
{
    // remove_cvref_t strips the const that the const record adds to the member, so the type tests
    // below match the same types as in storeNumber.
    return std::visit(
        [&](auto member) -> double {
            using T = std::remove_cvref_t<decltype(options.*member)>;
            // Text members read as 0.0; setDefaultOptions checks textField first, so it never
            // takes this value for a text row.
            if constexpr (std::is_same_v<T, std::string>)
                return 0.0;
            else if constexpr (requires { typename T::value_type; })
                return numberOf((options.*member).load());
            else
                return numberOf(options.*member);
        },
        field);
}

// True only for float members; int, flag, enum, atomic and text members all give false.
bool isFloatField(const SettingField& field) { return std::holds_alternative<float StartupOptions::*>(field); }

// Cuts the text to textCapacity characters when the row sets a capacity; a capacity of 0 keeps the
// whole text. For example, a 300-character score_server address with capacity 255 keeps its first
// 255 characters.
void storeText(StartupOptions& options, const Setting& setting, const std::string& text)
{
    // A non-text row gives a null field, so the call does nothing for it.
    if (std::string* target = textField(options, setting.field))
        *target = setting.textCapacity ? text.substr(0, setting.textCapacity) : text;
}

// get_if returns null unless the variant holds a std::string member pointer; otherwise the
// function returns the address of that member in this record.
std::string* textField(StartupOptions& options, const SettingField& field)
{
    const auto* member = std::get_if<std::string StartupOptions::*>(&field);
    return member ? &(options.**member) : nullptr;
}

// Const twin of the function above, used to read text out of a record such as the defaults in
// setDefaultOptions.
const std::string* textField(const StartupOptions& options, const SettingField& field)
{
    const auto* member = std::get_if<std::string StartupOptions::*>(&field);
    return member ? &(options.**member) : nullptr;
}

} // namespace core
