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

#include <csignal>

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

    // A setting the program has no control for yet, one it does not know,
    // and a known key in the wrong case.
    QByteArray second = first;
    second.replace("\r\nCOM=0\r\n", "\r\nCOM=0\r\nNOISE_LEVEL=15\r\n");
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

}  // namespace
