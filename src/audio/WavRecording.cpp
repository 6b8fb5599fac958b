/*
 * Renders a Morse text straight into a WAV file in one pass, with its size worked out ahead of
 * time. recordingDataBytes predicts the data size from the same per-element lengths
 * RecordingRenderer uses. That lets writeRecording write the final header first and check at the
 * end that the rendered bytes match it. writeRecording resolves the destination and renders each
 * distinct character once into a cache. It streams the result through a staging buffer into a
 * hidden temporary file beside the target, syncs it and renames it over the target.
 * recordingRefusal decides beforehand whether a recording may start, and the text helpers format
 * the size estimate and the format line.
 */
#include "audio/WavRecording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#include "audio/ToneTables.h"
#include "common/PosixFile.h"
#include "common/Rounding.h"

namespace velumi {
namespace {

// Staged samples are written out once they reach 1 MiB.
constexpr std::size_t kStagingBytes = 1 << 20;
// The RIFF size, 36 plus the data size, must fit 32 bits.
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

// The message shows the bare error number after "Err ", while the detail appends strerror's text
// for it.
RecordingOutcome failure(int code, std::string_view text, std::string detail) {
    RecordingOutcome o;
    o.errorCode = code;
    o.message = "Err " + std::to_string(code) + " : " + std::string(text);
    o.detail = std::move(detail) + ": " + std::strerror(code);
    return o;
}

// Where the finished file goes: the destination itself, or the regular file
// a symbolic link points to. Devices, FIFOs, sockets and folders are refused,
// and so is an existing file we may not write (renaming over it would
// replace a file the user protected).
struct Destination {
    std::string path;
    bool exists = false;
    mode_t mode = 0;
};

std::optional<Destination> resolveDestination(const std::string& path, int& error) {
    Destination d;
    d.path = path;
    struct stat st {};
    // lstat rather than stat, so a link is seen as a link and resolved explicitly below.
    if (::lstat(path.c_str(), &st) != 0) {
        // A missing destination is accepted: exists stays false and the file is created under this
        // path. Any other lstat error refuses it.
        if (errno == ENOENT) return d;
        error = errno;
        return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        // realpath follows every link in the chain and fails when the final target does not exist.
        if (::realpath(path.c_str(), resolved) == nullptr) {
            error = errno;  // a dangling link: we do not create files through links
            return std::nullopt;
        }
        d.path = resolved;
        if (::stat(resolved, &st) != 0) {
            error = errno;
            return std::nullopt;
        }
    }
    if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
        return std::nullopt;
    }
    // Checked on the resolved file, so a writable link to a read-only file is still refused.
    if (::access(d.path.c_str(), W_OK) != 0) {
        error = errno;
        return std::nullopt;
    }
    d.exists = true;
    // The mask keeps the permission bits plus setuid, setgid and sticky, which fchmod later gives
    // back to the replacement.
    d.mode = st.st_mode & 07777;
    return d;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Low byte first, as WAV samples are little-endian.
void appendLittle16(std::string& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
}

}  // namespace

int RecordingFormat::channels() const {
    return sampleFormat == RecordingSampleFormat::Mono8 || sampleFormat == RecordingSampleFormat::Mono16 ? 1 : 2;
}

int RecordingFormat::bitsPerSample() const {
    return sampleFormat == RecordingSampleFormat::Mono8 || sampleFormat == RecordingSampleFormat::Stereo8 ? 8 : 16;
}

std::optional<RecordingSampleFormat> sampleFormatFromName(std::string_view name) {
    if (name == "mono8") return RecordingSampleFormat::Mono8;
    if (name == "mono16") return RecordingSampleFormat::Mono16;
    if (name == "stereo8") return RecordingSampleFormat::Stereo8;
    if (name == "stereo16") return RecordingSampleFormat::Stereo16;
    return std::nullopt;
}

RecordingLengths recordingLengths(const TimingSettings& t, const RecordingFormat& f) {
    // Example: a dash of 600 frames with a rate factor of 2 in stereo gives 300 frames, so 600
    // samples. Integer division drops any remainder of a frame.
    const ElementLengths e = elementLengths(t);  // frames at 22050 Hz
    const int fe = f.rateFactor();
    const int c = f.channels();
    return {std::int64_t{e.dash / fe} * c, std::int64_t{e.dot / fe} * c, std::int64_t{e.unit / fe} * c};
}

std::string recordingText(std::string_view cp1252Source) {
    std::string text;
    text.reserve(cp1252Source.size() + 1);
    // The leading space renders as one word gap of silence before the first character.
    text += ' ';
    text += cp1252Source;
    return text;
}

std::uint64_t recordingDataBytes(const MorseTable& table, std::string_view recordedText, const TimingSettings& t,
                                 const RecordingFormat& f) {
    const RecordingLengths l = recordingLengths(t, f);
    // Samples per character code, computed once for the 256 codes.
    std::array<std::uint64_t, 256> perCharacter{};
    // Mirrors appendCharacter sample for sample: each element is its tone plus one unit of
    // silence, and the character ends with espacement(charSpacing) units. Codes with no Morse stay
    // 0, matching appendCharacter, which renders nothing for them. Code 0 is never filled in.
    for (int c = 1; c < 256; ++c) {
        const auto code = table.code(static_cast<unsigned char>(c));
        if (code.empty()) continue;
        std::int64_t samples = 0;
        for (char element : code) samples += (element == '-' ? l.dash : l.dot) + l.unit;
        perCharacter[c] = static_cast<std::uint64_t>(samples + espacement(t.charSpacing) * l.unit);
    }
    // A space overrides whatever the table holds, since appendCharacter also renders it as a word
    // gap.
    perCharacter[' '] = static_cast<std::uint64_t>(wordGapUnits(t) * l.unit);
    std::uint64_t samples = 0;
    for (char ch : recordedText) samples += perCharacter[static_cast<unsigned char>(ch)];
    // Lengths are counted in samples, so 16-bit formats double them into bytes.
    return f.bitsPerSample() == 16 ? 2 * samples : samples;
}

std::string recordingEstimateText(std::uint64_t dataBytes) {
    std::string digits = std::to_string(dataBytes);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes before each digit that starts a group of three counted from the right:
        // 1234567 becomes "1 234 567  bytes".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return grouped + "  bytes";
}

std::string recordingFormatText(const RecordingFormat& f) {
    // Example: a rate factor of 2 in stereo 16-bit gives "FE=2  CA=2  BI=16".
    return "FE=" + std::to_string(f.rateFactor()) + "  CA=" + std::to_string(f.channels()) +
           "  BI=" + std::to_string(f.bitsPerSample());
}

RecordingRenderer::RecordingRenderer(const MorseTable& table, const std::int16_t* tone, const TimingSettings& t,
                                     const RecordingFormat& f)
    : table_(table), tone_(tone), timing_(t), format_(f), lengths_(recordingLengths(t, f)) {}

void RecordingRenderer::appendCharacter(unsigned char c, std::string& out) const {
    if (c == ' ') {
        appendSilence(wordGapUnits(timing_) * lengths_.unit, out);
        return;
    }
    const auto& code = table_.code(c);
    // Characters without a Morse code add nothing.
    if (code.empty()) return;
    for (char element : code) {
        appendTone(element == '-' ? lengths_.dash : lengths_.dot, out);
        appendSilence(lengths_.unit, out);
    }
    appendSilence(espacement(timing_.charSpacing) * lengths_.unit, out);
}

// Output sample h of an element of `samples` samples is the left sample of
// source frame FE * (h / C); both channels of an output frame carry the same
// value, and the last 50 output frames fade out by whole frames.
void RecordingRenderer::appendTone(std::int64_t samples, std::string& out) const {
    const int c = format_.channels();
    const int fe = format_.rateFactor();
    const bool wide = format_.bitsPerSample() == 16;
    // Every length from recordingLengths is a multiple of the channel count, so frames times c
    // equals samples.
    const std::int64_t frames = samples / c;
    out.reserve(out.size() + static_cast<std::size_t>(samples) * (wide ? 2 : 1));
    for (std::int64_t j = 0; j < frames; ++j) {
        // Each output frame steps FE source frames ahead; an element longer than the 20-second
        // table holds its last frame.
        const std::int64_t source = std::min<std::int64_t>(fe * j, kToneTableFrames - 1);
        std::int16_t v = tone_[source];
        const std::int64_t fromEnd = frames - 1 - j;
        // Over the last 50 frames the value scales by fromEnd/50, so the final frame is 0 and the
        // frame 25 from the end is half.
        if (fromEnd < kRampFrames) v = static_cast<std::int16_t>(roundHalfEven(std::int64_t{v} * fromEnd, kRampFrames));
        for (int ch = 0; ch < c; ++ch) {
            // 8-bit WAV is unsigned: the high byte plus 128 maps -32768 to 0, 0 to 128 and 32767
            // to 255.
            if (wide) appendLittle16(out, v);
            else out += static_cast<char>(((static_cast<std::uint16_t>(v) >> 8) + 128) & 0xFF);
        }
    }
}

void RecordingRenderer::appendSilence(std::int64_t samples, std::string& out) const {
    // Silence is 0 in 16-bit and the midpoint 128 in unsigned 8-bit.
    if (format_.bitsPerSample() == 16) out.append(static_cast<std::size_t>(2 * samples), '\0');
    else out.append(static_cast<std::size_t>(samples), static_cast<char>(128));
}

std::optional<std::string_view> recordingRefusal(const RecordingConditions& c) {
    // The order of the checks decides which message wins. For the text box, an empty box is
    // reported before anything playing. Otherwise a running random series comes first, then an
    // empty first memo line.
    if (c.source == RecordingSource::TextBox) {
        if (c.textBoxEmpty) return kNothingToRecordMessage;
        if (c.replayTextRunning || c.playQueueBusy || c.quizPlaying) return kStopPlayingBeforeRecordingMessage;
        return std::nullopt;
    }
    if (c.randomSeriesRunning) return kStopRandomBeforeRecordingMessage;
    if (c.memoFirstLineEmpty) return kNothingToRecordMessage;
    if (c.somethingPlaying || c.playQueueBusy || c.quizPlaying || c.replayTextRunning)
        return kStopPlayingBeforeRecordingMessage;
    return std::nullopt;
}

RecordingOutcome writeRecording(const std::string& path, const MorseTable& table, const std::int16_t* tone,
                                std::string_view recordedText, const TimingSettings& t, const RecordingFormat& f) {
    int error = 0;
    const auto destination = resolveDestination(path, error);
    // Both checks run before any file exists, so a refused destination or a too-long text leaves
    // nothing behind.
    if (!destination) return failure(error, kFileErrorText, "cannot replace " + path);

    const std::uint64_t dataBytes = recordingDataBytes(table, recordedText, t, f);
    if (dataBytes > kMaxDataBytes) return failure(EFBIG, kWriteErrorText, "the recording is too long for " + path);

    // The temporary file sits in the resolved destination's folder, so the rename stays on one
    // file system and a link's target is replaced while the link is kept.
    std::string tempPath = folderOf(destination->path) + "/." + nameOf(destination->path) + ".XXXXXX";
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0) return failure(errno, kWriteErrorText, "cannot create a file beside " + destination->path);
    // Closes and deletes the temporary file and turns the error number, which callers take from
    // errno first, into an outcome.
    auto abandon = [&](int code, std::string detail) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        return failure(code, kWriteErrorText, std::move(detail));
    };
    // mkstemp makes the file private; give it the mode the file had, or the
    // mode a new file gets.
    ::fchmod(fd, destination->exists ? destination->mode : (0666 & ~processUmask()));

    // The size is known up front, so the header is final from the start and never rewritten.
    const auto header = wavHeader(f.wavFormat(), static_cast<std::uint32_t>(dataBytes));
    std::string staging(header.begin(), header.end());
    // The extra 8 MiB leaves room for a character appended past the 1 MiB mark, so the buffer need
    // not regrow unless a character is larger than that.
    staging.reserve(kStagingBytes + (8 << 20));
    RecordingRenderer renderer(table, tone, t, f);
    // A recording has no noise, fading or drift, so a character sounds the
    // same every time: each is rendered once and copied afterwards.
    std::array<std::optional<std::string>, 256> rendered;
    std::uint64_t written = 0;
    for (char ch : recordedText) {
        auto& samples = rendered[static_cast<unsigned char>(ch)];
        if (!samples) {
            samples.emplace();
            renderer.appendCharacter(static_cast<unsigned char>(ch), *samples);
        }
        staging += *samples;
        if (staging.size() >= kStagingBytes) {
            if (!writeAllBytes(fd, staging.data(), staging.size())) return abandon(errno, "cannot write " + tempPath);
            written += staging.size();
            staging.clear();
        }
    }
    if (!writeAllBytes(fd, staging.data(), staging.size())) return abandon(errno, "cannot write " + tempPath);
    written += staging.size();
    // If the rendering and recordingDataBytes disagree, the temporary file is discarded with EIO
    // rather than installing a file whose header gives another size.
    if (written != dataBytes + header.size()) return abandon(EIO, "the recording came out at another size");
    // The data is synced before the rename, so the destination name is only switched to a file
    // whose contents are on disk.
    if (::fsync(fd) != 0) return abandon(errno, "cannot write " + tempPath);
    // After a failed close the descriptor is gone, so only the file is deleted instead of calling
    // abandon.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(tempPath.c_str());
        return failure(code, kWriteErrorText, "cannot write " + tempPath);
    }
    if (::rename(tempPath.c_str(), destination->path.c_str()) != 0) {
        const int code = errno;
        ::unlink(tempPath.c_str());
        return failure(code, kWriteErrorText, "cannot move the recording to " + destination->path);
    }
    RecordingOutcome ok;
    ok.written = true;
    ok.dataBytes = dataBytes;
    return ok;
}

}  // namespace velumi
