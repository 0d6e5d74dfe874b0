// A temporary directory tree for the sysinfo readers: sysfs PCI functions,
// procfs files, os-release and PCI id database, removed with the object.
#pragma once

#include <filesystem>
#include <string>

#include "sysinfo/system_roots.h"

namespace sysinfo_test {

struct PciFunction {
    std::string slot; // e.g. 0000:01:00.0
    std::string pciClass, vendor, device, subsystemVendor, subsystemDevice, revision, bootVga;
    std::string driver; // bound kernel driver, empty for none
};

class FixtureTree {
public:
    FixtureTree();
    ~FixtureTree();
    FixtureTree(const FixtureTree&) = delete;
    FixtureTree& operator=(const FixtureTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes a file below the root, creating its folders.
    void write(const std::string& relativePath, const std::string& content) const;
    // A symbolic link at relativePath to the folder relativeTarget, both below the root.
    void link(const std::string& relativePath, const std::string& relativeTarget) const;
    // A PCI function under sys/bus/pci/devices; empty attributes are left out.
    void addPciFunction(const PciFunction& function) const;
    // Roots inside the tree, with no X display and no CPUID brand.
    Kestrixnm::SystemRoots roots() const;

private:
    std::filesystem::path root_;
};

} // namespace sysinfo_test
