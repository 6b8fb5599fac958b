#pragma once
// KeyedSidetone on the program's sound output: the straight-key tone and the
// paddle keyer run inside the output's audio callback (MixEngine's keyed
// voice, RealtimeKeyer), so a key press is heard one short device period
// after it arrives and each paddle element is decided at the exact frame its
// predecessor's space ends. While started, the output keeps its live
// (short) buffering; what it reports comes back to the listener on the GUI
// thread with heard times.

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

#include "monitor/KeyedSidetone.h"

namespace velumi {

class EngineSoundOutput;
class RealtimeKeyer;

class EngineKeyedSidetone final : public QObject, public KeyedSidetone {
public:
    // `levelDb` gives the program's current level (-15..0 dB) at each start.
    EngineKeyedSidetone(EngineSoundOutput& output, std::function<int()> levelDb, QObject* parent = nullptr);
    ~EngineKeyedSidetone() override;

    void setListener(KeyedSidetoneListener* listener) override { listener_ = listener; }
    bool start(const PaddleTiming& timing, int pitchHz) override;
    void stop() override;
    void setTiming(const PaddleTiming& timing) override;

    void keyDown(KeyTimeUs eventUs) override;
    void keyUp(KeyTimeUs eventUs) override;
    void paddlePressed(PaddleElement paddle, PaddleInput input, KeyTimeUs eventUs) override;
    void paddleReleased(PaddleElement paddle, PaddleInput input) override;
    void buttonPressed(PaddleElement button, KeyTimeUs eventUs) override;
    void buttonReleased(PaddleElement button) override;
    void clearPaddles() override;

    bool keyerBusy() const override;
    bool toneOn() const override { return keyIsDown_; }
    bool running() const { return running_; }

private:
    void attachKeyer();

    EngineSoundOutput& output_;
    std::function<int()> levelDb_;
    KeyedSidetoneListener* listener_ = nullptr;
    std::shared_ptr<RealtimeKeyer> keyer_;
    std::vector<std::int16_t> tone_;
    int tonePitchHz_ = 0;
    int toneLevelDb_ = 1;  // none built yet
    PaddleTiming timing_;
    bool running_ = false;
    bool keyIsDown_ = false;
    QByteArray failure_;
};

}  // namespace velumi
