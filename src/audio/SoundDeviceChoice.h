#pragma once
// Which playback and recording devices the user chose, and finding them
// again. A device is kept by its name as well as its index: a USB sound card
// plugged into another port, or another order of the devices, changes the
// index, not the name. When the stored device is absent the system's
// default is used, and the user is told once.

#include <string>
#include <string_view>
#include <vector>

namespace velumi {

// -1 with no name: the system chooses. An index without a name comes from a
// settings file written before names were kept.
struct StoredDevice {
    int index = -1;
    std::string name;

    bool systemChooses() const { return index < 0 && name.empty(); }
    bool operator==(const StoredDevice&) const = default;
};

struct SoundDeviceSelection {
    StoredDevice input;   // recording: the audio decoder's capture
    StoredDevice output;  // playback: the sequencer's output

    bool systemChooses() const { return input.systemChooses() && output.systemChooses(); }
    bool operator==(const SoundDeviceSelection&) const = default;
};

struct ResolvedDevice {
    int index = -1;          // into the current device list; -1: the default
    bool fellBack = false;   // a chosen device is absent: the default serves
};

// The stored device in the current list `names`: by name when it has one
// (the stored index first, when that entry still carries the name, so that
// two cards of the same make keep apart), else by index.
ResolvedDevice resolveStoredDevice(const std::vector<std::string>& names, const StoredDevice& stored);

// The one-line notice for a device that fell back: `kind` is "playback" or
// "recording".
std::string deviceFallbackNotice(std::string_view kind, const StoredDevice& stored);

}  // namespace velumi
