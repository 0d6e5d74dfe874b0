// Temporary fixture trees for the sysinfo tests.
#include "sysinfo/fixture_tree.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace sysinfo_test {

FixtureTree::FixtureTree()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrix-fixture-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the name of the folder it
    // created.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a fixture directory");
    }
    root_ = pattern;
}

FixtureTree::~FixtureTree()
{
    std::error_code error;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(root_, error);
}

void FixtureTree::write(const std::string& relativePath, const std::string& content) const
{
    const auto path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the content byte for byte. The stream is closed at the end of the
    // statement, so the file is complete before any reader opens it.
    std::ofstream(path, std::ios::binary) << content;
}

void FixtureTree::link(const std::string& relativePath, const std::string& relativeTarget) const
{
    const auto path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The target folder is created too, so the link never dangles. card0-DP-1, for example, points
    // at a folder that nothing else creates.
    std::filesystem::create_directories(root_ / relativeTarget);
    std::filesystem::create_directory_symlink(root_ / relativeTarget, path);
}

void FixtureTree::addPciFunction(const PciFunction& f) const
{
    const std::string dir = "sys/bus/pci/devices/" + f.slot + "/";
    const std::pair<const char*, const std::string*> attributes[]
        = {{"class", &f.pciClass}, {"vendor", &f.vendor}, {"device", &f.device}, {"subsystem_vendor", &f.subsystemVendor},
            {"subsystem_device", &f.subsystemDevice}, {"revision", &f.revision}, {"boot_vga", &f.bootVga}};
    for (const auto& [name, value] : attributes) {
        // Empty attributes are left out, so a test can model a function that lacks a file. Each
        // file ends in a newline, as sysfs files do.
        if (!value->empty()) {
            write(dir + name, *value + "\n");
        }
    }
    if (!f.driver.empty()) {
        const auto driverDir = root_ / "sys/bus/pci/drivers" / f.driver;
        std::filesystem::create_directories(driverDir);
        // The "driver" link points at sys/bus/pci/drivers/<name>, so the bound driver's name is
        // the last part of the link target.
        std::filesystem::create_directory_symlink(driverDir, root_ / dir / "driver");
    }
}

Kestrixnm::SystemRoots FixtureTree::roots() const
{
    Kestrixnm::SystemRoots roots;
    // Every path points inside the tree, so no file of the running system is read.
    roots.sysfsRoot = root_ / "sys";
    roots.procfsRoot = root_ / "proc";
    roots.osReleasePath = root_ / "etc/os-release";
    roots.pciIdsPath = root_ / "pci.ids";
    roots.displayName = ":9871"; // no X server listens there
    roots.readCpuidBrand = false;
    return roots;
}

} // namespace sysinfo_test
