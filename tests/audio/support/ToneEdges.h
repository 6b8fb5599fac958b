#pragma once
// Finds where a tone of known pitch is on and off in recorded sound, to the
// sub-frame, for checking Morse timing end to end.
//
// The envelope is the tone's amplitude from quadrature demodulation,
// smoothed by a symmetric window a few tone periods long, so every edge is
// smoothed alike: tone and silence lengths come out unbiased. An edge is where the envelope crosses half the peak amplitude;
// with the renderer's linear 50-frame attack and release that is 25 frames
// inside the tone at each end, so a tone of T frames measures T - 50
// (kRampFrames) and the silence around it 50 more.

#include <cstdint>
#include <vector>

namespace velumi::testing {

struct ToneSpan {
    double start = 0;  // frames from the start of the recording
    double end = 0;
    double length() const { return end - start; }
};

// Left channel of interleaved stereo.
std::vector<double> leftChannel(const std::vector<std::int16_t>& interleaved);

// The tone's amplitude envelope, one value per frame.
std::vector<double> toneEnvelope(const std::vector<double>& signal, double toneHz, int sampleRate);

// Tone spans, in order. Spans shorter than `minFrames` (clicks) are ignored.
std::vector<ToneSpan> detectTones(const std::vector<std::int16_t>& interleavedStereo, double toneHz,
                                  int sampleRate = 22050, double minFrames = 10);

}  // namespace velumi::testing
