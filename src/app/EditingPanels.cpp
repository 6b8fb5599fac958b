#include "app/EditingPanels.h"

#include <QAction>
#include <QGridLayout>
#include <QLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <utility>

#include "modes/ProgramState.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/MainMenu.h"
#include "morse/ui/LocalCharacterPanel.h"
#include "morse/ui/ShortcutPanel.h"
#include "morse/ui/SpacingPanel.h"
#include "training/lists/ui/AlphabetListView.h"
#include "training/lists/ui/ListPlayback.h"
#include "training/textbox/ui/MessagesPanel.h"
#include "training/textbox/ui/TextBoxPanel.h"

namespace velumi {

EditingPanels::EditingPanels(Parts parts) : QObject(&parts.window), parts_(std::move(parts)) {
    createPanels();
    connectPanels();
    connectMessageButtons();
    connectMenus();
    registerPanels();
    messagesPanel->reloadMessages();  // the message buttons' hints
}

// The local-character and shortcut panels share the row below the work
// areas, which gives up room to them only while one is open.
void EditingPanels::createPanels() {
    QWidget* workAreas = &parts_.workAreaParent;
    auto* grid = qobject_cast<QGridLayout*>(workAreas->layout());
    localCharacterPanel = new LocalCharacterPanel(parts_.state.locals, parts_.state.shortcuts, workAreas);
    shortcutPanel = new ShortcutPanel(parts_.state.shortcuts, parts_.state.pool, workAreas);
    spacingPanel = new SpacingPanel(parts_.state.timing, workAreas);
    for (QWidget* panel : std::initializer_list<QWidget*>{localCharacterPanel, shortcutPanel, spacingPanel}) {
        panel->hide();
        if (grid) grid->addWidget(panel, 1, 0);
    }
    if (grid) grid->setRowStretch(0, 1);

    messagesPanel = new MessagesPanel(parts_.state.messages, &parts_.window);
    parts_.window.addDockWidget(Qt::RightDockWidgetArea, messagesPanel);
    messagesPanel->hide();
}

void EditingPanels::connectPanels() {
    connect(localCharacterPanel, &LocalCharacterPanel::tablesChanged, this,
            [this] { parts_.alphabet.refreshLocalRows(parts_.state.locals); });
    connect(shortcutPanel, &ShortcutPanel::shortcutsChanged, this,
            [this] { parts_.alphabet.refreshShortcutRows(parts_.state.shortcuts); });
    connect(localCharacterPanel, &LocalCharacterPanel::closed, this, &EditingPanels::panelClosed);
    connect(shortcutPanel, &ShortcutPanel::closed, this, &EditingPanels::panelClosed);
    connect(messagesPanel, &MessagesPanel::closed, this, &EditingPanels::panelClosed);
    connect(spacingPanel, &SpacingPanel::closed, this, &EditingPanels::panelClosed);
    connect(spacingPanel, &SpacingPanel::helpRequested, this, [this](int topic) {
        if (parts_.showHelpTopic) parts_.showHelpTopic(topic);
    });
    connect(spacingPanel, &SpacingPanel::timingChanged, this, [this] {
        if (parts_.spacingChanged) parts_.spacingChanged();
    });
    connect(messagesPanel, &MessagesPanel::closed, this, &EditingPanels::giveBackMessagesRoom);

    connect(&parts_.alphabet, &AlphabetListView::editLocalCharacterRequested, this,
            [this](const QString& character) { openLocalCharacters(character); });
    connect(&parts_.alphabet, &AlphabetListView::editShortcutRequested, this,
            [this](const QString& key) { openShortcuts(key); });

    connect(messagesPanel, &MessagesPanel::messageChanged, this, [this](int i, const QString& text) {
        parts_.textBox.messageButtons.at(static_cast<std::size_t>(i - 1))->setToolTip(text);
    });
    connect(messagesPanel, &MessagesPanel::playMessageRequested, this, [this](int i) {
        parts_.lists.playMessage(parts_.state.messages.at(static_cast<std::size_t>(i - 1)));
    });
}

// A right click on a message button opens the panel to edit the messages.
void EditingPanels::connectMessageButtons() {
    for (QPushButton* button : parts_.textBox.messageButtons) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this] { openMessages(); });
    }
}

void EditingPanels::connectMenus() {
    connect(&parts_.menus.command(Command::LocalCharacters), &QAction::triggered, this,
            [this] { openLocalCharacters(); });
    connect(&parts_.menus.command(Command::LocalShortcuts), &QAction::triggered, this,
            [this] { openShortcuts(); });
    connect(&parts_.menus.command(Command::LocalMessages), &QAction::triggered, this,
            [this] { openMessages(); });
    connect(&parts_.menus.command(Command::SpaceCharacters), &QAction::triggered, this,
            [this] { openSpacing(false); });
    connect(&parts_.menus.command(Command::SpaceWords), &QAction::triggered, this, [this] { openSpacing(true); });
}

// Each closes as its own Exit or "x" would.
void EditingPanels::registerPanels() {
    EditingPanelRegistry& registry = parts_.registry;
    registry.add(EditingPanel::LocalCharacters, *localCharacterPanel, [this] { localCharacterPanel->exit(); });
    registry.add(EditingPanel::Shortcuts, *shortcutPanel, [this] { shortcutPanel->exit(); });
    registry.add(EditingPanel::Spacing, *spacingPanel, [this] { spacingPanel->exit(); });
    registry.add(EditingPanel::Messages, *messagesPanel, [this] { messagesPanel->close(); });
}

void EditingPanels::openSpacing(bool atWordSpacing) {
    parts_.registry.opening(EditingPanel::Spacing);
    settleLayout();
    if (atWordSpacing)
        spacingPanel->openAtWordSpacing();
    else
        spacingPanel->openAtCharacterSpacing();
}

void EditingPanels::openLocalCharacters(const QString& character) {
    parts_.registry.opening(EditingPanel::LocalCharacters);
    settleLayout();
    localCharacterPanel->open(character);
}

void EditingPanels::openShortcuts(const QString& key) {
    parts_.registry.opening(EditingPanel::Shortcuts);
    settleLayout();
    shortcutPanel->open(key);
}

void EditingPanels::openMessages() {
    parts_.registry.opening(EditingPanel::Messages);
    settleLayout();
    if (messagesPanel->isHidden()) widthWithoutMessages_ = parts_.window.width();
    messagesPanel->open();
}

// Docked, the panel widens the window when the list beside it needs the
// room (the window's minimum grows, now or at a change of list). Closing it
// gives back that growth, up to the panel's own width, so a window the user
// widened meanwhile keeps what he added. The panel reports its closing
// before it is hidden; it goes now, so its room is free.
void EditingPanels::giveBackMessagesRoom() {
    if (messagesPanel->isFloating() || parts_.window.isMaximized() || parts_.window.isFullScreen()) return;
    const int separator = parts_.window.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &parts_.window);
    const int giveBack = std::min(parts_.window.width() - widthWithoutMessages_, messagesPanel->width() + separator);
    if (giveBack <= 0) return;
    messagesPanel->hide();
    settleLayout();
    parts_.window.resize(parts_.window.width() - giveBack, parts_.window.height());
}

// Qt takes a hidden panel out of the window's layout one level per event
// loop pass. Showing the docked messages panel before that would still count
// the closed panel's width and widen the window more than needed, so the levels
// between the panels and the window are told at once.
void EditingPanels::settleLayout() {
    for (QWidget* level = localCharacterPanel->parentWidget(); level && level != &parts_.window; level = level->parentWidget())
        level->updateGeometry();
    if (QLayout* layout = parts_.window.layout()) layout->activate();
}

void EditingPanels::reloadMessages() { messagesPanel->reloadMessages(); }

bool EditingPanels::closeOpenEditingPanel() { return parts_.registry.closeForStop(); }

void EditingPanels::panelClosed() {
    returnFocus();
}

// A replayed text keeps the text box; a playing file keeps its text view
// (once the file player exists); a random series keeps its own focus.
void EditingPanels::returnFocus() {
    const PlayFlags& play = parts_.state.play;
    if (play.textReplaying || (!play.randomRunning && !play.filePlaying)) parts_.textBox.textEdit->setFocus();
}

}  // namespace velumi
