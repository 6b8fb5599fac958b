#pragma once
// Command-line options shared by `velumi-cli render` and `velumi-cli play`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/CharacterRenderer.h"
#include "audio/Synthesizer.h"
#include "morse/Timing.h"

namespace velumi::cli {

struct SoundOptions {
    std::string text;
    std::string textFile;    // render: UTF-8 text read from this file, "-" for standard input
    bool groupGaps = false;  // render: groups separated as the Random mode plays them
    std::string out;
    TimingSettings timing;
    int pitch = 800;
    int level = -12;
    bool harmonic = false;
    std::optional<int> noise;  // slider position 0..20
    int noiseBand = 8;
    std::optional<int> qsb;    // depth in dB 0..20
    int qsbSpeed = 6;
    std::optional<int> drift;  // Hz per character 0..50
    int fmax = 1300;
    int fmin = 300;
    std::optional<std::uint64_t> seed;
    int device = -1;
    bool listDevices = false;
    bool help = false;
};

enum class Command { Render, Play };

// Parses argv after the command word. On failure returns false and sets
// `error` to one line naming the offending option.
bool parseSoundOptions(Command command, const std::vector<std::string>& args, SoundOptions& options,
                       std::string& error);

std::string usage(Command command);

// Tone, noise, fading and drift as File mode applies them.
void configureSynthesizer(const SoundOptions& options, Synthesizer& synth);
RenderFlags fileModeFlags(const SoundOptions& options);

}  // namespace velumi::cli
