#pragma once
// Feeds the dual-key keyer's elements into the keying decoder on the thread
// that owns both: the signs go into the character being built, a paddle press
// holds the character open, and the keyer falling idle starts the silence
// that closes it.

#include "monitor/KeyingDecoder.h"
#include "monitor/PaddleKeyer.h"

namespace velumi {

class KeyerDecoderLink final : public PaddleKeyerListener {
public:
    KeyerDecoderLink(KeyingDecoder& decoder, const PaddleTiming& timing) : decoder_(decoder), timing_(timing) {}

    void setTiming(const PaddleTiming& timing) { timing_ = timing; }

    void elementQueued(PaddleElement element) override { decoder_.appendElement(signOf(element)); }
    void paddlePressed(KeyTimeUs now) override {
        decoder_.poll(now);
        decoder_.stopCharacterGapTimer();
    }
    void queueEmpty(KeyTimeUs now) override {
        decoder_.poll(now);
        decoder_.clearCharFlushed();
        decoder_.stopCharacterGapTimer();
        decoder_.setCharGapTimerMs(timing_.charGapTimerMs);
        if (timing_.charGapTimerMs != 0) decoder_.startCharacterGapTimer(now, timing_.charGapTimerMs);
    }

private:
    KeyingDecoder& decoder_;
    PaddleTiming timing_;
};

}  // namespace velumi
