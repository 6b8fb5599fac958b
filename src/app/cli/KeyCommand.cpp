/*
 * Implements the key command, which drives a serial port's DTR or RTS line or a parallel-port pin
 * in step with Morse text, with or without sound. parseKeyOptions takes this command's own options
 * and passes the rest on to the shared sound-option parser. runKey then opens the port backend.
 * With sound, the caller-supplied withSound does the keying. Without sound, the text is rendered
 * buffer by buffer as for playback, and each character's schedule goes to TransmitKeying at the
 * time its buffer would start, measured from one monotonic start time. Stop signals are blocked
 * before any thread exists and are waited for synchronously between hand-overs.
 */
#include "app/cli/KeyCommand.h"

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "app/cli/OptionArgument.h"
#include "app/cli/SoundOptions.h"
#include "audio/TextRendering.h"
#include "morse/Cp1252.h"
#include "transmit/KeyingThread.h"
#include "transmit/MonotonicClock.h"
#include "transmit/ParallelPinBackend.h"
#include "transmit/SerialLineBackend.h"
#include "transmit/TransmitKeying.h"

namespace velumi::cli {
namespace {

// The first edge comes this long after the start when no PTT delay applies,
// so that the first walk is queued before its time.
constexpr std::int64_t kStartLeadNs = 20'000'000;
// Walks are handed over this long before they start: far more than a
// hand-over takes, far less than the command ring holds.
constexpr std::int64_t kHandOverAheadNs = 500'000'000;

// cw and ptt are both optional, but at least one of them is required after parsing. txDelayMs
// defaults to 100 ms.
struct KeyOptions {
    std::string port;
    std::optional<OutputLine> cw;
    std::optional<OutputLine> ptt;
    bool negative = false;
    int txDelayMs = 100;
    bool silent = false;
    std::optional<std::string> textFile;
    SoundOptions sound;  // text, timing and tone
};

// Takes the key command's own options out of `args` and leaves the text,
// timing and tone options for the shared parser.
bool parseKeyOptions(std::vector<std::string> args, KeyOptions& o, std::string& error) {
    // Collects, in order, every word not handled here, for parseSoundOptions.
    std::vector<std::string> rest;
    bool textGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        OptionArgument option(args, i);
        const std::string name = option.name();
        auto value = [&](std::string& v) { return option.value(v, error); };
        auto flag = [&](bool& target) { return option.flag(target, error); };
        std::string v;
        if (name == "--port") {
            if (!value(o.port)) return false;
        } else if (name == "--cw") {
            if (!value(v)) return false;
            o.cw = parseOutputLine(v);
            if (!o.cw) {
                error = "--cw must be dtr, rts, pin1, pin14, pin16 or pin17 (got \"" + v + "\")";
                return false;
            }
        } else if (name == "--ptt") {
            if (!value(v)) return false;
            o.ptt = parseOutputLine(v);
            // A pin name parses as an output line, but kSerialLines limits PTT to the serial
            // lines, so a pin is refused here.
            if (!o.ptt || !kSerialLines.contains(*o.ptt)) {
                error = "--ptt must be dtr or rts (got \"" + v + "\")";
                return false;
            }
        } else if (name == "--tx-delay") {
            if (!value(v)) return false;
            if (!parseInteger(v, o.txDelayMs) || o.txDelayMs < kMinTxDelayMs || o.txDelayMs > kMaxTxDelayMs) {
                error = "--tx-delay must be a whole number of ms from 50 to 250 (got \"" + v + "\")";
                return false;
            }
        } else if (name == "--negative") {
            if (!flag(o.negative)) return false;
        } else if (name == "--silent") {
            if (!flag(o.silent)) return false;
        } else if (name == "--text-file") {
            if (!value(v)) return false;
            o.textFile = v;
        } else if (name == "--list-devices") {
            error = "unknown option " + name;
            return false;
        } else {
            // Remembered so that --text and --text-file given together can be refused after the
            // loop.
            textGiven |= name == "--text";
            rest.push_back(args[i]);
            // An inline value is already inside the same word. Otherwise any "--" option except
            // --help and --harmonic takes the following word along as its value, so "--wpm 20"
            // reaches the shared parser whole.
            if (option.hasInlineValue()) continue;
            // Pass an option's value along with it.
            if (name.rfind("--", 0) == 0 && name != "--help" && name != "-h" && name != "--harmonic" &&
                i + 1 < args.size())
                rest.push_back(args[++i]);
        }
    }
    if (textGiven && o.textFile) {
        error = "give either --text or --text-file, not both";
        return false;
    }
    // A placeholder --text with an empty value satisfies the shared parser's need for text. runKey
    // fills o.sound.text from the file after parsing.
    if (o.textFile) {
        rest.push_back("--text");
        rest.push_back("");  // filled after parsing, when the file is read
    }
    if (!parseSoundOptions(Command::Play, rest, o.sound, error)) {
        // Rewords the shared parser's message to include the file form that this command adds.
        if (error == "--text is required") error = "--text or --text-file is required";
        return false;
    }
    // Help skips the port and line checks, so the usage prints without --port.
    if (o.sound.help) return true;
    if (o.port.empty()) {
        error = "--port is required";
        return false;
    }
    if (!o.cw && !o.ptt) {
        error = "--cw or --ptt is required";
        return false;
    }
    // A parallel port has only its CW pin, so negative logic applies only there and PTT cannot be
    // used with it. Worked example: "--cw pin14 --ptt rts" fails at the PTT check, and "--cw dtr
    // --ptt dtr" fails at the same-line check.
    const bool pin = o.cw && isParallelPin(*o.cw);
    if (o.negative && !pin) {
        error = "--negative applies to the parallel-port pins only";
        return false;
    }
    if (pin && o.ptt) {
        error = "--ptt needs a serial port; a parallel port has only the CW pin";
        return false;
    }
    if (o.cw && o.ptt && *o.cw == *o.ptt) {
        error = "a line is either the PTT line or the CW line, not both";
        return false;
    }
    return true;
}

// Reads the whole input in binary mode, so the bytes reach the CP1252 conversion unchanged. "-"
// reads standard input to its end and always reports success.
bool readText(const std::string& file, std::string& text, std::string& error) {
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only badbit makes this fail. Reaching the end of the file is success.
    return !in.bad();
}

// SIGINT and friends are blocked in every thread and taken synchronously by
// the main thread while it waits, so the lines are released by ordinary code.
class StopSignals {
public:
    // Blocks the four stop signals in the calling thread and saves the previous mask. Threads
    // created afterwards inherit the block, so these signals stay pending until sigtimedwait takes
    // them.
    StopSignals() {
        sigemptyset(&set_);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set_, s);
        pthread_sigmask(SIG_BLOCK, &set_, &old_);
    }
    // Restores the saved mask. A signal that is still pending is then delivered with its usual
    // disposition.
    ~StopSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

