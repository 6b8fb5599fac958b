/*
 * Puts the KeyedSidetone interface onto EngineSoundOutput. Straight-key presses switch the
 * output's keyed tone directly, and paddle and button contacts go to a RealtimeKeyer that the
 * output runs in its audio callback. start() builds or reuses the tone table for the pitch and
 * level, attaches a fresh keyer and turns live keying on. stop() releases the key, detaches and
 * drops the keyer and turns live keying off. The output's signals reach the listener only while
 * running, with nanosecond times turned into microseconds.
 */
#include "monitor/device/EngineKeyedSidetone.h"

#include <algorithm>
#include <utility>

#include "audio/ToneTables.h"
#include "audio/device/EngineSoundOutput.h"
#include "monitor/RealtimeKeyer.h"

namespace velumi {

namespace {

// Integer division truncates, so 1234567 ns gives 1234 us.
KeyTimeUs toKeyTime(qint64 ns) { return ns / 1000; }

// Any sign other than '-' counts as a dot.
PaddleElement elementOfSign(char sign) { return sign == '-' ? PaddleElement::Dash : PaddleElement::Dot; }

}  // namespace

EngineKeyedSidetone::EngineKeyedSidetone(EngineSoundOutput& output, std::function<int()> levelDb, QObject* parent)
    : QObject(parent), output_(output), levelDb_(std::move(levelDb)) {
    connect(&output_, &EngineSoundOutput::keyedToneHeard, this, [this](bool on, qint64 ns) {
        if (running_ && listener_ != nullptr) listener_->toneHeard(on, toKeyTime(ns));
    });
    connect(&output_, &EngineSoundOutput::keyerElementStarted, this, [this](char sign, qint64) {
        if (running_ && listener_ != nullptr) listener_->elementQueued(elementOfSign(sign));
    });
    connect(&output_, &EngineSoundOutput::keyerIdleHeard, this, [this](qint64 ns) {
        if (running_ && listener_ != nullptr) listener_->keyerIdle(toKeyTime(ns));
    });
    connect(&output_, &SoundOutput::lost, this, [this](const QString& why) {
        if (!running_) return;
        // What the keyer had queued died with the device: start it afresh.
        attachKeyer();
        // Kept in a member so the pointer handed to sidetoneFailed() stays valid after this
        // handler returns, until the next failure.
        failure_ = why.toUtf8();
        if (listener_ != nullptr) listener_->sidetoneFailed(failure_.constData());
    });
}

EngineKeyedSidetone::~EngineKeyedSidetone() { stop(); }

bool EngineKeyedSidetone::start(const PaddleTiming& timing, int pitchHz) {
    if (!output_.isOpen()) return false;
    timing_ = timing;
    // Without a level source, the tone is built at -12 dB.
    const int level = levelDb_ ? levelDb_() : -12;
    // Rebuilt only when nothing has been built yet or the pitch or level differs from the last
    // build. toneLevelDb_ starts at 1, which is outside -15..0.
    if (tone_.empty() || pitchHz != tonePitchHz_ || level != toneLevelDb_) {
        // The program's tone at its pitch and level, attack included: the
        // first 10 s are all the keyed voice ever plays.
        ToneParameters parameters;
        parameters.frequency = pitchHz;
        parameters.levelDb = level;
        ToneTables tables;
        tables.buildTone(parameters);
        // Copies exactly kKeyedToneFrames samples, the minimum length RealtimeKeyer requires of
        // its tone.
        tone_.assign(tables.tone(), tables.tone() + kKeyedToneFrames);
        tonePitchHz_ = pitchHz;
        toneLevelDb_ = level;
    }
    // A key left down from an earlier run is released first, so keyIsDown_ and the output agree
    // before live keying restarts.
    if (keyIsDown_) output_.keyUp();
    keyIsDown_ = false;
    attachKeyer();
    output_.setLiveKeying(true);
    running_ = true;
    return true;
}

void EngineKeyedSidetone::attachKeyer() {
    // Each attach makes a new keyer, so nothing queued in a previous one carries over.
    keyer_ = std::make_shared<RealtimeKeyer>(tone_, timing_);
    output_.setKeyedSource(keyer_);
}

void EngineKeyedSidetone::stop() {
    if (!running_) return;
    running_ = false;
    if (keyIsDown_) output_.keyUp();
    keyIsDown_ = false;
    // The output is detached from the keyer before keyer_ is reset.
    output_.setKeyedSource(nullptr);
    keyer_.reset();
    output_.setLiveKeying(false);
}

void EngineKeyedSidetone::setTiming(const PaddleTiming& timing) {
    timing_ = timing;
    if (keyer_) keyer_->setTiming(timing);
}

void EngineKeyedSidetone::keyDown(KeyTimeUs /*eventUs*/) {
    // Auto-repeat and a second source give no second press.
    if (!running_ || keyIsDown_) return;
    keyIsDown_ = true;
    output_.keyDown();
}

void EngineKeyedSidetone::keyUp(KeyTimeUs /*eventUs*/) {
    if (!keyIsDown_) return;
    keyIsDown_ = false;
    output_.keyUp();
}

void EngineKeyedSidetone::paddlePressed(PaddleElement paddle, PaddleInput input, KeyTimeUs eventUs) {
    // keyer_ is set whenever running_ is true, so the check also guards the pointer. A full ring
    // drops the contact silently.
    if (running_) keyer_->press(paddle, input, eventUs);
}

void EngineKeyedSidetone::paddleReleased(PaddleElement paddle, PaddleInput input) {
    if (running_) keyer_->release(paddle, input);
}

void EngineKeyedSidetone::buttonPressed(PaddleElement button, KeyTimeUs eventUs) {
    if (running_) keyer_->pressButton(button, eventUs);
}

void EngineKeyedSidetone::buttonReleased(PaddleElement button) {
    if (running_) keyer_->releaseButton(button);
}

void EngineKeyedSidetone::clearPaddles() {
    if (running_) keyer_->clearPaddles();
}

// Short-circuits before keyer_ is read when stopped.
bool EngineKeyedSidetone::keyerBusy() const { return running_ && keyer_->busy(); }

}  // namespace velumi
