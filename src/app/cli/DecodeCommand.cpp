/*
 * Implements the decode command: options are parsed, the WAV is read whole from a file or standard
 * input, converted to the decoder's 11025 Hz 8-bit stereo capture frames, fed to AudioDecoder in
 * capture-sized blocks, and the decoded text is printed. The conversion goes through the SDL path
 * when built with VELUMI_SDL_CONVERSION and through wavToCaptureFrames otherwise. The exit status
 * is 0 on success or help, 1 when the input cannot be read and 2 for a bad option or input that
 * does not convert.
 */
#include "app/cli/DecodeCommand.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/cli/OptionArgument.h"
#ifdef VELUMI_SDL_CONVERSION
#include "audio/device/SdlConversion.h"
#endif
#include "monitor/AudioDecoder.h"
#include "monitor/CaptureFormat.h"
#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"
#include "morse/MorseTables.h"

namespace velumi::cli {

const char* const kDecodeUsage =
    "Usage: velumi-cli decode [options] FILE.wav|-\n\n"
    "Decodes the Morse tones in a WAV file as the monitoring panel decodes the\n"
    "sound-card input, and prints the decoded text. Any PCM WAV is read (8, 16,\n"
    "24 or 32-bit integer or float, mono or stereo, any common rate); it is\n"
    "converted to the decoder's 11025 Hz 8-bit stereo first. - reads standard\n"
    "input.\n\n"
    "Options:\n"
    "  --channel left|right  channel to decode (left)\n"
    "  --threshold 0..127    tone threshold of the envelope (64)\n"
    "  --filter FC,BW        band-pass filter: centre 500..1500 Hz in steps of 10,\n"
    "                        bandwidth 50..400 Hz in steps of 50 (off)\n"
    "  --auto                find the tone and set the threshold automatically\n"
    "  --echo                also print the echo line (the raw signs)\n\n"
    "Exit status: 0 done, 1 unreadable file, 2 bad option or not a WAV file.\n";

namespace {

// Defaults come from the decoder's threshold and the filter limits; the filter values are stored
// even while the filter is off.
struct Options {
    AudioChannel channel = AudioChannel::Left;
    int threshold = AudioDecoder::kDefaultThreshold;
    bool filter = false;
    int centerHz = AudioFilterLimits::kDefaultCenterHz;
    int bandwidthHz = AudioFilterLimits::kDefaultBandwidthHz;
    bool autoFrontEnd = false;
    bool echo = false;
    bool help = false;
    std::string file;
};

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        OptionArgument option(args, i);
        const std::string a = option.name();
        const bool hasInline = option.hasInlineValue();
        std::string optionValue;
        // Gives the option's value, or null with error already set by OptionArgument, so each
        // branch just returns false.
        auto value = [&]() -> const std::string* { return option.value(optionValue, error) ? &optionValue : nullptr; };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--channel") {
            const std::string* v = value();
            if (!v) return false;
            if (*v == "left") {
                o.channel = AudioChannel::Left;
            } else if (*v == "right") {
                o.channel = AudioChannel::Right;
            } else {
                error = "--channel must be left or right, not " + *v;
                return false;
            }
        } else if (a == "--threshold") {
            const std::string* v = value();
            if (!v) return false;
            // The threshold must be a whole number from 0 to kMaxThreshold.
            if (!parseWholeNumber(*v, 0, AudioDecoder::kMaxThreshold, o.threshold)) {
                error = "--threshold must be a whole number from 0 to 127, not " + *v;
                return false;
            }
        } else if (a == "--filter") {
            const std::string* v = value();
            if (!v) return false;
            const auto comma = v->find(',');
            using L = AudioFilterLimits;
            // The value must hold a comma, both halves must parse within limits and fit their
            // steps; by the usage text's limits "800,100" is accepted, "805,100" fails the step
            // check and "800" fails for lack of a comma.
            if (comma == std::string::npos ||
                !parseWholeNumber(v->substr(0, comma), L::kMinCenterHz, L::kMaxCenterHz, o.centerHz) ||
                !parseWholeNumber(v->substr(comma + 1), L::kMinBandwidthHz, L::kMaxBandwidthHz, o.bandwidthHz) ||
                o.centerHz % L::kCenterStepHz != 0 || o.bandwidthHz % L::kBandwidthStepHz != 0) {
                error = "--filter must be FC,BW with FC 500..1500 in steps of 10 and BW 50..400 in steps of 50, not " +
                        *v;
                return false;
            }
            o.filter = true;
        } else if (a == "--auto") {
            o.autoFrontEnd = true;
        } else if (a == "--echo") {
            o.echo = true;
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
        // This check comes after the branch, so a flag given an inline value is refused even
        // though it was already set; the whole parse fails anyway.
        if (hasInline && (a == "--auto" || a == "--echo" || a == "--help")) {
            error = a + " takes no value";
            return false;
        }
    }
    // --help alone needs no file.
    if (!haveFile && !o.help) {
        error = "a WAV file (or - for standard input) is required";
        return false;
    }
    return true;
}

