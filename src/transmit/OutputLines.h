#pragma once
// The transmitter's output lines: the serial port's DTR and RTS, and the four
// parallel-port control pins that can key a transmitter. A LineSet is a small
// bit mask of them, copied freely between threads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velumi {

enum class OutputLine : std::uint8_t { Dtr, Rts, Pin1, Pin14, Pin16, Pin17 };
constexpr int kOutputLineCount = 6;

// The serial port's input (status) lines, read for key inputs.
enum class StatusLine : std::uint8_t { Cts, Dsr, Cd };

class LineSet {
public:
    constexpr LineSet() = default;
    constexpr LineSet(std::initializer_list<OutputLine> lines) {
        for (OutputLine l : lines) bits_ |= bit(l);
    }
    static constexpr LineSet fromBits(std::uint8_t bits) {
        LineSet s;
        s.bits_ = bits & 0x3f;
        return s;
    }
    // The settings' byte mask: bit 0 DTR, bit 1 RTS.
    static constexpr LineSet fromSerialMask(int mask) { return fromBits(static_cast<std::uint8_t>(mask & 3)); }

    constexpr bool contains(OutputLine l) const { return (bits_ & bit(l)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint8_t bits() const { return bits_; }
    constexpr LineSet operator|(LineSet o) const { return fromBits(bits_ | o.bits_); }
    constexpr LineSet operator&(LineSet o) const { return fromBits(bits_ & o.bits_); }
    constexpr LineSet without(LineSet o) const { return fromBits(bits_ & ~o.bits_); }
    constexpr bool operator==(const LineSet&) const = default;

    template <typename F>
    void forEach(F&& f) const {
        for (int i = 0; i < kOutputLineCount; ++i)
            if (bits_ & (1u << i)) f(static_cast<OutputLine>(i));
    }

private:
    static constexpr std::uint8_t bit(OutputLine l) { return static_cast<std::uint8_t>(1u << static_cast<int>(l)); }
    std::uint8_t bits_ = 0;
};

constexpr LineSet kSerialLines{OutputLine::Dtr, OutputLine::Rts};
constexpr LineSet kParallelPins{OutputLine::Pin1, OutputLine::Pin14, OutputLine::Pin16, OutputLine::Pin17};

constexpr bool isParallelPin(OutputLine l) { return kParallelPins.contains(l); }

// "dtr", "rts", "pin1", "pin14", "pin16", "pin17"
std::string_view outputLineName(OutputLine line);
std::optional<OutputLine> parseOutputLine(std::string_view name);

}  // namespace velumi
