// The File mode in the real main window (offscreen, the test sound output,
// settings in a temporary folder), with a large file:
//   - opening it: from the open to the text painted in the view, the time
//     the GUI thread was blocked the longest meanwhile, and the peak memory
//     of the process against the file's size;
//   - playing it: the GUI thread's work per character (the completion that
//     renders and writes the next character, the heard report that moves
//     the highlight, the repaint), p50 / p99 / max over the characters.
// The same is measured on a small file, so that a cost that grows with the
// file shows.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_file_mode [megabytes] [characters]

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/Startup.h"
#include "audio/device/TestSoundOutput.h"
#include "common/ui/MessageDialog.h"
#include "modes/ui/ModeChooser.h"
#include "training/file/ui/FileMode.h"
#include "training/file/ui/FilePanel.h"

namespace {

using namespace velumi;

long peakKiB() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void run(double megabytes, int characters, const QString& folder) {
    const std::string path = (folder + QStringLiteral("/bench-%1.txt").arg(megabytes)).toStdString();
    std::size_t size = 0;
    {
        std::string line;
        while (line.size() < 2000) line += "Ca deja ete a Zurich, the quick brown fox jumps over the lazy dog 73. ";
        line += '\n';
        std::ofstream out(path, std::ios::binary);
        for (; size < static_cast<std::size_t>(megabytes * 1e6); size += line.size()) out << line;
    }

    TestSoundOutput output;
    auto program = std::make_unique<Program>(output, QStringList{});
    MainWindow& form = program->mainWindow();
    form.resize(900, 700);
    form.show();
    auto* panel = qobject_cast<FilePanel*>(form.workArea(Mode::File));
    FileMode& mode = *panel->mode;
    mode.chooseFile = [](const QString&, std::function<void(const QString&)>) {};
    // The mode chosen as the user does, the warning answered: the view is on screen.
    MessageDialog::setNextAnswers({MessageDialog::Scripted::OkWithCheckBoxTicked});
    form.findChild<ModeChooser*>(QStringLiteral("GroupBoxChoice"))->choose(Mode::File);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    output.deliverQueued();

    // Open: the longest gap between two ticks of a 1 ms timer is the longest
    // time the window could not answer.
    const long before = peakKiB();
    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    clock.start();
    tick.start(1);
    mode.openFile(QString::fromStdString(path));
    while (mode.loading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 loadedAt = clock.nsecsElapsed();
    panel->view->viewport()->repaint();
    const double paintMs = (clock.nsecsElapsed() - loadedAt) / 1e6;
    const double firstPaintMs = clock.nsecsElapsed() / 1e6;
    const qint64 paintedAt = clock.nsecsElapsed();
    tick.stop();
    longestGap = std::max(longestGap, paintedAt - lastTick);
    const long after = peakKiB();

    // Play: one character per step; the virtual output mixes outside the timing.
    panel->play->click();
    output.deliverQueued();
    std::vector<double> stepMs;
    for (int i = 0; i < characters && mode.playing(); ++i) {
        output.completeNext();
        clock.restart();
        output.deliverQueued();
        QCoreApplication::processEvents();  // paints what the step marked dirty
        stepMs.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("%.1f MB (%zu bytes): open to first paint %.0f ms (the paint %.1f ms), window blocked at most %.1f ms; "
                "peak memory +%.1f MB (%.2f x the file)\n",
                megabytes, size, firstPaintMs, paintMs, longestGap / 1e6, (after - before) / 1024.0,
                (after - before) * 1024.0 / static_cast<double>(size));
    std::printf("  playing: GUI thread per character over %zu characters: p50 %.3f ms, p99 %.3f ms, max %.3f ms; "
                "highlight at %d\n",
                stepMs.size(), percentile(stepMs, 0.5), percentile(stepMs, 0.99),
                *std::max_element(stepMs.begin(), stepMs.end()), panel->view->playedEnd());
    std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("VELUMI_HOME", home.path().toUtf8());
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 20;
    const int characters = argc > 2 ? std::atoi(argv[2]) : 400;
    run(megabytes, characters, home.path());
    run(0.002, characters, home.path());
    return 0;
}
