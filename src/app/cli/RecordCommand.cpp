/*
 * Reads the record command's options, rejects those that only shape playback, and writes the text
 * as a WAV file. parseRecordOptions handles --rate and --format itself and passes every other
 * argument to parseSoundOptions as a Render command. The text, --out, timing and tone checks are
 * therefore the ones render uses. runRecordCommand parses the options, answers --help, builds the
 * tone tables, reads the text, and hands it to writeRecording. A bad option gives status 2, and a
 * read or write failure gives status 1.
 */
#include "app/cli/RecordCommand.h"

#include <ostream>
#include <set>

#include "app/cli/OptionArgument.h"
#include "app/cli/TextInput.h"
#include "audio/Synthesizer.h"
#include "morse/Cp1252.h"

namespace velumi::cli {
namespace {

// A recording is the clean signal: these shape playback only.
const std::set<std::string> kPlaybackOnlyOptions = {
    "--noise", "--noise-band", "--qsb",     "--qsb-speed",     "--drift", "--fmax",
    "--fmin",  "--seed",       "--leading", "--start-silence", "--group-gaps",
};

}  // namespace

bool parseRecordOptions(const std::vector<std::string>& args, RecordOptions& o, std::string& error) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        // OptionArgument may advance i when value() takes the next argument, so the loop's ++i
        // then skips that value.
        OptionArgument option(args, i);
        const std::string name = option.name();
        if (name != "--rate" && name != "--format") {
            // Rejected wherever it appears, before its value is looked at.
            if (kPlaybackOnlyOptions.count(name)) {
                error = name + " has no effect on a recording (a recording has no noise, fading, drift or "
                               "leading silence)";
                return false;
            }
            rest.push_back(args[i]);
            // Keep an option's separate value with it, so that a value such as
            // "--rate" given to --text is not taken for an option.
            if (!option.hasInlineValue() && name.rfind("--", 0) == 0 && name != "--help" && name != "--harmonic" &&
                i + 1 < args.size())
                rest.push_back(args[++i]);
            continue;
        }
        std::string value;
        // Without an inline or following value, the error reads "--rate needs a value".
        if (!option.value(value, error)) return false;
        if (name == "--rate") {
            // Only these two exact spellings pass, so std::stoi below always gets a plain number.
            // A value such as " 11025" or "11025.0" is rejected.
            if (value != "11025" && value != "22050") {
                error = "--rate must be 11025 or 22050 (got \"" + value + "\")";
                return false;
            }
            o.format.sampleRate = std::stoi(value);
        } else {
            // An unknown name yields an empty optional.
            const auto f = sampleFormatFromName(value);
            if (!f) {
                error = "--format must be mono8, mono16, stereo8 or stereo16 (got \"" + value + "\")";
                return false;
            }
            o.format.sampleFormat = *f;
        }
    }
    // As a Render command, this requires --out and exactly one of --text or --text-file. It
    // returns true at once for --help.
    return parseSoundOptions(Command::Render, rest, o.sound, error);
}

std::string recordUsage() {
    return "Usage: velumi-cli record --text TEXT --out FILE.wav [options]\n"
           "       velumi-cli record --text-file PATH|- --out FILE.wav [options]\n\n"
           "Records the Morse code of a text as a WAV file, as the recording panel does: a word gap\n"
           "first, then every character without noise, fading, drift or leading silence. The file\n"
           "appears only when complete; an earlier file stays as it was when writing fails.\n\n"
           "  --text TEXT            the text to record\n"
           "  --text-file PATH       read the text from a UTF-8 file, - for standard input;\n"
           "                         line ends between lines count as spaces\n"
           "  --out FILE.wav         the file to write\n"
           "  --rate 11025|22050     sampling rate in Hz (22050)\n"
           "  --format mono8|mono16|stereo8|stereo16   sample format (stereo16)\n"
           "Timing:\n"
           "  --wpm 5..70            speed in words per minute (12)\n"
           "  --weight 3|4|5         dash/dot ratio (3)\n"
           "  --char-space 1..30     spaces between characters, one space = 3 dots (1)\n"
           "  --word-space 1..20     spaces between words, one space = 7 dots (1)\n"
           "  --fine 0..6            fine word spacing in dots (0)\n"
           "Tone:\n"
           "  --pitch 100..1500      tone frequency in Hz (800)\n"
           "  --level -15..0         sound level in dB (-12)\n"
           "  --harmonic             harmonic tone (830 Hz with overtones)\n"
           "\nCharacters without a Morse code are skipped.\n"
           "Exit status: 0 done, 1 failure, 2 bad option.\n";
}

int runRecordCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RecordOptions options;
    std::string error;
    if (!parseRecordOptions(args, options, error)) {
        err << "velumi-cli record: " << error << "\n";
        return 2;
    }
    // Checked after parsing, because parseSoundOptions skips the required-option checks when
    // --help is given.
    if (options.sound.help) {
        out << recordUsage();
        return 0;
    }
    Synthesizer synth;
    // A fixed seed keeps configureSynthesizer from seeding from the steady clock.
    options.sound.seed = 0;  // the noise table is never used; keep the run reproducible
    configureSynthesizer(options.sound, synth);
    std::string text;
    // Read after the tone tables are built. A missing or unreadable text gives status 1.
    if (!readRenderText(options.sound, text, error)) {
        err << "velumi-cli record: " << error << "\n";
        return 1;
    }
    MorseTable table;
    // The UTF-8 text is converted to CP1252 before recordingText shapes it. Only the synthesizer's
    // tone table, the timing and the format reach the writer.
    const auto outcome = writeRecording(options.sound.out, table, synth.tables.tone(),
                                        recordingText(utf8ToCp1252(text)), options.sound.timing, options.format);
    if (!outcome.written) {
        // Reports both the outcome's message and its detail in one line.
        err << "velumi-cli record: " << outcome.message << " (" << outcome.detail << ")\n";
        return 1;
    }
    return 0;
}

}  // namespace velumi::cli
