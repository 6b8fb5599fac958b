#include "app/EditingPanels.h"

#include <QAction>
#include <QGridLayout>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "modes/Modes.h"
#include "morse/Timing.h"
#include "app/MainWindow.h"
#include "app/SoundControls.h"
#include "morse/ui/LocalCharacterPanel.h"
#include "morse/ui/ShortcutPanel.h"
#include "morse/ui/SpacingPanel.h"
#include "training/ui/AlphabetListView.h"
#include "training/ui/ListPlayback.h"
#include "training/ui/MessagesPanel.h"
#include "training/ui/TextBoxPanel.h"

namespace velumi {

EditingPanels::EditingPanels(MainWindow& form) : QObject(&form), form_(form) {
    createPanels();
    connectPanels();
    connectMessageButtons();
    connectMenus();
    messagesPanel->reloadMessages();  // the message buttons' hints
}

// The local-character and shortcut panels share the row below the work
// areas, which gives up room to them only while one is open.
void EditingPanels::createPanels() {
    QWidget* workAreas = form_.workArea(Mode::Alphabet)->parentWidget();
    auto* grid = qobject_cast<QGridLayout*>(workAreas->layout());
    localCharacterPanel = new LocalCharacterPanel(form_.state.locals, form_.state.shortcuts, workAreas);
    shortcutPanel = new ShortcutPanel(form_.state.shortcuts, form_.state.pool, workAreas);
    spacingPanel = new SpacingPanel(form_.state.timing, workAreas);
    for (QWidget* panel : std::initializer_list<QWidget*>{localCharacterPanel, shortcutPanel, spacingPanel}) {
        panel->hide();
        if (grid) grid->addWidget(panel, 1, 0);
    }
    if (grid) grid->setRowStretch(0, 1);

    messagesPanel = new MessagesPanel(form_.state.messages, &form_);
    form_.addDockWidget(Qt::RightDockWidgetArea, messagesPanel);
    messagesPanel->hide();
}

void EditingPanels::connectPanels() {
    connect(localCharacterPanel, &LocalCharacterPanel::tablesChanged, this,
            [this] { form_.alphabetList->refreshLocalRows(form_.state.locals); });
    connect(shortcutPanel, &ShortcutPanel::shortcutsChanged, this,
            [this] { form_.alphabetList->refreshShortcutRows(form_.state.shortcuts); });
    connect(localCharacterPanel, &LocalCharacterPanel::closed, this, &EditingPanels::panelClosed);
    connect(shortcutPanel, &ShortcutPanel::closed, this, &EditingPanels::panelClosed);
    connect(messagesPanel, &MessagesPanel::closed, this, &EditingPanels::panelClosed);
    connect(spacingPanel, &SpacingPanel::closed, this, &EditingPanels::panelClosed);
    connect(spacingPanel, &SpacingPanel::helpRequested, &form_, &MainWindow::showHelpTopic);
    connect(spacingPanel, &SpacingPanel::timingChanged, &form_, [this] {
        form_.soundControls->setSpeedHint(QString::fromStdString(speedHint(form_.state.timing)));
    });
    connect(messagesPanel, &MessagesPanel::closed, this, &EditingPanels::giveBackMessagesRoom);

    connect(form_.alphabetList, &AlphabetListView::editLocalCharacterRequested, this,
            [this](const QString& character) { openLocalCharacters(character); });
    connect(form_.alphabetList, &AlphabetListView::editShortcutRequested, this,
            [this](const QString& key) { openShortcuts(key); });

    connect(messagesPanel, &MessagesPanel::messageChanged, this, [this](int i, const QString& text) {
        form_.textBox->messageButtons.at(static_cast<std::size_t>(i - 1))->setToolTip(text);
    });
    connect(messagesPanel, &MessagesPanel::playMessageRequested, this, [this](int i) {
        form_.listPlayback->playMessage(form_.state.messages.at(static_cast<std::size_t>(i - 1)));
    });
}

// A right click on a message button opens the panel to edit the messages.
void EditingPanels::connectMessageButtons() {
    for (QPushButton* button : form_.textBox->messageButtons) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this] { openMessages(); });
    }
}

