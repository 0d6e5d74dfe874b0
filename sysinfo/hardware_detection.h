// Detection steps that fill a HardwareInfo from the Linux sources: the primary
// display adapter, processor, memory and operating system, what the OpenGL
// probe read, and the driver texts.
#pragma once

#include "sysinfo/glx_probe.h"
#include "sysinfo/hardware_info.h"
#include "sysinfo/pci_adapters.h"
#include "sysinfo/system_roots.h"

namespace Kestrixnm {

// The display controller in sysfs that renders (renderer: what the OpenGL
// probe learnt of it, see choosePrimaryAdapter) with its ids, named from the
// GPU tables or the PCI id database. Without one the adapter stays unfound
// until the OpenGL probe names the renderer.
void findPrimaryAdapter(HardwareInfo& info, const SystemRoots& roots, const RendererIds& renderer);

// The ids the probe read from the driver, else the vendor its GL_VENDOR text names.
RendererIds rendererIds(const GlProbeResult& probe);

void detectSystem(HardwareInfo& info, const SystemRoots& roots);

// Takes over what the probe read. An adapter still without a description
// (a software renderer, or a controller no list names) is described by the
// OpenGL renderer; an unknown vendor kind follows the OpenGL vendor.
void applyGlProbe(HardwareInfo& info, const GlProbeResult& probe);

// Kernel driver of the primary adapter and the OpenGL driver's version text.
void readPrimaryDriverInfo(HardwareInfo& info, const SystemRoots& roots);

// The kernel driver bound to the GPU's PCI function, with its version, as the
// GPU's driver text; left as it was when the GPU has no PCI address or the
// function there does not carry the GPU's vendor and device ids.
void readGpuDriverInfo(GpuEntry& gpu, const SystemRoots& roots);

} // namespace Kestrixnm
