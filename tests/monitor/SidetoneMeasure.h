#pragma once
// Keys the real sound output's sidetone and keyer from the GUI thread as the
// monitoring panel would, records the sound server's sink, and measures how
// far the heard tone lags the key events. Shared by the end-to-end test
// (a few presses, generous bounds) and bench/sidetone_latency.sh (many).

#include <string>
#include <vector>

namespace velumi::testing {

struct SidetoneRun {
    // Straight key: key-down event -> first tone frame at the sink, key-up
    // event -> first release frame (silence follows 50 frames, 2.3 ms, later).
    // Paddle: press event -> first frame of its element at the sink.
    std::vector<double> downMs, upMs;
    // Recorded tone lengths minus the keyed ones, in frames: an element's
    // tone, or a straight-key tone from its first frame to its release.
    // Tones broken by a dropout are left out.
    std::vector<double> lengthErrorFrames;
    // The output's heard times (toneHeard, element starts) minus the
    // recorded edges, ms.
    std::vector<double> heardErrorMs;
    // Paddle held: how long before its space was heard to end the keyer
    // decided each repeated element (from the start of the audio callback
    // that decided it), ms.
    std::vector<double> decisionLeadMs;
    // Gaps inside a tone (the device ran dry), merged before measuring.
    int dropouts = 0;
    std::int64_t lateCallbacks = 0;  // the output's count over the run
    std::string dropoutPlaces;  // " tone N at +ms" for each
    std::string decoded;  // the text KeyingDecoder made of the reports
    std::string problem;  // empty when the run worked
    int callbackFrames = 0;
};

struct SidetoneKeying {
    bool paddle = false;
    std::string text = "PARIS";
    int repeats = 1;
    int wpm = 20;
    int liveCallbackFrames = 0;  // 0: the output's own choice
    int liveBufferMs = -1;       // -1: the output's own choice
};

SidetoneRun measureSidetone(const SidetoneKeying& keying);

// p-th percentile (0..100) of `values`, nearest rank.
double percentile(std::vector<double> values, double p);

}  // namespace velumi::testing
