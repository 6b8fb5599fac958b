// WAV files of every common layout into the audio decoder's 11025 Hz 8-bit
// stereo, and the resampler's low-pass.

#include "monitor/CaptureFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace velumi {
namespace {

// Layout for sineWav. When extensible is set, the fmt tag written is 0xFFFE and format moves into
// the sub-format field. The defaults, 16-bit stereo PCM at 22050 Hz, are the file that
// RefusesWhatIsNotAPcmWav builds with `{}`.
struct WavSpec {
    std::uint16_t format = 1;  // 1 PCM, 3 float
    int channels = 2;
    int rate = 22050;
    int bits = 16;
    bool extensible = false;
};

// Writes the low 16 bits of v, low byte first. The casts drop anything above bit 15, so 0x1234
// gives 0x34 then 0x12.
void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Two put16 halves with the low half first, which gives a 4-byte little-endian value.
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Encodes one sample x from -1 to 1. Float samples are written as their raw IEEE bits. 8-bit PCM
// is unsigned around 128: x = 0.5 gives lround(191.5) = 192. Wider PCM is signed two's complement,
// with only the low bits/8 bytes written.
void putSample(std::vector<std::uint8_t>& b, const WavSpec& s, double x) {
    if (s.format == 3 && s.bits == 32) {
        const float f = static_cast<float>(x);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(b, bits);
    } else if (s.format == 3) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, 8);
        put32(b, static_cast<std::uint32_t>(bits));
        put32(b, static_cast<std::uint32_t>(bits >> 32));
    } else if (s.bits == 8) {
        b.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * x)));
    } else {
        // The largest positive value of the width, 2^(bits-1) - 1: 32767 for 16 bits and 8388607
        // for 24.
        const double scale = std::ldexp(1.0, s.bits - 1) - 1;
        // Going through int32 keeps the two's-complement bits of negatives. For 16 bits, x = -0.5
        // gives -16384, which is 0xFFFFC000, and the loop writes 0x00 then 0xC0.
        const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(x * scale)));
        for (int k = 0; k < s.bits / 8; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

// A WAV with `seconds` of a sine at `toneHz`, amplitude 0.5, on every channel
// (negated on the second so the channels can be told apart).
std::vector<std::uint8_t> sineWav(const WavSpec& s, double toneHz, double seconds) {
    // Truncates, so 1.0 s at 22050 Hz is 22050 frames. blockAlign is 4 for 16-bit stereo and 6 for
    // 24-bit stereo.
    const int frames = static_cast<int>(seconds * s.rate);
    const int blockAlign = s.channels * s.bits / 8;
    std::vector<std::uint8_t> b;
    b.reserve(static_cast<std::size_t>(frames * blockAlign) + 128);
    // Appends exactly four characters and no terminator.
    auto tag = [&](const char* t) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(t[k]));
    };
    tag("RIFF");
    put32(b, 0);  // patched below
    tag("WAVE");
    // The chunk has size 3 but four bytes follow. The fourth, zero byte is the pad, so a reader
    // must round odd chunk sizes up to even to find fmt.
    tag("LIST");  // a chunk to skip
    put32(b, 3);
    put32(b, 0x00636261);  // "abc": an odd size, then its pad byte
    // fmt starts at offset 24: 12 bytes of RIFF header, then the LIST header and its 4 bytes.
    tag("fmt ");
    // 40 is the 16 basic bytes plus a 2-byte extension size and a 22-byte extension.
    put32(b, s.extensible ? 40 : 16);
    put16(b, s.extensible ? 0xFFFE : s.format);
    put16(b, static_cast<unsigned>(s.channels));
    put32(b, static_cast<std::uint32_t>(s.rate));
    // Byte rate: 22050 × 4 = 88200 for the default layout.
    put32(b, static_cast<std::uint32_t>(s.rate * blockAlign));
    put16(b, static_cast<unsigned>(blockAlign));
    put16(b, static_cast<unsigned>(s.bits));
    // Extension: its size (22), the valid bits, a channel mask of 3, then a 16-byte sub-format
    // GUID made of the 2-byte format tag and 14 zero bytes.
    if (s.extensible) {
        put16(b, 22);
        put16(b, static_cast<unsigned>(s.bits));
        put32(b, 3);
        put16(b, s.format);  // the sub-format GUID's first bytes
        for (int k = 0; k < 14; ++k) b.push_back(0);
    }
    tag("data");
    put32(b, static_cast<std::uint32_t>(frames * blockAlign));
    for (int n = 0; n < frames; ++n) {
        const double x = 0.5 * std::sin(2.0 * std::numbers::pi * toneHz * n / s.rate);
        // Only channel 1 is negated, which is what measure's oppositeChannels looks for.
        for (int c = 0; c < s.channels; ++c) putSample(b, s, c == 1 ? -x : x);
    }
    // The RIFF size leaves out the 8 bytes of tag and size field. It is written over the
    // placeholder at offset 4.
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

struct Measured {
    std::size_t frames = 0;
    int leftPeak = 0, rightPeak = 0;
    bool oppositeChannels = true;
};

