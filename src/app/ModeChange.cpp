#include "app/ModeChange.h"

#include <QAction>
#include <QPlainTextEdit>

#include "app/SecondaryWindows.h"
#include "audio/playback/Sequencer.h"
#include "common/ui/Beep.h"
#include "display/ui/DemoWindow.h"
#include "display/ui/EntrySheetWindow.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeRegistry.h"
#include "training/ui/QuizReportWindow.h"

namespace velumi {

void ModeChange::restOtherModes(Mode chosen, const ModeController& asking) {
    // The key picture showing the released key comes with monitoring.
    if (parts_.sequencer.sidetoneOn) parts_.sequencer.stopSidetone();
    parts_.modes.forEach([&](ModeController& mode) {
        if (&mode != &asking) mode.putToRest(chosen);
    });
    setBeepEnabled(true);  // the quiz may have silenced it
    parts_.menus.command(Command::QuickRandom).setEnabled(false);
    parts_.sequencer.leadingSilencePlayed = false;
    SecondaryWindows& windows = parts_.windows;
    if (windows.quizReportWindow) windows.quizReportWindow->hide();
    if (windows.entrySheetWindow && windows.entrySheetWindow->isVisible()) windows.entrySheetWindow->hide();
    parts_.menus.command(Command::ExamMenu).setEnabled(true);
    parts_.menus.command(Command::Vocabulary).setEnabled(true);
    // The demonstration window keeps the focus while it is shown.
    if (windows.demoWindow && windows.demoWindow->isVisible()) return;
    parts_.textBox.setFocus();
}

}  // namespace velumi
