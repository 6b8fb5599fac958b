/*
 * Turns a text list of straight-key press and release times into the monitoring panel's decoded
 * text. runDecodeKeying parses the options and opens the input. It wires a MorseTable, a
 * MonitorTextBuffer, a CharacterOutput and a KeyingDecoder together, sets the decoder's thresholds
 * from the speed and weight, and then feeds each parsed line in input order to keyDown or keyUp.
 * When the input ends, it polls the decoder's deadlines until none remain. It then prints the
 * monitor text, and the echo and debug lines when asked.
 */
#include "app/cli/DecodeKeyingCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/cli/OptionArgument.h"
#include "monitor/CharacterOutput.h"
#include "monitor/KeyingDecoder.h"
#include "monitor/MonitorText.h"
#include "morse/MorseTables.h"
#include "morse/Timing.h"

namespace velumi::cli {

const char* const kDecodeKeyingUsage =
    "Usage: velumi-cli decode-keying [options] [FILE|-]\n\n"
    "Decodes straight-key timings as the monitoring panel does and prints the\n"
    "decoded text. Each input line is \"down <ms>\" or \"up <ms>\": a key press or\n"
    "release at that time of a monotonic clock, in milliseconds (fractions\n"
    "allowed). Blank lines and lines starting with # are skipped. Standard input\n"
    "is read when FILE is - or missing.\n\n"
    "Options:\n"
    "  --wpm N          speed the thresholds are derived from, 5..70 (default 12)\n"
    "  --weight N       dash/dot weight 3, 4 or 5 (default 3)\n"
    "  --limited-dash   a mark of 1.3 dashes or more is \"!\" instead of a dash\n"
    "  --echo           also print the echo line (the raw signs)\n"
    "  --debug          also print the debug line after the last event\n";

namespace {

// Parsed command-line settings. The defaults match the usage text, and file stays "-" (standard
// input) unless a file name is given.
struct Options {
    int wpm = 12;
    int weight = 3;
    bool limitedDash = false;
    bool echo = false;
    bool debug = false;
    bool help = false;
    std::string file = "-";
};

// Walks args once. An option that takes a value consumes the next word through the value lambda,
// which advances i. Returns false with error set at the first bad word, so later words are never
// examined. Any word starting with '-' other than "-" itself is treated as an option, so a file
// name starting with a dash cannot be given. Any other word is the file, and a second one is
// refused.
bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns the word after the option and skips it. When the option is the last word, it
        // sets error instead, e.g. "--wpm needs a speed".
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // --help only sets a flag and the loop goes on, so a bad word after it still makes parsing
        // fail.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--wpm") {
            const std::string* v = value("a speed");
            if (!v) return false;
            if (!parseWholeNumber(*v, TimingLimits::kMinWpm, TimingLimits::kMaxWpm, o.wpm)) {
                error = "--wpm must be a whole number from 5 to 70, not " + *v;
                return false;
            }
        } else if (a == "--weight") {
            const std::string* v = value("a weight");
            if (!v) return false;
            if (!parseWholeNumber(*v, 3, 5, o.weight)) {
                error = "--weight must be 3, 4 or 5, not " + *v;
                return false;
            }
        } else if (a == "--limited-dash") {
            o.limitedDash = true;
        } else if (a == "--echo") {
            o.echo = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a != "-" && a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (haveFile) {
            error = "only one input file, not " + a;
            return false;
        } else {
            o.file = a;
            haveFile = true;
        }
    }
    return true;
}

// One parsed line: a press or a release, with its time converted to microseconds.
struct KeyEvent {
    bool down = false;
    KeyTimeUs time = 0;
};

