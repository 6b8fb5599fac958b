#include "audio/WavFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

namespace velumi {
namespace {

constexpr std::size_t kFlushBytes = 4 << 20;
constexpr std::uint64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;

void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void putTag(std::vector<std::uint8_t>& v, const char* tag) { v.insert(v.end(), tag, tag + 4); }

std::string systemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t bytes) {
    while (bytes > 0) {
        const ssize_t n = ::write(fd, data, bytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// The umask without changing it (reading it with umask() would race with
// other threads creating files).
mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

std::uint32_t get32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<std::uint8_t> wavHeader(const WavFormat& f, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> h;
    h.reserve(44);
    putTag(h, "RIFF");
    put32(h, 36 + dataBytes);
    putTag(h, "WAVE");
    putTag(h, "fmt ");
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, static_cast<std::uint16_t>(f.channels));
    put32(h, static_cast<std::uint32_t>(f.sampleRate));
    put32(h, static_cast<std::uint32_t>(f.byteRate()));
    put16(h, static_cast<std::uint16_t>(f.blockAlign()));
    put16(h, static_cast<std::uint16_t>(f.bitsPerSample));
    putTag(h, "data");
    put32(h, dataBytes);
    return h;
}

WavFileWriter::~WavFileWriter() { abort(); }

bool WavFileWriter::open(const std::string& path, const WavFormat& format, std::string& error) {
    abort();
    path_ = path;
    format_ = format;
    dataBytes_ = 0;
    pending_.clear();
    pending_.reserve(kFlushBytes);
    tempPath_ = path + ".partXXXXXX";
    fd_ = ::mkstemp(tempPath_.data());
    if (fd_ < 0) {
        error = systemError("cannot create", path);
        tempPath_.clear();
        return false;
    }
    ::fchmod(fd_, 0666 & ~processUmask());  // mkstemp makes it private
    const auto header = wavHeader(format, 0);
    if (!writeAll(fd_, header.data(), header.size())) {
        error = systemError("cannot write", path);
        abort();
        return false;
    }
    return true;
}

bool WavFileWriter::write(const void* data, std::size_t bytes, std::string& error) {
    if (fd_ < 0) {
        error = "no file is open";
        return false;
    }
    if (dataBytes() + bytes > kMaxDataBytes) {
        error = "the recording is too long for a WAV file";
        return false;
    }
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (pending_.size() + bytes > kFlushBytes && !flush(error)) return false;
    if (bytes >= kFlushBytes) {
        if (!writeAll(fd_, p, bytes)) {
            error = systemError("cannot write", path_);
            return false;
        }
        dataBytes_ += bytes;
        return true;
    }
    pending_.insert(pending_.end(), p, p + bytes);
    return true;
}

bool WavFileWriter::flush(std::string& error) {
    if (pending_.empty()) return true;
    if (!writeAll(fd_, pending_.data(), pending_.size())) {
        error = systemError("cannot write", path_);
        return false;
    }
    dataBytes_ += pending_.size();
    pending_.clear();
    return true;
}

bool WavFileWriter::commit(std::string& error) {
    if (fd_ < 0) {
        error = "no file is open";
        return false;
    }
    if (!flush(error)) return false;
    const auto header = wavHeader(format_, static_cast<std::uint32_t>(dataBytes_));
    if (::pwrite(fd_, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
        error = systemError("cannot write", path_);
        return false;
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        error = systemError("cannot write", path_);
        return false;
    }
    fd_ = -1;
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        error = systemError("cannot create", path_);
        return false;
    }
    tempPath_.clear();
    return true;
}

void WavFileWriter::abort() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

bool readWav16(const std::string& path, WavData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::uint8_t h[44];
    if (!in.read(reinterpret_cast<char*>(h), 44) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 ||
        std::memcmp(h + 12, "fmt ", 4) != 0 || std::memcmp(h + 36, "data", 4) != 0) {
        error = path + " is not a canonical WAV file";
        return false;
    }
    out.format.channels = get16(h + 22);
    out.format.sampleRate = static_cast<int>(get32(h + 24));
    out.format.bitsPerSample = get16(h + 34);
    if (out.format.bitsPerSample != 16) {
        error = path + " is not a 16-bit WAV file";
        return false;
    }
    const std::uint32_t bytes = get32(h + 40);
    out.samples.resize(bytes / 2);
    if (!in.read(reinterpret_cast<char*>(out.samples.data()), static_cast<std::streamsize>(bytes & ~1U))) {
        error = path + " is shorter than its header says";
        return false;
    }
    return true;
}

}  // namespace velumi
