// From a key press in the quiz's answer box to the mark shown, in the real
// main window (offscreen, the test sound output, settings in a temporary
// folder), over 200 scripted answers with "Shorten delay".
//
// With "Shorten delay" the answer is marked 250 ms after the key by design;
// what is measured is what comes on top of that wait:
//   key handled   key event sent -> the answer box shows the key
//   marked        key + 250 ms -> the mark's text has changed (timer lateness
//                 and the evaluation)
//   painted       key + 250 ms -> the mark box has painted its new text
// Goal: painted under 16 ms (one frame at 60 Hz).
//
// The quiz's clock is the sound output's clock; here that is the virtual
// clock of the test output, carried on in real time between the moments the
// benchmark advances it, so that the deadline timer runs in real time.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_quiz_mark [answers]

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCheckBox>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "audio/device/TestSoundOutput.h"
#include "modes/ui/MainMenu.h"
#include "modes/ui/ModeChooser.h"
#include "training/quiz/ui/QuizMode.h"
#include "training/quiz/ui/QuizPanel.h"

namespace {

using namespace velumi;
using Clock = std::chrono::steady_clock;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Notes when the watched widget paints.
class PaintWatch final : public QObject {
public:
    qint64 lastPaintNs = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) lastPaintNs = steadyNs();
        return QObject::eventFilter(watched, event);
    }
};

void report(const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
    std::printf("%-14s p50 %7.3f ms   p90 %7.3f ms   p99 %7.3f ms   max %7.3f ms   (n=%zu)\n", name, at(0.5),
                at(0.9), at(0.99), ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int answers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    QTemporaryDir home;
    qputenv("VELUMI_HOME", home.path().toUtf8());
    TestSoundOutput output;
    auto program = std::make_unique<Program>(output, QStringList{});
    MainWindow& form = program->mainWindow();
    form.show();
    form.findChild<ModeChooser*>(QStringLiteral("GroupBoxChoice"))->choose(Mode::Quiz);
    auto* panel = qobject_cast<QuizPanel*>(form.workArea(Mode::Quiz));
    QuizMode& mode = *panel->mode;
    form.menus().action(QStringLiteral("MenuLetters"))->trigger();
    panel->count->setValue(1000);
    panel->shortenDelay->setChecked(true);
    QCoreApplication::processEvents();

    // The virtual clock, carried on in real time since it was last advanced.
    qint64 virtualAtSync = output.clockNs();
    qint64 steadyAtSync = steadyNs();
    mode.clockNs = [&] { return virtualAtSync + (steadyNs() - steadyAtSync); };
    const auto sync = [&] {
        virtualAtSync = output.clockNs();
        steadyAtSync = steadyNs();
    };

    PaintWatch paints;
    panel->mark->installEventFilter(&paints);
    qint64 markChangedNs = 0;
    QObject::connect(panel->mark, &QLineEdit::textChanged, [&] { markChangedNs = steadyNs(); });

    std::vector<double> handled, marked, painted;
    mode.playPressed();
    for (int i = 0; i < answers; ++i) {
        // The character sounds to its end.
        output.deliverQueued();
        for (int n = 0; n < 100 && mode.session().phase() == QuizPhase::Playing; ++n) {
            if (!output.completeNext()) output.advanceFrames(TestSoundOutput::kDefaultPeriodFrames);
            sync();
            output.deliverQueued();
        }
        sync();
        QCoreApplication::processEvents();
        if (mode.session().phase() != QuizPhase::AnswerTime) {
            std::fprintf(stderr, "answer %d: the character was not heard\n", i);
            return 1;
        }
        const QString expected = panel->expected->text();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, expected);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, expected);
        const qint64 keyNs = steadyNs();
        QApplication::sendEvent(panel->answer, &press);
        handled.push_back(static_cast<double>(steadyNs() - keyNs) / 1e6);
        QApplication::sendEvent(panel->answer, &release);

        const qint64 dueNs = keyNs + 250000000LL;
        markChangedNs = 0;
        paints.lastPaintNs = 0;
        const qint64 giveUpNs = dueNs + 2000000000LL;
        while ((markChangedNs == 0 || paints.lastPaintNs < markChangedNs) && steadyNs() < giveUpNs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (markChangedNs == 0 || paints.lastPaintNs < markChangedNs) {
            std::fprintf(stderr, "answer %d: the mark was not shown\n", i);
            return 1;
        }
        marked.push_back(static_cast<double>(markChangedNs - dueNs) / 1e6);
        painted.push_back(static_cast<double>(paints.lastPaintNs - dueNs) / 1e6);
    }
    std::printf("%d answers, mark %s\n", answers, panel->mark->text().toStdString().c_str());
    report("key handled", handled);
    report("marked", marked);
    report("painted", painted);
    program.reset();
    return 0;
}