// The whole file, or false with the system's reason (a directory, no
// permission, an I/O error).
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    // O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // Opening a directory read-only can succeed, so it is refused here with the EISDIR message; if
    // fstat fails, reading goes on and read reports the error.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = std::strerror(EISDIR);
        return false;
    }
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read of 0 bytes is end of file.
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is retried rather than reported.
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        // The file is appended in 64 KiB chunks until end of file.
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

// Any PCM WAV -> the decoder's 11025 Hz 8-bit stereo frames.
bool fileToCaptureFrames(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& frames,
                         std::string& error) {
#ifdef VELUMI_SDL_CONVERSION
    // The SDL path parses any PCM WAV first, then resamples and converts it to capture frames.
    PcmAudio audio;
    if (!parsePcmWav(bytes, audio, error)) return false;
    return convertToCaptureFrames(audio.samples.data(), audio.frames(), audio.channels, audio.sampleRate, frames,
                                  error);
#else
    return wavToCaptureFrames(bytes, frames, error);
#endif
}

}  // namespace

int runDecode(const std::vector<std::string>& args, std::istream& standardInput, std::ostream& out,
              std::ostream& err) {
    Options o;
    std::string error;
    if (!parseOptions(args, o, error)) {
        err << "velumi-cli decode: " << error << "\n";
        return 2;
    }
    if (o.help) {
        out << kDecodeUsage;
        return 0;
    }

    std::vector<std::uint8_t> bytes;
    if (o.file == "-") {
        char buffer[65536];
        // read() fails on a short last block but gcount() still counts its bytes; with 100000
        // bytes it appends 65536, then 34464, then stops.
        while (standardInput.read(buffer, sizeof buffer) || standardInput.gcount() > 0)
            bytes.insert(bytes.end(), buffer, buffer + standardInput.gcount());
        // Only bad() is an error: eof and fail are the normal end of input.
        if (standardInput.bad()) {
            err << "velumi-cli decode: cannot read standard input\n";
            return 1;
        }
    } else if (!readWholeFile(o.file, bytes, error)) {
        err << "velumi-cli decode: cannot read " << o.file << ": " << error << "\n";
        return 1;
    }

    std::vector<std::uint8_t> frames;
    if (!fileToCaptureFrames(bytes, frames, error)) {
        // Standard input is named in words in the message rather than as "-".
        err << "velumi-cli decode: " << (o.file == "-" ? std::string("standard input") : o.file) << ": " << error
            << "\n";
        return 2;
    }

    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output(table, nullptr, monitor);
    AudioDecoder decoder(output, monitor);
    // Set up as the monitoring panel would be: channel, that channel's threshold, filter values
    // (active only with --filter) and the auto front end, then restart before the first block.
    decoder.chooseChannel(o.channel);
    decoder.setThreshold(o.channel, o.threshold);
    decoder.setFilter(o.centerHz, o.bandwidthHz);
    decoder.setFilterActive(o.filter);
    decoder.setAutoFrontEnd(o.autoFrontEnd);
    decoder.restart();
    // Blocks of the capture buffer's size, as the sound card delivers them.
    const std::size_t totalFrames = frames.size() / 2;
    for (std::size_t f = 0; f < totalFrames; f += AudioDecoder::kBlockFrames) {
        // Every block has kBlockFrames frames except possibly the last, which takes whatever
        // remains.
        const std::size_t count = std::min(AudioDecoder::kBlockFrames, totalFrames - f);
        decoder.decode(frames.data() + 2 * f, count);
    }
    // Called once after the last block, before the text is read.
    decoder.finishWithSilence();

    out << monitor.text() << "\n";
    // The echo line follows the text only with --echo.
    if (o.echo) out << monitor.echoLine() << "\n";
    return 0;
}

}  // namespace velumi::cli
