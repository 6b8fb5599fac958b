/*
 * Opens one parallel-port control pin through /dev/port after checking the pin, the address range
 * and the kernel's /proc/ioports listing. Each failed check leaves a message in error and returns
 * null. The backend keeps a shadow of the control register, read once at open; every setLine
 * builds the next byte from it with controlValue and writes it at base + 2. open leaves the pin at
 * its idle level, and the destructor sets it idle again before closing.
 */
#include "transmit/IoPortPinBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "transmit/ParallelPinBackend.h"

namespace velumi {

namespace {

// Four upper-case hex digits, so 0x378 gives "0378".
std::string hexAddress(unsigned address) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", address);
    return text;
}

}  // namespace

// Lines look like "  0378-037a : parport0", nested ranges indented.
bool ioportsListParallelPort(const std::string& ioports, unsigned base) {
    std::istringstream lines(ioports);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned first = 0, last = 0;
        char owner[128] = {};
        // The leading space in the format skips indentation; lines without a range and an owner
        // are passed over.
        if (std::sscanf(line.c_str(), " %x-%x : %127[^\n]", &first, &last, owner) != 3) continue;
        // The range must cover the control register at base + 2: "0378-037a : parport0" matches
        // base 0x378, but base 0x379 would need the range to reach 0x37b.
        if (first <= base && base + 2 <= last && std::strstr(owner, "parport") != nullptr) return true;
    }
    return false;
}

std::string ioPortOpenError(int errnum, const std::string& path) {
    switch (errnum) {
        case EACCES:
        case EPERM:
            return "no permission to write " + path + " (only root, or a program given CAP_SYS_RAWIO, may)";
        case ENOENT: return path + " does not exist (this kernel gives no access to I/O ports)";
        case EROFS: return path + " is on a read-only file system";
        default: return "cannot open " + path + ": " + std::strerror(errnum);
    }
}

std::unique_ptr<IoPortPinBackend> IoPortPinBackend::open(unsigned base, OutputLine pin, bool negativeLogic,
                                                         std::string& error, const IoPortPaths& paths) {
    // A pin with no control bit cannot be driven here.
    if (controlBit(pin) == 0) {
        error = "not a parallel-port pin";
        return nullptr;
    }
    // base + 2 must still be a 16-bit port number, so 0xFFFD is the highest base accepted.
    if (base == 0 || base > 0xFFFD) {
        error = "no such port: " + hexAddress(base) + " is not an I/O port address";
        return nullptr;
    }
    // If /proc/ioports cannot be opened, the text is empty and the check refuses the port.
    std::ifstream ioports(paths.ioports);
    const std::string listed((std::istreambuf_iterator<char>(ioports)), std::istreambuf_iterator<char>());
    if (!ioportsListParallelPort(listed, base)) {
        error = "no such port: the system knows no parallel port at address " + hexAddress(base) + " (" +
                paths.ioports + ")";
        return nullptr;
    }
    const int fd = ::open(paths.port.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = ioPortOpenError(errno, paths.port);
        return nullptr;
    }
    const off_t control = static_cast<off_t>(base) + 2;
    unsigned char shadow = 0;
    // The register's present value seeds the shadow that every later write starts from.
    if (::pread(fd, &shadow, 1, control) != 1) {
        error = "cannot read the control register at " + hexAddress(base + 2) + " through " + paths.port + ": " +
                std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    auto backend = std::unique_ptr<IoPortPinBackend>(new IoPortPinBackend(fd, base, pin, negativeLogic, shadow));
    // Sets the idle level at once; if that fails, returning drops the backend, whose destructor
    // tries once more and closes the descriptor.
    if (!backend->setLine(pin, false)) {
        error = "cannot write the control register at " + hexAddress(base + 2) + " through " + paths.port + ": " +
                std::strerror(errno);
        return nullptr;  // the destructor closes
    }
    return backend;
}

IoPortPinBackend::~IoPortPinBackend() {
    setLine(pin_, false);
    ::close(fd_);
}

bool IoPortPinBackend::setLine(OutputLine line, bool keyed) {
    // Only the configured pin is driven; any other line is refused.
    if (line != pin_) return false;
    const unsigned char value = controlValue(shadow_, pin_, keyed, negative_);
    if (::pwrite(fd_, &value, 1, static_cast<off_t>(base_) + 2) != 1) return false;
    // The shadow changes only after a successful write, so it keeps matching the last value
    // written to the register.
    shadow_ = value;
    return true;
}

}  // namespace velumi
