// mvRenderer: the engine's renderer singleton; it exists between
// Murvane::startup and Murvane::shutdown and owns the hardware capabilities.
#pragma once

#include "engine/hardware_caps.h"

#include <memory>

namespace Murvane_nsp {

class mvRenderer {
public:
    // Null outside startup/shutdown.
    static mvRenderer* getInstance();

    mvHardwareCaps* getHardwareCaps() { return caps_.get(); }

private:
    friend class Murvane;
    mvRenderer();
    ~mvRenderer();

    std::unique_ptr<mvHardwareCaps> caps_;
};

} // namespace Murvane_nsp
