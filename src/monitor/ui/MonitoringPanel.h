#pragma once
// The Monitoring mode's work area (`GroupBoxMonitor`): the six monitoring
// sources, the keyer port with the serial keyer's DOT, DASH and POWER
// groups, the "ptt" power button, "T" and "P", the Morse-key picture, the
// monitor, the echo line, the (hidden) debug line and the panel's small
// buttons. Widgets only: MonitoringMode gives them their meaning.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace velumi {

// The key picture: mouse buttons on it are the key or the paddles, and the
// key cursor shows over it. Leaving it is reported so that held paddles are
// let go.
class MorseKeyPicture final : public QLabel {
public:
    explicit MorseKeyPicture(QWidget* parent);

    std::function<void(Qt::MouseButton button, bool pressed)> buttonChanged;
    std::function<void()> left;

    // Opaque when the mouse is the keyer port, else see-through.
    void setOpaque(bool opaque);
    // The key lever drawn down or up.
    void showKeyDown(bool down);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void redraw();
    bool opaque_ = true;
    bool down_ = false;
};

class MonitoringPanel final : public QGroupBox {
public:
    explicit MonitoringPanel(QWidget* parent);

    // The six monitoring sources, in the order of MonitoringSource.
    enum Source { SingleKey, DualKeyNormal, DualKeyReverse, CtrlKey, LeftChannel, RightChannel, SourceCount };
    QGroupBox* keySourceFrame;  // caption "MOUSE / CTRL" and the like
    std::array<QRadioButton*, SourceCount> sources{};

    QGroupBox* keyerPortGroup;      // "KEYER port"
    QButtonGroup* keyerPortChoice;  // 0 Joystick, 1 Mouse, 2 COM
    QGroupBox* dotGroup;            // "DOT"
    QButtonGroup* dotChoice;        // 0 DSR, 1 CTS, 2 CD
    QGroupBox* dashGroup;           // "DASH / Straight key"
    QButtonGroup* dashChoice;
    QGroupBox* powerGroup;          // "POWER (on button)"
    QCheckBox* powerDtr;
    QCheckBox* powerRts;
    QToolButton* pttButton;         // "ptt": keyer power
    std::array<QLabel*, 3> lineLabels{};  // "DSR", "CTS", "DCD" in the DOT/DASH item order

    QPushButton* dashButton;  // "T"
    QPushButton* dotButton;   // "P"
    MorseKeyPicture* keyPicture;

    QLabel* caption;  // "Velumi is trying to decode your own Morse signals"
    QPlainTextEdit* monitor;
    QLineEdit* echoLine;
    QLabel* debugLine;
    QToolButton* caseButton;   // "A<=>a", down = lower case
    QToolButton* clearButton;
    QToolButton* helpButton;
    QToolButton* kidsButton;   // "for kids"
    QLabel* kidsHint;

    // A status line's label green (pressed) or red (released).
    static void setLineLabel(QLabel& label, bool on);

    // The audio decoder's controls, under the key picture.
    void placeAudioControls(QWidget* controls);
    // The children's display: `side` right of everything, `bottom` under it.
    void placeKidsDisplay(QWidget* side, QWidget* bottom);

private:
    QVBoxLayout* keyColumn_ = nullptr;
    QGridLayout* grid_ = nullptr;
};

}  // namespace velumi
