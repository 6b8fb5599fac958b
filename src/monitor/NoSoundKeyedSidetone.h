#pragma once
// INTERIM: a KeyedSidetone that sounds nothing and generates no paddle
// elements. The program uses it until the sidetone and keyer inside the
// sound engine take its place in app/ModeRegistration.cpp; straight-key
// decoding works without it, paddles decode nothing meanwhile.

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
