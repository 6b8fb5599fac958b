#pragma once
// A KeyedSidetone that sounds nothing and generates no paddle elements: for a
// sound output without the engine's keyed voice. Straight-key decoding works
// without it; paddles decode nothing.

#include "monitor/KeyedSidetone.h"

namespace velumi {

class NoSoundKeyedSidetone final : public KeyedSidetone {
public:
    void setListener(KeyedSidetoneListener* /*listener*/) override {}
    bool start(const PaddleTiming& /*timing*/, int /*pitchHz*/) override { return true; }
    void stop() override {}
    void setTiming(const PaddleTiming& /*timing*/) override {}
    void keyDown(KeyTimeUs /*eventUs*/) override { tone_ = true; }
    void keyUp(KeyTimeUs /*eventUs*/) override { tone_ = false; }
    void paddlePressed(PaddleElement, PaddleInput, KeyTimeUs) override {}
    void paddleReleased(PaddleElement, PaddleInput) override {}
    void buttonPressed(PaddleElement, KeyTimeUs) override {}
    void buttonReleased(PaddleElement) override {}
    void clearPaddles() override {}
    bool keyerBusy() const override { return false; }
    bool toneOn() const override { return tone_; }

private:
    bool tone_ = false;
};

}  // namespace velumi