    // Waits until `deadlineNs` or a stop signal; returns the signal or 0.
    int waitUntil(std::int64_t deadlineNs) {
        for (;;) {
            // Recomputed on every turn because sigtimedwait can return early, for example with -1
            // on EINTR, and the loop then waits only the time that is left.
            const std::int64_t left = deadlineNs - monotonicNowNs();
            if (left <= 0) return 0;
            const timespec timeout = toTimespec(left);
            const int s = sigtimedwait(&set_, nullptr, &timeout);
            if (s > 0) return s;
        }
    }

private:
    sigset_t set_{};
    sigset_t old_{};
};

}  // namespace

std::string keyUsage() {
    return "Usage: velumi-cli key --port DEVICE --cw dtr|rts|pin1|pin14|pin16|pin17 [--negative]\n"
           "                      [--ptt dtr|rts] [--tx-delay 50..250] [--silent] [timing options]\n"
           "                      --text TEXT | --text-file FILE|-\n\n"
           "Keys a transmitter while TEXT is sent in Morse: a serial port's DTR or RTS line, or a\n"
           "parallel port's control pin (DEVICE /dev/parportN), follows every dot and dash; the PTT\n"
           "line goes up the TX delay before the first element and down at the end.\n\n"
           "  --port DEVICE          serial device (/dev/ttyUSB0) or parallel port (/dev/parport0)\n"
           "  --cw LINE              the keyed line\n"
           "  --negative             negative logic on a parallel-port pin (keyed = low)\n"
           "  --ptt dtr|rts          the push-to-talk line of the serial port\n"
           "  --tx-delay MS          delay from PTT to the first element, 50..250 ms (100)\n"
           "  --silent               key without sound, timed by the same clock; without it the\n"
           "                         text plays on the sound output and each character is keyed\n"
           "                         from the moment its sound is heard\n"
           "  --text-file FILE|-     read the text from a file or from standard input\n\n"
           "Timing options as for velumi-cli play: --wpm, --weight, --char-space, --word-space,\n"
           "--fine, --leading, --start-silence; with sound also the tone, impairment and --device\n"
           "options of velumi-cli play.\n\n"
           "Every line is released at the end, on error and on SIGINT or SIGTERM.\n"
           "Exit status: 0 done, 1 the port cannot be opened, 2 bad option, 3 no sound device\n"
           "(or it was lost), 128 + the signal when stopped.\n";
}

