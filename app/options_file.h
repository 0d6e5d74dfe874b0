// The options file "startup_options.xml": the persistent part of StartupOptions.
#pragma once

#include "core/startup_options.h"

namespace app {

inline constexpr const char* kOptionsFileName = "startup_options.xml";

// False only for a null path or when no reader can be made. A missing,
// unreadable or oversized file reads as an empty document (true, nothing set).
bool readOptionsFile(core::StartupOptions& options, const char* path);

// The file's exact text for the given settings (CR LF line ends, no line end
// after the closing tag).
std::string formatOptionsFile(const core::StartupOptions& options);

// Writes to a temporary file beside path, then renames it over path, so the
// old file stays whole when writing fails. False for a null path or when the
// file cannot be written.
bool writeOptionsFile(const core::StartupOptions& options, const char* path);

} // namespace app
