// Opening a large text file in the File mode's core: time to read and decode
// it, to build the play text with its position map, and the peak memory of
// the process against the file's size.
//   bench_file_text_load [megabytes] [folder] [utf8|cp1252]
// The file is made of lines with accented letters (about 2 kB each, so 20 MB
// stay under the 10000-line limit), in UTF-8 or in Windows-1252. One
// encoding per run, so that the peak memory is that file's alone.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "morse/Cp1252.h"
#include "training/file/FileText.h"

namespace {

long peakKiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void measure(const std::filesystem::path& file, const char* label) {
    const auto size = std::filesystem::file_size(file);
    const long before = peakKiB();
    auto start = std::chrono::steady_clock::now();
    auto load = velumi::loadFileText(file);
    const double loadMs = msSince(start);
    if (!load.ok()) {
        std::printf("%s: not loaded (%s)\n", label, std::string(load.message()).c_str());
        return;
    }
    start = std::chrono::steady_clock::now();
    const velumi::PlayableText text(load.displayUtf8, false);
    const double playMs = msSince(start);
    start = std::chrono::steady_clock::now();
    std::size_t sum = 0;
    for (std::size_t v = 0; v < text.viewLength(); v += 997) sum += text.queueOffsetForView(v);
    const double mapMs = msSince(start);
    const long after = peakKiB();
    std::printf("%s: %.1f MB, %zu lines; read+decode %.0f ms, play text %.0f ms, %zu lookups %.2f ms; "
                "peak memory +%.1f MB (%.2f x the file)%s\n",
                label, size / 1e6, load.lineCount, loadMs, playMs, text.viewLength() / 997, mapMs,
                (after - before) / 1024.0, (after - before) * 1024.0 / size, sum ? "" : " ");
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 20;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const std::string line = [] {
        std::string l;
        while (l.size() < 2000) l += "Ça déjà été à Zürich, the quick brown fox jumps over the lazy dog 73. ";
        return l + "\n";
    }();
    const auto target = static_cast<std::size_t>(megabytes * 1e6);
    const bool cp1252 = argc > 3 && std::string(argv[3]) == "cp1252";
    const auto file = folder / (cp1252 ? "velumi-bench-cp1252.txt" : "velumi-bench-utf8.txt");
    {
        std::ofstream out(file, std::ios::binary);
        const std::string written = cp1252 ? velumi::utf8ToCp1252(line) : line;
        for (std::size_t n = 0; n < target; n += line.size()) out << written;
    }
    measure(file, cp1252 ? "Windows-1252" : "UTF-8");
    std::filesystem::remove(file);
    return 0;
}
