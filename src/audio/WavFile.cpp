/*
 * Writes and reads PCM WAV files with the canonical 44-byte header. WavFileWriter::open takes one
 * of two paths: a regular or new target gets a temporary file in the same folder, while a
 * descriptor name or a device, FIFO or socket is written directly as a stream. write buffers
 * samples in pending_ and flush sends them to the descriptor. commit writes the final header and
 * closes the file, and on the temporary path renames it over the target; abort closes and deletes
 * any temporary file. The temporary name is also copied into a fixed global for the optional
 * signal handler, and each change of it happens with SIGINT, SIGTERM and SIGHUP blocked.
 */
#include "audio/WavFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

#include "common/PosixFile.h"

namespace velumi {
namespace {

// Pending bytes are written out once adding a chunk would take them past 4 MiB.
constexpr std::size_t kFlushBytes = 4 << 20;
// Keeps the RIFF size, which is 36 plus the data size, within 32 bits.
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

// The data size a streamed header carries, and the value readWav16 takes to mean "read to the
// end".
constexpr std::uint32_t kStreamSize = 0xFFFFFFFFu;

// The temporary file of the open writer, for the signal handler: a fixed
// buffer, since the handler may not allocate.
char gSignalTemp[4096];
// Set only while gSignalTemp holds a complete name; it is a sig_atomic_t so the handler reads it
// in one step.
volatile std::sig_atomic_t gSignalTempSet = 0;

// unlink may be called from a signal handler. Restoring the default action and raising the signal
// again ends the process with the signal's own status.
void removeTempAndDie(int signal) {
    if (gSignalTempSet) ::unlink(gSignalTemp);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Blocks the cleanup signals while the temporary file's name changes hands.
class CleanupSignalsBlocked {
public:
    CleanupSignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~CleanupSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
    CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

private:
    sigset_t old_;
};

void registerSignalTemp(const std::string& path) {
    // The flag is cleared before the copy, so the handler never unlinks a half-copied name. An
    // empty path, or one that does not fit the buffer, leaves nothing registered.
    gSignalTempSet = 0;
    if (path.empty() || path.size() >= sizeof gSignalTemp) return;
    std::memcpy(gSignalTemp, path.c_str(), path.size() + 1);
    gSignalTempSet = 1;
}

// The descriptor a name stands for when it names one of ours: "-" and
// /dev/stdout are standard output, /dev/fd/N and /proc/self/fd/N descriptor N.
// Writing to the descriptor itself keeps the position and append mode the
// caller's shell gave it, which opening the name again would not.
std::optional<int> namedDescriptor(const std::string& path) {
    if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    // Example: "/dev/fd/5" gives 5, while "/dev/fd/", "/dev/fd/5x" or a number too large for int
    // give nothing, and the name is then opened as a file.
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.rfind(prefix, 0) != 0) continue;
        int fd = -1;
        const char* first = path.c_str() + prefix.size();
        const char* last = path.c_str() + path.size();
        const auto [end, ec] = std::from_chars(first, last, fd);
        if (ec == std::errc() && end == last && first != last) return fd;
    }
    return std::nullopt;
}

// Follows symbolic links until a name that is not one; relative link texts
// count from the link's folder. False (errno set) on a loop or a read error.
bool followLinks(std::string& path) {
    // At most 40 links are followed, after which errno becomes ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // ENOENT or ENOTDIR ends the walk with success and the name as it stands, so the writer
        // can try to create it; other lstat errors fail.
        if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
        if (!S_ISLNK(st.st_mode)) return true;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return false;
        target.resize(static_cast<size_t>(n));
        // A relative link text is joined to the link's folder: "/rec/out.wav" pointing to
        // "takes/a.wav" becomes "/rec/takes/a.wav".
        if (target.empty() || target.front() != '/') {
            const size_t slash = path.rfind('/');
            target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
        }
        path = target;
    }
    errno = ELOOP;
    return false;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Little-endian readers matching put16 and put32. The top byte is widened first so the shift by 24
// is done unsigned.
std::uint32_t get32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Example for the default format, 22050 Hz stereo 16-bit: block align 4, byte rate 88200, and for
// 1000 data bytes a RIFF size of 1036.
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
    // Drops anything a previous open left behind, so one writer can be reused.
    abort();
    path_ = path;
    format_ = format;
    dataBytes_ = 0;
    streaming_ = false;
    headerOffset_ = -1;
    pending_.clear();
    pending_.reserve(kFlushBytes);

