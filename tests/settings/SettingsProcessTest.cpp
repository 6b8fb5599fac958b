// The real program and its settings file: started the way the desktop starts
// it, ended by a quit signal, it leaves a read-only velumi.ini and no
// temporary; the next run reads that file and writes it back unchanged,
// settings it has no control for included.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "support/ProgramEnvironment.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }

    QString ini() const { return home_.filePath(QStringLiteral("velumi.ini")); }

    // Starts velumi, waits until it is idle, ends it with SIGTERM.
    void runAndTerminate(const QStringList& parameters = {}) {
        const QProcessEnvironment environment = velumi::test::programEnvironment(home_.path());

        QProcess velumi;
        velumi.setProcessEnvironment(environment);
        velumi.setReadChannel(QProcess::StandardError);
        velumi.start(QStringLiteral(VELUMI_EXECUTABLE), parameters);
        ASSERT_TRUE(velumi.waitForStarted(5000));
        QByteArray errors;
        while (!errors.contains("velumi-probe: idle") && velumi.waitForReadyRead(10000))
            errors += velumi.readAllStandardError();
        ASSERT_TRUE(errors.contains("velumi-probe: idle")) << errors.toStdString();

        ::kill(static_cast<pid_t>(velumi.processId()), SIGTERM);
        ASSERT_TRUE(velumi.waitForFinished(10000));
        EXPECT_EQ(velumi.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(velumi.exitCode(), 0);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ini()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u) << "velumi.ini is read-only between runs";
        EXPECT_FALSE(QFileInfo::exists(home_.filePath(QStringLiteral("velumi.~in"))));
    }

    QTemporaryDir home_;
};

TEST_F(SettingsProcess, AStartAndQuitCycleLeavesAReadOnlyFileThatTheNextRunKeeps) {
    runAndTerminate({QStringLiteral("/F"), QStringLiteral("S=25")});
    const QByteArray first = readAll(ini());
    ASSERT_TRUE(first.startsWith("[VELUMI V5.2.9 DX]\r\n")) << first.toStdString();
    EXPECT_TRUE(first.contains("\r\nSPEED=25\r\n"));
    EXPECT_TRUE(first.contains("\r\nLANGUAGE=F\r\n"));
    EXPECT_FALSE(first.contains("\n\n")) << "every line ends with CR LF";
    EXPECT_EQ(first.count('\n'), first.count("\r\n"));

    // A setting of a window created after the main window, one of the quiz
    // panel (its answer time), one it does not know, and a known key in the
    // wrong case.
    QByteArray second = first;
    ASSERT_TRUE(second.contains("\r\nNOISE_LEVEL=10\r\n"));
    second.replace("\r\nNOISE_LEVEL=10\r\n", "\r\nNOISE_LEVEL=15\r\n");
    ASSERT_TRUE(second.contains("\r\nDELAY=3\r\n"));
    second.replace("\r\nDELAY=3\r\n", "\r\nDELAY=2\r\n");
    const QByteArray ignored = "FUTURE_KEY=1\r\nspeed=5\r\n";
    second.append(ignored);
    ASSERT_TRUE(QFile::setPermissions(ini(), QFile::ReadOwner | QFile::WriteOwner));
    {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(second);
    }
    ASSERT_TRUE(QFile::setPermissions(ini(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    runAndTerminate();
    EXPECT_EQ(readAll(ini()), second.chopped(ignored.size()));
}

// Runs velumi with VELUMI_HOME set to `home` as raw bytes (QProcess would
// take the environment as text), waits until it is idle and ends it with
// SIGTERM; returns its exit status, or -1 when it did not get that far.
int runWithRawHome(const std::string& home) {
    int errors[2];
    if (::pipe(errors) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[0]);
        ::setenv("VELUMI_HOME", home.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("VELUMI_STARTUP_PROBE", "1", 1);
        ::execl(VELUMI_EXECUTABLE, VELUMI_EXECUTABLE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errors[1]);
    // Waits at most `limit` for `done`, reading what the program says.
    std::string text;
    const auto readUntil = [&](std::chrono::seconds limit, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buffer[4096];
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{errors[0], POLLIN, 0};
            if (::poll(&p, 1, 50) == 1) {
                const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
                if (n > 0) text.append(buffer, static_cast<size_t>(n));
            }
        }
        return done();
    };
    const bool idle = readUntil(std::chrono::seconds(20), [&] { return text.find("velumi-probe: idle") != std::string::npos; });
    int status = 0;
    bool ended = false;
    ::kill(child, SIGTERM);
    readUntil(std::chrono::seconds(10), [&] { return ended = ended || ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ::close(errors[0]);
    EXPECT_TRUE(idle) << text;
    EXPECT_TRUE(ended) << "still running after SIGTERM:\n" << text;
    return idle && ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program folder whose name is not UTF-8 (made under a Latin-1 locale)
// holds the settings like any other: they are read from it and saved to it.
TEST_F(SettingsProcess, AProgramFolderWhoseNameIsNotUtf8KeepsItsSettings) {
    const std::string home = QFile::encodeName(home_.path()).toStdString() + "/Ren\xE9-\xFF";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    const std::string ini = home + "/velumi.ini";
    {
        std::FILE* file = std::fopen(ini.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("[VELUMI V5.2.9 DX]\r\nSPEED=33\r\n", file);
        std::fclose(file);
    }
    ASSERT_EQ(runWithRawHome(home), 0);
    std::FILE* file = std::fopen(ini.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string written(1 << 16, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_NE(written.find("\r\nSPEED=33\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\r\nLANGUAGE=E\r\n"), std::string::npos) << "the file was written back";
}

}  // namespace
