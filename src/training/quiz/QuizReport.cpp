/*
 * Turns quiz statistics into the report text and saves it. The text is built in one pass: a dated
 * title, a TAB-separated header, one line per row, then a confusions block only when some row has
 * confusions. Saving writes the bytes to a hidden temporary file in the folder and syncs it. It
 * then tries the stamp's names from n = 1 upward, moving the file only into a name nothing holds.
 * A save that fails after creating the temporary file removes it.
 */
#include "training/quiz/QuizReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/PosixFile.h"
#include "common/Rounding.h"
#include "morse/Cp1252.h"

namespace velumi {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Names tried for one minute's reports before giving up.
constexpr int kMaxNamesPerMinute = 999;

std::string twoDigits(int value) {
    std::string s = std::to_string(value);
    // One digit gets a leading zero: 7 gives "07", 12 stays "12".
    return s.size() < 2 ? "0" + s : s;
}

std::string paddedYear(int year) {
    std::string s = std::to_string(year);
    while (s.size() < 4) s.insert(s.begin(), '0');
    return s;
}

// Moves `from` to `to` only when nothing has the name `to`. EEXIST when
// something has.
int moveIntoFreeName(int dir, const char* from, const char* to) {
    if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
    // Only errors meaning the no-replace rename is unsupported fall through to the link; any other
    // failure, EEXIST included, returns -1 with errno kept.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    // File systems without the no-replace rename: a hard link fails the same
    // way on a taken name.
    if (::linkat(dir, from, dir, to, 0) != 0) return -1;
    ::unlinkat(dir, from, 0);
    return 0;
}

}  // namespace

std::string quizReportCodeCell(std::string_view elements) {
    std::string cell = " ";
    for (char e : elements) cell += e == '-' ? "_  " : ".  ";
    return cell;
}

std::string quizReportCharacter(unsigned char c) {
    for (const auto& prosign : prosigns())
        if (prosign.code == c) return prosign.notation;
    return cp1252ToUtf8(std::string(1, static_cast<char>(c)));
}

std::string quizConfusionLine(const QuizCharacterRow& row, const QuizReportTexts& texts) {
    if (row.confusions.empty()) return {};
    std::string line = quizReportCharacter(cp1252ToUpper(row.character)) + " → ";
    bool first = true;
    for (const auto& confusion : row.confusionsByFrequency()) {
        if (!first) line += ", ";
        first = false;
        // An answer with no typed character is written with the noAnswer text.
        line += confusion.typed ? quizReportCharacter(cp1252ToUpper(*confusion.typed)) : texts.noAnswer;
        line += " " + std::to_string(confusion.count);
    }
    return line;
}

std::string quizAnswerSpeedText(double wpm, const QuizReportTexts& texts) {
    // Rounded to tenths half to even, then split: 12.44 wpm gives 124.4, then 124, then "12.4".
    const auto tenths = roundHalfEven(wpm * 10.0);
    const std::string number = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    return texts.answerSpeedCaption + number + texts.answerSpeedUnit;
}

QuizReportHeading quizReportHeading(std::string lessonName, bool equalOccurrence,
                                    std::optional<double> answerSpeedWpm, const QuizReportTexts& texts) {
    QuizReportHeading heading;
    heading.lessonName = std::move(lessonName);
    if (equalOccurrence) heading.equalOccurrence = texts.equalOccurrence;
    if (answerSpeedWpm) heading.answerSpeed = quizAnswerSpeedText(*answerSpeedWpm, texts);
    return heading;
}

std::string quizReportText(const QuizStatistics& statistics, const MorseTable& table, const QuizReportStamp& stamp,
                           const QuizReportTexts& texts) {
    if (statistics.empty()) return {};
    std::string text = "VELUMI QUIZ " + paddedYear(stamp.year) + "/" + twoDigits(stamp.month) + "/" +
                       twoDigits(stamp.day) + " " + twoDigits(stamp.hour) + ":" + twoDigits(stamp.minute);
    text += kLineEnd;
    text += texts.firstHeader + "\t" + texts.code + "\t" + texts.played + "\t" + texts.errors + "\t" + texts.success;
    text += kLineEnd;
    for (const auto& row : statistics.rows()) {
        text += quizReportCharacter(row.character) + "\t" + quizReportCodeCell(table.code(row.character)) + "\t" +
                std::to_string(row.played) + "\t" + std::to_string(row.errors) + "\t" +
                std::to_string(row.successPercent());
        text += kLineEnd;
    }
    // Gathered apart first, so the blank line and the header are written only when at least one
    // line exists.
    std::string confusions;
    for (const auto& row : statistics.rows()) {
        const std::string line = quizConfusionLine(row, texts);
        if (!line.empty()) confusions += line + std::string(kLineEnd);
    }
    if (!confusions.empty()) {
        text += kLineEnd;
        text += texts.confusionsHeader;
        text += kLineEnd;
        text += confusions;
    }
    return text;
}

std::string quizReportFileName(const QuizReportStamp& stamp, int n) {
    std::string name = "QUIZ_" + paddedYear(stamp.year) + twoDigits(stamp.month) + twoDigits(stamp.day) +
                       twoDigits(stamp.hour) + twoDigits(stamp.minute);
    // n = 1 has no suffix, so a minute's first report gets the plain name.
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".txt";
}

std::filesystem::path chooseQuizReportPath(const std::filesystem::path& folder, const QuizReportStamp& stamp) {
    for (int n = 1; n <= kMaxNamesPerMinute; ++n) {
        const auto path = folder / quizReportFileName(stamp, n);
        struct stat st {};
        // Only ENOENT counts as free; lstat does not follow links, so a dangling link counts as
        // taken, and so does a name lstat fails on for another reason.
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
    }
    // Empty when none of the 999 names is free.
    return {};
}

QuizReportSaveResult saveQuizReport(const std::filesystem::path& folder, const QuizReportStamp& stamp,
                                    std::string_view bytes) {
    QuizReportSaveResult result;
    if (bytes.empty()) return result;
    std::filesystem::create_directories(folder, result.error);
    if (result.error) return result;
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        result.error = lastErrnoCode();
        return result;
    }

    // A name no one else picks: this process and a counter.
    static std::atomic<unsigned> tempCounter{0};
    const std::string temp = ".quiz-report-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++) + ".tmp";
    {
        // O_EXCL and O_NOFOLLOW make the open fail rather than reuse or follow anything already at
        // the temporary name.
        FileDescriptor fd(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!fd.valid()) {
            result.error = lastErrnoCode();
            return result;
        }
        // The data is synced before any move, so a final name is given only to bytes that fsync
        // has flushed.
        if (!writeAllBytes(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
            result.error = lastErrnoCode();
            ::unlinkat(dir.get(), temp.c_str(), 0);
            return result;
        }
    }
    for (int n = 1; n <= kMaxNamesPerMinute; ++n) {
        const std::string name = quizReportFileName(stamp, n);
        if (moveIntoFreeName(dir.get(), temp.c_str(), name.c_str()) == 0) {
            ::fsync(dir.get());
            result.path = folder / name;
            return result;
        }
        // A taken name tries the next n; any other error stops the loop.
        if (errno != EEXIST) break;
    }
    // When every name was taken the error is file_exists; otherwise it is the errno of the failed
    // move.
    result.error = errno == EEXIST ? std::make_error_code(std::errc::file_exists) : lastErrnoCode();
    ::unlinkat(dir.get(), temp.c_str(), 0);
    return result;
}

}  // namespace velumi
