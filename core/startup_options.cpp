// Defaults of the settings record and the derivation of the run configuration.
#include "core/startup_options.h"

#include "core/settings_table.h"

namespace core {

// Holds the process's single StartupOptions and RunConfig. It resets a record to the
// member-initialiser defaults by walking the settings table, and copies the chosen options into
// the run configuration.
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
    // A default-constructed record supplies every default. Numbers pass through loadNumber and
    // storeNumber, and text is copied directly.
    static const StartupOptions defaults;
    for (const Setting& setting : settingsTable()) {
        if (std::string* text = textField(o, setting.field))
            *text = *textField(defaults, setting.field);
        else
            storeNumber(o, setting.field, loadNumber(defaults, setting.field));
    }
    // This must come after the loop: the table has a row for logicalProcessorCount, and the loop
    // resets that row to the default of 1.
    o.logicalProcessorCount = logicalProcessors;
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
    // A max_time of 0 becomes a 60000 ms run; any other value is used as given.
    if (c.durationMs == 0)
        c.durationMs = 60000;
}

} // namespace core
