/*
 * Runs a PaddleKeyer on the audio thread while the GUI thread feeds it through a single-producer
 * ring of Commands. Each GUI method packs a contact or a timing change into a Command and counts
 * it in sent_. At the start of each period, poll() drains the ring, applies the commands in order,
 * counts them in taken_ and publishes whether the keyer is playing. elementDone() asks the keyer
 * for the element that follows a finished space. Both poll() and elementDone() turn the element
 * into a KeyedElement using the current timing_, so busy() can compare the counters and the flag
 * without touching the keyer.
 */
#include "monitor/RealtimeKeyer.h"

#include <utility>

namespace velumi {

RealtimeKeyer::RealtimeKeyer(std::vector<std::int16_t> tone, const PaddleTiming& timing)
    : tone_(std::move(tone)), timing_(timing) {}

bool RealtimeKeyer::send(const Command& command) {
    // A full ring drops the command without counting it, so sent_ only ever counts commands that
    // poll() will take.
    if (!commands_.push(command)) return false;
    sent_.fetch_add(1, std::memory_order_release);
    return true;
}

bool RealtimeKeyer::press(PaddleElement paddle, PaddleInput input, KeyTimeUs eventUs) {
    return send(Command{Command::Kind::Press, paddle, input, eventUs, {}});
}

bool RealtimeKeyer::release(PaddleElement paddle, PaddleInput input) {
    return send(Command{Command::Kind::Release, paddle, input, 0, {}});
}

bool RealtimeKeyer::pressButton(PaddleElement button, KeyTimeUs eventUs) {
    return send(Command{Command::Kind::PressButton, button, PaddleInput::Mouse, eventUs, {}});
}

bool RealtimeKeyer::releaseButton(PaddleElement button) {
    return send(Command{Command::Kind::ReleaseButton, button, PaddleInput::Mouse, 0, {}});
}

bool RealtimeKeyer::clearPaddles() { return send(Command{Command::Kind::Clear, {}, {}, 0, {}}); }

bool RealtimeKeyer::setTiming(const PaddleTiming& timing) {
    return send(Command{Command::Kind::Timing, {}, {}, 0, timing});
}

bool RealtimeKeyer::busy() const {
    // Taken first: once every command is seen taken, the playing flag the
    // audio thread stored before counting them is visible too.
    const std::uint32_t taken = taken_.load(std::memory_order_acquire);
    return sent_.load(std::memory_order_relaxed) != taken || playing_.load(std::memory_order_acquire);
}

KeyedElement RealtimeKeyer::planFor(std::optional<PaddleElement> element) const {
    // No element started: the default KeyedElement is returned.
    if (!element) return {};
    return KeyedElement{signOf(*element), timing_.toneFrames(*element), timing_.spaceFrames};
}

KeyedElement RealtimeKeyer::poll(std::int64_t /*frame*/) {
    std::optional<PaddleElement> start;
    Command command;
    std::uint32_t taken = 0;
    while (commands_.pop(command)) {
        ++taken;
        std::optional<PaddleElement> started;
        switch (command.kind) {
        case Command::Kind::Press: started = keyer_.press(command.element, command.input, command.eventUs); break;
        case Command::Kind::Release: keyer_.release(command.element, command.input); break;
        case Command::Kind::PressButton: started = keyer_.pressButton(command.element, command.eventUs); break;
        case Command::Kind::ReleaseButton: keyer_.releaseButton(command.element); break;
        case Command::Kind::Clear: keyer_.clearPaddles(); break;
        case Command::Kind::Timing: timing_ = command.timing; break;
        }
        // Only the first element started during this drain is returned, while later presses still
        // reach keyer_ in order.
        if (started && !start) start = started;
    }
    // Stored before taken_ grows, so a GUI thread that sees every command taken also sees this
    // flag.
    playing_.store(keyer_.playing(), std::memory_order_release);
    if (taken != 0) taken_.fetch_add(taken, std::memory_order_release);
    return planFor(start);
}

KeyedElement RealtimeKeyer::elementDone(std::int64_t /*frame*/) {
    // The keyer is given 0 as the time, because the frame argument is not used here.
    const std::optional<PaddleElement> next = keyer_.elementDone(0);
    playing_.store(keyer_.playing(), std::memory_order_release);
    return planFor(next);
}

}  // namespace velumi
