// The process-wide instances of ProcessValues and SystemSummary.
#include "core/process_state.h"

namespace core {

// Holds the process's single ProcessValues and SystemSummary as function-local statics, each
// created on its first use.
ProcessValues& processValues()
{
    static ProcessValues values;
    return values;
}

SystemSummary& systemSummary()
{
    static SystemSummary summary;
    return summary;
}

// Shorter text comes back whole, because substr clamps the count to the text's length.
std::string summaryText(const std::string& text) { return text.substr(0, kSummaryTextCapacity); }

std::string programFile(const char* relativePath) { return processValues().dataDirectory + relativePath; }

} // namespace core
