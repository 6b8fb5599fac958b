#pragma once
// The two lesson panels of the main window, widgets only (LessonsMode
// drives them): the lesson settings (`PanelLocalLesson`), where a local
// lesson is entered, the current set chosen and the Koch order edited, and
// the lesson import (`PanelImportLessons`).

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velumi {

class LessonsMode;

class LessonSettingsPanel final : public QFrame {
    Q_OBJECT
public:
    explicit LessonSettingsPanel(QWidget* parent);

    // The controller that drives this panel, for whoever holds only the window.
    LessonsMode* mode = nullptr;

    QLineEdit* number;          // EditNumeroLesson
    QLineEdit* lessonText;      // EditCaractereLesson
    QPushButton* enter;         // ButtonLocalLessonEnter
    QToolButton* resetLessons;  // SpeedButtonResetLessons
    QPushButton* import;        // BitBtnLocalLessonImport
    QCheckBox* koch;            // CheckBoxKOCH
    QCheckBox* local;           // CheckBoxLOCAL
    QLabel* currentSet;         // LabelCurrentLessonSet
    QLineEdit* kochOrder;       // editkochlist
    QPushButton* defaultKoch;   // BitBtnDefaultKoch
    QPushButton* kochExit;      // ButtonKochExit ("OK")
    QPushButton* exit;          // ButtonLocalLessonExit
    QPushButton* cancel;        // BitBtnCancelKOCH
};

class ImportLessonsPanel final : public QFrame {
    Q_OBJECT
public:
    explicit ImportLessonsPanel(QWidget* parent);

    QLineEdit* startNumber;     // EditImportLessonNum
    QLabel* startNumberLabel;   // LabelImportLessonNum: blinks red on a bad number
    QPlainTextEdit* list;       // MemoImportLessons (at most 3500 characters)
    QPushButton* import;        // BitBtnImportLessons
    QPushButton* ok;            // BitBtnOKImportLessons
    QPushButton* cancel;        // BitBtnCancelImportLessons
    QPushButton* help;          // BitBtnHelpImportLessons
};

}  // namespace velumi
