/*
 * Lists serial and parallel ports by walking directories under the given dev, sys and proc roots
 * with non-throwing filesystem calls, so a missing directory yields nothing. Serial candidates are
 * filtered by name and by a sysfs device entry, then paired with any by-id link that resolves to
 * the same file. Parallel ports come from procfs with base addresses first and from sysfs second,
 * without duplicates. Both lists are sorted by name.
 */
#include "transmit/PortDiscovery.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace velumi {
namespace fs = std::filesystem;
namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Accepts a known prefix followed by at least one character, all digits: ttyUSB0 passes, ttyUSB
// and ttyS0a do not.
bool isSerialName(const std::string& name) {
    for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
        const std::string p = prefix;
        if (startsWith(name, prefix) && name.size() > p.size() &&
            std::all_of(name.begin() + static_cast<long>(p.size()), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    }
    return false;
}

// A missing or unreadable file gives an empty string.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The kernel lists ttyS0..ttyS31 whether or not a UART answers; a port
// whose UART type is 0 (unknown) has none.
bool hasDevice(const SystemRoots& roots, const std::string& name) {
    std::error_code ec;
    const fs::path sysTty = fs::path(roots.sys) / "class/tty" / name;
    // A tty without a device entry in sysfs is skipped.
    if (!fs::exists(sysTty / "device", ec)) return false;
    if (startsWith(name, "ttyS")) {
        const std::string type = firstLine(sysTty / "type");
        if (!type.empty() && type == "0") return false;
    }
    return true;
}

std::string byIdLinkTo(const SystemRoots& roots, const fs::path& device) {
    std::error_code ec;
    const fs::path byId = fs::path(roots.dev) / "serial/by-id";
    // Both sides are resolved through symlinks so that a by-id link matches the /dev node it
    // points to; the first match wins.
    for (const auto& entry : fs::directory_iterator(byId, ec)) {
        std::error_code ec2;
        const fs::path target = fs::weakly_canonical(entry.path(), ec2);
        if (!ec2 && target == fs::weakly_canonical(device, ec2)) return entry.path().string();
    }
    return {};
}

}  // namespace

std::vector<SerialPortInfo> discoverSerialPorts(const SystemRoots& roots) {
    std::vector<SerialPortInfo> ports;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(roots.dev, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isSerialName(name) || !hasDevice(roots, name)) continue;
        ports.push_back({name, entry.path().string(), byIdLinkTo(roots, entry.path())});
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return ports;
}

std::string resolveStoredSerialPort(const std::string& stored, const SystemRoots& roots) {
    (void)roots;
    std::error_code ec;
    if (stored.empty()) return {};
    if (!fs::exists(stored, ec)) return {};
    const fs::path target = fs::weakly_canonical(stored, ec);
    // If resolving fails, the stored path is returned as given.
    return ec ? stored : target.string();
}

std::vector<ParallelPortInfo> discoverParallelPorts(const SystemRoots& roots) {
    std::vector<ParallelPortInfo> ports;
    std::error_code ec;
    auto add = [&](const std::string& kernelName, unsigned base) {
        if (!startsWith(kernelName, "parport")) return;
        // 7 is the length of parport; the rest must be all digits, so parport0 gives number 0 and
        // the name LPT1.
        const std::string number = kernelName.substr(7);
        if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return;
        // A port already added from procfs is not added again from sysfs, so its base address is
        // kept.
        for (const auto& p : ports)
            if (p.device.ends_with("/" + kernelName)) return;
        ports.push_back({"LPT" + std::to_string(std::stoi(number) + 1), (fs::path(roots.dev) / kernelName).string(), base});
    };
    // /proc/sys/dev/parport/parport0/base-addr holds "888\t1912" (decimal).
    for (const auto& entry : fs::directory_iterator(fs::path(roots.proc) / "sys/dev/parport", ec)) {
        const std::string name = entry.path().filename().string();
        unsigned base = 0;
        std::ifstream in(entry.path() / "base-addr");
        // A missing or non-numeric base-addr leaves the address at 0, meaning unknown.
        if (!(in >> base)) base = 0;
        add(name, base);
    }
    // Ports whose /proc entry is missing: the sysfs class still names them.
    for (const auto& entry : fs::directory_iterator(fs::path(roots.sys) / "class/parport", ec))
        add(entry.path().filename().string(), 0);
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return ports;
}

std::string baseAddressText(unsigned address) {
    char text[16];
    // Only the low 16 bits are shown, as four uppercase hex digits: 888 gives [0378h].
    std::snprintf(text, sizeof text, "[%04Xh]", address & 0xffffu);
    return text;
}

bool parallelPortAccessAvailable(const SystemRoots& roots) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(roots.dev, ec)) {
        const std::string name = entry.path().filename().string();
        // True at the first parport node that this process may both read and write.
        if (startsWith(name, "parport") && ::access(entry.path().c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

}  // namespace velumi
