#include "app/ListModeChange.h"

#include <QAction>
#include <QPlainTextEdit>

#include "common/ui/Beep.h"
#include "modes/Modes.h"
#include "app/MainWindow.h"
#include "display/ui/DemoWindow.h"
#include "display/ui/EntrySheetWindow.h"
#include "training/ui/QuizReportWindow.h"
#include "training/ui/TextBoxPanel.h"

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
    if (form_.windows.quizReportWindow) form_.windows.quizReportWindow->hide();
}

// The children's mode display comes with monitoring.
void ListModeChange::resetChildrensDisplay() {}

// Transmit keying (push-to-talk and the keyed line) comes with the ports.
void ListModeChange::releaseTransmitter() {}

void ListModeChange::restoreWindowsAndMenus() {
    if (form_.windows.entrySheetWindow && form_.windows.entrySheetWindow->isVisible()) form_.windows.entrySheetWindow->hide();
    for (const char* name : {"menuExamen", "MenuListWords"})
        if (QAction* item = form_.command(QLatin1String(name))) item->setEnabled(true);
}

// The demonstration window keeps the focus while it is shown.
void ListModeChange::focusTextBox() {
    if (form_.windows.demoWindow && form_.windows.demoWindow->isVisible()) return;
    form_.textBox->textEdit->setFocus();
}

}  // namespace velumi
