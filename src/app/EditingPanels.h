#pragma once
// The main window's editing panels: local characters and shortcuts (below
// the work areas) and the local messages (docked on the right). One panel is
// open at a time: opening one closes the others through their own Exit or
// close button. Closing one gives the keyboard back to whatever is playing,
// or to the text box.

#include <QObject>
#include <QString>

#include <functional>

class QMainWindow;

namespace velumi {

class AlphabetListView;
class ListPlayback;
class LocalCharacterPanel;
class MainMenu;
class MessagesPanel;
class ShortcutPanel;
class SpacingPanel;
class TextBoxPanel;
struct ProgramState;

class EditingPanels final : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QMainWindow& window;       // docks the messages panel; gives back its room
        QWidget& workAreaParent;   // the two other panels share its second row
        ProgramState& state;
        MainMenu& menus;
        AlphabetListView& alphabet;  // its local-character and shortcut rows
        TextBoxPanel& textBox;       // the message buttons
        ListPlayback& lists;         // plays a message from the panel
        std::function<void()> stop;  // the Stop button
        std::function<void(int topic)> showHelpTopic;
        std::function<void()> spacingChanged;  // the speed hint follows the real speed
    };
    explicit EditingPanels(Parts parts);

    LocalCharacterPanel* localCharacterPanel = nullptr;
    ShortcutPanel* shortcutPanel = nullptr;
    MessagesPanel* messagesPanel = nullptr;
    SpacingPanel* spacingPanel = nullptr;

    // `character` (when not empty) goes into the panel's first field.
    void openLocalCharacters(const QString& character = {});
    void openShortcuts(const QString& key = {});
    void openMessages();
    // Ctrl+F1 and Ctrl+F2: the spacing panel, at the character or the word spacing.
    void openSpacing(bool atWordSpacing);

    // Stop's and Quit's first step: closes the first open panel among local
    // characters, shortcuts and spacing through its Exit; true when one was
    // closed (Stop and Quit then do nothing else).
    bool closeOpenEditingPanel();
    // The message boxes and the hints of the message buttons, from the messages.
    void reloadMessages();

private:
    void createPanels();
    void connectPanels();
    void connectMessageButtons();
    void connectMenus();
    // Before a panel opens: a playing quiz stops, the other panels close.
    void prepareOpening(const QObject* opening);
    void closeOthers(const QObject* opening);
    void settleLayout();
    void stopQuiz();
    void setQuizPlayEnabled(bool enabled);
    void panelClosed();
    void returnFocus();
    void giveBackMessagesRoom();

    Parts parts_;
    int widthWithoutMessages_ = 0;
};

}  // namespace velumi
