#pragma once
// The Quiz mode's work area (`QuizGroupBox`): the count spinner, the pool's
// name and Change, the answer-time control, the option boxes, PLAY and Stop,
// the one-character answer box, the start-countdown pictures and the report
// box (`GroupBoxQuiz`) with the faces, the running mark and the review list.
// Widgets only: QuizMode drives them.

#include <QGroupBox>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velumi {

class PressButton;
class QuizMode;
class UpDown;

class QuizPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit QuizPanel(QWidget* parent);

    // The mode that drives this panel, for whoever holds only the work area.
    QuizMode* mode = nullptr;

    QSpinBox* count;              // SpinEditQuizNumber
    QLineEdit* lessonName;        // EditCaractersQuiz
    QPushButton* changeLesson;    // ButtonChangeLessonQuiz
    QLineEdit* delayEdit;         // EditDelay: the answer time's label, read-only
    UpDown* delayUpDown;          // UpDownDelay: positions 1..23
    QCheckBox* shortenDelay;      // CheckBoxAbortDelay
    QCheckBox* variableSpeed;     // CheckBoxVitMod
    QCheckBox* variableDelay;     // CheckBoxDelayAdjust
    PressButton* play;            // ButtonQuizOK
    QPushButton* stop;            // ButtonQuizStop
    QLineEdit* answer;            // EditReponseQuiz: one character, lower case
    QLineEdit* expected;          // EditRandomQuiz: hidden, the character asked
    QLabel* equalOccurrence;      // LabelOccurence
    // ImageChronoQuiz1 .. ImageChronoQuiz3; index 0 is ImageChronoQuiz1.
    std::array<QLabel*, 3> countdownImages{};

    QGroupBox* report;            // GroupBoxQuiz
    QLabel* faceWaiting;          // Visage0
    QLabel* faceCorrect;          // VisageHa
    QLabel* faceWrong;            // VisageHo
    QLabel* faceCover;            // VisageNoir
    QLineEdit* mark;              // EditMark
    QLineEdit* review;            // EditRevise
    QLabel* streak;               // Label10: correct answers in a row
    QPushButton* clearReport;     // ButtonResetReport
    QPushButton* detailedReport;  // ButtonDetailedReport
    QPushButton* markButton;      // ButtonMark

private:
    QGroupBox* buildReportBox();
};

}  // namespace velumi
