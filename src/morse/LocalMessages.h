#pragma once
// The six messages the user keeps for sending with one click (a CQ call, a
// station description...). Message i (1..6) is element i - 1. Texts are
// Windows-1252 like everything that goes to the play queue and the settings
// file, which reads and writes them (settings/SettingsValues.h).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velumi {

inline constexpr std::size_t kMessageCount = 6;
// What message 1 holds the first time the program starts.
inline constexpr std::string_view kDefaultFirstMessage = "73 de Q7XTR";

using LocalMessages = std::array<std::string, kMessageCount>;

// Message 1 "73 de Q7XTR", the others empty.
LocalMessages defaultLocalMessages();

}  // namespace velumi
