// The short sounds: the program's own are free of clicks, a user's WAV file
// is converted from the formats a sound file comes in, "APP.WAV" is found
// whatever its case, and what plays goes through the output's clip voice.

#include "audio/playback/OneShotSounds.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/SoundClip.h"
#include "audio/WavFile.h"
#include "audio/device/TestSoundOutput.h"

namespace velumi {
namespace {

std::vector<std::uint8_t> wavBytes(const WavFormat& format, const std::vector<int>& values) {
    std::vector<std::uint8_t> data;
    for (int v : values) {
        if (format.bitsPerSample == 8) {
            data.push_back(static_cast<std::uint8_t>(v / 256 + 128));
        } else {
            data.push_back(static_cast<std::uint8_t>(v & 0xFF));
            data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    std::vector<std::uint8_t> bytes = wavHeader(format, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

TEST(OneShotSounds, ProgramSoundsStartAndEndSilentAndNeverJump) {
    struct Case {
        SoundClip clip;
        // The steepest a sample may move: two notes at once (the highest
        // two, at their levels), each 0.8 + 2 x 0.15 + 3 x 0.05 of its
        // frequency. A note cut without its ramp jumps further.
        double steepest;
    };
    const double perHz = 32767 * 2 * 3.14159265 * 1.25 / 22050;
    const Case cases[] = {{successJingle(), perHz * (0.32 * 1046.5 + 0.30 * 783.99)},
                          {closingChime(), perHz * (0.22 * 783.99 + 0.22 * 523.25)}};
    for (const Case& c : cases) {
        const SoundClip& clip = c.clip;
        ASSERT_GT(clip.frames(), 22050 / 2);
        int peak = 0, largestStep = 0;
        for (int n = 0; n < clip.frames(); ++n) {
            const int v = clip.samples[2 * static_cast<std::size_t>(n)];
            ASSERT_EQ(v, clip.samples[2 * static_cast<std::size_t>(n) + 1]) << "both channels alike";
            peak = std::max(peak, std::abs(v));
            if (n > 0) largestStep = std::max(largestStep, std::abs(v - clip.samples[2 * static_cast<std::size_t>(n - 1)]));
        }
        EXPECT_LE(std::abs(clip.samples.front()), 50);
        EXPECT_LE(std::abs(clip.samples[clip.samples.size() - 2]), 50);
        EXPECT_GT(peak, 6000) << "heard";
        EXPECT_LT(peak, 20000) << "not louder than the Morse tone at its loudest";
        EXPECT_LE(largestStep, c.steepest);
    }
}

// One value in, the same value out, at 22050 Hz stereo, from each format.
TEST(OneShotSounds, WavFilesOfEveryPcmFormatAreConverted) {
    struct Case {
        WavFormat format;
        int frames;
        int expectedFrames;
    };
    const Case cases[] = {
        {{22050, 2, 16}, 1000, 1000},
        {{11025, 1, 8}, 500, 1000},
        {{44100, 1, 16}, 2000, 1000},
        {{8000, 2, 8}, 800, 2205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format.sampleRate) + " Hz, " + std::to_string(c.format.channels) + " ch, " +
                     std::to_string(c.format.bitsPerSample) + " bit");
        std::vector<int> values;
        for (int n = 0; n < c.frames; ++n)
            for (int ch = 0; ch < c.format.channels; ++ch) values.push_back(ch == 0 ? 12800 : -6400);
        SoundClip clip;
        std::string error;
        ASSERT_TRUE(clipFromWavBytes(wavBytes(c.format, values), clip, error)) << error;
        EXPECT_NEAR(clip.frames(), c.expectedFrames, 1);
        const bool stereo = c.format.channels == 2;
        EXPECT_EQ(clip.samples[200], 12800);
        EXPECT_EQ(clip.samples[201], stereo ? -6400 : 12800);
    }
    SoundClip clip;
    std::string error;
    EXPECT_FALSE(clipFromWavBytes({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, clip, error));
    EXPECT_FALSE(clipFromWavBytes(wavBytes({22050, 2, 24}, {1, 2, 3}), clip, error)) << "24-bit";
}

// A FIFO named like the sound is refused at once, never waited on.
TEST(OneShotSounds, FifoIsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath(QStringLiteral("APP.WAV")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    SoundClip clip;
    std::string error;
    EXPECT_FALSE(readClipFile(fifo, clip, error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "did not block";
    TestSoundOutput output;
    ASSERT_EQ(output.open(-1), kSoundOk);
    OneShotSounds sounds(output);
    sounds.setSoundFolders({dir.path().toStdString()});
    EXPECT_EQ(sounds.successFile(), "") << "only a regular file counts";
}

// APP.WAV in any case, the program folder first; a file that cannot be read,
// or none, plays the program's jingle; every sound goes to the clip voice,
// on top of the written buffers, and stops on stop().
TEST(OneShotSounds, SuccessSoundIsTheUsersAppWavElseTheJingle) {
    QTemporaryDir program, data;
    TestSoundOutput output;
    ASSERT_EQ(output.open(-1), kSoundOk);
    output.setRecordOutput(true);
    OneShotSounds sounds(output);
    sounds.setSoundFolders({program.path().toStdString(), data.path().toStdString()});
    EXPECT_EQ(sounds.successFile(), "");

    std::vector<int> values(2 * 3000, 9000);
    writeFile(data.filePath(QStringLiteral("app.Wav")), wavBytes({22050, 2, 16}, values));
    EXPECT_EQ(sounds.successFile(), data.filePath(QStringLiteral("app.Wav")).toStdString());
    writeFile(program.filePath(QStringLiteral("App.wav")), wavBytes({22050, 2, 16}, values));
    EXPECT_EQ(sounds.successFile(), program.filePath(QStringLiteral("App.wav")).toStdString());

    sounds.playSuccess();
    EXPECT_TRUE(sounds.sounding());
    output.advanceFrames(1000);
    EXPECT_EQ(output.output()[2 * 500], 9000) << "the user's sound";
    sounds.stop();
    EXPECT_FALSE(sounds.sounding());
    output.advanceFrames(1000);
    EXPECT_EQ(output.output()[2 * 1900], 0) << "stopped";

    writeFile(program.filePath(QStringLiteral("App.wav")), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    sounds.playSuccess();
    output.advanceFrames(successJingle().frames() + 200);
    const SoundClip jingle = successJingle();
    EXPECT_EQ(output.output()[2 * (2000 + 3000)], jingle.samples[2 * 3000]) << "the jingle";
    EXPECT_FALSE(sounds.sounding()) << "played out";

    sounds.playClosing();
    EXPECT_TRUE(sounds.sounding());
    output.close();
    EXPECT_FALSE(sounds.sounding()) << "ended with the device";
    sounds.playSuccess();  // a closed output: nothing, no failure
    EXPECT_FALSE(sounds.sounding());
}

}  // namespace
}  // namespace velumi