void EditingPanels::connectMenus() {
    connect(form_.command(QStringLiteral("MenuLocalCharacters")), &QAction::triggered, this,
            [this] { openLocalCharacters(); });
    connect(form_.command(QStringLiteral("MenuLocalShortcuts")), &QAction::triggered, this,
            [this] { openShortcuts(); });
    connect(form_.command(QStringLiteral("MenuLocalMessages")), &QAction::triggered, this,
            [this] { openMessages(); });
    connect(form_.command(QStringLiteral("MenuSpaceCharacters")), &QAction::triggered, this,
            [this] { openSpacing(false); });
    connect(form_.command(QStringLiteral("MenuSpaceWords")), &QAction::triggered, this,
            [this] { openSpacing(true); });
}

void EditingPanels::openSpacing(bool atWordSpacing) {
    prepareOpening(spacingPanel);
    if (atWordSpacing)
        spacingPanel->openAtWordSpacing();
    else
        spacingPanel->openAtCharacterSpacing();
}

void EditingPanels::openLocalCharacters(const QString& character) {
    prepareOpening(localCharacterPanel);
    localCharacterPanel->open(character);
    setQuizPlayEnabled(false);
}

void EditingPanels::openShortcuts(const QString& key) {
    prepareOpening(shortcutPanel);
    shortcutPanel->open(key);
    setQuizPlayEnabled(false);
}

void EditingPanels::openMessages() {
    prepareOpening(messagesPanel);
    if (messagesPanel->isHidden()) widthWithoutMessages_ = form_.width();
    messagesPanel->open();
}

// Docked, the panel widens the window when the list beside it needs the
// room (the window's minimum grows, now or at a change of list). Closing it
// gives back that growth, up to the panel's own width, so a window the user
// widened meanwhile keeps what he added. The panel reports its closing
// before it is hidden; it goes now, so its room is free.
void EditingPanels::giveBackMessagesRoom() {
    if (messagesPanel->isFloating() || form_.isMaximized() || form_.isFullScreen()) return;
    const int separator = form_.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &form_);
    const int giveBack = std::min(form_.width() - widthWithoutMessages_, messagesPanel->width() + separator);
    if (giveBack <= 0) return;
    messagesPanel->hide();
    settleLayout();
    form_.resize(form_.width() - giveBack, form_.height());
}

// The other panels close first: Stop would close one of them instead of
// stopping the quiz.
void EditingPanels::prepareOpening(const QObject* opening) {
    closeOthers(opening);
    stopQuiz();
    settleLayout();
}

// Qt takes a hidden panel out of the window's layout one level per event
// loop pass. Showing the docked messages panel before that would still count
// the closed panel's width and widen the window more than needed, so the levels
// between the panels and the window are told at once.
void EditingPanels::settleLayout() {
    for (QWidget* level = localCharacterPanel->parentWidget(); level && level != &form_; level = level->parentWidget())
        level->updateGeometry();
    if (QLayout* layout = form_.layout()) layout->activate();
}

void EditingPanels::closeOthers(const QObject* opening) {
    if (opening != localCharacterPanel && !localCharacterPanel->isHidden()) localCharacterPanel->exit();
    if (opening != shortcutPanel && !shortcutPanel->isHidden()) shortcutPanel->exit();
    if (opening != spacingPanel && !spacingPanel->isHidden()) spacingPanel->exit();
    if (opening != messagesPanel && !messagesPanel->isHidden()) messagesPanel->close();
}

void EditingPanels::stopQuiz() {
    if (form_.state.play.quizPlaying) form_.stopClicked();
}

bool EditingPanels::closeOpenEditingPanel() {
    if (!localCharacterPanel->isHidden()) {
        localCharacterPanel->exit();
        return true;
    }
    if (!shortcutPanel->isHidden()) {
        shortcutPanel->exit();
        return true;
    }
    if (!spacingPanel->isHidden()) {
        spacingPanel->exit();
        return true;
    }
    return false;
}

// The quiz's Play button (ButtonQuizOK) comes with the quiz; it is disabled
// while the local-character or shortcut panel is open.
void EditingPanels::setQuizPlayEnabled(bool enabled) { (void)enabled; }

void EditingPanels::panelClosed() {
    setQuizPlayEnabled(true);
    returnFocus();
}

// A replayed text keeps the text box; a playing file keeps its text view
// (once the file player exists); a random series keeps its own focus.
void EditingPanels::returnFocus() {
    const PlayFlags& play = form_.state.play;
    if (play.textReplaying || (!play.randomRunning && !play.filePlaying)) form_.textBox->textEdit->setFocus();
}

}  // namespace velumi
