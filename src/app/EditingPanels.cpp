#include "app/EditingPanels.h"

#include <QAction>
#include <QGridLayout>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include "morse/Timing.h"

#include "app/Modes.h"
#include "app/SoundControls.h"
#include "app/TForm1.h"
#include "morse/LocalCharacterPanel.h"
#include "morse/ShortcutPanel.h"
#include "morse/ui/SpacingPanel.h"
#include "training/AlphabetListView.h"
#include "training/ListPlayback.h"
#include "training/MessagesPanel.h"
#include "training/TextBoxPanel.h"

namespace velumi {

EditingPanels::EditingPanels(TForm1& form) : QObject(&form), form_(form) {
    createPanels();
    connectPanels();
    connectMessageButtons();
    connectMenus();
    PanelMsg->reloadMessages();  // the message buttons' hints
}

// The local-character and shortcut panels share the row below the work
// areas, which gives up room to them only while one is open.
void EditingPanels::createPanels() {
    QWidget* workAreas = form_.workArea(Mode::Alphabet)->parentWidget();
    auto* grid = qobject_cast<QGridLayout*>(workAreas->layout());
    PanelLocalCharacters = new LocalCharacterPanel(form_.state.locals, form_.state.shortcuts, workAreas);
    PanelLocalShortcut = new ShortcutPanel(form_.state.shortcuts, form_.state.pool, workAreas);
    PanelEspace = new SpacingPanel(form_.state.timing, workAreas);
    for (QWidget* panel : std::initializer_list<QWidget*>{PanelLocalCharacters, PanelLocalShortcut, PanelEspace}) {
        panel->hide();
        if (grid) grid->addWidget(panel, 1, 0);
    }
    if (grid) grid->setRowStretch(0, 1);

    PanelMsg = new MessagesPanel(form_.state.messages, &form_);
    form_.addDockWidget(Qt::RightDockWidgetArea, PanelMsg);
    PanelMsg->hide();
}

void EditingPanels::connectPanels() {
    connect(PanelLocalCharacters, &LocalCharacterPanel::tablesChanged, this,
            [this] { form_.ListAlphabet->refreshLocalRows(form_.state.locals); });
    connect(PanelLocalShortcut, &ShortcutPanel::shortcutsChanged, this,
            [this] { form_.ListAlphabet->refreshShortcutRows(form_.state.shortcuts); });
    connect(PanelLocalCharacters, &LocalCharacterPanel::closed, this, &EditingPanels::panelClosed);
    connect(PanelLocalShortcut, &ShortcutPanel::closed, this, &EditingPanels::panelClosed);
    connect(PanelMsg, &MessagesPanel::closed, this, &EditingPanels::panelClosed);
    connect(PanelEspace, &SpacingPanel::closed, this, &EditingPanels::panelClosed);
    connect(PanelEspace, &SpacingPanel::helpRequested, &form_, &TForm1::HelpContext);
    connect(PanelEspace, &SpacingPanel::timingChanged, &form_, [this] {
        form_.soundControls->setSpeedHint(QString::fromStdString(speedHint(form_.state.timing)));
    });
    connect(PanelMsg, &MessagesPanel::closed, this, &EditingPanels::giveBackMessagesRoom);

    connect(form_.ListAlphabet, &AlphabetListView::editLocalCharacterRequested, this,
            [this](const QString& character) { openLocalCharacters(character); });
    connect(form_.ListAlphabet, &AlphabetListView::editShortcutRequested, this,
            [this](const QString& key) { openShortcuts(key); });

    connect(PanelMsg, &MessagesPanel::messageChanged, this, [this](int i, const QString& text) {
        form_.textBox->ButtonMsg.at(static_cast<std::size_t>(i - 1))->setToolTip(text);
    });
    connect(PanelMsg, &MessagesPanel::playMessageRequested, this, [this](int i) {
        form_.listPlayback->playMessage(form_.state.messages.at(static_cast<std::size_t>(i - 1)));
    });
}

// A right click on a message button opens the panel to edit the messages.
void EditingPanels::connectMessageButtons() {
    for (QPushButton* button : form_.textBox->ButtonMsg) {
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
    prepareOpening(PanelEspace);
    if (atWordSpacing)
        PanelEspace->openAtWordSpacing();
    else
        PanelEspace->openAtCharacterSpacing();
}

void EditingPanels::openLocalCharacters(const QString& character) {
    prepareOpening(PanelLocalCharacters);
    PanelLocalCharacters->open(character);
    setQuizPlayEnabled(false);
}

void EditingPanels::openShortcuts(const QString& key) {
    prepareOpening(PanelLocalShortcut);
    PanelLocalShortcut->open(key);
    setQuizPlayEnabled(false);
}

void EditingPanels::openMessages() {
    prepareOpening(PanelMsg);
    if (PanelMsg->isHidden()) widthWithoutMessages_ = form_.width();
    PanelMsg->open();
}

// Docked, the panel widens the window when the list beside it needs the
// room (the window's minimum grows, now or at a change of list). Closing it
// gives back that growth, up to the panel's own width, so a window the user
// widened meanwhile keeps what he added. The panel reports its closing
// before it is hidden; it goes now, so its room is free.
void EditingPanels::giveBackMessagesRoom() {
    if (PanelMsg->isFloating() || form_.isMaximized() || form_.isFullScreen()) return;
    const int separator = form_.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &form_);
    const int giveBack = std::min(form_.width() - widthWithoutMessages_, PanelMsg->width() + separator);
    if (giveBack <= 0) return;
    PanelMsg->hide();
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
    for (QWidget* level = PanelLocalCharacters->parentWidget(); level && level != &form_; level = level->parentWidget())
        level->updateGeometry();
    if (QLayout* layout = form_.layout()) layout->activate();
}

void EditingPanels::closeOthers(const QObject* opening) {
    if (opening != PanelLocalCharacters && !PanelLocalCharacters->isHidden()) PanelLocalCharacters->exit();
    if (opening != PanelLocalShortcut && !PanelLocalShortcut->isHidden()) PanelLocalShortcut->exit();
    if (opening != PanelEspace && !PanelEspace->isHidden()) PanelEspace->exit();
    if (opening != PanelMsg && !PanelMsg->isHidden()) PanelMsg->close();
}

void EditingPanels::stopQuiz() {
    if (form_.state.play.playquiz) form_.ButtonStopClick();
}

bool EditingPanels::closeOpenEditingPanel() {
    if (!PanelLocalCharacters->isHidden()) {
        PanelLocalCharacters->exit();
        return true;
    }
    if (!PanelLocalShortcut->isHidden()) {
        PanelLocalShortcut->exit();
        return true;
    }
    if (!PanelEspace->isHidden()) {
        PanelEspace->exit();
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
    if (play.replaytext || (!play.randomRunning && !play.filePlaying)) form_.textBox->Editcaractere->setFocus();
}

}  // namespace velumi
