// `velumi-cli play` as a user runs it, against the sound server of
// .ci/start-pulseaudio: Ctrl+C and SIGTERM stop the sound at once with
// 130/143, no device or a server that stops answering gives exit status 3
// within two seconds. Skips when no server answers.

#include <gtest/gtest.h>

#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"

namespace velumi {
namespace {

constexpr const char* kText = "PARIS PARIS PARIS PARIS PARIS PARIS PARIS PARIS";

class PlayCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::qtTestApp();
        QString why;
        if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    }
    void start(QProcess& cli, const QStringList& extra = {}) {
        cli.setProcessChannelMode(QProcess::SeparateChannels);
        cli.start(QStringLiteral(VELUMI_CLI), QStringList{QStringLiteral("play"), QStringLiteral("--text"), QString::fromLatin1(kText),
                                                          QStringLiteral("--wpm"), QStringLiteral("25")} +
                                                  extra);
        ASSERT_TRUE(cli.waitForStarted(3000));
    }
    // Milliseconds until `cli` exits, -1 when it has not within `limitMs`.
    static qint64 msToExit(QProcess& cli, int limitMs) {
        QElapsedTimer timer;
        timer.start();
        if (!cli.waitForFinished(limitMs)) {
            cli.kill();
            cli.waitForFinished(2000);
            return -1;
        }
        return timer.elapsed();
    }
};

TEST_F(PlayCliTest, InterruptAndTerminateStopTheSoundAtOnceWithTheirExitStatus) {
    struct Case {
        int signal;
        int status;
    };
    for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
        SCOPED_TRACE(c.signal);
        QProcess cli;
        start(cli);
        QTest::qWait(1500);  // playing
        ASSERT_EQ(cli.state(), QProcess::Running) << cli.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(cli.processId()), c.signal);
        const qint64 ms = msToExit(cli, 2000);
        ASSERT_GE(ms, 0) << "still playing two seconds after the signal";
        EXPECT_LT(ms, 500);
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(cli.exitCode(), c.status) << cli.readAllStandardError().toStdString();
    }
}

TEST_F(PlayCliTest, NoDeviceToOpenExitsThreeWithAMessage) {
    struct Case {
        const char* what;
        QStringList arguments;
        QString server;  // PULSE_SERVER for the child; empty: unchanged
    };
    const Case cases[] = {
        {"a device index that does not exist", {QStringLiteral("--device"), QStringLiteral("200")}, {}},
        {"no sound server", {}, QStringLiteral("unix:/nonexistent/velumi/native")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess cli;
        if (!c.server.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PULSE_SERVER"), c.server);
            env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
            cli.setProcessEnvironment(env);
        }
        start(cli, c.arguments);
        ASSERT_GE(msToExit(cli, 5000), 0);
        EXPECT_EQ(cli.exitCode(), 3);
        EXPECT_TRUE(cli.readAllStandardError().contains("no sound device could be opened"));
    }
}

// The server's pid, from the pid file of .ci/start-pulseaudio.
pid_t soundServerPid() {
    QFile file(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return static_cast<pid_t>(file.readAll().trimmed().toInt());
}

// Continues the server whatever happens in the test.
struct ServerStop {
    pid_t pid;
    explicit ServerStop(pid_t p) : pid(p) { ::kill(pid, SIGSTOP); }
    ~ServerStop() { ::kill(pid, SIGCONT); }
};

TEST_F(PlayCliTest, ServerThatStopsAnsweringWhilePlayingGivesExitThreeWithinTwoSeconds) {
    const pid_t server = soundServerPid();
    if (server <= 0) GTEST_SKIP() << "no pid file of the test's own sound server";
    QProcess cli;
    start(cli);
    QTest::qWait(1500);
    ASSERT_EQ(cli.state(), QProcess::Running);
    qint64 ms = 0;
    {
        const ServerStop stop(server);
        ms = msToExit(cli, 3000);
    }
    ASSERT_GE(ms, 0) << "hung on the stopped server";
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(cli.exitCode(), 3);
    EXPECT_TRUE(cli.readAllStandardError().contains("sound server not answering"));
    QTest::qWait(500);  // the server catches up before the next test
}

}  // namespace
}  // namespace velumi