    if (const auto fd = namedDescriptor(path)) {
        // A duplicate numbered 3 or above lets commit and abort close our own copy while the
        // caller's descriptor stays open.
        const int own = ::fcntl(*fd, F_DUPFD_CLOEXEC, 3);
        if (own < 0) {
            error = systemError("cannot write", path);
            return false;
        }
        return openStream(own, error);
    }
    finalPath_ = path;
    // finalPath_ is the file the rename replaces, so a link's target is written and the link
    // itself survives.
    if (!followLinks(finalPath_)) {
        error = systemError("cannot create", path);
        return false;
    }
    struct stat st {};
    // If stat fails here the target does not exist yet, and the code goes on to the temporary-file
    // path.
    if (::stat(finalPath_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            error = systemError("cannot create", path);
            return false;
        }
        // A device, FIFO or socket is written to, never replaced.
        const int fd = ::open(finalPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            error = systemError("cannot write", path);
            return false;
        }
        return openStream(fd, error);
    }

    // A short name of our own: the target's name may already be as long as
    // the file system allows.
    std::string temp = folderOf(finalPath_) + "/velumi-XXXXXX.part";
    {
        const CleanupSignalsBlocked blocked;
        // The suffix length 5 covers ".part", so only the six X's are replaced. Signals stay
        // blocked from creation until the name is registered, so an interrupt cannot leave an
        // unregistered temporary file.
        fd_ = ::mkostemps(temp.data(), 5, O_CLOEXEC);
        if (fd_ >= 0) {
            tempPath_ = temp;
            registerSignalTemp(tempPath_);
        }
    }
    if (fd_ < 0) {
        error = systemError("cannot create", path);
        return false;
    }
    ::fchmod(fd_, 0666 & ~processUmask());  // mkstemp makes it private
    // A header with data size 0 takes up the first 44 bytes; commit writes the real header over it
    // at offset 0.
    const auto header = wavHeader(format, 0);
    if (!writeAllBytes(fd_, header.data(), header.size())) {
        error = systemError("cannot write", path);
        abort();
        return false;
    }
    return true;
}

