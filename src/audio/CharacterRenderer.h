#pragma once
// Renders one entry of the play queue into the exact buffer the sequencer
// writes: a character's tones, element gaps and trailing silence, a space's
// silence, or a leading or start silence, with noise and fading when active.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/Synthesizer.h"
#include "morse/Timing.h"

namespace velumi {

enum class BufferKind { Character, Space, LeadingSilence, StartSilence };

// Mode flags that change the shape of a character.
struct RenderFlags {
    bool quizPlaying = false;        // trailing silence of 2 units
    bool lastOfRandomGroup = false;  // trailing silence of a word gap
    bool paddleHeld = false;         // keyer element gap, no trailing silence
    bool noise = false;
    bool fading = false;
    bool drift = false;
    bool keyingConfigured = false;   // fill the keying schedule
};

// Element timing handed to transmit keying, in milliseconds: slot 0 dash,
// 1 dot, 2 unit, 3 the monitoring character-gap interval (twice the unit
// while a paddle is held), then (on, -off) per element; the last off-time is
// 0 and ends the schedule. All 0 when no keying line is configured.
struct KeyingSchedule {
    static constexpr int kMaxElements = 40;
    std::array<int, 4 + 2 * kMaxElements + 2> values{};

    int dashMs() const { return values[0]; }
    int dotMs() const { return values[1]; }
    int unitMs() const { return values[2]; }
    int charGapTimerMs() const { return values[3]; }
    int onMs(int element) const { return values[4 + 2 * element]; }
    int offMs(int element) const { return values[5 + 2 * element]; }
};

// Which silences come before the queue head.
struct SilenceState {
    bool startSilencePending = false;  // playback is starting
    bool leadingSilencePlayed = false; // the last buffer was a leading/start silence
};

// Decides the next buffer for the queue head `c` and updates the flags as
// the sequencer does.
BufferKind nextBufferKind(unsigned char c, SilenceState& state, const TimingSettings& t, bool quizPlaying);

struct RenderResult {
    BufferKind kind = BufferKind::Character;
    int frames = 0;
    bool frequencyChanged = false;  // drift moved the pitch: rebuild after writing
    KeyingSchedule schedule;
};

// Frames the buffer will have, without rendering it.
int bufferFrames(BufferKind kind, std::string_view code, const TimingSettings& t, const RenderFlags& flags);

class CharacterRenderer {
public:
    explicit CharacterRenderer(Synthesizer& synth) : synth_(synth) {}

    // Renders into `out` as interleaved stereo 16-bit samples (resized to
    // 2 x frames). `code` is the element string; it is ignored for silences.
    RenderResult render(BufferKind kind, std::string_view code, const TimingSettings& t, const RenderFlags& flags,
                        std::vector<std::int16_t>& out);

private:
    void writeTone(std::int16_t* dst, int frames, double gain, bool fading, bool noise);
    void writeSilence(std::int16_t* dst, int frames, int bufferFrame, bool noise);

    Synthesizer& synth_;
};

// ElementSample: value of frame n of an element `total` frames long, before
// fading and noise (attack from the table, 50-frame release at the end).
std::int16_t elementSample(const std::int16_t* tone, int n, int total);

}  // namespace velumi
