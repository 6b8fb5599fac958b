/*
 * Turns WAV file bytes into the decoder's 8-bit stereo frames in three stages, which
 * wavToCaptureFrames runs in order. parsePcmWav walks the RIFF chunks and converts every sample to
 * a float fraction of full scale. resamplePcm filters each channel through a table of
 * windowed-sinc rows, one per output phase. toCaptureFrames rounds the result to unsigned bytes.
 * The stages share only PcmAudio, whose interleaved samples hold a whole number of frames of
 * `channels` samples each; parsing reports failure through its return value and error text, while
 * the other two return their result directly.
 */
#include "monitor/CaptureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace velumi {

namespace {

// Assembles the four bytes least significant first, as RIFF stores every integer; le16 does the
// same for two bytes.
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Turns one stored sample into a fraction of full scale; float samples that are NaN or infinite
// become 0 so they cannot spread through the resampler's sums.
float sampleAt(const std::uint8_t* p, std::uint16_t format, int bytes) {
    if (format == kFormatFloat) {
        if (bytes == 4) {
            float v;
            std::uint32_t bits = le32(p);
            std::memcpy(&v, &bits, 4);
            return std::isfinite(v) ? v : 0.0f;
        }
        std::uint64_t bits = static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
        double v;
        std::memcpy(&v, &bits, 8);
        return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
    }
    switch (bytes) {
        // 8-bit WAV is unsigned with 128 as zero: byte 0 gives -1.0 and byte 255 gives 127/128.
        case 1: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 2: return static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
        case 3: {
            // Placing the three bytes in the top 24 bits lets the shift below copy the sign bit
            // down: bytes FF FF FF give 0xFFFFFF00, then -1, scaled by 2^23 to -1/8388608.
            const std::uint32_t raw = static_cast<std::uint32_t>(p[0]) << 8 | static_cast<std::uint32_t>(p[1]) << 16 |
                                      static_cast<std::uint32_t>(p[2]) << 24;
            const std::int32_t v = static_cast<std::int32_t>(raw) >> 8;  // sign-extended
            return static_cast<float>(v) / 8388608.0f;
        }
        // Only 4-byte integers reach here, since parsePcmWav accepts 8, 16, 24 or 32 bits;
        // dividing in double by 2^31 maps -2147483648 to exactly -1.
        default: return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(le32(p))) / 2147483648.0);
    }
}

}  // namespace

bool parsePcmWav(std::span<const std::uint8_t> file, PcmAudio& out, std::string& error) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    std::size_t pos = 12;
    // Walks the chunks from just past the 12-byte RIFF header; each has a 4-byte id and a 4-byte
    // size before its body, and the loop stops when fewer than 8 bytes remain for a header.
    while (pos + 8 <= file.size()) {
        const std::uint8_t* chunk = file.data() + pos;
        const std::uint32_t size = le32(chunk + 4);
        // Bytes actually present after this chunk's header, which may be fewer than the declared
        // size in a file cut short.
        const std::size_t available = file.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) {
                error = "not a WAV file (short format chunk)";
                return false;
            }
            // Offsets count from the chunk start, so the body's fields begin at 8: tag, channels,
            // rate, then, after the byte rate at 16, block align and bits per sample.
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            blockAlign = le16(chunk + 20);
            bits = le16(chunk + 22);
            if (format == kFormatExtensible) {
                if (size < 40 || available < 40) {
                    error = "not a WAV file (short extensible format chunk)";
                    return false;
                }
                // In the extensible layout the sub-format GUID starts 24 bytes into the body, and
                // its first two bytes carry the ordinary format tag, so PCM and float inside it
                // are checked like plain files; a later fmt chunk overwrites an earlier one.
                format = le16(chunk + 8 + 24);  // first bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "not a WAV file (data before the format chunk)";
                return false;
            }
            const bool floatOk = format == kFormatFloat && (bits == 32 || bits == 64);
            const bool pcmOk = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!floatOk && !pcmOk) {
                error = "unsupported WAV encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                        " bits); only PCM and float are read";
                return false;
            }
            // Requiring block align to equal channels times sample bytes means frames are tightly
            // packed samples, so the loop below never reads past the whole frames counted from the
            // data size.
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
                blockAlign != channels * (bits / 8)) {
                error = "unsupported WAV layout (" + std::to_string(channels) + " channels, " + std::to_string(rate) +
                        " Hz, block " + std::to_string(blockAlign) + ")";
                return false;
            }
            // A data size larger than the bytes left is cut to what is there, and the division
            // drops a trailing partial frame, e.g. 1001 bytes of 16-bit stereo give 250 frames.
            const std::size_t bytes = std::min<std::size_t>(size, available);
            const std::size_t frames = bytes / blockAlign;
            const int sampleBytes = bits / 8;
            out.sampleRate = static_cast<int>(rate);
            out.channels = channels;
            out.samples.resize(frames * channels);
            const std::uint8_t* data = chunk + 8;
            for (std::size_t i = 0; i < frames * channels; ++i)
                out.samples[i] = sampleAt(data + i * sampleBytes, format, sampleBytes);
            // Only the first data chunk is read; anything after it is ignored.
            return true;
        }
        // A non-data chunk that runs past the end of the file ends the walk, which then reports
        // the chunk that was not found.
        if (size > available) break;
        // A chunk with an odd size is followed by one pad byte, which this step skips.
        pos += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    error = haveFormat ? "not a WAV file (no data chunk)" : "not a WAV file (no format chunk)";
    return false;
}

