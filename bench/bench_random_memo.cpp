// Quick generation in the Random mode's window: from the menu command to the
// memo's final text, 1000 characters, in the real main window (offscreen, the
// test sound output, settings in a temporary folder). For comparison, the
// same text inserted into a memo one character at a time, as a series that
// plays is written.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_random_memo

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextCursor>

#include <memory>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "audio/device/TestSoundOutput.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "training/random/ui/RandomPanel.h"

namespace {

using namespace velumi;

struct Window {
    QTemporaryDir home;
    TestSoundOutput output;
    std::unique_ptr<Program> program;
    RandomPanel* panel = nullptr;
    QAction* quick = nullptr;

    Window() {
        qputenv("VELUMI_HOME", home.path().toUtf8());
        program = std::make_unique<Program>(output, QStringList{});
        MainWindow& form = program->mainWindow();
        form.show();
        form.findChild<ModeChooser*>(QStringLiteral("GroupBoxChoice"))->choose(Mode::Random);
        panel = qobject_cast<RandomPanel*>(form.workArea(Mode::Random));
        panel->count->setValue(1000);
        quick = form.menus().action(QStringLiteral("MenuQuickRandom"));
        QCoreApplication::processEvents();
    }
};

void BM_QuickGenerationIntoTheMemo(benchmark::State& state) {
    Window window;
    for (auto _ : state) {
        window.quick->trigger();
        // The memo's final state: laid out, as the user sees it.
        benchmark::DoNotOptimize(window.panel->memo->document()->blockCount());
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_QuickGenerationIntoTheMemo)->Unit(benchmark::kMillisecond);

void BM_ThousandCharactersOneAtATime(benchmark::State& state) {
    QPlainTextEdit memo;
    memo.resize(500, 300);
    memo.show();
    for (auto _ : state) {
        memo.clear();
        for (int i = 0; i < 1000; ++i) {
            QTextCursor cursor(memo.document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(i % 6 == 5 ? QStringLiteral(" ") : QStringLiteral("K"));
            memo.moveCursor(QTextCursor::End);
        }
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandCharactersOneAtATime)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
