/*
 * Drives one parallel-port control pin through ppdev ioctls, keeping a shadow copy of the control
 * register so that each write changes only that pin's bit. open claims the port, seeds the shadow
 * from PPRCONTROL and writes the idle level before handing the object out. The destructor puts the
 * pin back to idle before releasing and closing the port.
 */
#include "transmit/ParallelPinBackend.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velumi {

std::uint8_t controlBit(OutputLine pin) {
    switch (pin) {
        case OutputLine::Pin1: return 1;
        case OutputLine::Pin14: return 2;
        case OutputLine::Pin16: return 4;
        case OutputLine::Pin17: return 8;
        default: return 0;
    }
}

std::uint8_t controlValue(std::uint8_t shadow, OutputLine pin, bool keyed, bool negativeLogic) {
    const std::uint8_t bit = controlBit(pin);
    // Bit set at rest for the inverted pins with normal logic.
    const bool setAtRest = (pin != OutputLine::Pin16) != negativeLogic;
    const bool set = keyed ? !setAtRest : setAtRest;
    return static_cast<std::uint8_t>(set ? shadow | bit : shadow & ~bit);
}

std::unique_ptr<ParallelPinBackend> ParallelPinBackend::open(const std::string& device, OutputLine pin,
                                                             bool negativeLogic, std::string& error) {
    if (controlBit(pin) == 0) {
        error = "not a parallel-port pin";
        return nullptr;
    }
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        error = "cannot open " + device + ": ";
        error += err == ENOENT   ? "no such port (is the ppdev module loaded?)"
                 : err == EACCES ? "permission denied (is the user in the lp group?)"
                                 : std::strerror(err);
        return nullptr;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        error = "cannot claim " + device + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // The shadow must start from the register's real contents, or the first write would change the
    // other control bits.
    unsigned char shadow = 0;
    if (::ioctl(fd, PPRCONTROL, &shadow) != 0) {
        error = "cannot read the control register of " + device + ": " + std::strerror(errno);
        ::ioctl(fd, PPRELEASE);
        ::close(fd);
        return nullptr;
    }
    auto backend = std::unique_ptr<ParallelPinBackend>(new ParallelPinBackend(fd, pin, negativeLogic, shadow));
    if (!backend->setLine(pin, false)) {
        error = "cannot write the control register of " + device + ": " + std::strerror(errno);
        return nullptr;  // the destructor releases and closes
    }
    return backend;
}

ParallelPinBackend::~ParallelPinBackend() {
    setLine(pin_, false);
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
}

bool ParallelPinBackend::setLine(OutputLine line, bool keyed) {
    if (line != pin_) return false;
    unsigned char value = controlValue(shadow_, pin_, keyed, negative_);
    if (::ioctl(fd_, PPWCONTROL, &value) != 0) return false;
    // Updated only after a successful write, so a failed ioctl leaves the shadow equal to the last
    // value written.
    shadow_ = value;
    return true;
}

}  // namespace velumi
