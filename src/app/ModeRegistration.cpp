#include "app/ModeRegistration.h"

#include "audio/playback/Sequencer.h"
#include "modes/ui/ModeRegistry.h"
#include "modes/ui/PlaceholderMode.h"
#include "training/lessons/ui/LessonsMode.h"
#include "training/lists/ui/ListModes.h"
#include "training/lists/ui/ListPlayback.h"
#include "training/random/ui/RandomMode.h"
#include "training/ui/RecordingService.h"
#include "training/textbox/ui/TextBoxMode.h"
#include "transmit/ui/BeaconMode.h"
#include "transmit/ui/TransmitMode.h"

namespace velumi {

ListModes& registerModes(ModeRegistry& modes, ModeServices& services, TextBoxMode& textBox) {
    auto& lists = modes.add<ListModes>(services, textBox.replayButton());
    auto& random = modes.add<RandomMode>(services);
    auto& lessons = modes.add<LessonsMode>(services, random);
    auto& recording = modes.add<RecordingService>(services, textBox, random);
    lessons.closeOtherPanels = [&recording] { recording.closePanel(); };
    recording.closeOtherPanels = [&lessons] { lessons.closePanels(); };
    modes.add<PlaceholderMode>(services, Mode::File,
                               PlaceholderMode::Area{"File", "Playing text files is not available yet.", false});
    modes.add<PlaceholderMode>(services, Mode::Quiz,
                               PlaceholderMode::Area{"Quiz", "The listening quiz is not available yet.", true});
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
