#pragma once
// The dual-key keyer as the sound engine runs it: PaddleKeyer on the audio
// thread, asked for the next element at the exact frame a space ends, with
// the tone the keyed voice plays.
//
// The GUI thread never touches the keyer itself: every press, release and
// timing change goes through a lock-free ring that the audio thread takes at
// the start of each period, so the order of the contacts is kept even when
// a press and its release fall between two periods (a short tap still gives
// its element). Nothing here allocates, blocks or locks on the audio thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "audio/KeyedSource.h"
#include "common/SpscRing.h"
#include "monitor/KeyTime.h"
#include "monitor/PaddleKeyer.h"

namespace velumi {

class RealtimeKeyer final : public KeyedSource {
public:
    // `tone`: one value per frame, at least kKeyedToneFrames, starting with
    // its attack (ToneTables::tone() of the program's pitch and level).
    RealtimeKeyer(std::vector<std::int16_t> tone, const PaddleTiming& timing);

    // --- GUI thread. False when the ring is full (the change is lost). ---
    bool press(PaddleElement paddle, PaddleInput input, KeyTimeUs eventUs);
    bool release(PaddleElement paddle, PaddleInput input);
    bool pressButton(PaddleElement button, KeyTimeUs eventUs);
    bool releaseButton(PaddleElement button);
    bool clearPaddles();
    bool setTiming(const PaddleTiming& timing);
    // An element is sounding or queued, or a press is on its way to the
    // audio thread.
    bool busy() const;
    const std::vector<std::int16_t>& toneSamples() const { return tone_; }

    // --- audio thread (KeyedSource) ---
    const std::int16_t* tone() const override { return tone_.data(); }
    KeyedElement poll(std::int64_t frame) override;
    KeyedElement elementDone(std::int64_t frame) override;

    // Far more than the contacts of one period at any speed.
    static constexpr int kCommandCapacity = 64;

private:
    struct Command {
        enum class Kind : std::uint8_t { Press, Release, PressButton, ReleaseButton, Clear, Timing };
        Kind kind = Kind::Press;
        PaddleElement element = PaddleElement::Dot;
        PaddleInput input = PaddleInput::Mouse;
        KeyTimeUs eventUs = 0;
        PaddleTiming timing{};
    };
    bool send(const Command& command);
    KeyedElement planFor(std::optional<PaddleElement> element) const;

    const std::vector<std::int16_t> tone_;
    SpscRing<Command, kCommandCapacity> commands_;
    std::atomic<std::uint32_t> sent_{0};   // GUI thread counts, audio thread reads
    std::atomic<std::uint32_t> taken_{0};  // audio thread counts, GUI thread reads
    std::atomic<bool> playing_{false};

    // Audio thread only.
    PaddleKeyerListener quiet_;  // the engine reports elements and idling itself
    PaddleKeyer keyer_{quiet_};
    PaddleTiming timing_;
};

}  // namespace velumi
