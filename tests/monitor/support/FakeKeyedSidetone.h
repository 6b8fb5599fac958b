#pragma once
// A KeyedSidetone without sound for the monitoring tests: the real paddle
// keyer runs on a manual clock. advanceTo() plays every element whose tone
// and space end by then, asking the keyer for the next one at that moment,
// as the sound engine does when a space is heard to end.

#include <string>
#include <utility>
#include <vector>

#include "monitor/KeyedSidetone.h"
#include "monitor/PaddleKeyer.h"

namespace velumi::test {

class FakeKeyedSidetone final : public KeyedSidetone, private PaddleKeyerListener {
public:
    FakeKeyedSidetone() : keyer_(*this) {}

    void setListener(KeyedSidetoneListener* listener) override { listener_ = listener; }
    bool start(const PaddleTiming& timing, int /*pitchHz*/) override {
        timing_ = timing;
        running = true;
        ++starts;
        return true;
    }
    void stop() override { running = false; }
    void setTiming(const PaddleTiming& timing) override { timing_ = timing; }

    void keyDown(KeyTimeUs eventUs) override {
        tone_ = true;
        toneEdges.emplace_back(true, eventUs);
    }
    void keyUp(KeyTimeUs eventUs) override {
        tone_ = false;
        toneEdges.emplace_back(false, eventUs);
    }

    void paddlePressed(PaddleElement paddle, PaddleInput input, KeyTimeUs eventUs) override {
        if (auto element = keyer_.press(paddle, input, eventUs)) begin(*element, eventUs);
    }
    void paddleReleased(PaddleElement paddle, PaddleInput input) override { keyer_.release(paddle, input); }
    void buttonPressed(PaddleElement button, KeyTimeUs eventUs) override {
        if (auto element = keyer_.pressButton(button, eventUs)) begin(*element, eventUs);
    }
    void buttonReleased(PaddleElement button) override { keyer_.releaseButton(button); }
    void clearPaddles() override { keyer_.clearPaddles(); }
    bool keyerBusy() const override { return keyer_.playing(); }
    bool toneOn() const override { return tone_; }

    // Plays on to `us`: each element ends after its tone and its space.
    void advanceTo(KeyTimeUs us) {
        while (keyer_.playing() && elementEndUs_ <= us) {
            const KeyTimeUs end = elementEndUs_;
            if (auto next = keyer_.elementDone(end)) begin(*next, end);
        }
    }
    const PaddleTiming& timing() const { return timing_; }
    static KeyTimeUs framesToUs(int frames) { return (KeyTimeUs{frames} * 1'000'000 + 11025) / 22050; }

    std::string sounded;                              // the elements as they sounded
    std::vector<std::pair<bool, KeyTimeUs>> toneEdges;  // straight key: on/off and when
    bool running = false;
    int starts = 0;

private:
    void begin(PaddleElement element, KeyTimeUs at) {
        sounded += signOf(element);
        elementEndUs_ = at + framesToUs(timing_.toneFrames(element) + timing_.spaceFrames);
    }
    void elementQueued(PaddleElement element) override {
        if (listener_) listener_->elementQueued(element);
    }
    void queueEmpty(KeyTimeUs now) override {
        if (listener_) listener_->keyerIdle(now);
    }

    PaddleKeyer keyer_;
    KeyedSidetoneListener* listener_ = nullptr;
    PaddleTiming timing_;
    KeyTimeUs elementEndUs_ = 0;
    bool tone_ = false;
};

}  // namespace velumi::test
