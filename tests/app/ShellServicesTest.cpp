// Services of the shell that reach outside the program: the quit signals,
// ending only our own processes, and finding the desktop's volume mixer.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "app/OwnProcesses.h"
#include "app/QuitSignals.h"
#include "common/ui/MessageDialog.h"
#include "app/VolumeMixer.h"

namespace velumi {
namespace {

// Each signal is raised in this process; spy.wait runs the event loop for up to two seconds, and
// takeFirst removes the emission so the next signal is checked against a fresh one carrying its
// own number.
TEST(QuitSignals, EachSignalBecomesAQuitRequestOnTheEventLoop) {
    QuitSignals quitSignals;
    ASSERT_TRUE(quitSignals.installed());
    QSignalSpy spy(&quitSignals, &QuitSignals::quitRequested);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::raise(number);
        EXPECT_TRUE(spy.wait(2000)) << number;
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.takeFirst().at(0).toInt(), number);
    }
}

// Passing nullptr as the new action only reads the current SIGTERM handler, before and after a
// QuitSignals is created and destroyed in the block.
TEST(QuitSignals, PreviousHandlersComeBackAfterwards) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    { QuitSignals quitSignals; }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A process counts as running while a start time can be read for its id.
bool runs(qint64 pid) { return OwnProcesses::startTimeOf(pid).has_value(); }

// Polls every 20 ms while processing events, up to `ms`; the final check also counts a process
// that ended just as time ran out.
bool endsWithin(qint64 pid, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (runs(pid) && timer.elapsed() < ms) QTest::qWait(20);
    return !runs(pid);
}

TEST(OwnProcesses, EndsOnlyWhatItStartedItself) {
    // A "sleep" Velumi did not start must survive a request to end "sleep".
    QProcess stranger;
    stranger.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(stranger.waitForStarted());
    // No process was started through OwnProcesses yet, so there is nothing named sleep to end.
    EXPECT_FALSE(OwnProcesses::instance().KillProcess(QStringLiteral("sleep")));
    EXPECT_TRUE(runs(stranger.processId()));

    // Started by full path but later matched by its name alone, in any case.
    const auto own = OwnProcesses::instance().start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(own.has_value());
    EXPECT_FALSE(OwnProcesses::instance().KillProcess(QStringLiteral("cat")));
    EXPECT_TRUE(OwnProcesses::instance().KillProcess(QStringLiteral("SLEEP"))) << "the name's case does not matter";
    EXPECT_TRUE(endsWithin(*own, 3000));
    EXPECT_TRUE(runs(stranger.processId()));
    // Once ended, there is nothing left to end.
    EXPECT_FALSE(OwnProcesses::instance().KillProcess(QStringLiteral("sleep")));

    stranger.kill();
    stranger.waitForFinished();
}

// The finder maps an installed program to a path under /usr/bin and any other to an empty string.
// With kmix and gnome-control-center installed, gnome-control-center with "sound" wins, so it is
// looked for before kmix.
TEST(VolumeMixer, FirstInstalledMixerWinsAndNoneIsSaid) {
    std::set<QString> installed{QStringLiteral("kmix"), QStringLiteral("gnome-control-center")};
    auto finder = [&](const QString& program) {
        return installed.count(program) ? QStringLiteral("/usr/bin/") + program : QString();
    };
    auto mixer = findVolumeMixer(finder);
    ASSERT_TRUE(mixer.has_value());
    EXPECT_EQ(mixer->program, QStringLiteral("/usr/bin/gnome-control-center"));
    EXPECT_EQ(mixer->arguments, QStringList{QStringLiteral("sound")});

    installed.insert(QStringLiteral("pavucontrol"));
    // Once pavucontrol is also installed it is chosen instead, so it is looked for earlier still.
    EXPECT_EQ(findVolumeMixer(finder)->program, QStringLiteral("/usr/bin/pavucontrol"));

    installed.clear();
    // Drains texts from earlier tests and scripts Ok as the answer, so exactly the one "not found"
    // message is collected.
    MessageDialog::takeShownTexts();
    MessageDialog::setNextAnswers({MessageDialog::Scripted::Ok});
    EXPECT_FALSE(openVolumeMixer(finder));
    const QStringList said = MessageDialog::takeShownTexts();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains(QStringLiteral("No volume mixer was found")));
}

}  // namespace
}  // namespace velumi
