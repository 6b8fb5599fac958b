#include "app/ModeRegistration.h"

#include "audio/device/EngineSoundOutput.h"
#include "audio/playback/Sequencer.h"
#include "modes/ui/ModeRegistry.h"
#include "monitor/NoSoundKeyedSidetone.h"
#include "monitor/device/EngineKeyedSidetone.h"
#include "monitor/ui/MonitoringMode.h"
#include "training/file/ui/FileMode.h"
#include "training/lessons/ui/LessonsMode.h"
#include "training/lists/ui/ListModes.h"
#include "training/lists/ui/ListPlayback.h"
#include "training/quiz/ui/QuizMode.h"
#include "training/random/ui/RandomMode.h"
#include "training/ui/RecordingService.h"
#include "training/textbox/ui/TextBoxMode.h"
#include "transmit/ui/BeaconMode.h"
#include "transmit/ui/TransmitMode.h"

namespace velumi {

namespace {

std::function<std::unique_ptr<KeyedSidetone>()>& sidetoneFactory() {
    static std::function<std::unique_ptr<KeyedSidetone>()> factory;
    return factory;
}

// The sidetone and keyer sound inside the sound output's engine; an output
// without one (none in this build) gets a silent stand-in, with which a
// straight key still decodes.
std::unique_ptr<KeyedSidetone> makeKeyedSidetone(Sequencer& sequencer) {
    if (sidetoneFactory()) return sidetoneFactory()();
    if (auto* engine = dynamic_cast<EngineSoundOutput*>(&sequencer.output())) {
        return std::make_unique<EngineKeyedSidetone>(*engine,
                                                     [&sequencer] { return sequencer.synth.params.levelDb; });
    }
    return std::make_unique<NoSoundKeyedSidetone>();
}

}  // namespace

void setKeyedSidetoneFactory(std::function<std::unique_ptr<KeyedSidetone>()> factory) {
    sidetoneFactory() = std::move(factory);
}

ListModes& registerModes(ModeRegistry& modes, ModeServices& services, TextBoxMode& textBox, SoundCapture& capture,
                         std::function<void(const QString&)> showNotice) {
    auto& lists = modes.add<ListModes>(services, textBox.replayButton());
    auto& random = modes.add<RandomMode>(services);
    modes.add<LessonsMode>(services, random);
    modes.add<RecordingService>(services, textBox, random);
    modes.add<FileMode>(services);
    auto& quiz = modes.add<QuizMode>(services);
    // The quiz chooses its characters in the Random mode's panel and shows
    // the pool's name as Random names it.
    quiz.chooseCharacters = [&random] { random.openChoicePanel(); };
    quiz.poolName = [&random] { return random.poolName(); };
    QObject::connect(&random, &RandomMode::poolNameShown, &quiz, [&quiz] { quiz.showPoolName(); });
    auto& transmit = modes.add<TransmitMode>(services);
    // After transmit keying: the keyer's serial port and power lines are there.
    modes.add<MonitoringMode>(services, textBox.box(), transmit, makeKeyedSidetone(services.sequencer),
                              MonitoringMode::AudioInput{capture, std::move(showNotice)});
    lists.playback().startTransmitter = [&transmit, &services] {
        transmit.raisePttThen([&services] { services.sequencer.startNext(); });
    };
    lists.playback().txDelayRunning = [&transmit] { return transmit.pttDelayTimer().isActive(); };
    modes.add<BeaconMode>(services, textBox, transmit);
    return lists;
}

}  // namespace velumi
