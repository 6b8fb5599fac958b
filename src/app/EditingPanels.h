#pragma once
// The main window's editing panels: local characters and shortcuts (below
// the work areas) and the local messages (docked on the right). One panel is
// open at a time: opening one closes the others through their own Exit or
// close button. Closing one gives the keyboard back to whatever is playing,
// or to the text box.

#include <QObject>
#include <QString>

namespace velumi {

class LocalCharacterPanel;
class MessagesPanel;
class ShortcutPanel;
class MainWindow;
class SpacingPanel;

class EditingPanels final : public QObject {
    Q_OBJECT
public:
    explicit EditingPanels(MainWindow& form);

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

    // Stop's first step: closes the first open panel among local characters
    // and shortcuts through its Exit; true when one was closed (Stop then
    // does nothing else).
    bool closeOpenEditingPanel();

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

    MainWindow& form_;
    int widthWithoutMessages_ = 0;
};

}  // namespace velumi
