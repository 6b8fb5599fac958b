#pragma once
// The quiz report window (`TFormReport`): per character asked, how often it
// was played and answered wrongly and the success rate, the lesson name and
// the estimated answer speed, what was typed instead of each character, the
// three sorts and the save.
//
// The rows are the quiz's own statistics (QuizStatistics): the window shows
// them and the sorts reorder them, so a save writes what is on screen.
// Reports are saved in the documents folder's "Velumi/" (the XDG documents
// folder, else ~/Documents), never over an earlier report, and the window
// names the file it wrote.

#include <QDateTime>
#include <QString>

#include <functional>

#include "common/ui/SecondaryWindow.h"
#include "training/quiz/QuizReport.h"

class QLabel;
class QTableWidget;
class QPlainTextEdit;
class QToolButton;

namespace velumi {

class MorseTable;
class QuizStatistics;

class QuizReportWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    explicit QuizReportWindow(QWidget* mainWindow);

    // The rows to show and the table their codes come from; both outlive the window.
    void setReport(QuizStatistics* statistics, const MorseTable* table);
    void setHeading(const QuizReportHeading& heading);
    // "Detailed report": the texts, the A..Z sort, the first row at the top,
    // the window at the right edge of the screen.
    void showReport();
    // The rows again, in their current order.
    void refresh();

    void sortAlphabetical();
    void sortBySuccessAscending();
    void sortBySuccessDescending();
    // Empty report: nothing is written and nothing is said.
    void save();

    // Seams: the folder reports go to, and the date and time of a save.
    std::function<QString()> reportFolder;
    std::function<QDateTime()> currentTime = [] { return QDateTime::currentDateTime(); };
    // The file the last save wrote; empty before.
    QString lastSavedPath() const { return lastSavedPath_; }

    static QString defaultReportFolder();

    QTableWidget* grid;          // StringGridReport
    QLabel* lessonName;          // Label1
    QLabel* equalOccurrence;     // Label2
    QLabel* answerSpeed;         // StaticTextQuizVitesse
    QPlainTextEdit* confusions;  // MemoConfusions: what was typed instead
    QLabel* savedAs;             // LabelSavedAs: where the last save went
    QToolButton* sortAlphabeticalButton;  // SpeedButtonTrrAZ
    QToolButton* sortAscendingButton;     // SpeedButtonTriMinMax
    QToolButton* sortDescendingButton;    // SpeedButtonMaxmin
    QToolButton* saveButton;              // SpeedButtonSave

private:
    QuizStatistics* statistics_ = nullptr;
    const MorseTable* table_ = nullptr;
    QuizReportTexts texts_;
    QString lastSavedPath_;
};

}  // namespace velumi
