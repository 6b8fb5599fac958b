// The real program as the desktop runs it: a quit signal (logout, Ctrl+C,
// a closed terminal) ends it through its quit path with status 0.

#include <QProcess>
#include <QProcessEnvironment>

#include "support/ProgramEnvironment.h"
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Parameterised by a signal number; instantiated once per signal in the list at the end of the
// file.
class ProgramProcess : public ::testing::TestWithParam<int> {};

TEST_P(ProgramProcess, QuitSignalEndsWithStatusZero) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = velumi::test::programEnvironment(home.path());

    QProcess velumi;
    velumi.setProcessEnvironment(environment);
    velumi.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is kept apart and made the read channel because the readiness line is awaited
    // there.
    velumi.setReadChannel(QProcess::StandardError);
    // The parameters pick language F and speed 25, as the command-line cases parse them.
    velumi.start(QStringLiteral(VELUMI_EXECUTABLE), {QStringLiteral("/F"), QStringLiteral("S=25")});
    ASSERT_TRUE(velumi.waitForStarted(5000));

    QByteArray errors;
    // Reads standard error until the idle line appears or ten seconds pass with no new output, so
    // the signal is only sent once the program has reached idle.
    while (!errors.contains("velumi-probe: idle") && velumi.waitForReadyRead(10000))
        errors += velumi.readAllStandardError();
    ASSERT_TRUE(errors.contains("velumi-probe: idle")) << errors.toStdString();

    ::kill(static_cast<pid_t>(velumi.processId()), GetParam());
    ASSERT_TRUE(velumi.waitForFinished(10000));
    // A normal exit with code 0 means the program returned through its own path rather than being
    // ended by the signal.
    EXPECT_EQ(velumi.exitStatus(), QProcess::NormalExit) << "ended by the signal instead of the quit path";
    EXPECT_EQ(velumi.exitCode(), 0);
    EXPECT_TRUE(QFileInfo(home.path()).isDir());
}

// Started where there is no display at all (a service, an SSH session):
// one plain line and status 1, not Qt's abort.
TEST(ProgramWithoutDisplay, SaysSoInOneLineAndExitsWithOne) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = velumi::test::programEnvironment(home.path());
    // Removes the platform and both display variables so the program finds no display to open.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(QString::fromLatin1(name));

    QProcess velumi;
    velumi.setProcessEnvironment(environment);
    velumi.start(QStringLiteral(VELUMI_EXECUTABLE), {});
    ASSERT_TRUE(velumi.waitForFinished(10000));
    const QByteArray errors = velumi.readAllStandardError();
    EXPECT_EQ(velumi.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(velumi.exitCode(), 1) << errors.toStdString();
    // Exactly one newline: the message is a single line.
    EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
    EXPECT_TRUE(errors.startsWith("velumi: no display")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("QT_QPA_PLATFORM=offscreen")) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramProcess, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace
