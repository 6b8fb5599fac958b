#include "settings/SettingsFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/PosixFile.h"

namespace velumi {
namespace {

constexpr size_t kReadPiece = 64 * 1024;
// Names tried when setting an unreadable file aside within the same second.
constexpr int kMaxSetAsideNames = 100;

bool readAll(int fd, SettingsLineReader& reader) {
    std::string piece(kReadPiece, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        reader.feed(std::string_view(piece.data(), static_cast<size_t>(n)));
    }
}

// Whether something (a file, a folder, a link) has that name; `error` is set
// only when that cannot be told.
bool nameTaken(const std::filesystem::path& path, std::error_code& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (errno != ENOENT) error = lastErrnoCode();
    return false;
}

// A velumi.~in left by an interrupted run goes first, read-only or not.
std::error_code removeStaleTemp(int dir, const char* name) {
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? std::error_code{} : lastErrnoCode();
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) ::fchmodat(dir, name, 0644, 0);
    if (::unlinkat(dir, name, 0) != 0) return lastErrnoCode();
    return {};
}

// How long a save waits for another instance's save to finish.
constexpr auto kLockPatience = std::chrono::seconds(5);

// Holds the advisory lock on the settings folder while a save runs, so that
// two instances saving at once take turns. Where locks are not supported
// (some network file systems), or another instance holds it for too long,
// the save goes on without it: each writer's temporary file has a name of
// its own, so the saves cannot spoil each other either way.
bool lockFolder(int dir) {
    const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
    for (;;) {
        if (::flock(dir, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// velumi.~in.<pid>-<n>: a temporary name no other process or save uses.
std::string ownTempName() {
    static std::atomic<unsigned> counter{0};
    return std::string(kSettingsTempFileName) + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Temporary files of saves that were interrupted. Only called under the
// lock, when no save of a running instance can be half-way.
void removeInterruptedTemps(int dir) {
    const int copy = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
        ::close(copy);
        return;
    }
    const std::string prefix = std::string(kSettingsTempFileName) + ".";
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (std::string_view(entry->d_name).starts_with(prefix)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    for (const std::string& name : names) removeStaleTemp(dir, name.c_str());
}

std::error_code writeTemp(int dir, const char* name, std::string_view bytes) {
    FileDescriptor fd(::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) return lastErrnoCode();
    // Read-only from the start, so the file lands in place already protected.
    if (!writeAllBytes(fd.get(), bytes) || ::fchmod(fd.get(), 0444) != 0 || ::fsync(fd.get()) != 0) return lastErrnoCode();
    if (!fd.close()) return lastErrnoCode();
    return {};
}

// rename() does not care about the target's mode, but some file systems
// (network shares) refuse to replace a read-only file: then make it writable
// and try once more, putting the mode back if that fails too.
std::error_code replaceTarget(int dir, const char* from, const char* to) {
    if (::renameat(dir, from, dir, to) == 0) return {};
    const std::error_code first = lastErrnoCode();
    struct stat st {};
    if ((errno != EACCES && errno != EPERM) || ::fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) != 0)
        return first;
    if (::fchmodat(dir, to, st.st_mode | S_IWUSR, 0) != 0) return first;
    if (::renameat(dir, from, dir, to) == 0) return {};
    const std::error_code second = lastErrnoCode();
    ::fchmodat(dir, to, st.st_mode & 07777, 0);
    return second;
}

}  // namespace

SettingsReadResult readSettingsFile(const std::filesystem::path& file) {
    SettingsReadResult result;
    // O_NONBLOCK: a FIFO named velumi.ini must not make start-up wait.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        result.status = errno == ENOENT ? SettingsReadStatus::Missing : SettingsReadStatus::Unreadable;
        return result;
    }
    struct stat st {};
    result.status = SettingsReadStatus::Unreadable;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return result;

    SettingsContent content;
    SettingsLineReader reader([&](std::string_view key, std::string_view value) { content.add(key, value); });
    if (!readAll(fd.get(), reader)) return result;  // half a file is not trusted: defaults
    reader.finish();
    result.status = SettingsReadStatus::Read;
    result.content = std::move(content);
    return result;
}

std::error_code writeSettingsFile(const std::filesystem::path& folder, std::string_view bytes) {
    const std::string target(kSettingsFileName);
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return lastErrnoCode();
    // The lock goes with the descriptor, when this function returns.
    const bool locked = lockFolder(dir.get());

    // velumi.~in itself is no longer written, but a run of an older version
    // may have left it.
    if (auto error = removeStaleTemp(dir.get(), std::string(kSettingsTempFileName).c_str())) return error;
    if (locked) removeInterruptedTemps(dir.get());
    const std::string temp = ownTempName();
    if (auto error = writeTemp(dir.get(), temp.c_str(), bytes)) {
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return error;
    }
    if (auto error = replaceTarget(dir.get(), temp.c_str(), target.c_str())) {
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return error;
    }
    // The new file is in place; a failing folder flush cannot undo that and
    // is not worth a warning that would say the settings were not saved.
    ::fsync(dir.get());
    return {};
}

std::filesystem::path setAsideSettingsFile(const std::filesystem::path& folder, std::string_view stamp,
                                           std::error_code& error) {
    namespace fs = std::filesystem;
    error.clear();
    const fs::path file = folder / kSettingsFileName;
    if (!nameTaken(file, error)) return {};
    const std::string base = std::string(kSettingsFileName) + ".unreadable-" + std::string(stamp);
    for (int n = 1; n <= kMaxSetAsideNames; ++n) {
        const fs::path aside = folder / (n == 1 ? base : base + "-" + std::to_string(n));
        if (nameTaken(aside, error)) continue;
        if (error) return {};
        fs::rename(file, aside, error);
        return error ? fs::path() : aside;
    }
    error = std::make_error_code(std::errc::file_exists);
    return {};
}

}  // namespace velumi
