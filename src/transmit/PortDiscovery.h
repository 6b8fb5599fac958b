#pragma once
// Finds the serial ports and parallel ports of this machine from /dev, /sys
// and /proc, without running any command. The roots are parameters so that
// tests can point them at a fake tree.

#include <string>
#include <vector>

namespace velumi {

struct SystemRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
};

struct SerialPortInfo {
    std::string name;      // "ttyUSB0": what the port list shows
    std::string device;    // "/dev/ttyUSB0"
    // "/dev/serial/by-id/usb-FTDI_...-if00-port0" when udev made one: the name
    // to store, since it stays the same when USB adapters are plugged in
    // another order. Empty for built-in ports.
    std::string stableDevice;
};

// ttyS*, ttyUSB* and ttyACM* that have a device behind them (a ttyS whose
// UART type is unknown, the kernel's placeholder, is left out), sorted by
// name as text: ttyS0, ttyS10, ttyS2, ttyUSB0.
std::vector<SerialPortInfo> discoverSerialPorts(const SystemRoots& roots = {});

// The device to open for a stored port: `stored` itself when it exists, else
// the by-id link's current target, else empty.
std::string resolveStoredSerialPort(const std::string& stored, const SystemRoots& roots = {});

struct ParallelPortInfo {
    std::string name;         // "LPT1" for parport0
    std::string device;       // "/dev/parport0"
    unsigned baseAddress = 0; // I/O base, 0 when unknown
};

// Parallel ports the kernel knows (/proc/sys/dev/parport/parportN or
// /sys/class/parport), with their base addresses, sorted by name.
std::vector<ParallelPortInfo> discoverParallelPorts(const SystemRoots& roots = {});

// "[0378h]": how a base address is shown next to its port.
std::string baseAddressText(unsigned address);

// Port access is available when a /dev/parport* exists that this process may
// open for reading and writing.
bool parallelPortAccessAvailable(const SystemRoots& roots = {});

}  // namespace velumi
