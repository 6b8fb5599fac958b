/*
 * Checks the 16-bit WAV header builder and the writer and reader. WavFileWriter is driven as open,
 * writeSamples, commit. Until commit its output lives in a temporary file, so the target path
 * appears only after commit, and a writer destroyed without commit or one that fails to open
 * leaves the folder empty.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "audio/WavFile.h"
#include "support/TempFolder.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempFolder {
    TempDir() : TempFolder("velumi-wav") {}
};

TEST(WavFile, CanonicalHeader) {
    // By the asserts below, the default format is 22050 Hz stereo 16-bit, so 88200 data bytes are
    // one second: 22050 × 2 × 2.
    const auto h = wavHeader(WavFormat{}, 88200);
    ASSERT_EQ(h.size(), 44u);
    EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
    // The RIFF size is the 36 header bytes after this field plus the data.
    EXPECT_EQ(h[4] | (h[5] << 8) | (h[6] << 16), 36 + 88200);
    EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(h[20], 1);               // PCM
    EXPECT_EQ(h[22], 2);               // channels
    EXPECT_EQ(h[24] | (h[25] << 8), 22050);
    EXPECT_EQ(h[28] | (h[29] << 8) | (h[30] << 16), 88200);  // bytes per second
    EXPECT_EQ(h[32], 4);               // block align
    EXPECT_EQ(h[34], 16);              // bits
    EXPECT_EQ(std::string(h.begin() + 36, h.begin() + 40), "data");
}

TEST(WavFile, WritesAndReadsBack) {
    TempDir dir;
    const std::string path = (dir.path / "out.wav").string();
    // 30000 stereo frames; i * 7 wraps in the cast, so both signs occur.
    std::vector<std::int16_t> samples(2 * 30000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7);
    WavFileWriter w;
    std::string error;
    ASSERT_TRUE(w.open(path, WavFormat{}, error)) << error;
    EXPECT_FALSE(fs::exists(path));  // only the temporary file exists until commit
    ASSERT_TRUE(w.writeSamples(samples.data(), samples.size(), error));
    ASSERT_TRUE(w.commit(error)) << error;
    WavData data;
    ASSERT_TRUE(readWav16(path, data, error)) << error;
    EXPECT_EQ(data.samples, samples);
    EXPECT_EQ(fs::file_size(path), 44 + samples.size() * 2);
    // A single entry means no temporary file is left beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1);
}

TEST(WavFile, FailureLeavesNoFileBehind) {
    TempDir dir;
    std::string error;
    {
        WavFileWriter w;
        ASSERT_TRUE(w.open((dir.path / "abandoned.wav").string(), WavFormat{}, error));
        std::int16_t s[4] = {1, 2, 3, 4};
        ASSERT_TRUE(w.writeSamples(s, 4, error));
    }  // destroyed without commit
    EXPECT_TRUE(fs::is_empty(dir.path));

    WavFileWriter w;
    EXPECT_FALSE(w.open((dir.path / "missing" / "x.wav").string(), WavFormat{}, error));
    // The error text names the path that could not be opened.
    EXPECT_NE(error.find("missing"), std::string::npos);
}

}  // namespace
}  // namespace velumi
