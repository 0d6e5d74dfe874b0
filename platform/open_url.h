// Web addresses in the user's browser.
#pragma once

namespace platform {

// Asks the desktop to open the address; nothing is reported back.
void openUrl(const char* address);

} // namespace platform
