// Port discovery on a fake /dev, /sys and /proc tree.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "transmit/PortDiscovery.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

// Gives each test a throwaway root with dev, sys and proc directories and points SystemRoots at
// them, so the discovery functions read only what the test writes there; the destructor removes
// the whole tree.
struct FakeSystem {
    fs::path root;
    SystemRoots roots;
    FakeSystem() {
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable string
        // and its data() is passed.
        std::string t = (fs::temp_directory_path() / "velumi-ports-XXXXXX").string();
        root = ::mkdtemp(t.data());
        roots = {(root / "dev").string(), (root / "sys").string(), (root / "proc").string()};
        fs::create_directories(roots.dev);
    }
    ~FakeSystem() { fs::remove_all(root); }
    // Creates any missing parent directories first, then writes the content, which is empty by
    // default.
    void file(const fs::path& path, const std::string& content = "") {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }
    // A tty the kernel lists, with or without a device behind it.
    void tty(const std::string& name, const char* uartType = nullptr) {
        // A listed tty is a node under dev plus a sysfs class/tty/<name>/device directory; the
        // type file is written only when a UART type is given.
        file(fs::path(roots.dev) / name);
        fs::create_directories(fs::path(roots.sys) / "class/tty" / name / "device");
        if (uartType) file(fs::path(roots.sys) / "class/tty" / name / "type", uartType);
    }
};

// Of the nine nodes, ttyS1 (type 0), ttyS3 (no sysfs entry), tty0 and ttyUSBx are expected to be
// left out; the rest sort as plain text, so ttyS10 comes before ttyS2.
TEST(PortDiscovery, SerialPortsWithADeviceSortedAsText) {
    FakeSystem sys;
    sys.tty("ttyS0", "4");
    sys.tty("ttyS1", "0");  // placeholder without a UART
    sys.tty("ttyS10", "4");
    sys.tty("ttyS2", "4");
    sys.tty("ttyUSB0");
    sys.tty("ttyACM0");
    sys.file(fs::path(sys.roots.dev) / "ttyS3");  // no sysfs device
    sys.tty("tty0");
    sys.tty("ttyUSBx");
    fs::create_directories(fs::path(sys.roots.dev) / "serial/by-id");
    // The link is relative, so it resolves against serial/by-id and reaches dev/ttyUSB0 two levels
    // up.
    const fs::path link = fs::path(sys.roots.dev) / "serial/by-id/usb-FTDI_FT232R_A12345-if00-port0";
    fs::create_symlink("../../ttyUSB0", link);

    const auto ports = discoverSerialPorts(sys.roots);
    std::vector<std::string> names;
    for (const auto& p : ports) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS10", "ttyS2", "ttyUSB0"}));
    ASSERT_EQ(ports.size(), 5u);
    EXPECT_EQ(ports[4].device, (fs::path(sys.roots.dev) / "ttyUSB0").string());
    EXPECT_EQ(ports[4].stableDevice, link.string()) << "the name that survives another plug-in order";
    // ttyS0 has no by-id link, so its stable name stays empty.
    EXPECT_EQ(ports[1].stableDevice, "");

    // The stored by-id name leads to whichever ttyUSB the adapter got.
    EXPECT_EQ(resolveStoredSerialPort(link.string(), sys.roots), fs::canonical(link).string());
    // A stored name whose device node does not exist resolves to an empty string.
    EXPECT_EQ(resolveStoredSerialPort((fs::path(sys.roots.dev) / "ttyUSB7").string(), sys.roots), "");
}

TEST(PortDiscovery, ParallelPortsWithBaseAddressesFromProcAndSysfs) {
    FakeSystem sys;
    // Each base-addr line holds two tab-separated numbers and only the first becomes the base: 888
    // is 0x378 and 632 is 0x278.
    sys.file(fs::path(sys.roots.proc) / "sys/dev/parport/parport1/base-addr", "632\t1656\n");
    sys.file(fs::path(sys.roots.proc) / "sys/dev/parport/parport0/base-addr", "888\t1912\n");
    // The default directory is not a port and must be left out.
    sys.file(fs::path(sys.roots.proc) / "sys/dev/parport/default/timeslice", "200\n");
    fs::create_directories(fs::path(sys.roots.sys) / "class/parport/parport2");
    fs::create_directories(fs::path(sys.roots.sys) / "class/parport/parport0");

    const auto ports = discoverParallelPorts(sys.roots);
    // Three ports: parport0 appears in both proc and sysfs but counts once, and parport2, known
    // only from sysfs, gets base 0.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].name, "LPT1");
    EXPECT_EQ(ports[0].baseAddress, 0x378u);
    EXPECT_EQ(ports[0].device, (fs::path(sys.roots.dev) / "parport0").string());
    EXPECT_EQ(ports[1].name, "LPT2");
    EXPECT_EQ(ports[1].baseAddress, 0x278u);
    EXPECT_EQ(ports[2].name, "LPT3");
    EXPECT_EQ(ports[2].baseAddress, 0u);
    // Four upper-case hex digits inside brackets with a trailing h, zero-padded.
    EXPECT_EQ(baseAddressText(0x378), "[0378h]");
    EXPECT_EQ(baseAddressText(0xBC), "[00BCh]");
}

TEST(PortDiscovery, PortAccessNeedsAParportDeviceWeMayOpen) {
    FakeSystem sys;
    // Without a parport node under dev there is no access.
    EXPECT_FALSE(parallelPortAccessAvailable(sys.roots));
    sys.file(fs::path(sys.roots.dev) / "parport0");
    ::chmod((fs::path(sys.roots.dev) / "parport0").c_str(), 0600);
    EXPECT_TRUE(parallelPortAccessAvailable(sys.roots));
    // Root ignores mode bits, so the unreadable mode-0 case can only be checked for another user.
    if (::geteuid() != 0) {
        ::chmod((fs::path(sys.roots.dev) / "parport0").c_str(), 0);
        EXPECT_FALSE(parallelPortAccessAvailable(sys.roots));
    }
}

}  // namespace
}  // namespace velumi