bool WavFileWriter::openStream(int fd, std::string& error) {
    fd_ = fd;
    streaming_ = true;
    // The header can be written again at the end only in a seekable file
    // that is not in append mode (where pwrite would append).
    struct stat st {};
    const int flags = ::fcntl(fd_, F_GETFL);
    // lseek gives the current position, which is past 0 when standard output was sent to a file
    // that already holds data. If lseek fails, headerOffset_ becomes -1 and commit skips the
    // rewrite.
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && flags >= 0 && (flags & O_APPEND) == 0)
        headerOffset_ = ::lseek(fd_, 0, SEEK_CUR);
    // 36 plus 0xFFFFFFFF wraps to 35 in 32 bits, which is why the RIFF size bytes are set by hand
    // below.
    std::vector<std::uint8_t> header = wavHeader(format_, kStreamSize);
    // RIFF size: the largest there is, like the data size.
    header[4] = header[5] = header[6] = header[7] = 0xFF;
    if (!writeAllBytes(fd_, header.data(), header.size())) {
        error = systemError("cannot write", path_);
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
    // The limit counts the bytes still in pending_, so it covers everything written so far plus
    // this chunk.
    if (dataBytes() + bytes > kMaxDataBytes) {
        error = "the recording is too long for a WAV file";
        return false;
    }
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Flushing first keeps the bytes in file order, whether the new chunk then goes out directly
    // or into the buffer. Example: with 3 MiB pending, a 2 MiB chunk flushes the 3 MiB and is then
    // buffered.
    if (pending_.size() + bytes > kFlushBytes && !flush(error)) return false;
    // A chunk of 4 MiB or more skips the buffer and is written straight through.
    if (bytes >= kFlushBytes) {
        if (!writeAllBytes(fd_, p, bytes)) {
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
    if (!writeAllBytes(fd_, pending_.data(), pending_.size())) {
        error = systemError("cannot write", path_);
        return false;
    }
    // dataBytes_ counts only bytes that reached the descriptor; dataBytes() adds what is still
    // pending.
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
    // The cast is exact because write keeps the total at or below kMaxDataBytes.
    const auto header = wavHeader(format_, static_cast<std::uint32_t>(dataBytes_));
    // The temporary file's header sits at offset 0 and a stream's at headerOffset_. A value of -1
    // leaves the 0xFFFFFFFF header as it was written.
    const off_t headerAt = streaming_ ? headerOffset_ : 0;
    // pwrite writes at the given offset without moving the file position.
    if (headerAt >= 0 &&
        ::pwrite(fd_, header.data(), header.size(), headerAt) != static_cast<ssize_t>(header.size())) {
        error = systemError("cannot write", path_);
        return false;
    }
    const int fd = fd_;
    // fd_ is cleared before close so that the abort below does not close the descriptor a second
    // time.
    fd_ = -1;
    if (::close(fd) != 0) {
        error = systemError("cannot write", path_);
        // abort then deletes the temporary file. A stream has none, so its target is left as
        // written.
        abort();
        return false;
    }
    // A stream has no temporary file to move into place.
    if (streaming_) return true;
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        error = systemError("cannot create", path_);
        abort();
        return false;
    }
    const CleanupSignalsBlocked blocked;
    // The temporary name no longer exists after the rename, so it is unregistered, with signals
    // blocked as for every change of the registered name.
    registerSignalTemp({});
    tempPath_.clear();
    return true;
}

void WavFileWriter::abort() {
    // For a stream tempPath_ is empty, so abort only closes the descriptor and never deletes the
    // target.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) {
        const CleanupSignalsBlocked blocked;
        ::unlink(tempPath_.c_str());
        registerSignalTemp({});
    }
    tempPath_.clear();
}

void WavFileWriter::removeTemporaryOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeTempAndDie;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

bool readWav16(const std::string& path, WavData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::uint8_t h[44];
    // Only the fixed canonical layout is accepted: tags at offsets 0, 8, 12 and 36. A file with
    // any other chunk before "data" is refused.
    if (!in.read(reinterpret_cast<char*>(h), 44) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 ||
        std::memcmp(h + 12, "fmt ", 4) != 0 || std::memcmp(h + 36, "data", 4) != 0) {
        error = path + " is not a canonical WAV file";
        return false;
    }
    // Channels and rate are taken as found; only the sample width is checked.
    out.format.channels = get16(h + 22);
    out.format.sampleRate = static_cast<int>(get32(h + 24));
    out.format.bitsPerSample = get16(h + 34);
    if (out.format.bitsPerSample != 16) {
        error = path + " is not a 16-bit WAV file";
        return false;
    }
    // The data size sits at offset 40.
    const std::uint32_t bytes = get32(h + 40);
    if (bytes == kStreamSize) {  // streamed: the data runs to the end
        std::vector<char> rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An odd trailing byte is dropped: 7 remaining bytes give 3 samples.
        out.samples.resize(rest.size() / 2);
        std::memcpy(out.samples.data(), rest.data(), out.samples.size() * 2);
        return true;
    }
    out.samples.resize(bytes / 2);
    // For an odd size the last byte is not read: a size of 7 gives 3 samples and reads 6 bytes.
    if (!in.read(reinterpret_cast<char*>(out.samples.data()), static_cast<std::streamsize>(bytes & ~1U))) {
        error = path + " is shorter than its header says";
        return false;
    }
    return true;
}

}  // namespace velumi
