#pragma once
// MainWindow, the program's main window. It composes the text box, the mode
// chooser, the work areas of the modes, speed and level, Stop/Quit and the
// menus. The modes themselves are ModeControllers (app/ModeRegistration.cpp);
// the window calls each of their lifecycle steps in order. Its
// initialisation runs during its construction (see Startup); quitting is the
// QuitSequence's.
//
// Its parts are private: every helper gets the few collaborators it uses.
// The accessors below serve the program entry and the tests.

#include <QMainWindow>

#include <memory>

#include "app/MainState.h"
#include "app/PlaybackHost.h"
#include "app/SecondaryWindows.h"
#include "audio/playback/Sequencer.h"
#include "modes/Modes.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeRegistry.h"

class QPushButton;

namespace velumi {

class EditingPanelRegistry;
class EditingPanels;
class HelpWindow;
class ListModes;
class MessageDialog;
class ModeChange;
class ModeChooser;
class QuitSequence;
class SettingsBinding;
class SoundControls;
class SoundOutput;
class ReplaceableSoundCapture;
class SoundCapture;
struct SoundDeviceSelection;
class StopControl;
class TextBoxMode;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "VELUMI 5.2.9[DX] - THE  MORSE  CODE  TEACHER  &  TRAINER";
    static constexpr QSize kMaximumSize{5000, 5000};
    static constexpr QPoint kDesignedPosition{2, 2};

    // Builds the window and runs its initialisation with the command-line
    // `parameters` (the program name excluded).
    MainWindow(SoundOutput& output, const QStringList& parameters, const QString& settingsFolder = QString(),
               const QString& dataFolder = QString());
    ~MainWindow() override;

    MainState& state() { return state_; }
    const MainState& state() const { return state_; }
    Sequencer& sequencer() { return sequencer_; }
    const Sequencer& sequencer() const { return sequencer_; }
    SecondaryWindows& windows() { return windows_; }
    const ModeRegistry& modes() const { return modes_; }
    QuitSequence& quitSequence() { return *quit_; }
    StopControl& stopControl() { return *stopControl_; }
    EditingPanels& editingPanels() { return *editingPanels_; }
    EditingPanelRegistry& panelRegistry() { return *panels_; }
    SettingsBinding* settings() const { return settings_; }
    const MainMenu& menus() const { return *menus_; }
    QAction& command(Command command) const { return menus_->command(command); }

    // --- modes ---
    Mode currentMode() const;
    QWidget* workArea(Mode mode) const { return modes_.workArea(mode); }
    // The mode's command: shows its work area, hides the others, and tells
    // the mode's controller.
    void modeCommand(Mode mode);

    // Once the secondary windows exist: their menu commands, help and links.
    void connectSecondaryWindows();
    // Every menu command that nothing handles yet says so when chosen,
    // instead of doing nothing.
    void markUnavailableCommands();
    // A start-up problem with the settings (`LabelSettingsNotice` in the
    // status bar, until the user closes it with its "x").
    void showStartupNotice(const QString& text);

    // --- sound devices ---
    // The capture device of audio decoding (SDL's, until a test puts its own).
    SoundCapture& soundCapture();
    void setSoundCapture(std::unique_ptr<SoundCapture> capture);
    // Tools > Sound card: the choice panel, unless something plays.
    void soundCardCommand();
    // A new choice from the panel: monitoring is left for the Alphabet, the
    // choice kept, and the devices reopened.
    void applySoundDevices(const SoundDeviceSelection& selection);

    // --- speed and level (through their controls, as a user would) ---
    void setSpeed(int wpm);
    void setLevel(int levelDb);

    // --- languages: the Language menu's check marks hold the choice ---
    char currentLanguage() const { return menus_->currentLanguage(); }
    void selectLanguage(char letter) { menus_->selectLanguage(letter); }

    // --- help ---
    void showHelpTopic(int topic);
    // The Help command (F1): a topic for the visible work area.
    void helpCommand();
    HelpWindow* helpWindow() const { return help_; }

    // --- window: position and size are the outer ones, frame included ---
    void placeWindow(QPoint topLeft, QSize outerSize);
    void setOuterSize(QSize outerSize);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildLeftColumn();
    QWidget* buildWorkAreas();
    QWidget* buildStopQuit(QWidget* parent);
    void buildModeHelpers();
    void buildPlaybackControl();
    void connectControls();
    void connectMenus();
    void connectHiddenCommands();
    void initialise(const QStringList& parameters);
    void firstShow();
    void firstIdle();
    void onCommand(Command command, std::function<void()> handler);
    // Playback goes on: Stop shown in place of Quit, and back.
    void showStopButton();
    void showQuitButton();
    // The play sources of every mode and the mode buttons: off while a text
    // is replayed, on again at its end and at Stop.
    void setPlaySourcesEnabled(bool enabled);
    void copy();
    void paste();
    void saveMonitoringText();
    void openSchematics();
    void setStayOnTop(bool on);
    void showToolWindow(QWidget* window);
    // The real speed's hint and the spacing panel follow the speed and the
    // spacing (a speed change may have lowered V).
    void speedOrSpacingChanged();
    // Pitch window's Test: a "v" typed into the text box, when nothing is queued.
    void playTestLetter();
    void fitOuterSize();

    MainState state_;
    PlaybackHost host_;  // before the sequencer, which keeps a reference to it
    Sequencer sequencer_;
    SecondaryWindows windows_;
    MessageDialog* messageDialog_ = nullptr;  // created before anything may warn
    MainMenu* menus_ = nullptr;
    ModeChooser* modeChooser_ = nullptr;
    SoundControls* soundControls_ = nullptr;
    QWidget* textBoxColumn_ = nullptr;
    QWidget* workAreaHost_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* quitButton_ = nullptr;
    EditingPanelRegistry* panels_ = nullptr;  // before the modes, which register their panels
    std::unique_ptr<ModeServices> services_;
    ModeRegistry modes_;
    TextBoxMode* textBox_ = nullptr;
    ListModes* lists_ = nullptr;
    std::unique_ptr<ModeChange> modeChange_;
    StopControl* stopControl_ = nullptr;
    EditingPanels* editingPanels_ = nullptr;
    SettingsBinding* settings_ = nullptr;  // velumi.ini: read during initialisation, written at quit
    std::unique_ptr<QuitSequence> quit_;
    // Audio decoding keeps a reference to it: a new device goes inside.
    std::unique_ptr<ReplaceableSoundCapture> capture_;
    HelpWindow* help_ = nullptr;
    // The frame's size is known only once the window is on screen: the
    // requested outer size is reached then, unless the user resized first.
    QSize requestedOuterSize_;
    QSize requestedClientSize_;
    bool outerSizePending_ = false;
};

}  // namespace velumi