// "down 1234" or "up 1234.5"; nothing for a blank or comment line.
enum class LineKind { Event, Skip, Malformed };
// The first word must be down or up, followed by exactly one number and nothing after it. A first
// word that starts with # makes a comment even with no space after it, e.g. "#down 5". Worked
// example: "up 1234.5" gives down false and time 1234500.
LineKind parseLine(const std::string& line, KeyEvent& event) {
    std::istringstream in(line);
    std::string word, time, extra;
    if (!(in >> word) || word[0] == '#') return LineKind::Skip;
    if (word != "down" && word != "up") return LineKind::Malformed;
    if (!(in >> time) || (in >> extra)) return LineKind::Malformed;
    char* end = nullptr;
    // strtod reports range errors only through errno, so errno is cleared first. The isfinite
    // check then also refuses "inf" and "nan".
    errno = 0;
    const double ms = std::strtod(time.c_str(), &end);
    // A year of milliseconds is far more than any keying session; the bound
    // keeps the conversion to microseconds exact and overflow-free.
    if (*end != '\0' || errno != 0 || !std::isfinite(ms) || ms < 0 || ms > 1e12) return LineKind::Malformed;
    event.down = word == "down";
    // Rounds to the nearest microsecond, e.g. 12.3456 ms becomes 12346.
    event.time = static_cast<KeyTimeUs>(std::llround(ms * 1000.0));
    return LineKind::Event;
}

}  // namespace

// A malformed or backward line ends the run with status 2 at that point, and nothing is written to
// out.
int runDecodeKeying(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& out,
                    std::ostream& err) {
    Options o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        err << "velumi-cli decode-keying: " << error << "\n";
        return 2;
    }
    if (o.help) {
        out << kDecodeKeyingUsage;
        return 0;
    }
    std::ifstream file;
    // A file that cannot be opened is reported before any decoding state is built.
    if (o.file != "-") {
        file.open(o.file);
        if (!file) {
            err << "velumi-cli decode-keying: cannot read " << o.file << "\n";
            return 1;
        }
    }
    std::istream& in = o.file == "-" ? standardInput : file;

    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output(table, nullptr, monitor);
    KeyingDecoder decoder(output, monitor);
    // The option's sense is inverted: without --limited-dash the decoder is told that dashes are
    // unlimited.
    decoder.setUnlimitedDash(!o.limitedDash);
    // The thresholds must be set before the first event is fed. Without options they come from the
    // defaults, 12 wpm and weight 3.
    decoder.recomputeThresholds(o.wpm, o.weight);

    std::string line;
    long lineNumber = 0;
    // Empty until the first event, so the first event's time is never compared.
    std::optional<KeyTimeUs> lastTime;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Strips the carriage return of CRLF line endings before the line is parsed or quoted in
        // an error message.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        KeyEvent event;
        const LineKind kind = parseLine(line, event);
        if (kind == LineKind::Skip) continue;
        if (kind == LineKind::Malformed) {
            err << "velumi-cli decode-keying: line " << lineNumber
                << ": expected \"down <ms>\" or \"up <ms>\", got \"" << line << "\"\n";
            return 2;
        }
        // Equal times are allowed. Only a strictly earlier time is refused, e.g. "down 100"
        // followed by "up 99.999".
        if (lastTime && event.time < *lastTime) {
            err << "velumi-cli decode-keying: line " << lineNumber << ": time goes backwards\n";
            return 2;
        }
        lastTime = event.time;
        if (event.down)
            decoder.keyDown(event.time);
        else
            decoder.keyUp(event.time);
    }
    // Tests bad() rather than fail(), because getline sets failbit at an ordinary end of input.
    // Only a real read error gives status 1.
    if (in.bad()) {
        err << "velumi-cli decode-keying: cannot read " << (o.file == "-" ? "standard input" : o.file) << "\n";
        return 1;
    }
    // The input is over: the silence after it closes the last character and
    // word as the panel's timer would.
    while (const auto deadline = decoder.nextDeadline()) decoder.poll(*deadline);

    // Printed once, after every event and deadline has been processed, followed by one newline.
    out << monitor.text() << "\n";
    if (o.echo) out << monitor.echoLine() << "\n";
    if (o.debug) out << monitor.debugLine() << "\n";
    return 0;
}

}  // namespace velumi::cli
