#include "app/ModeRegistration.h"

#include "audio/playback/Sequencer.h"
#include "modes/ui/ModeRegistry.h"
#include "modes/ui/PlaceholderMode.h"
#include "training/lists/ui/ListModes.h"
#include "training/lists/ui/ListPlayback.h"
#include "training/quiz/ui/QuizMode.h"
#include "training/random/ui/RandomMode.h"
#include "training/textbox/ui/TextBoxMode.h"
#include "transmit/ui/BeaconMode.h"
#include "transmit/ui/TransmitMode.h"

namespace velumi {

ListModes& registerModes(ModeRegistry& modes, ModeServices& services, TextBoxMode& textBox) {
    auto& lists = modes.add<ListModes>(services, textBox.replayButton());
    modes.add<RandomMode>(services);
    modes.add<PlaceholderMode>(services, Mode::File,
                               PlaceholderMode::Area{"File", "Playing text files is not available yet.", false});
    modes.add<QuizMode>(services);
    modes.add<PlaceholderMode>(services, Mode::Monitoring,
                               PlaceholderMode::Area{"Monitoring", "Decoding your own keying is not available yet.",
                                                     true});
    auto& transmit = modes.add<TransmitMode>(services);
    lists.playback().startTransmitter = [&transmit, &services] {
        transmit.raisePttThen([&services] { services.sequencer.startNext(); });
    };
    lists.playback().txDelayRunning = [&transmit] { return transmit.pttDelayTimer().isActive(); };
    modes.add<BeaconMode>(services, textBox, transmit);
    return lists;
}

}  // namespace velumi
