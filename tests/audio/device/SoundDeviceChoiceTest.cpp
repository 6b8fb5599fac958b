// Finding the chosen sound device again: by name first (a USB card on
// another port, a changed device order), by index for settings written
// before names were kept, and the default with a notice when it is gone.

#include "audio/SoundDeviceChoice.h"

#include <gtest/gtest.h>

namespace velumi {
namespace {

TEST(SoundDeviceChoice, FindsTheStoredDeviceOrFallsBackToTheDefault) {
    const std::vector<std::string> names{"Built-in Audio", "USB Audio CODEC", "HDMI", "USB Audio CODEC"};
    struct Case {
        const char* why;
        StoredDevice stored;
        ResolvedDevice expected;
    };
    const Case cases[] = {
        {"the system chooses", {-1, ""}, {-1, false}},
        {"name at its stored index", {1, "USB Audio CODEC"}, {1, false}},
        {"the second card of the same make keeps its place", {3, "USB Audio CODEC"}, {3, false}},
        {"moved: found by name", {0, "HDMI"}, {2, false}},
        {"index beyond the list, name present", {9, "Built-in Audio"}, {0, false}},
        {"unplugged: the default, with a notice", {1, "Headset"}, {-1, true}},
        {"old file, index only, present", {2, ""}, {2, false}},
        {"old file, index only, gone", {4, ""}, {-1, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ResolvedDevice found = resolveStoredDevice(names, c.stored);
        EXPECT_EQ(found.index, c.expected.index);
        EXPECT_EQ(found.fellBack, c.expected.fellBack);
    }
    EXPECT_EQ(resolveStoredDevice({}, {0, "Headset"}).fellBack, true) << "no device at all";
}

TEST(SoundDeviceChoice, TheNoticeNamesTheMissingDevice) {
    EXPECT_EQ(deviceFallbackNotice("playback", {1, "Headset"}),
              "The playback device \"Headset\" is not present: the system's default is used.");
    EXPECT_EQ(deviceFallbackNotice("recording", {4, ""}),
              "The recording device number 4 is not present: the system's default is used.");
}

}  // namespace
}  // namespace velumi
