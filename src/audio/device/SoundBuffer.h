#pragma once
// A block of interleaved stereo 16-bit samples handed to a sound output.

#include <cstdint>
#include <memory>
#include <vector>

namespace velumi {

enum class BufferRole {
    Character,  // a character, a space or a leading/start silence
    Filler,     // noise that covers the preparation of the next character
    Sidetone,   // the key-down tone in monitoring
};

struct SoundBuffer {
    std::vector<std::int16_t> samples;  // L, R, L, R, ...
    BufferRole role = BufferRole::Character;
    std::uint64_t serial = 0;           // set by the writer, for tracing
    int headerFlags = 0;                // flags word the buffer was prepared with
    bool prepared = false;

    int frames() const { return static_cast<int>(samples.size() / 2); }
};

using SoundBufferPtr = std::shared_ptr<SoundBuffer>;

}  // namespace velumi
