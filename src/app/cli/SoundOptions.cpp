/*
 * Parses the options shared by play and render, and by record through its own parser, builds their
 * usage text, and turns the parsed options into synthesizer settings and render flags.
 * parseSoundOptions matches each argument against fixed branches or a table of IntRule entries
 * that write straight into the SoundOptions being filled. Some options are accepted for only one
 * Command. Noise, QSB and drift are parsed into locals and stored in optionals after the loop.
 * Giving the option, not its value, is what turns on the impairment in fileModeFlags, while
 * configureSynthesizer reads the same optionals with defaults.
 */
#include "app/cli/SoundOptions.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <map>

#include "audio/ToneTables.h"

namespace velumi::cli {
namespace {

// from_chars takes an optional '-' and digits only. Blanks, '+', trailing text and the empty
// string all fail, so "12a" is rejected. A number too large for long long fails with
// result_out_of_range.
bool parseInt(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// target points into the options or a local. A value must lie in min..max and, when allowed is not
// empty, also be one of its entries.
struct IntRule {
    int* target;
    int min;
    int max;
    std::vector<int> allowed;  // empty: any value in min..max
};

// For example, --wpm reads "a whole number from 5 to 70", and --noise-band reads "one of 1 2 4 8".
std::string describe(const IntRule& r) {
    std::string s;
    if (r.allowed.empty()) {
        s = "a whole number from ";  // built with += (GCC 12 warns wrongly on "literal" + string)
        s += std::to_string(r.min);
        s += " to ";
        s += std::to_string(r.max);
        return s;
    }
    s = "one of";
    for (int v : r.allowed) s += " " + std::to_string(v);
    return s;
}

bool applyInt(const std::string& name, const std::string& text, const IntRule& rule, std::string& error) {
    long long v = 0;
    // The range is checked first, then the list. For example, --start-silence 4 is within 0..9 but
    // is not one of 0 3 6 9, so it fails.
    bool ok = parseInt(text, v) && v >= rule.min && v <= rule.max;
    if (ok && !rule.allowed.empty()) {
        ok = false;
        for (int a : rule.allowed) ok = ok || a == v;
    }
    if (!ok) {
        error = name + " must be " + describe(rule) + " (got \"" + text + "\")";
        return false;
    }
    *rule.target = static_cast<int>(v);
    return true;
}

}  // namespace

bool parseSoundOptions(Command command, const std::vector<std::string>& args, SoundOptions& o, std::string& error) {
    // Kept apart from the options so that only an option actually given sets the optional.
    int noise = 0, qsb = 0, drift = 0;
    bool noiseSet = false, qsbSet = false, driftSet = false, textSet = false, outSet = false;
    TimingSettings& t = o.timing;
    // Built on each call, with pointers into `o`, so every entry writes into the object being
    // parsed.
    const std::map<std::string, IntRule> ints = {
        {"--wpm", {&t.wpm, 5, 70, {}}},
        {"--weight", {&t.weight, 3, 5, {}}},
        {"--char-space", {&t.charSpacing, 1, 30, {}}},
        {"--word-space", {&t.wordSpacing, 1, 20, {}}},
        {"--fine", {&t.fineWordSpacing, 0, 6, {}}},
        {"--leading", {&t.leadingSpaces, 0, 10, {}}},
        {"--start-silence", {&t.startSilence, 0, 9, {0, 3, 6, 9}}},
        {"--pitch", {&o.pitch, 100, 1500, {}}},
        {"--level", {&o.level, -15, 0, {}}},
        {"--noise", {&noise, 0, 20, {}}},
        {"--noise-band", {&o.noiseBand, 1, 8, {1, 2, 4, 8}}},
        {"--qsb", {&qsb, 0, 20, {}}},
        {"--qsb-speed", {&o.qsbSpeed, 2, 10, {2, 6, 10}}},
        {"--drift", {&drift, 0, 50, {}}},
        {"--fmax", {&o.fmax, 100, 1500, {}}},
        {"--fmin", {&o.fmin, 100, 1500, {}}},
        {"--device", {&o.device, -1, 255, {}}},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names starting with "--" are split at the first '='. For example, "--wpm=20"
        // becomes name "--wpm" with value "20", while "-h=1" stays whole and is unknown.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Takes the inline value, or else the next argument by advancing i, so that argument is
        // not read again as an option.
        auto value = [&](std::string& v) {
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return false;
        } else if (name == "--harmonic") {
            if (!flag(o.harmonic)) return false;
        } else if (name == "--list-devices" && command == Command::Play) {
            if (!flag(o.listDevices)) return false;
        } else if (name == "--text") {
            if (!value(o.text)) return false;
            textSet = true;
        } else if (name == "--text-file" && command == Command::Render) {
            if (!value(o.textFile)) return false;
            // An empty name is refused here, because an empty textFile later means that
            // --text-file was not given.
            if (o.textFile.empty()) {
                error = "--text-file needs a file name, or - for standard input";
                return false;
            }
        } else if (name == "--group-gaps" && command == Command::Render) {
            if (!flag(o.groupGaps)) return false;
        } else if (name == "--out" && command == Command::Render) {
            if (!value(o.out)) return false;
            if (o.out.empty()) {
                error = "--out needs a file name";
                return false;
            }
            outSet = true;
        } else if (name == "--seed") {
            long long seed = 0;
            if (!value(v)) return false;
            // Parsed as long long, so the largest seed is its maximum. Negative values are refused
            // before the conversion to unsigned.
            if (!parseInt(v, seed) || seed < 0) {
                error = "--seed must be a whole number of 0 or more (got \"" + v + "\")";
                return false;
            }
            o.seed = static_cast<std::uint64_t>(seed);
        } else if (auto it = ints.find(name); it != ints.end() && (name != "--device" || command == Command::Play)) {
            if (!value(v) || !applyInt(name, v, it->second, error)) return false;
            // Records that each impairment was given, even with the value that produces nothing,
            // such as --noise 20.
            noiseSet |= name == "--noise";
            qsbSet |= name == "--qsb";
            driftSet |= name == "--drift";
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    // Help and device listing skip the required checks, so "play --list-devices" needs no --text.
    if (o.help || o.listDevices) return true;
    if (noiseSet) o.noise = noise;
    if (qsbSet) o.qsb = qsb;
    if (driftSet) o.drift = drift;
    // textSet counts even an empty --text, so --text "" with --text-file is still a conflict.
    if (textSet && !o.textFile.empty()) {
        error = "--text-file and --text exclude each other";
        return false;
    }
    if (!textSet && o.textFile.empty()) {
        error = command == Command::Render ? "--text or --text-file is required" : "--text is required";
        return false;
    }
    if (command == Command::Render && !outSet) {
        error = "--out is required";
        return false;
    }
    // Checked after the loop against the final pitch, so the order of options does not matter. For
    // example, --pitch 900 with --fmax 850 fails.
    if (o.fmax < o.pitch) {
        error = "--fmax must not be below --pitch (" + std::to_string(o.pitch) + " Hz)";
        return false;
    }
    if (o.fmin > o.pitch) {
        error = "--fmin must not be above --pitch (" + std::to_string(o.pitch) + " Hz)";
        return false;
    }
    return true;
}

std::string usage(Command command) {
    const bool render = command == Command::Render;
    std::string s = render ? "Usage: velumi-cli render --text TEXT --out FILE.wav [options]\n"
                             "       velumi-cli render --text-file PATH|- --out FILE.wav [options]\n\n"
                             "Writes the Morse code of TEXT to a WAV file (22050 Hz, stereo, 16-bit), exactly as\n"
                             "Velumi sounds it when the text box is replayed.\n\n"
                             "Text:\n"
                             "  --text TEXT            the text to render\n"
                             "  --text-file PATH       read the text from a UTF-8 file, - for standard input;\n"
                             "                         line ends between lines count as spaces\n"
                             "  --group-gaps           play the text as the Random mode plays its groups: spaces\n"
                             "                         and line ends are not sounded, the last character of each\n"
                             "                         group ends with a word gap (7 dots at the default spacing)\n"
                           : "Usage: velumi-cli play --text TEXT [options]\n"
                             "       velumi-cli play --list-devices\n\n"
                             "Plays the Morse code of TEXT on the sound card and exits when it has been played.\n\n";
    s += "Timing:\n"
         "  --wpm 5..70            speed in words per minute (12)\n"
         "  --weight 3|4|5         dash/dot ratio (3)\n"
         "  --char-space 1..30     spaces between characters, one space = 3 dots (1)\n"
         "  --word-space 1..20     spaces between words, one space = 7 dots (1)\n"
         "  --fine 0..6            fine word spacing in dots (0)\n"
         "  --leading 0..10        leading spaces before each character (0)\n"
         "  --start-silence 0|3|6|9  silence in dots when playing starts (3)\n"
         "Tone:\n"
         "  --pitch 100..1500      tone frequency in Hz (800)\n"
         "  --level -15..0         sound level in dB (-12)\n"
         "  --harmonic             harmonic tone (830 Hz with overtones)\n"
         "Impairments, as in File mode:\n"
         "  --noise 0..20          add noise; 0 is the loudest, 20 silent\n"
         "  --noise-band 1|2|4|8   noise band: 10, 5, 2.5 or 1.3 kHz (8)\n"
         "  --qsb 0..20            add fading of this depth in dB\n"
         "  --qsb-speed 2|6|10     fading speed: fast, medium, slow (6)\n"
         "  --drift 0..50          add frequency drift in Hz per character\n"
         "  --fmax HZ              highest drift frequency, pitch..1500 (1300)\n"
         "  --fmin HZ              lowest drift frequency, 100..pitch (300)\n"
         "  --seed N               seed of the noise and fading generator\n";
    // Only play lists the sound card options, which match the options parseSoundOptions accepts
    // only for Play.
    if (!render)
        s += "Sound card:\n"
             "  --device N             output device index, -1 for the system default (-1)\n"
             "  --list-devices         list the output devices and exit\n";
    s += "\nText is UTF-8; characters without a Morse code are skipped.\n"
         "Exit status: 0 done, 1 failure, 2 bad option.\n";
    return s;
}

void configureSynthesizer(const SoundOptions& o, Synthesizer& synth) {
    // Without --seed the steady clock count is used, so two runs differ. With --seed the noise and
    // fading are repeated exactly.
    const std::uint64_t seed =
        o.seed ? *o.seed : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    synth.rng.reseed(seed);
    synth.params.levelDb = o.level;
    synth.params.harmonic = o.harmonic;
    synth.params.frequency = o.pitch;
    synth.baseFrequency = o.pitch;
    // When --noise is absent, slider value 20 is used. An absent QSB or drift gives depth and step
    // 0.
    synth.params.noiseAmplitude = noiseAmplitudeForSlider(o.noise.value_or(20));
    synth.params.noiseHoldPeriod = noiseHoldPeriodForBand(o.noiseBand);
    synth.fading.depthDb = o.qsb.value_or(0);
    synth.fading.speed = o.qsbSpeed;
    synth.drift.step = o.drift.value_or(0);
    // The drift increment starts equal to the step.
    synth.drift.increment = synth.drift.step;
    synth.drift.fmax = o.fmax;
    synth.drift.fmin = o.fmin;
    // The tables are built after every parameter is set. The fading phase is then drawn from the
    // freshly seeded generator, but only when --qsb was given.
    synth.buildTables();
    if (o.qsb) synth.fading.randomisePhase(o.timing.wpm, synth.rng);
}

RenderFlags fileModeFlags(const SoundOptions& o) {
    RenderFlags f;
    f.noise = o.noise.has_value();
    f.fading = o.qsb.has_value();
    // Noise and fading need only to be given, but drift also needs a value above 0. For example,
    // --qsb 0 turns fading on, while --drift 0 leaves drift off.
    f.drift = o.drift.has_value() && *o.drift > 0;
    return f;
}

}  // namespace velumi::cli
