#pragma once
// The main window's own editing panels: local characters, shortcuts and
// spacing (below the work areas) and the local messages (docked on the
// right). They are registered with the EditingPanelRegistry, which closes
// the others when one opens. Closing one gives the keyboard back to whatever
// is playing, or to the text box.

#include <QObject>
#include <QString>

#include <functional>

class QMainWindow;

namespace velumi {

class AlphabetListView;
class EditingPanelRegistry;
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
        EditingPanelRegistry& registry;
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

    // Stop's first step: closes the first open editing panel (of every
    // owner) in Stop's order; true when one was closed (Stop then does
    // nothing else).
    bool closeOpenEditingPanel();
    // The message boxes and the hints of the message buttons, from the messages.
    void reloadMessages();

private:
    void createPanels();
    void connectPanels();
    void connectMessageButtons();
    void connectMenus();
    void registerPanels();
    void settleLayout();
    void panelClosed();
    void returnFocus();
    void giveBackMessagesRoom();

    Parts parts_;
    int widthWithoutMessages_ = 0;
};

}  // namespace velumi
