#pragma once
// WAV files with the canonical 44-byte header. The writer streams into a
// temporary file beside the target and renames it into place on commit, so a
// failed or interrupted write never leaves a half-written file behind.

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

private:
    bool flush(std::string& error);

    std::string path_;
    std::string tempPath_;
    WavFormat format_;
    int fd_ = -1;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> pending_;
};

struct WavData {
    WavFormat format;
    std::vector<std::int16_t> samples;  // 16-bit files only
};

// Reads a canonical 16-bit PCM WAV file (tests and tools).
bool readWav16(const std::string& path, WavData& out, std::string& error);

}  // namespace velumi
