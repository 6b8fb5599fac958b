#pragma once
// A short sound played once on top of everything else (the children's
// success sound, the closing sound of Random and Quiz), in the output's
// format: 22050 frames/s, interleaved stereo, 16-bit signed.
//
// The program makes its own: two short tunes synthesised here, with raised
// cosine ramps on every note so that none of them clicks. A user's own sound
// comes from a WAV file (canonical PCM, 8 or 16 bit, mono or stereo, any
// rate), converted to the output's format when it is read.

#include <cstdint>
#include <string>
#include <vector>

namespace velumi {

struct SoundClip {
    std::vector<std::int16_t> samples;  // L, R, L, R, ...
    int frames() const { return static_cast<int>(samples.size() / 2); }
};

// Three rising notes and a held high one (C5 E5 G5 C6, 0.55 s): the keyed
// word was right.
SoundClip successJingle();
// Two soft falling bell notes (G5 then C5, 0.6 s): a series or quiz ended.
SoundClip closingChime();

// The longest user sound the program reads (a longer file is cut here).
constexpr int kMaxClipFrames = 30 * 22050;

// Reads a PCM WAV file into the output's format (linear interpolation to
// 22050 Hz, mono doubled). Only a regular file is opened: a FIFO or a
// device would block or never end. False with `error` set otherwise.
bool readClipFile(const std::string& path, SoundClip& out, std::string& error);
// The same from the file's bytes.
bool clipFromWavBytes(const std::vector<std::uint8_t>& bytes, SoundClip& out, std::string& error);

}  // namespace velumi
