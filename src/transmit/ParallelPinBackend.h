#pragma once
// One control pin of a parallel port (pin 1, 14, 16 or 17) driven through
// the kernel's ppdev interface (/dev/parportN): the port is claimed for the
// program's lifetime in this object and every write is the last value read
// from the control register with the pin's bit changed.
//
// Pins 1, 14 and 17 are inverted by the port hardware and pin 16 is not, so
// with normal logic every pin is low at rest and high when keyed; negative
// logic swaps the two levels.

#include <cstdint>
#include <memory>
#include <string>

#include "transmit/LineBackend.h"

namespace velumi {

// Control-register bit of a pin (1, 2, 4 or 8); 0 for a serial line.
std::uint8_t controlBit(OutputLine pin);

// The control register's value with `pin` at its keyed or idle level.
std::uint8_t controlValue(std::uint8_t shadow, OutputLine pin, bool keyed, bool negativeLogic);

class ParallelPinBackend final : public LineBackend {
public:
    // Opens and claims `device`, reads the control register and puts `pin`
    // at its idle level. Null with `error` set on failure.
    static std::unique_ptr<ParallelPinBackend> open(const std::string& device, OutputLine pin, bool negativeLogic,
                                                    std::string& error);
    ~ParallelPinBackend() override;  // idle level, release, close

    ParallelPinBackend(const ParallelPinBackend&) = delete;
    ParallelPinBackend& operator=(const ParallelPinBackend&) = delete;

    bool setLine(OutputLine line, bool keyed) override;
    LineSet lines() const override { return LineSet{pin_}; }

private:
    ParallelPinBackend(int fd, OutputLine pin, bool negative, std::uint8_t shadow)
        : fd_(fd), pin_(pin), negative_(negative), shadow_(shadow) {}
    int fd_;
    OutputLine pin_;
    bool negative_;
    std::uint8_t shadow_;  // last control value written; only the keying thread changes it while keying
};

}  // namespace velumi
