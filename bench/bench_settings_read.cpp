// Reads one settings file the way start-up does and reports the time taken,
// what was kept and the peak resident memory of the whole process. Used by
// bench/settings_read.sh on huge and damaged files: memory must stay a few MB
// whatever the file's size, and time must grow only in proportion to it.
//
//   bench_settings_read FILE

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "settings/SettingsFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const velumi::SettingsReadResult result = velumi::readSettingsFile(argv[1]);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::error_code error;
    const auto size = std::filesystem::file_size(argv[1], error);
    const char* status = result.status == velumi::SettingsReadStatus::Read      ? "read"
                         : result.status == velumi::SettingsReadStatus::Missing ? "missing"
                                                                                : "unreadable";
    std::printf("file %s: %.1f MB, %s, %zu lines kept, %.3f s, %.1f MB/s, peak RSS %.1f MB\n", argv[1],
                error ? 0.0 : size / 1e6, status, result.content.lines().size(), seconds,
                error || seconds <= 0 ? 0.0 : size / 1e6 / seconds, usage.ru_maxrss / 1024.0);
    return 0;
}
