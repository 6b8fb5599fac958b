#pragma once
// DTR and RTS of a serial port, driven with TIOCMBIS/TIOCMBIC on the port's
// descriptor; CTS, DSR and CD read with TIOCMGET.
//
// Opening a serial port on Linux raises DTR and RTS (unless the port's saved
// speed is 0), which keys a transmitter wired to them. open() therefore
// lowers both with one ioctl right after open(), then sets the port's speed
// to 0 (B0): the kernel keeps that setting after close, so later opens of the
// port, ours or another program's, no longer raise the lines at all. HUPCL
// stays set so that the kernel lowers both lines when the descriptor is
// closed, also when the process dies without cleaning up.
//
// What remains: on the first open after boot (or after another program set a
// speed) both lines are high from inside open() until the clearing ioctl,
// `raisedNs` in the open report (tens of microseconds; the UART's line driver
// and the transmitter's relay are far slower than that).

#include <cstdint>
#include <memory>
#include <string>

#include "transmit/LineBackend.h"

namespace velumi {

struct SerialOpenReport {
    bool linesWereHigh = false;   // DTR or RTS was high when open() returned
    std::int64_t raisedNs = 0;    // from before open() to after the clearing ioctl
};

class SerialLineBackend final : public LineBackend {
public:
    // Opens `device` (e.g. /dev/ttyUSB0) with both lines lowered. On failure
    // returns null and sets `error` to a sentence naming the reason.
    static std::unique_ptr<SerialLineBackend> open(const std::string& device, std::string& error,
                                                   SerialOpenReport* report = nullptr);
    ~SerialLineBackend() override;  // lowers DTR and RTS, then closes

    SerialLineBackend(const SerialLineBackend&) = delete;
    SerialLineBackend& operator=(const SerialLineBackend&) = delete;

    bool setLine(OutputLine line, bool keyed) override;
    LineSet lines() const override { return kSerialLines; }
    bool readStatus(StatusLine line, bool& high) override;

    int descriptor() const { return fd_; }
    const std::string& device() const { return device_; }

private:
    SerialLineBackend(int fd, std::string device) : fd_(fd), device_(std::move(device)) {}
    int fd_;
    std::string device_;
};

// Lowers DTR and RTS on an open serial descriptor (one ioctl); safe to call
// from a signal handler.
bool lowerSerialLines(int fd);

}  // namespace velumi
