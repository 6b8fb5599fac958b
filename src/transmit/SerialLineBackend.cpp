/*
 * Opens a serial port so that DTR and RTS go low as early as possible and stay low, then keys them
 * by setting or clearing single modem bits with ioctls. open lowers the lines before configuring
 * the port and records how long they may have been high. It then sets raw mode at speed 0 with
 * local mode and hang-up on close. The destructor lowers both lines before closing.
 */
#include "transmit/SerialLineBackend.h"

#include "transmit/MonotonicClock.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velumi {
namespace {

// Any line other than Dtr maps to RTS; setLine checks membership in kSerialLines before calling
// this.
int modemBit(OutputLine line) { return line == OutputLine::Dtr ? TIOCM_DTR : TIOCM_RTS; }

std::string reasonText(const std::string& device, int err) {
    std::string s = "cannot open " + device + ": ";
    switch (err) {
        case ENOENT: s += "no such port"; break;
        case EACCES:
        case EPERM: s += "permission denied (is the user in the dialout group?)"; break;
        case EBUSY: s += "the port is in use"; break;
        case ENXIO:
        case ENODEV: s += "no device behind this port"; break;
        default: s += std::strerror(err); break;
    }
    return s;
}

}  // namespace

bool lowerSerialLines(int fd) {
    int bits = TIOCM_DTR | TIOCM_RTS;
    return ::ioctl(fd, TIOCMBIC, &bits) == 0;
}

std::unique_ptr<SerialLineBackend> SerialLineBackend::open(const std::string& device, std::string& error,
                                                           SerialOpenReport* report) {
    // O_NONBLOCK: do not wait for carrier detect; O_NOCTTY: never become our
    // controlling terminal.
    const std::int64_t before = monotonicNowNs();
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = reasonText(device, errno);
        return nullptr;
    }
    int bitsAtOpen = 0;
    // A successful TIOCMGET also shows that the descriptor is a terminal; its bits are kept to
    // report whether the lines were already high.
    const bool isTty = ::ioctl(fd, TIOCMGET, &bitsAtOpen) == 0;
    const bool lowered = isTty && lowerSerialLines(fd);
    const std::int64_t after = monotonicNowNs();
    if (!lowered) {
        // errno is saved before close, which could overwrite it.
        const int err = errno;
        ::close(fd);
        error = "cannot use " + device + ": " + (err == ENOTTY || err == EINVAL ? "not a serial port" : std::strerror(err));
        return nullptr;
    }
    if (report) {
        report->linesWereHigh = (bitsAtOpen & (TIOCM_DTR | TIOCM_RTS)) != 0;
        // raisedNs counts from before open to after the clearing ioctl, and stays 0 when neither
        // line was high.
        report->raisedNs = report->linesWereHigh ? after - before : 0;
    }
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | HUPCL;
        // Hardware flow control is turned off, so the driver does not move RTS on its own.
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        ::cfsetispeed(&t, B0);
        ::cfsetospeed(&t, B0);
        ::tcsetattr(fd, TCSANOW, &t);
        // Dropping to B0 lowers the lines too; make sure nothing raised them.
        lowerSerialLines(fd);
    }
    return std::unique_ptr<SerialLineBackend>(new SerialLineBackend(fd, device));
}

SerialLineBackend::~SerialLineBackend() {
    lowerSerialLines(fd_);
    ::close(fd_);
}

bool SerialLineBackend::setLine(OutputLine line, bool keyed) {
    if (!kSerialLines.contains(line)) return false;
    int bits = modemBit(line);
    return ::ioctl(fd_, keyed ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

bool SerialLineBackend::readStatus(StatusLine line, bool& high) {
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0) return false;
    const int mask = line == StatusLine::Cts ? TIOCM_CTS : line == StatusLine::Dsr ? TIOCM_DSR : TIOCM_CD;
    high = (bits & mask) != 0;
    return true;
}

}  // namespace velumi
