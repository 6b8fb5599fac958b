#pragma once
// WAV files with the canonical 44-byte header.
//
// A target that is a regular file, or does not exist yet, is written through
// a temporary file in the same folder that is renamed into place on commit,
// so a failed or interrupted write never leaves a half-written file behind.
// A symbolic link is followed: its target is written and the link stays.
// Anything else (standard output as "-", a pipe, a FIFO, a device such as
// /dev/null) is written directly as a stream: it is never replaced, and since
// a stream cannot seek back, its header gives the largest sizes a WAV file can
// hold (0xFFFFFFFF), as WAV streamers do; a reader takes the data up to the
// end of the stream. When the stream turns out to be a regular file that can
// seek (standard output sent to a file), the header gets the real sizes.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velumi {

struct WavFormat {
    int sampleRate = 22050;
    int channels = 2;
    int bitsPerSample = 16;

    int blockAlign() const { return channels * bitsPerSample / 8; }
    int byteRate() const { return sampleRate * blockAlign(); }
};

// The 44 header bytes for `dataBytes` bytes of sample data.
std::vector<std::uint8_t> wavHeader(const WavFormat& format, std::uint32_t dataBytes);

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates the temporary file; false with `error` set when it cannot.
    bool open(const std::string& path, const WavFormat& format, std::string& error);
    // Appends raw little-endian sample bytes.
    bool write(const void* data, std::size_t bytes, std::string& error);
    bool writeSamples(const std::int16_t* samples, std::size_t count, std::string& error) {
        return write(samples, count * sizeof(std::int16_t), error);
    }
    // Finishes the header and moves the file into place.
    bool commit(std::string& error);
    // Drops the temporary file.
    void abort();

    std::uint64_t dataBytes() const { return dataBytes_ + pending_.size(); }
    // True when the target is written directly (see above).
    bool streaming() const { return streaming_; }

    // Makes SIGINT, SIGTERM and SIGHUP remove the temporary file of the
    // writer that is open before the process ends as the signal would end it.
    // For programs with a single writer (the command-line tool).
    static void removeTemporaryOnSignals();

private:
    bool flush(std::string& error);
    bool openStream(int fd, std::string& error);

    std::string path_;
    std::string tempPath_;
    std::string finalPath_;  // the file renamed over: the path with its links followed
    WavFormat format_;
    int fd_ = -1;
    bool streaming_ = false;
    off_t headerOffset_ = -1;  // where a stream's header went, when it can be rewritten
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> pending_;
};

struct WavData {
    WavFormat format;
    std::vector<std::int16_t> samples;  // 16-bit files only
};

// Reads a canonical 16-bit PCM WAV file (tests and tools); a streamed file
// whose header gives the largest size is read to its end.
bool readWav16(const std::string& path, WavData& out, std::string& error);

}  // namespace velumi
