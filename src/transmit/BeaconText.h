#pragma once
// The beacon's transmission text and its period, without the window: a
// header, optionally "QTR hh:mm", the checked messages, a text file of at
// most 1000 characters and an end message, joined by " = ". The local time
// and the file system are passed in, so tests can fix both.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velumi {

struct BeaconContent {
    std::string header;            // UTF-8, as everything here
    bool includeTime = false;      // "Check to play the current time (= QTR hh:mm)"
    std::array<bool, 6> messageChecked{};
    std::array<std::string, 6> messages;
    std::string filePath;          // empty: no file
    std::string endMessage;
};

struct LocalTimeOfDay {
    int hour = 0;
    int minute = 0;
};

enum class BeaconFileStatus {
    NoFile,       // no path: the error label is cleared
    Included,
    Missing,      // "Pathname or filename error"
    Unreadable,   // "Opening file error"
    TooLong,      // "1000 characters max"
};

struct BeaconAssembly {
    std::string text;  // empty: nothing to send
    BeaconFileStatus fileStatus = BeaconFileStatus::NoFile;
};

constexpr int kBeaconFileMaxCharacters = 1000;

// Reads a whole file; nullopt when it cannot be read. The default reads
// from disk.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;
// Whether a path names an existing file.
using FileExists = std::function<bool(const std::string& path)>;

BeaconAssembly assembleBeaconText(const BeaconContent& content, LocalTimeOfDay now, const FileReader& read = {},
                                  const FileExists& exists = {});

// The error label's text for a file status. Before the beacon window has
// been shown the texts are the program's first wording.
std::string beaconFileErrorText(BeaconFileStatus status, bool windowShown);

// The local time of day now.
LocalTimeOfDay localTimeOfDay();

// The period choices, in minutes, in up-down order.
constexpr std::array<int, 7> kBeaconPeriodsMinutes = {2, 5, 10, 15, 20, 30, 60};
constexpr int kDefaultBeaconPeriodMinutes = 5;
// A stored period is accepted only when it is one of the choices.
std::optional<int> beaconPeriodIndex(int minutes);

// The beacon sends one period after it was switched on (or its period
// changed, at `anchorMs`) and every period after that, on a fixed grid so
// that a late timer does not shift later rounds. The first send time after
// `nowMs`; any clock in ms.
std::int64_t nextBeaconSendMs(std::int64_t anchorMs, int periodMinutes, std::int64_t nowMs);

// A round that falls while something else is playing (the message buttons
// disabled, an earlier beacon included) is skipped; the next comes a period
// later.
enum class BeaconRound { Send, SkippedBusy, NothingToSend };
BeaconRound beaconRound(bool messageButtonsEnabled, const std::string& text);

}  // namespace velumi
