#pragma once
// One control pin of a parallel port named by its I/O base address (the
// panel's manual "LPTx" address), written through /dev/port: a byte written
// at offset `base + 2` goes to the port's control register.
//
// Nothing is written unless the program may write there: the address must
// belong to a parallel port the kernel lists in /proc/ioports (a wrong
// address would write into another device's registers), and /dev/port must
// open for writing (root or CAP_SYS_RAWIO). Otherwise open() fails with a
// message that names the reason. The pin levels are those of
// ParallelPinBackend.

#include <cstdint>
#include <memory>
#include <string>

#include "transmit/LineBackend.h"

namespace velumi {

struct IoPortPaths {
    std::string port = "/dev/port";
    std::string ioports = "/proc/ioports";
};

// Whether /proc/ioports (its text) gives the registers base..base+2 to a
// parallel port ("parport" in the owner's name).
bool ioportsListParallelPort(const std::string& ioports, unsigned base);

// Why /dev/port could not be opened for writing, for the user.
std::string ioPortOpenError(int errnum, const std::string& path);

class IoPortPinBackend final : public LineBackend {
public:
    static std::unique_ptr<IoPortPinBackend> open(unsigned base, OutputLine pin, bool negativeLogic,
                                                  std::string& error, const IoPortPaths& paths = {});
    ~IoPortPinBackend() override;  // idle level, close

    IoPortPinBackend(const IoPortPinBackend&) = delete;
    IoPortPinBackend& operator=(const IoPortPinBackend&) = delete;

    bool setLine(OutputLine line, bool keyed) override;
    LineSet lines() const override { return LineSet{pin_}; }

private:
    IoPortPinBackend(int fd, unsigned base, OutputLine pin, bool negative, std::uint8_t shadow)
        : fd_(fd), base_(base), pin_(pin), negative_(negative), shadow_(shadow) {}
    int fd_;
    unsigned base_;
    OutputLine pin_;
    bool negative_;
    std::uint8_t shadow_;  // last control value written
};

}  // namespace velumi
