#pragma once
// Sound from files into the audio decoder's format: 11025 Hz, 8-bit unsigned
// (128 = zero), stereo. Reads PCM WAV files of any common layout and
// resamples with a windowed-sinc low-pass, so a tone above the new Nyquist
// frequency is removed instead of folding down onto the Morse tone.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velumi {

// Interleaved samples as fractions of full scale (-1..1).
struct PcmAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Parses a whole WAV file: integer PCM of 8 (unsigned), 16, 24 or 32 bits,
// IEEE float of 32 or 64 bits, plain or WAVE_FORMAT_EXTENSIBLE, 1..8
// channels, 1000..384000 Hz. A data chunk that claims more than the file
// holds (a recording cut short, or streamed with an unknown length) gives the
// whole frames present. False with `error` set for anything else.
bool parsePcmWav(std::span<const std::uint8_t> file, PcmAudio& out, std::string& error);

// Resamples each channel from `audio.sampleRate` to `toRate` through a
// Blackman-windowed sinc low-pass cut at 80 % of the lower Nyquist frequency
// (unity gain at 0 Hz). Output frames: floor(frames * toRate / fromRate).
PcmAudio resamplePcm(const PcmAudio& audio, int toRate);

// The decoder's frames: mono goes to both channels, the first two of more
// channels are kept; samples are rounded to 8 bits and clipped.
std::vector<std::uint8_t> toCaptureFrames(const PcmAudio& audio);

// parse + resample to 11025 Hz + toCaptureFrames.
bool wavToCaptureFrames(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& frames, std::string& error);

}  // namespace velumi