// Input is interleaved 8-bit unsigned L,R pairs centred on 128. 551 frames is 50 ms at 11025 Hz. A
// frame counts as mirrored while |l + r| ≤ 2, which allows for rounding. Mono copied to both sides
// gives l + r = 2l, so it fails once |l| reaches 2.
Measured measure(const std::vector<std::uint8_t>& frames) {
    Measured m;
    m.frames = frames.size() / 2;
    // Skip the first and last 50 ms: the resampler's kernel runs into silence there.
    for (std::size_t f = 551; f + 551 < m.frames; ++f) {
        const int l = frames[2 * f] - 128, r = frames[2 * f + 1] - 128;
        m.leftPeak = std::max(m.leftPeak, std::abs(l));
        m.rightPeak = std::max(m.rightPeak, std::abs(r));
        if (std::abs(l + r) > 2) m.oppositeChannels = false;
    }
    return m;
}

// Each case feeds 1 s of an 800 Hz tone. The 8-bit output must be exactly 11025 frames, with peaks
// near 0.5 × 128.
TEST(CaptureFormat, ReadsEveryCommonLayoutAt11025HzEightBitStereo) {
    struct Case {
        const char* name;
        WavSpec format;
    };
    const Case cases[] = {
        {"8-bit mono 11025", {1, 1, 11025, 8, false}},
        {"16-bit stereo 22050", {1, 2, 22050, 16, false}},
        {"16-bit mono 8000", {1, 1, 8000, 16, false}},
        {"24-bit stereo 48000", {1, 2, 48000, 24, false}},
        {"32-bit stereo 44100", {1, 2, 44100, 32, false}},
        {"float stereo 44100", {3, 2, 44100, 32, false}},
        {"double mono 16000", {3, 1, 16000, 64, false}},
        {"extensible float stereo 96000", {3, 2, 96000, 32, true}},
        {"extensible 24-bit mono 32000", {1, 1, 32000, 24, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> frames;
        std::string error;
        // An ASSERT failure returns from the whole test, so the later layouts go unchecked.
        ASSERT_TRUE(wavToCaptureFrames(sineWav(c.format, 800, 1.0), frames, error)) << error;
        const Measured m = measure(frames);
        EXPECT_EQ(m.frames, 11025u);
        // 0.5 of full scale is 64 steps of 8 bits.
        EXPECT_NEAR(m.leftPeak, 64, 2);
        EXPECT_NEAR(m.rightPeak, 64, 2);
        // Mono goes to both channels; stereo keeps them apart.
        EXPECT_EQ(m.oppositeChannels, c.format.channels == 2);
    }
}

// The new Nyquist frequency is 5512.5 Hz. Tones above it must come out as a peak of 0 or 1, and
// pass-band tones must keep 62 to 66 of the 64 steps.
TEST(CaptureFormat, ResamplingRemovesTonesAboveTheNewNyquistFrequency) {
    // 7 kHz would fold down to 4025 Hz at 11025 Hz; 3 kHz (2 kHz from 8000 Hz)
    // is well inside the pass band.
    struct Case {
        int rate;
        double toneHz;
        int low, high;
    };
    const Case cases[] = {
        {22050, 7000, 0, 1}, {44100, 9000, 0, 1}, {48000, 6000, 0, 1}, {22050, 3000, 62, 66}, {8000, 2000, 62, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, tone " + std::to_string(c.toneHz));
        std::vector<std::uint8_t> frames;
        std::string error;
        // The input is mono, so only the left peak is checked.
        ASSERT_TRUE(wavToCaptureFrames(sineWav({1, 1, c.rate, 16, false}, c.toneHz, 0.5), frames, error));
        const Measured m = measure(frames);
        EXPECT_GE(m.leftPeak, c.low);
        EXPECT_LE(m.leftPeak, c.high);
    }
}

TEST(CaptureFormat, RefusesWhatIsNotAPcmWav) {
    // Default layout, 0.1 s: 2205 frames of 4 bytes, so 8820 data bytes.
    const std::vector<std::uint8_t> good = sineWav({}, 800, 0.1);
    // Copies good and overwrites bytes starting at `at`.
    auto changed = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> b = good;
        for (std::size_t k = 0; k < bytes.size(); ++k) b[at + k] = bytes[k];
        return b;
    };
    // Offsets in sineWav's layout: RIFF(12) LIST(8+4) fmt at 24, data at 48.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* message;
    };
    // With fmt at 24, the format tag is at 32, block align at 44, bits at 46, and the "data" tag
    // at 48. Offset 8 is "WAVE". Each case changes one field, and the message is matched as a
    // substring.
    const Case cases[] = {
        {"empty", {}, "not a WAV file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a WAV file"},
        {"RIFF but AVI", changed(8, {'A', 'V', 'I', ' '}), "not a WAV file"},
        {"ADPCM", changed(32, {2, 0}), "unsupported WAV encoding"},
        {"12-bit", changed(46, {12, 0}), "unsupported WAV encoding"},
        {"block align wrong", changed(44, {3, 0}), "unsupported WAV layout"},
        {"no data chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 48), "no data chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmAudio audio;
        std::string error;
        EXPECT_FALSE(parsePcmWav(c.file, audio, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // A data chunk cut short keeps the whole frames present.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 3);
    PcmAudio audio;
    std::string error;
    ASSERT_TRUE(parsePcmWav(cut, audio, error)) << error;
    EXPECT_EQ(audio.frames(), 2205u - 1);
}

}  // namespace
}  // namespace velumi
