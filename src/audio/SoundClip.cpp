/*
 * Produces SoundClips in the output's format. render mixes a list of notes, each with a
 * raised-cosine attack and release and an optional exponential decay, and the two built-in tunes
 * are note lists handed to it. A user sound goes from readClipFile to clipFromWavBytes, which
 * walks the RIFF chunks for format and data, then resamples to 22050 Hz by linear interpolation
 * and cuts at kMaxClipFrames.
 */
#include "audio/SoundClip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace velumi {

namespace {

constexpr int kRate = 22050;
constexpr int kAttackFrames = 110;    // 5 ms: soft enough not to click, quick enough to sound plucked
constexpr int kReleaseFrames = 441;   // 20 ms
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;  // 30 s at 48 kHz stereo 16-bit is 5.8 MB

struct Note {
    double hz;
    double startS;
    double lengthS;
    double level;     // peak, 0..1 of full scale
    double decayPerS;  // 0: held; else the level falls by e^(-decay t)
};

// Raised cosine from 0 to 1 over `frames`.
double rise(int n, int frames) { return 0.5 - 0.5 * std::cos(std::numbers::pi * n / frames); }

// Mixes the notes into one mono buffer of doubles, where overlapping notes add, then clamps to
// full scale and writes each value to both channels. The buffer ends one frame past the latest
// note end, and note frames beyond it are dropped.
SoundClip render(const std::vector<Note>& notes) {
    double endS = 0;
    for (const Note& note : notes) endS = std::max(endS, note.startS + note.lengthS);
    const int total = static_cast<int>(std::ceil(endS * kRate)) + 1;
    std::vector<double> mix(static_cast<std::size_t>(total), 0.0);
    for (const Note& note : notes) {
        const int start = static_cast<int>(std::lround(note.startS * kRate));
        const int frames = static_cast<int>(std::lround(note.lengthS * kRate));
        for (int n = 0; n < frames && start + n < total; ++n) {
            double envelope = 1.0;
            if (n < kAttackFrames) envelope = rise(n, kAttackFrames);
            // Attack and release multiply, so a short note gets both at once. The release reaches
            // 0 on the note's last frame, since rise(0) is 0. For a 0.30 s note (6615 frames) the
            // attack covers frames 0..109 and the release the last 441.
            if (frames - n <= kReleaseFrames) envelope *= rise(frames - n - 1, kReleaseFrames);
            // Decay counts from the note's own start: with decayPerS 4 the level is e^-1, about
            // 0.37, a quarter second in.
            if (note.decayPerS > 0) envelope *= std::exp(-note.decayPerS * n / kRate);
            const double phase = 2 * std::numbers::pi * note.hz * n / kRate;
            // A little second and third harmonic: rounder than a bare sine,
            // and it is not a Morse tone.
            const double wave = 0.8 * std::sin(phase) + 0.15 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase);
            mix[static_cast<std::size_t>(start + n)] += note.level * envelope * wave;
        }
    }
    SoundClip clip;
    clip.samples.resize(2 * mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
        clip.samples[2 * i] = clip.samples[2 * i + 1] = v;
    }
    return clip;
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

SoundClip successJingle() {
    constexpr double kStep = 0.11;
    return render({
        {523.25, 0 * kStep, 0.13, 0.30, 0},
        {659.26, 1 * kStep, 0.13, 0.30, 0},
        {783.99, 2 * kStep, 0.13, 0.30, 0},
        {1046.50, 3 * kStep, 0.30, 0.32, 4.0},
    });
}

SoundClip closingChime() {
    return render({
        {783.99, 0.00, 0.40, 0.22, 6.0},
        {523.25, 0.18, 0.45, 0.22, 5.0},
    });
}

// Walks the chunks from byte 12, after the RIFF header, and stops at 'data'; a later 'fmt ' chunk
// before it overrides an earlier one. Each chunk size is cut to the bytes left.
bool clipFromWavBytes(const std::vector<std::uint8_t>& bytes, SoundClip& out, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    int channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t left = bytes.size() - at - 8;
        // A streamed file's sizes can be larger than what is there.
        const std::size_t size = std::min<std::size_t>(le32(chunk + 4), left);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const std::uint16_t tag = le16(chunk + 8);
            // Tag 1 is plain PCM and 0xFFFE the extensible form; only 8 and 16 bits per sample
            // pass the check below.
            if (tag != 1 && tag != 0xFFFE) {
                error = "not PCM";
                return false;
            }
            channels = le16(chunk + 10);
            rate = static_cast<int>(le32(chunk + 12));
            bits = le16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataBytes = size;
            break;
        }
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    // A file without a usable fmt chunk leaves these at 0 and fails here, before a missing data
    // chunk is reported.
    if (channels < 1 || rate < 1000 || rate > 384000 || (bits != 8 && bits != 16)) {
        error = "unsupported WAV format";
        return false;
    }
    if (data == nullptr) {
        error = "no sound data";
        return false;
    }
    // For 16-bit stereo a frame is 4 bytes; a trailing partial frame is dropped by the division.
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
    const std::size_t inFrames = dataBytes / frameBytes;
    auto sample = [&](std::size_t frame, int channel) -> double {
        // A channel past the file's last uses that last one, which doubles mono; of more than two
        // channels only the first two are kept.
        const std::uint8_t* p = data + frame * frameBytes + static_cast<std::size_t>(std::min(channel, channels - 1)) * (bits / 8);
        if (bits == 8) return (static_cast<int>(p[0]) - 128) / 128.0;
        return static_cast<std::int16_t>(le16(p)) / 32768.0;
    };
    // Input frames per output frame: 44100 Hz gives 2, so one second of 44100 frames yields 22050;
    // 11025 Hz gives 0.5, and every other output frame lies halfway between two inputs.
    const double step = static_cast<double>(rate) / kRate;
    const auto outFrames = static_cast<std::size_t>(
        std::min<double>(kMaxClipFrames, std::floor(static_cast<double>(inFrames) / step)));
    out.samples.assign(2 * outFrames, 0);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * step;
        const auto first = static_cast<std::size_t>(position);
        // At the last input frame the neighbour is that frame itself, so interpolation never reads
        // past the data.
        const std::size_t second = std::min(first + 1, inFrames - 1);
        const double weight = position - static_cast<double>(first);
        for (int c = 0; c < 2; ++c) {
            const double v = sample(first, c) * (1 - weight) + sample(second, c) * weight;
            out.samples[2 * i + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(std::lround(std::clamp(v * 32768.0, -32768.0, 32767.0)));
        }
    }
    return true;
}

bool readClipFile(const std::string& path, SoundClip& out, std::string& error) {
    // Opened without waiting and checked on the open file: a FIFO put in
    // its place between a check and the open cannot block the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
        ::close(fd);
        error = "not a regular file of a sound's size";
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        // A read interrupted by a signal is retried; end of file or an error ends the loop, and
        // only the bytes read are parsed.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return clipFromWavBytes(bytes, out, error);
}

}  // namespace velumi
