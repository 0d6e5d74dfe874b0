// showInfoBox / showErrorBox: format into a 4096-byte buffer and show a box
// titled "Cascadium". Error texts also go to standard error.
#pragma once

namespace core {

void showInfoBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace core
