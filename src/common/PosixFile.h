#pragma once
// The small pieces every atomic file write here is made of: a descriptor that
// closes itself, a write that finishes past EINTR and short writes, the errno
// as an error_code and the process umask. What each writer does around them
// (a lock, never replacing, following a link to a regular file) stays with
// that writer: those rules differ on purpose.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace velumi {

inline std::error_code lastErrnoCode() { return {errno, std::generic_category()}; }

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the error close() gives (it can be the write error).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes all `size` bytes, going on after EINTR and short writes. False with
// errno set on failure.
inline bool writeAllBytes(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

inline bool writeAllBytes(int fd, std::string_view bytes) { return writeAllBytes(fd, bytes.data(), bytes.size()); }

// The umask without changing it (umask() would race with other threads
// creating files).
inline mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtol(line.c_str() + 6, nullptr, 8));
    return 022;
}

}  // namespace velumi
