#pragma once
// The Random mode's work area (`GroupBoxRandom`): the lesson line with its
// Change button, the memo the series is written into, the status line, the
// count spinner, Play and Stop, the hide/case/clear buttons, the noise,
// fading and drift switches, the start-countdown pictures and the
// chosen-characters panel. Widgets only: RandomMode drives them.

#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QFrame;

namespace velumi {

class RandomMode;

// A button that reports which mouse button pressed it, and with which
// modifiers: Play starts on the press, and the right button and Ctrl mean
// something else. A keyboard click reports a left press.
class PressButton final : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
signals:
    void pressedWith(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A tool button whose right click asks for its settings window instead of
// toggling (the noise, fading and drift switches).
class ImpairmentButton final : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
    // A checkable switch named `name`, showing `caption`, with `hint`.
    static ImpairmentButton* make(const char* name, const QString& caption, const QString& hint, QWidget* parent);
signals:
    void settingsRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class RandomPanel final : public QGroupBox {
    Q_OBJECT
public:
    explicit RandomPanel(QWidget* parent);

    // The mode that drives this panel, for whoever holds only the work area.
    RandomMode* mode = nullptr;

    QPushButton* lessonName;    // PanelRandomLesson: the pool's name; a click is "Change"
    QPushButton* changeLesson;  // ButtonChangeLesson
    QPlainTextEdit* memo;       // MemoRandom
    QLabel* status;             // LabelWords
    QSpinBox* count;            // SpinEditRandomNumber
    PressButton* play;          // BitBtnPlayRandom
    QPushButton* stop;          // BitBtnStopRandom
    QPushButton* hide;          // ButtonHide
    QToolButton* caseButton;    // SpeedButtonRandomCase
    QToolButton* clear;         // SpeedButtonRAZrandom
    ImpairmentButton* noise;    // SpeedButtonNoise
    ImpairmentButton* fading;   // SpeedButtonQSB
    ImpairmentButton* drift;    // SpeedButtonDrift
    // ImageChrono1 .. ImageChrono5; index 0 is ImageChrono1.
    std::array<QLabel*, 5> countdownImages{};

    // The chosen-characters panel (PanelChoixRandom).
    QFrame* choicePanel;
    QLineEdit* choiceBox;        // BoxCaracteresChoix
    QListWidget* lessonList;     // the lessons of the page (ListBoxLessons)
    QLabel* pageLabel;           // Label3
    QToolButton* pageDown;       // SpeedButtonChoixMoins
    QToolButton* pageUp;         // SpeedButtonChoixPlus
    QPushButton* choiceOk;       // ButtonChoixCaractereOK
    QPushButton* choiceCancel;   // ButtonCancelChoix
    QPushButton* setLessons;     // ButtonSetLesson

private:
    QWidget* buildChoicePanel();
};

}  // namespace velumi
