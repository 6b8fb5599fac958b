#pragma once
// PanelEspace: character spacing, word spacing and its fine adjustment,
// leading spaces for synchronised keying, the start silence, and the real
// speed they give. Every change goes through the timing rules, which may
// give a value back (the real speed never falls below 1 wpm); the panel
// then shows what the rules kept.

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace velumi {

struct TimingSettings;

class SpacingPanel final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 19;

    explicit SpacingPanel(TimingSettings& timing, QWidget* parent = nullptr);

    QSpinBox* characterSpacingBox = nullptr;         // V, character spacing
    QSpinBox* wordSpacingBox = nullptr;     // W, word spacing
    QSpinBox* fineWordSpacingBox = nullptr;  // F, fine word spacing
    QSpinBox* leadingSpacesBox = nullptr;   // L, leading spaces
    QSpinBox* startSilenceBox = nullptr;       // B, start silence in dots
    QLabel* realSpeedLabel = nullptr;     // "Real speed (wpm) = 12.0"
    QToolButton* helpButton = nullptr;
    QPushButton* exitButton = nullptr;

    // Shows the panel with the focus in the character or the word spacing.
    void openAtCharacterSpacing();
    void openAtWordSpacing();
    // Exit: hides the panel.
    void exit();
    // The timing changed elsewhere (speed, settings): the controls and the
    // real speed follow it.
    void showTiming();

signals:
    // A spacing value changed: the speed hint and whatever depends on the
    // spacing are refreshed.
    void timingChanged();
    void helpRequested(int topic);
    // Closed with Exit (or by the main window through exit()).
    void closed();

private:
    void buildControls();
    void connectControls();
    void applied();

    TimingSettings& timing_;
    bool showing_ = false;  // controls being set from the timing: no rules run
};

}  // namespace velumi
