#pragma once
// What the sound engine's keyed voice plays while the user keys: the tone
// to sound, and a paddle keyer it asks for the next element at the exact
// frame the previous one's space ends. The monitoring side implements it
// over its dual-key keyer; the engine only counts frames.
//
// Every call is made on the audio thread from inside the mix: no call may
// allocate, block, take a lock or touch Qt. The engine keeps the source
// attached until it has seen it detached, so the owner keeps it alive until
// then (EngineSoundOutput does this for it).

#include <cstdint>

namespace velumi {

// One generated element: `toneFrames` of tone (the table's attack, a
// 50-frame release at its end) followed by `spaceFrames` of silence.
// `sign` is '.' or '-'; toneFrames == 0 means no element.
struct KeyedElement {
    char sign = 0;
    int toneFrames = 0;
    int spaceFrames = 0;
    bool present() const { return toneFrames > 0; }
};

class KeyedSource {
public:
    virtual ~KeyedSource() = default;

    // The tone, one value per frame (left and right equal), starting with
    // its attack ramp; at least kKeyedToneFrames frames long. Must stay
    // valid and unchanged while the source is attached.
    virtual const std::int16_t* tone() const = 0;

    // Start of every mix: take what the GUI thread published (paddle
    // presses and releases, timing). Returns the element to start at the
    // first frame of this mix when the keyer was idle and a press arrived.
    // `frame` is the stream position of that first frame.
    virtual KeyedElement poll(std::int64_t frame) = 0;

    // The element started last and its space have just ended at `frame`:
    // the paddle state now decides the next element (none: the keyer falls
    // idle).
    virtual KeyedElement elementDone(std::int64_t frame) = 0;
};

// The straight-key tone falls silent after this long held (10 s).
constexpr int kKeyedToneFrames = 220500;

}  // namespace velumi
