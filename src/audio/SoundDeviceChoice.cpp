/*
 * Finds a stored device in the current device list and words the notice shown when it is gone. A
 * named device is matched by name, trying its stored index first; an unnamed one by index alone.
 */
#include "audio/SoundDeviceChoice.h"

namespace velumi {

ResolvedDevice resolveStoredDevice(const std::vector<std::string>& names, const StoredDevice& stored) {
    if (stored.systemChooses()) return {};
    const int count = static_cast<int>(names.size());
    if (stored.name.empty()) {
        // An index at or past the list's end is absent: the default serves and fellBack is set.
        if (stored.index < count) return {stored.index, false};
        return {-1, true};
    }
    if (stored.index >= 0 && stored.index < count && names[static_cast<std::size_t>(stored.index)] == stored.name)
        return {stored.index, false};
    for (int i = 0; i < count; ++i)
        if (names[static_cast<std::size_t>(i)] == stored.name) return {i, false};
    return {-1, true};
}

std::string deviceFallbackNotice(std::string_view kind, const StoredDevice& stored) {
    std::string what = stored.name.empty() ? "number " + std::to_string(stored.index) : "\"" + stored.name + "\"";
    return "The " + std::string(kind) + " device " + what + " is not present: the system's default is used.";
}

}  // namespace velumi
