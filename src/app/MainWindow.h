#pragma once
// MainWindow, the main window. It composes the mode chooser, the seven work
// areas, the text box panel, speed and level, Stop/Quit and the menus, and
// switches between the modes. Its initialisation runs during its
// construction (see Startup); quitting is the QuitSequence's.

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

#include "app/MainState.h"
#include "modes/Modes.h"
#include "app/PlaybackHost.h"
#include "app/SecondaryWindows.h"
#include "audio/playback/Sequencer.h"

class QPushButton;

namespace velumi {

class AbbreviationListView;
class AlphabetListView;
class EditingPanels;
class FilePanel;
class HelpWindow;
class ListModeChange;
class ListPlayback;
class MainMenu;
class ModeChooser;
class MonitorGroupBox;
class QCodeListView;
class QuitSequence;
class QuizArea;
class RandomGroupBox;
class SettingsBinding;
class SoundControls;
class SoundOutput;
class StopControl;
class MessageDialog;
class TextReplay;
class TextBoxPanel;
class TextTyping;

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

    MainState state;

private:
    PlaybackHost host_;  // before the sequencer, which keeps a reference to it

public:
    Sequencer sequencer;
    SecondaryWindows windows;
    SettingsBinding* settings = nullptr;  // velumi.ini: read during initialisation, written at quit

    // Controls, named as the rest of the program knows them.
    MessageDialog* messageDialog = nullptr;  // the message dialog, created before anything may warn
    MainMenu* menus = nullptr;
    ModeChooser* modeChooser = nullptr;
    TextBoxPanel* textBox = nullptr;
    SoundControls* soundControls = nullptr;
    AlphabetListView* alphabetList = nullptr;
    QCodeListView* qCodeList = nullptr;
    AbbreviationListView* abbreviationList = nullptr;
    RandomGroupBox* randomArea = nullptr;
    FilePanel* fileArea = nullptr;
    QuizArea* quizArea = nullptr;
    MonitorGroupBox* monitorArea = nullptr;
    QPushButton* stopButton = nullptr;
    QPushButton* quitButton = nullptr;
    ListPlayback* listPlayback = nullptr;    // list rows and messages: queueing, locking the modes
    EditingPanels* editingPanels = nullptr;  // local characters, shortcuts, messages

    QAction* command(const QString& name) const;
    // Once the secondary windows exist: their menu commands, help and links.
    void connectSecondaryWindows();
    // Every menu command that nothing handles yet says so when chosen,
    // instead of doing nothing.
    void markUnavailableCommands();
    // Pitch window's Test: a "v" typed into the text box, when nothing is queued.
    void playTestLetter();
    QuitSequence& quitSequence() { return *quit_; }

    // --- modes ---
    Mode currentMode() const;
    QWidget* workArea(Mode mode) const;
    // The mode's command: shows its work area and hides the six others.
    void modeCommand(Mode mode);

    // --- playback ---
    TextReplay* textReplay = nullptr;
    StopControl* stopControl = nullptr;
    // Playback goes on: Stop shown in place of Quit, and back.
    void showStopButton();
    void showQuitButton();
    // The queue ran empty.
    void endOfPlayback();
    // Stop button (and Esc while it is shown).
    void stopClicked();
    // The lists, the quiz and monitoring groups, the mode buttons and the
    // six message buttons: off while a text is replayed.
    void setPlaySourcesEnabled(bool enabled);
    // Closes the first open editing panel through its own Exit; true when
    // one was open (Stop and Quit then do nothing else).
    bool closeOpenEditingPanel();

    // Typing in the text box; true when the key must not reach the box.
    bool typeCharacter(char32_t key);

    // --- speed and level (through their controls, as a user would) ---
    void setSpeed(int wpm);
    void setLevel(int levelDb);

    // --- languages: the Language menu's check marks hold the choice ---
    // Settings letter of the checked language ('E', 'F', ...).
    char currentLanguage() const;
    // Checks the language's menu item; unknown letters are ignored.
    void selectLanguage(char letter);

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
    void buildPlaybackControl();
    QWidget* buildWorkAreas();
    QWidget* buildStopQuit(QWidget* parent);
    void connectControls();
    void connectMenus();
    void connectHiddenCommands();
    void onCommand(const char* name, std::function<void()> handler);
    void Copy();
    void Paste();
    void SaveMonitoringText();
    void OpenSchematics();
    void setStayOnTop(bool on);
    void showToolWindow(QWidget* window);
    void speedOrSpacingChanged();
    void fitOuterSize();

    std::array<QWidget*, kModeCount> areas_{};
    std::unique_ptr<QuitSequence> quit_;
    std::unique_ptr<ListModeChange> listModeChange_;
    TextTyping* typing_ = nullptr;
    HelpWindow* help_ = nullptr;
    // The frame's size is known only once the window is on screen: the
    // requested outer size is reached then, unless the user resized first.
    QSize requestedOuterSize_;
    QSize requestedClientSize_;
    bool outerSizePending_ = false;
};

}  // namespace velumi
