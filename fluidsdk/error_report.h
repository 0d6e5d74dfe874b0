// Where the SDK says why it refused a call: the caller's output stream, when one was given.
#pragma once

#include "fluidsdk/fluid_sdk.h"

namespace fluidsdk {

class ErrorReport {
public:
    explicit ErrorReport(NxUserOutputStream* stream)
        : stream_(stream)
    { }
    // printf-style; the message is cut at 512 characters.
    void refuse(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    NxUserOutputStream* stream_;
};

} // namespace fluidsdk
