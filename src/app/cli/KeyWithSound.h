#pragma once
// velumi-cli key with sound: plays the text on the sound output and keys
// every character from the moment its first frame is heard, as the window
// does. Built only where the sound layer is.

#include <ostream>

#include "app/cli/SoundOptions.h"
#include "transmit/LineBackend.h"
#include "transmit/TransmitKeying.h"

namespace velumi::cli {

// Called by runKey with the port open and SIGINT, SIGTERM, SIGHUP and SIGQUIT
// blocked in every thread; takes them through a signalfd. Every line is down
// when it returns. Returns 0 done, 3 no sound device or the device lost,
// 1 another failure, 128 + signal when stopped.
int runKeyWithSound(const SoundOptions& options, const TransmitSettings& settings, LineBackend& backend,
                    std::ostream& err);

}  // namespace velumi::cli
