// With the sound server missing (PULSE_SERVER pointing nowhere, SDL limited
// to its PulseAudio driver), the output must fail with a clean error, never
// crash or hang. A program of its own: SDL reads these once it starts.

#include <gtest/gtest.h>

#include <memory>

#include "audio/device/SdlSoundOutput.h"
#include "audio/support/QtTestApp.h"

namespace velumi {
namespace {

TEST(SdlSoundOutputNoServer, OpenFailsWithNoDriverAndEveryCallIsRefusedCleanly) {
    testing::qtTestApp();
    qputenv("PULSE_SERVER", "unix:/nonexistent/velumi/native");
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    SdlSoundOutput output;
    EXPECT_TRUE(output.deviceNames().isEmpty());
    EXPECT_EQ(output.open(-1), kSoundNoDriver);
    EXPECT_EQ(output.open(-1), kSoundNoDriver) << "a second attempt must fail the same way";
    EXPECT_FALSE(output.isOpen());

    auto buffer = std::make_shared<SoundBuffer>();
    buffer->samples.assign(200, 0);
    EXPECT_EQ(output.prepare(*buffer, 0), kSoundInvalidHandle);
    EXPECT_EQ(output.write(buffer), kSoundInvalidHandle);
    EXPECT_EQ(output.reset(), kSoundInvalidHandle);
    EXPECT_FALSE(output.inUse(*buffer));
    output.close();  // harmless
}

}  // namespace
}  // namespace velumi
