// Whether standard error is a terminal (a person is watching it).
#pragma once

namespace platform {

bool standardErrorIsTerminal();

} // namespace platform
