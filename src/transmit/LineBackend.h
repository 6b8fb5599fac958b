#pragma once
// One interface for every way of driving the transmitter's lines: the serial
// port's modem-control lines, a parallel-port pin, and a recording fake for
// tests and benchmarks.
//
// Threads: the keying thread is the only caller of setLine() while it runs;
// the owner may call it before the thread starts and after it has stopped.
// Implementations never block for long (one ioctl) and never allocate in
// setLine().

#include "transmit/OutputLines.h"

namespace velumi {

class LineBackend {
public:
    virtual ~LineBackend() = default;

    // Asserts (keyed = true) or releases one output line. For a serial line,
    // asserted is high; for a parallel pin the backend applies the pin's
    // hardware inversion and its logic setting. False when the line cannot be
    // driven by this backend or the system refused; the keying goes on.
    virtual bool setLine(OutputLine line, bool keyed) = 0;

    // The lines this backend can drive.
    virtual LineSet lines() const = 0;

    // Reads a status line; false when the backend has none or the read failed.
    virtual bool readStatus(StatusLine /*line*/, bool& /*high*/) { return false; }
};

}  // namespace velumi