// Steps run in this order: options, text file, sound availability, signal mask, backend, then
// keying. The early returns happen before the backend opens, so they touch no line.
int runKey(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, KeyWithSound withSound) {
    KeyOptions o;
    std::string error;
    if (!parseKeyOptions(args, o, error)) {
        err << "velumi-cli key: " << error << "\n";
        return 2;
    }
    if (o.sound.help) {
        out << keyUsage();
        return 0;
    }
    // An unreadable text file gives status 1, like a port that cannot be opened.
    if (o.textFile && !readText(*o.textFile, o.sound.text, error)) {
        err << "velumi-cli key: " << error << "\n";
        return 1;
    }
    if (!o.silent && !withSound) {
        err << "velumi-cli key: this build has no sound output; use --silent to key without sound\n";
        return 1;
    }

    StopSignals signals;  // before any thread starts, so that all inherit the mask
    std::unique_ptr<LineBackend> backend;
    // A parallel pin selects the parallel backend. Every other case, a PTT-only setup included,
    // opens the device as a serial port.
    if (o.cw && isParallelPin(*o.cw)) {
        backend = ParallelPinBackend::open(o.port, *o.cw, o.negative, error);
    } else {
        backend = SerialLineBackend::open(o.port, error);
    }
    if (!backend) {
        err << "velumi-cli key: " << error << "\n";
        return 1;
    }

    TransmitSettings settings;
    if (o.cw) settings.lines.cw = LineSet{*o.cw};
    if (o.ptt) settings.lines.ptt = LineSet{*o.ptt};
    settings.txDelayMs = o.txDelayMs;

    if (!o.silent) {
        // withSound returns the exit status itself. A status above 128 is read as 128 plus a
        // signal number, e.g. 130 is reported as signal 2.
        const int status = withSound(o.sound, settings, *backend, err);
        backend.reset();  // lowers every line it has
        if (status > 128) err << "velumi-cli key: stopped by signal " << status - 128 << "; every line released\n";
        return status;
    }

    int stoppedBy = 0;
    {
        // This block scope ends the thread and keying objects before backend.reset() below, so
        // they never outlive the backend they drive.
        KeyingThread thread(*backend);
        TransmitKeying keying(thread);
        keying.configure(settings);

        // With a PTT delay, the first edge lies that many milliseconds ahead, so PTT leads the
        // first element. Otherwise a 20 ms lead is used. Worked example: --tx-delay 100 puts
        // startNs 100 ms after now.
        const int delayMs = keying.pttOnAtPlayStart();
        const std::int64_t startNs = monotonicNowNs() + (delayMs > 0 ? msToNs(delayMs) : kStartLeadNs);

        // The text is laid out buffer after buffer exactly as it sounds;
        // each character's walk starts where its buffer starts.
        Synthesizer synth;
        configureSynthesizer(o.sound, synth);
        CharacterRenderer renderer(synth);
        MorseTable table;
        TextRenderingWalker walker(table, utf8ToCp1252(o.sound.text));
        RenderFlags flags = fileModeFlags(o.sound);
        flags.keyingConfigured = true;
        const ElementLengths lengths = elementLengths(o.sound.timing);
        std::vector<std::int16_t> buffer;
        RenderResult result;
        // Running count of rendered frames. A buffer starts at startNs plus the frames before it,
        // so silent buffers still move the clock forward.
        std::int64_t frames = 0;
        while (stoppedBy == 0 && walker.next(renderer, synth, o.sound.timing, flags, buffer, result)) {
            const std::int64_t bufferStartNs = startNs + framesToNs(frames);
            frames += result.frames;
            if (result.kind != BufferKind::Character) continue;
            // Sleeps until half a second before the character's buffer begins, then queues its
            // walk. When that moment has already passed, waitUntil returns at once and the walk is
            // queued immediately.
            stoppedBy = signals.waitUntil(bufferStartNs - kHandOverAheadNs);
            if (stoppedBy == 0) keying.keyCharacter(result.schedule, bufferStartNs, lengths);
        }
        if (stoppedBy == 0) {
            // The end time follows the last buffer, trailing silence included.
            const std::int64_t endNs = startNs + framesToNs(frames);
            keying.releaseAtPlayEnd(endNs);
            // Waits until the end time, then checks every 5 ms until the keying thread is idle,
            // while still taking stop signals.
            stoppedBy = signals.waitUntil(endNs);
            while (stoppedBy == 0 && thread.busy()) stoppedBy = signals.waitUntil(monotonicNowNs() + 5'000'000);
        }
        // A stop during either the rendering or the end wait releases the lines through
        // releaseOnModeChange before the thread is destroyed.
        if (stoppedBy != 0) keying.releaseOnModeChange();
        // The thread's destructor lowers its lines; the backend's lowers all.
    }
    // Reset after the keying objects are gone and before the stop message is written.
    backend.reset();
    if (stoppedBy != 0) {
        err << "velumi-cli key: stopped by signal " << stoppedBy << "; every line released\n";
        // Follows the shell convention: SIGINT, signal 2, gives status 130.
        return 128 + stoppedBy;
    }
    return 0;
}

}  // namespace velumi::cli
