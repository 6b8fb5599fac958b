#include "app/ListModeChange.h"

#include <QAction>
#include <QPlainTextEdit>

#include "app/Beep.h"
#include "app/Modes.h"
#include "app/TForm1.h"
#include "display/TFormDemo.h"
#include "display/TFormSaisie.h"
#include "training/TFormReport.h"
#include "training/TextBoxPanel.h"

namespace velumi {
namespace {

bool isListMode(Mode mode) { return mode == Mode::Alphabet || mode == Mode::CodeQ || mode == Mode::Abbreviations; }

}  // namespace

void ListModeChange::modeChosen(Mode mode) {
    if (!isListMode(mode)) return;
    stopSidetone();
    resetFileButtons();
    stopQuizAnswerTimer();
    setBeepEnabled(true);  // the quiz may have silenced it
    hideOtherModes();
    cancelLessonImport();
    resetPlaybackState();
    resetChildrensDisplay();
    releaseTransmitter();
    restoreWindowsAndMenus();
    focusTextBox();
}

// The key picture showing the released key comes with monitoring.
void ListModeChange::stopSidetone() {
    if (form_.sequencer.sidetoneOn) form_.sequencer.stopSidetone();
}

// Play File / Continue File, the file counters and the file view's
// read-only state come with the file player.
void ListModeChange::resetFileButtons() {}

// The quiz answer timer comes with the quiz.
void ListModeChange::stopQuizAnswerTimer() {}

// The mode command already shows only the chosen list; the quick random
// serial belongs to the Random mode.
void ListModeChange::hideOtherModes() {
    if (QAction* quickRandom = form_.command(QStringLiteral("MenuQuickRandom"))) quickRandom->setEnabled(false);
}

// The lesson-import panel comes with the lessons.
void ListModeChange::cancelLessonImport() {}

// The next start plays its leading silence again; the quiz report belongs to
// the quiz.
void ListModeChange::resetPlaybackState() {
    form_.sequencer.leadingSilencePlayed = false;
    if (form_.windows.FormReport) form_.windows.FormReport->hide();
}

// The children's mode display comes with monitoring.
void ListModeChange::resetChildrensDisplay() {}

// Transmit keying (push-to-talk and the keyed line) comes with the ports.
void ListModeChange::releaseTransmitter() {}

void ListModeChange::restoreWindowsAndMenus() {
    if (form_.windows.FormSaisie && form_.windows.FormSaisie->isVisible()) form_.windows.FormSaisie->hide();
    for (const char* name : {"menuExamen", "MenuListWords"})
        if (QAction* item = form_.command(QLatin1String(name))) item->setEnabled(true);
}

// The demonstration window keeps the focus while it is shown.
void ListModeChange::focusTextBox() {
    if (form_.windows.FormDemo && form_.windows.FormDemo->isVisible()) return;
    form_.textBox->Editcaractere->setFocus();
}

}  // namespace velumi