PcmAudio resamplePcm(const PcmAudio& audio, int toRate) {
    // Equal rates, or no channels to filter, return the samples unchanged with only the rate field
    // set.
    if (audio.sampleRate == toRate || audio.channels <= 0) {
        PcmAudio copy = audio;
        copy.sampleRate = toRate;
        return copy;
    }
    const std::int64_t fromRate = audio.sampleRate;
    const std::int64_t common = std::gcd(fromRate, static_cast<std::int64_t>(toRate));
    // Phases of the output instant between two input samples: exact for
    // rates with a small common multiple, else 4096 steps (1/4096 sample).
    const std::int64_t exactPhases = toRate / common;
    // The output instant's fraction of an input sample is always a multiple of common/toRate, so
    // toRate/common rows cover every case exactly: 44100 to 11025 Hz needs 1 row (each output
    // lands on every fourth input), 48000 to 11025 Hz needs 147; above 4096 the fraction is
    // rounded down to a multiple of 1/4096.
    const std::int64_t phases = std::min<std::int64_t>(exactPhases, 4096);
    // Cut-off in cycles per input sample; kernel half-width in input samples.
    const double cutoff = 0.5 * std::min(1.0, static_cast<double>(toRate) / static_cast<double>(fromRate)) * 0.8;
    constexpr double kZeroCrossings = 12.0;
    // The half-width spans 12 zero crossings of the sinc on each side: 44100 to 11025 Hz gives
    // cutoff 0.5*0.25*0.8 = 0.1, so half = 60 and 120 taps; 8000 to 11025 Hz gives cutoff 0.4,
    // half = 15 and 30 taps, padded to 32.
    const int half = static_cast<int>(std::ceil(kZeroCrossings / (2.0 * cutoff)));
    const int taps = 2 * half;
    const int paddedTaps = (taps + 3) / 4 * 4;  // zero coefficients at the end
    std::vector<float> kernel(static_cast<std::size_t>(phases * paddedTaps), 0.0f);
    for (std::int64_t p = 0; p < phases; ++p) {
        const double frac = static_cast<double>(p) / static_cast<double>(phases);
        double sum = 0;
        float* row = &kernel[static_cast<std::size_t>(p * paddedTaps)];
        for (int j = 0; j < taps; ++j) {
            // Distance from the output instant to input sample (base - half + 1 + j).
            const double x = frac + half - 1 - j;
            const double arg = 2.0 * cutoff * x;
            const double sinc = arg == 0.0 ? 1.0 : std::sin(std::numbers::pi * arg) / (std::numbers::pi * arg);
            // Blackman window over -half..half, zero at the kernel's ends, which tapers the
            // truncated sinc.
            const double w = std::abs(x) >= half ? 0.0
                                                 : 0.42 + 0.5 * std::cos(std::numbers::pi * x / half) +
                                                       0.08 * std::cos(2.0 * std::numbers::pi * x / half);
            const double h = sinc * w;
            row[j] = static_cast<float>(h);
            sum += h;
        }
        // Each row is scaled to sum to 1 so a constant input keeps its level whatever the phase;
        // the padding taps stay zero.
        for (int j = 0; j < taps; ++j) row[j] = static_cast<float>(row[j] / sum);
    }

    const std::size_t inFrames = audio.frames();
    const int channels = audio.channels;
    // Flooring the count keeps every output instant before the position of input frame inFrames.
    const std::size_t outFrames = static_cast<std::size_t>(static_cast<std::int64_t>(inFrames) * toRate / fromRate);
    PcmAudio out;
    out.sampleRate = toRate;
    out.channels = channels;
    out.samples.assign(outFrames * channels, 0.0f);
    // Channels apart, so the inner loop runs over contiguous samples.
    std::vector<float> line(inFrames + static_cast<std::size_t>(paddedTaps) * 2, 0.0f);
    for (int c = 0; c < channels; ++c) {
        // The channel is copied to offset taps, leaving zeros on both sides so the kernel reads
        // silence before the first and after the last input sample instead of leaving the buffer.
        for (std::size_t i = 0; i < inFrames; ++i) line[i + taps] = audio.samples[i * channels + c];
        for (std::size_t k = 0; k < outFrames; ++k) {
            const std::int64_t position = static_cast<std::int64_t>(k) * fromRate;
            const std::int64_t base = position / toRate;
            // The position's remainder picks the kernel row: for 48000 to 11025 Hz and k = 1, the
            // position is 48000, base 4 and remainder 3900, so phase = 3900*147/11025 = 52.
            const std::int64_t phase = (position % toRate) * phases / toRate;
            const float* row = &kernel[static_cast<std::size_t>(phase * paddedTaps)];
            // line[i + taps] is input sample i; the first tap is base - half + 1.
            const float* x = &line[static_cast<std::size_t>(base - half + 1 + taps)];
            // Four partial sums (taps is even and the rows are padded to a
            // multiple of four) let the compiler keep several multiplies in
            // flight; the order of float additions is otherwise fixed.
            float acc0 = 0.0f, acc1 = 0.0f, acc2 = 0.0f, acc3 = 0.0f;
            for (int j = 0; j < paddedTaps; j += 4) {
                acc0 += row[j] * x[j];
                acc1 += row[j + 1] * x[j + 1];
                acc2 += row[j + 2] * x[j + 2];
                acc3 += row[j + 3] * x[j + 3];
            }
            out.samples[k * channels + c] = (acc0 + acc1) + (acc2 + acc3);
        }
    }
    return out;
}

std::vector<std::uint8_t> toCaptureFrames(const PcmAudio& audio) {
    const std::size_t frames = audio.frames();
    std::vector<std::uint8_t> out(frames * 2);
    // Rounds to the nearest 1/128 with 128 as zero: 0.5 gives 192, -1.0 gives 0, and full scale
    // 1.0 would give 256 and is clipped to 255.
    auto toByte = [](float v) {
        const float scaled = std::nearbyint(v * 128.0f) + 128.0f;
        return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
    };
    for (std::size_t f = 0; f < frames; ++f) {
        const float left = audio.samples[f * audio.channels];
        const float right = audio.channels > 1 ? audio.samples[f * audio.channels + 1] : left;
        out[2 * f] = toByte(left);
        out[2 * f + 1] = toByte(right);
    }
    return out;
}

bool wavToCaptureFrames(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& frames, std::string& error) {
    PcmAudio audio;
    if (!parsePcmWav(file, audio, error)) return false;
    // On a parse failure `frames` is left untouched.
    frames = toCaptureFrames(resamplePcm(audio, 11025));
    return true;
}

}  // namespace velumi
