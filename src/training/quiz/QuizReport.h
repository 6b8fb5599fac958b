#pragma once
// The quiz report as text and as a file.
//
// The file keeps the report window's layout: a dated title line, a header
// line and one line per character, the cells separated by TAB, CR LF line
// ends. After the rows come the confusions: one line per character answered
// wrongly, naming what was typed instead and how often ("H → S 2, 5 1").
// Text is UTF-8, the Linux system code page.
//
// Reports go to a folder the caller chooses (the documents folder's
// "Velumi/"). A save never replaces anything: when the minute's name is
// taken, "-2", "-3", ... is added before ".txt". The file is written under a
// temporary name, flushed, and linked into place only under a free name, so
// an earlier report, a device, a FIFO or a symbolic link of that name is
// never written through or replaced.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "morse/MorseTables.h"
#include "training/quiz/QuizStatistics.h"

namespace velumi {

// Local date and time of the save, from the caller's clock.
struct QuizReportStamp {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};

// The report's words in the current language.
struct QuizReportTexts {
    std::string firstHeader = "Characters";
    std::string code = "Code";
    std::string played = "Played";
    std::string errors = "Errors";
    std::string success = "Success (%)";
    std::string confusionsHeader = "Typed instead";
    std::string noAnswer = "(no answer)";
    std::string equalOccurrence = "(Equal occurrence)";
    std::string answerSpeedCaption = "You answer at a speed of about ";
    std::string answerSpeedUnit = " wpm";
};

// The code cell: a space, then ".  " for a dot and "_  " for a dash.
std::string quizReportCodeCell(std::string_view elements);
// A character as the report shows it (UTF-8); prosigns by their notation.
std::string quizReportCharacter(unsigned char c);
// "H → S 2, 5 1" for a character answered wrongly; empty when it never was.
// Characters in upper case; equal counts in the report's A..Z order.
std::string quizConfusionLine(const QuizCharacterRow& row, const QuizReportTexts& texts = {});
// "You answer at a speed of about 12.4 wpm"
std::string quizAnswerSpeedText(double wpm, const QuizReportTexts& texts = {});

// The lines above the report window's grid.
struct QuizReportHeading {
    std::string lessonName;        // the quiz panel's pool or lesson name, as it stands
    std::string equalOccurrence;   // "(Equal occurrence)" when that option is on, else empty
    std::string answerSpeed;       // the speed text; empty from PLAY until the quiz stops
};
QuizReportHeading quizReportHeading(std::string lessonName, bool equalOccurrence,
                                    std::optional<double> answerSpeedWpm, const QuizReportTexts& texts = {});

// The whole file in the rows' current order; empty when there are no rows
// (nothing is saved then, and no message is shown).
std::string quizReportText(const QuizStatistics& statistics, const MorseTable& table, const QuizReportStamp& stamp,
                           const QuizReportTexts& texts = {});

// "QUIZ_202403070905.txt" for n = 1, "QUIZ_202403070905-2.txt" for n = 2.
std::string quizReportFileName(const QuizReportStamp& stamp, int n = 1);
// The first of those names not taken in `folder` (by anything, links included).
std::filesystem::path chooseQuizReportPath(const std::filesystem::path& folder, const QuizReportStamp& stamp);

struct QuizReportSaveResult {
    std::filesystem::path path;  // where it was saved: "Saved as " + path
    std::error_code error;       // set: "Can't create Quiz file"
};

// Creates `folder` when missing and saves `bytes` there under the stamp's
// first free name. Empty `bytes` (an empty report) save nothing: the result
// has neither a path nor an error, and no message is due.
QuizReportSaveResult saveQuizReport(const std::filesystem::path& folder, const QuizReportStamp& stamp,
                                    std::string_view bytes);

}  // namespace velumi
