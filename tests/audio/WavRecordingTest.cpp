/*
 * Checks that a Morse recording written to a WAV file matches, byte for byte, a file built
 * independently here from the recording rules, for both sample rates and all four sample formats.
 * The same tone table feeds both the program and the expected bytes, so only timing, cutting,
 * fading and sample encoding are compared. Further tests tie the size estimate to the bytes
 * actually written and map each set of playback conditions to its refusal. They also check that
 * write failures, special files and links never leave a half-written file or replace something
 * that is not a regular file. The last test round-trips the recording settings through their text
 * form.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "audio/RecordingSettings.h"
#include "audio/WavRecording.h"
#include "morse/Cp1252.h"
#include "support/TempFolder.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

struct TempDir : test::TempFolder {
    TempDir() : TempFolder("velumi-rec") {}
    // Sorted so the listing can be compared with a fixed vector whatever order the directory
    // returns.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const auto& e : fs::directory_iterator(path)) n.push_back(e.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }
};

std::string readBytes(const fs::path& p) { return test::readFileBytes(p); }

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The tone as the recording's input: 800 Hz at -12 dB with the 50-frame
// attack, computed here from its definition. Both the program and the
// expectation below read it, so the test checks how a recording is cut from
// the table, not how the table is built.
std::vector<std::int16_t> testTone() {
    std::vector<std::int16_t> tone(441000);
    // -12 dB as an amplitude factor: 10^(-12/20), about 0.251.
    const double amplitude = std::pow(10.0, -12 / 20.0);
    for (int n = 0; n < static_cast<int>(tone.size()); ++n) {
        const double v = 32767.0 * std::sin(2 * M_PI * n * 800.0 / 22050);
        tone[n] = static_cast<std::int16_t>(std::nearbyint(v * amplitude));
    }
    // Attack: frame n is scaled by (n + 1) / 50, so frame 0 keeps 1/50 of its value and frame 49
    // stays at full level.
    for (int n = 0; n < 50; ++n) tone[n] = static_cast<std::int16_t>(std::nearbyint((n + 1) * tone[n] / 50.0));
    return tone;
}

const std::vector<std::int16_t>& tone() {
    // Built once on first use and shared by every test, since the table is large and never
    // changes.
    static const auto t = testTone();
    return t;
}

void put32(std::string& s, std::uint32_t v) {
    // WAV fields are little-endian, so the lowest byte goes first.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// The whole file for `text` (the leading space included), written out from
// the recording rules: lengths D, T, U in output samples, tone sample h from
// source frame FE * (h div C), the fade of the last 50 frames, 8-bit samples
// as the high byte plus 128.
std::string expectedFile(const std::string& text, const std::map<char, std::string>& codes, int wpm, int rate,
                         int channels, int bits) {
    // FE is the step through the 22050 Hz tone table: 1 at 22050 Hz, and 2 at 11025 Hz, where
    // every second frame is taken.
    const int fe = rate == 22050 ? 1 : 2;
    const double sd = wpm / 2.5;
    // Dash length in samples: 30000 / sd, halved by integer division at 11025 Hz, then times
    // channels because a stereo frame holds two samples. At 20 wpm, sd = 8 and mono 22050 Hz gives
    // 3750.
    const long D = static_cast<long>(std::nearbyint(30000 / sd)) / fe * channels;
    // Dot length is a third of that; at 20 wpm nearbyint(1250) = 1250, and at 11025 Hz stereo 1250
    // / 2 * 2 = 1250 samples.
    const long T = static_cast<long>(std::nearbyint(30000 / sd / 3)) / fe * channels;
    const long U = static_cast<long>(std::nearbyint(30000 / sd / 3)) / fe * channels;
    std::vector<std::int16_t> samples;
    auto silence = [&](long n) { samples.insert(samples.end(), n, 0); };
    for (char c : text) {
        if (c == ' ') {
            // A space adds 6 units of silence. After a character, which already ends with 3 units
            // (one after its last element plus two), the word gap totals 9 units; the leading
            // space alone gives 6.
            silence((7 + 0 + 3 - 4) * U);
            continue;
        }
        const auto it = codes.find(c);
        // A character without a code adds nothing, not even a gap.
        if (it == codes.end()) continue;
        for (char e : it->second) {
            const long length = e == '-' ? D : T;
            for (long h = 0; h < length; ++h) {
                // Sample h belongs to frame h / channels, so both channels of a stereo frame take
                // the same tone frame, and FE skips every second table frame at 11025 Hz.
                double v = tone()[fe * (h / channels)];
                // Fade-out: over the last 50 frames the value is scaled by the frames remaining /
                // 50, so the final frame, with 0 remaining, is silent.
                if (length - 1 - h < 50 * channels) v = std::nearbyint(v * ((length - 1 - h) / channels) / 50.0);
                samples.push_back(static_cast<std::int16_t>(v));
            }
            // Every element, the last included, is followed by one unit of silence.
            silence(U);
        }
        silence(2 * U);  // espacement 3V - 1 with V = 1
    }
    std::string data;
    for (std::int16_t s : samples) {
        // 8-bit WAV samples are unsigned: the high byte plus 128, mod 256. For example, -1 is
        // 0xFFFF, whose high byte 255 plus 128 gives 127.
        if (bits == 16) put16(data, static_cast<std::uint16_t>(s));
        else data += static_cast<char>(((static_cast<std::uint16_t>(s) >> 8) + 128) % 256);
    }
    std::string file = "RIFF";
    // The RIFF size counts the 36 header bytes after this field plus the data.
    put32(file, static_cast<std::uint32_t>(data.size() + 36));
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1);
    put16(file, channels);
    put32(file, rate);
    // Byte rate = rate × channels × bits / 8; for example 11025 × 2 × 16 / 8 = 44100.
    put32(file, rate * channels * bits / 8);
    put16(file, channels * bits / 8);
    put16(file, bits);
    file += "data";
    put32(file, static_cast<std::uint32_t>(data.size()));
    return file + data;
}

TimingSettings atWpm(int wpm) {
    TimingSettings t;
    t.wpm = wpm;
    // Non-default values, so any start silence or extra leading spaces leaking into the recording
    // would change the bytes.
    t.startSilence = 9;    // never in a recording
    t.leadingSpaces = 2;   // never in a recording
    return t;
}

TEST(WavRecording, EveryRateAndFormatMatchesTheRecordingRules) {
    const struct {
        int rate;
        RecordingSampleFormat format;
        int channels, bits;
    } cases[] = {
        {22050, RecordingSampleFormat::Mono8, 1, 8},    {22050, RecordingSampleFormat::Mono16, 1, 16},
        {22050, RecordingSampleFormat::Stereo8, 2, 8},  {22050, RecordingSampleFormat::Stereo16, 2, 16},
        {11025, RecordingSampleFormat::Mono8, 1, 8},    {11025, RecordingSampleFormat::Mono16, 1, 16},
        {11025, RecordingSampleFormat::Stereo8, 2, 8},  {11025, RecordingSampleFormat::Stereo16, 2, 16},
    };
    TempDir dir;
    MorseTable table;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, format " + std::to_string(static_cast<int>(c.format)));
        // The same name is reused in every case, so each write replaces the previous file.
        const fs::path out = dir.path / "et.wav";
        const RecordingFormat f{c.rate, c.format};
        const auto outcome = writeRecording(out, table, tone().data(), recordingText("E T"), atWpm(20), f);
        ASSERT_TRUE(outcome.written) << outcome.message << " " << outcome.detail;
        // The expected text carries the single leading space a recording starts with; E is one dot
        // and T one dash.
        const std::string expected = expectedFile(" E T", {{'E', "."}, {'T', "-"}}, 20, c.rate, c.channels, c.bits);
        const std::string actual = readBytes(out);
        ASSERT_EQ(actual.size(), expected.size());
        // Reports the offset of the first differing byte, which is easier to trace than a dump of
        // both files.
        EXPECT_TRUE(actual == expected) << "first difference at byte "
                                        << std::distance(actual.begin(), std::mismatch(actual.begin(), actual.end(),
                                                                                       expected.begin())
                                                                             .first);
        // dataBytes excludes the 44-byte header.
        EXPECT_EQ(outcome.dataBytes, expected.size() - 44);
    }
}

TEST(WavRecording, EstimatesOfTheWorkedExamples) {
    MorseTable table;
    TimingSettings t;  // 12 wpm, weight 3, spacing 1
    const auto stereo16 = recordingDataBytes(table, recordingText("E"), t, {22050, RecordingSampleFormat::Stereo16});
    EXPECT_EQ(stereo16, 83320u);
    // Thousands are separated by spaces, followed by two spaces and "bytes".
    EXPECT_EQ(recordingEstimateText(stereo16), "83 320  bytes");
    EXPECT_EQ(recordingDataBytes(table, recordingText("E"), t, {11025, RecordingSampleFormat::Mono8}), 10410u);
    EXPECT_EQ(recordingFormatText({11025, RecordingSampleFormat::Mono8}), "FE=2  CA=1  BI=8");
    EXPECT_EQ(recordingFormatText({22050, RecordingSampleFormat::Stereo16}), "FE=1  CA=2  BI=16");
    EXPECT_EQ(recordingEstimateText(0), "0  bytes");
    EXPECT_EQ(recordingEstimateText(1234567), "1 234 567  bytes");
}

TEST(WavRecording, EstimateEqualsTheDataWrittenAndTheHeader) {
    TempDir dir;
    MorseTable table;
    TimingSettings t;
    t.wpm = 27;
    t.weight = 4;
    t.charSpacing = 2;
    t.wordSpacing = 3;
    t.fineWordSpacing = 5;
    const std::string texts[] = {
        "paris paris",
        "  two  spaces ",
        "#~{}",                               // nothing with a code: just the leading gap
        utf8ToCp1252("line one\r\nline two"),  // CR and LF add nothing
        utf8ToCp1252("Zürich ÉTÉ ł ?=/"),      // accented letters; ł is not in the code page
        "\x01 \x06",                           // prosigns
    };
    // Formats 1 to 4 are the four sample formats, so every rate, format and text is combined.
    for (int rate : {11025, 22050}) {
        for (int format = 1; format <= 4; ++format) {
            const RecordingFormat f{rate, static_cast<RecordingSampleFormat>(format)};
            for (const auto& text : texts) {
                SCOPED_TRACE(text + " @ " + std::to_string(rate) + "/" + std::to_string(format));
                const fs::path out = dir.path / "x.wav";
                const std::string recorded = recordingText(text);
                const auto estimate = recordingDataBytes(table, recorded, t, f);
                const auto outcome = writeRecording(out, table, tone().data(), recorded, t, f);
                ASSERT_TRUE(outcome.written) << outcome.message;
                const std::string bytes = readBytes(out);
                // The estimate must equal the data written exactly, since the file is 44 header
                // bytes plus it.
                ASSERT_EQ(bytes.size(), 44 + estimate);
                // Reads a little-endian 32-bit field at a byte offset. Each byte goes through
                // unsigned char first so a negative char cannot sign-extend, and the top byte is
                // widened before the shift by 24.
                const auto field = [&](int at) {
                    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                                      static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                                      static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                                      static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
                };
                // Offset 40 holds the data size, 4 the RIFF size, 24 the sample rate and 28 the
                // byte rate.
                EXPECT_EQ(field(40), estimate);
                EXPECT_EQ(field(4), estimate + 36);
                EXPECT_EQ(field(24), static_cast<std::uint32_t>(rate));
                EXPECT_EQ(field(28), static_cast<std::uint32_t>(rate * f.channels() * f.bitsPerSample() / 8));
            }
        }
    }
    // A text without any code holds only the word gap of the leading space.
    const RecordingFormat f{22050, RecordingSampleFormat::Stereo16};
    EXPECT_EQ(recordingDataBytes(table, recordingText("#~"), t, f),
              recordingDataBytes(table, recordingText(""), t, f));
}

TEST(WavRecording, RefusalsFollowTheSource) {
    using S = RecordingSource;
    // Each row gives the conditions positionally after the source and expects either no refusal or
    // one message; the same flag can matter for one source and be ignored by the other.
    const struct {
        RecordingConditions conditions;
        std::optional<std::string_view> message;
    } cases[] = {
        {{S::TextBox}, std::nullopt},
        {{S::TextBox, true, true}, kNothingToRecordMessage},
        {{S::TextBox, false, true}, kStopPlayingBeforeRecordingMessage},
        {{S::TextBox, false, false, true}, kStopPlayingBeforeRecordingMessage},
        {{S::TextBox, false, false, false, true}, kStopPlayingBeforeRecordingMessage},
        {{S::TextBox, false, false, false, false, true}, std::nullopt},  // a random series does not matter
        {{S::RandomMemo}, std::nullopt},
        {{S::RandomMemo, true}, std::nullopt},  // an empty text box does not matter
        {{S::RandomMemo, false, false, false, false, true, true}, kStopRandomBeforeRecordingMessage},
        {{S::RandomMemo, false, false, false, false, false, true}, kNothingToRecordMessage},
        {{S::RandomMemo, false, false, false, false, false, false, true}, kStopPlayingBeforeRecordingMessage},
    };
    for (const auto& c : cases) EXPECT_EQ(recordingRefusal(c.conditions), c.message);
}

TEST(WavRecording, FullDiskKeepsTheEarlierFileAndLeavesNothingHalfWritten) {
    TempDir dir;
    const fs::path out = dir.path / "old.wav";
    writeBytes(out, "the earlier recording");
    MorseTable table;
    // The size limit is set in a child process so it does not bind the test runner; the child
    // reports its verdict only through its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With a 64 KiB size limit the write starts and then fails partway. Because SIGXFSZ is
        // ignored, the write fails with EFBIG instead of the signal killing the process.
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Two hundred letters need far more than 64 KiB at the default format.
        const auto outcome = writeRecording(out, table, tone().data(), recordingText(std::string(200, 'h')),
                                            TimingSettings{}, RecordingFormat{});
        const bool asExpected = !outcome.written && outcome.errorCode == EFBIG && outcome.message == "Err 27 : Write error";
        ::_exit(asExpected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal fails here instead of being judged by a meaningless status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The earlier file is intact and no temporary file remains beside it.
    EXPECT_EQ(readBytes(out), "the earlier recording");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"old.wav"});
}

TEST(WavRecording, NeverReplacesSpecialFilesAndKeepsLinks) {
    TempDir dir;
    MorseTable table;
    const auto record = [&](const fs::path& p) {
        return writeRecording(p, table, tone().data(), recordingText("e"), TimingSettings{}, RecordingFormat{});
    };
    const fs::path fifo = dir.path / "pipe.wav";
    // A FIFO is refused with EINVAL and left in place as a FIFO.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto outcome = record(fifo);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, "Err " + std::to_string(EINVAL) + " : File error");
    EXPECT_TRUE(fs::is_fifo(fifo));

    const fs::path folder = dir.path / "folder.wav";
    fs::create_directory(folder);
    EXPECT_EQ(record(folder).message, "Err " + std::to_string(EISDIR) + " : File error");

    // The character device /dev/null is refused too.
    EXPECT_FALSE(record("/dev/null").written);

    const fs::path target = dir.path / "target.wav";
    const fs::path link = dir.path / "link.wav";
    writeBytes(target, "old");
    fs::create_symlink(target, link);
    // Writing through a symlink keeps the link and replaces the target's contents.
    outcome = record(link);
    ASSERT_TRUE(outcome.written) << outcome.message;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(target), 44 + outcome.dataBytes);

    const fs::path dangling = dir.path / "dangling.wav";
    fs::create_symlink(dir.path / "nowhere.wav", dangling);
    // A dangling link is refused, and its target is not created.
    EXPECT_FALSE(record(dangling).written);
    EXPECT_FALSE(fs::exists(dir.path / "nowhere.wav"));

    // A missing folder fails as a write error with ENOENT, unlike the special files above, which
    // fail as file errors.
    EXPECT_EQ(record(dir.path / "gone" / "x.wav").message, "Err " + std::to_string(ENOENT) + " : Write error");

    // None of the attempts leaves a temporary file behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"dangling.wav", "folder.wav", "link.wav", "pipe.wav", "target.wav"}));
}

}  // namespace
}  // namespace velumi

namespace velumi {
namespace {

TEST(RecordingSettings, RoundTripAndFallbacks) {
    for (int rate : {11025, 22050})
        for (int format = 1; format <= 4; ++format)
            for (bool mp3 : {false, true}) {
                // Every rate, format and MP3 flag goes through lines, text and parsed content, and
                // must come back equal.
                const RecordingSettings s{{rate, static_cast<RecordingSampleFormat>(format)}, mp3, {}};
                EXPECT_EQ(recordingSettingsFromContent(settingsContentFromBytes(formatSettings(recordingSettingsLines(s)))), s);
            }
    RecordingSettings withCommand;
    // A converter path containing a space must survive the settings text.
    withCommand.converter = {"/opt/my lame/lame", "--preset", "standard", "{wav}", "{mp3}"};
    EXPECT_EQ(recordingSettingsFromContent(settingsContentFromBytes(formatSettings(recordingSettingsLines(withCommand)))),
              withCommand);
    const auto odd = recordingSettingsFromContent(
        settingsContentFromBytes("[VELUMI V5.2.9 DX]\r\nWAVFREQ=44100\r\nMONOSTER=7\r\nMP3=x\r\n"));
    EXPECT_EQ(odd, RecordingSettings{});
}

}  // namespace
}  // namespace velumi
