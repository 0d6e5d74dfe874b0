// Message boxes. With no display, or when the environment variable
// CASCADIUM_MESSAGES is "stderr" (set by the test harness), the text goes to
// standard error instead and nothing blocks.
#pragma once

namespace platform {

enum class MessageBoxIcon { Information, Error };
enum class MessageShown { OnScreen, OnStandardError };

MessageShown showMessageBox(const char* title, const char* text, MessageBoxIcon icon);

} // namespace platform
