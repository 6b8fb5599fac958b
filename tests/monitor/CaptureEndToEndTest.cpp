// Sound capture through the real sound server (. .ci/start-pulseaudio):
// velumi-cli plays Morse into the null sink while SdlSoundCapture records
// its monitor and the audio decoder turns it back into text; devices are
// found by name with a second null sink, an absent one falls back to the
// default, and a device that disappears while capturing is reported once
// and replaced by the default.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <iostream>
#include <vector>

#include "audio/SoundDeviceChoice.h"
#include "audio/device/SdlSoundCapture.h"
#include "audio/support/QtTestApp.h"
#include "audio/support/SinkCapture.h"
#include "monitor/AudioDecoder.h"
#include "monitor/CharacterOutput.h"
#include "monitor/MonitorText.h"
#include "morse/MorseTables.h"

namespace velumi {
namespace {

const QString kText = QStringLiteral("CQ CQ DE Q7XTR K");

// Runs the event loop for `ms` or until `done` says so.
template <class Done>
bool spinUntil(int ms, Done done) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QString pactl(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("pactl"), arguments);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The capture decoded block by block, as the monitoring panel does it.
struct Listener {
    SdlSoundCapture capture;
    MorseTable table;
    MonitorTextBuffer monitor;
    CharacterOutput output{table, nullptr, monitor};
    AudioDecoder decoder{output, monitor};
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(SoundCapture::kBlockBytes);
    int blocks = 0;
    int peak = 0;

    Listener() {
        QObject::connect(&capture, &SoundCapture::blocksReady, [this] {
            while (capture.takeBlock(block.data())) {
                decoder.onCaptureData(block.data(), SoundCapture::kBlockFrames);
                ++blocks;
                peak = std::max(peak, decoder.levelMeters().left);
            }
        });
    }
    int start(int index) {
        decoder.restart();
        const int result = capture.open(index);
        if (result == kSoundOk) decoder.captureOpened();
        return result;
    }
};

class CaptureEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        testing::qtTestApp();
        QString why;
        if (!testing::soundServerReachable(&why)) GTEST_SKIP() << why.toStdString();
    }

    // velumi-cli play, loud enough for the default threshold (64 of 127).
    // A null sink that nothing recorded a moment ago may hold a new stream
    // back for a block of up to two seconds, which the output's watchdog
    // takes for a server not answering: one more try then.
    static bool play(int wpm, int device = -1) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString error;
            if (playOnce(wpm, device, error)) return true;
            if (!error.contains(QStringLiteral("not answering")) || attempt == 1) {
                ADD_FAILURE() << "velumi-cli play: " << error.toStdString();
                return false;
            }
        }
        return false;
    }
    static bool playOnce(int wpm, int device, QString& error) {
        QProcess cli;
        QStringList arguments{QStringLiteral("play"), QStringLiteral("--text"), kText, QStringLiteral("--wpm"),
                              QString::number(wpm), QStringLiteral("--level"), QStringLiteral("0")};
        if (device >= 0) arguments << QStringLiteral("--device") << QString::number(device);
        cli.start(QStringLiteral(VELUMI_CLI), arguments);
        // The event loop keeps running meanwhile: the capture's wake-ups.
        if (!spinUntil(60000, [&] { return cli.state() == QProcess::NotRunning; })) return false;
        error = QString::fromUtf8(cli.readAllStandardError());
        return cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }

    // Index of the playback device named `name` in velumi-cli's own list.
    static int cliDeviceIndex(const QString& name) {
        QProcess cli;
        cli.start(QStringLiteral(VELUMI_CLI), {QStringLiteral("play"), QStringLiteral("--list-devices")});
        cli.waitForFinished(10000);
        for (const QString& line : QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)  (.*)$")).match(line);
            if (m.hasMatch() && m.captured(2) == name) return m.captured(1).toInt();
        }
        return -1;
    }
};

// A busy machine can make the server's stream underrun, which the decoder
// hears as a dropout: each speed gets a second try, and the first result
// is shown when it was needed.
TEST_F(CaptureEndToEnd, PlayedTextIsDecodedFromTheCaptureAtEachSpeed) {
    for (const int wpm : {15, 25, 40}) {
        SCOPED_TRACE(std::to_string(wpm) + " wpm");
        QString decoded;
        for (int attempt = 0; attempt < 2; ++attempt) {
            Listener listener;
            ASSERT_EQ(listener.start(-1), kSoundOk);
            ASSERT_TRUE(play(wpm));
            // Silence after the last character: the word space comes out.
            spinUntil(1500, [] { return false; });
            listener.capture.close();
            EXPECT_GT(listener.blocks, 10);
            EXPECT_GT(listener.peak, 50) << "the tone reached the capture";
            decoded = QString::fromStdString(listener.monitor.text()).trimmed();
            if (decoded == kText) break;
            std::cerr << wpm << " wpm, try " << attempt + 1 << ": \"" << decoded.toStdString() << "\", "
                      << listener.capture.droppedBytes() << " bytes dropped\n";
        }
        EXPECT_EQ(decoded, kText);
    }
}

// A second null sink, its monitor remapped into a capture device of its own
// (SDL lists no monitors), as .ci/start-pulseaudio does for the first. The
// playback goes to it by index, the capture finds its source by name, the
// default capture hears nothing of it; removing the source while capturing
// is reported once and capture goes on from the default.
TEST_F(CaptureEndToEnd, DevicesAreFoundByNameAndALostOneGivesWayToTheDefault) {
    const QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=velumi_second"), QStringLiteral("rate=22050"),
                                  QStringLiteral("sink_properties=device.description=Velumi-Second")});
    ASSERT_FALSE(module.isEmpty()) << "pactl load-module failed";
    struct Unload {
        QString module;
        ~Unload() {
            if (!module.isEmpty()) pactl({QStringLiteral("unload-module"), module});
        }
    } unloadSink{module};
    Unload unload{pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                         QStringLiteral("source_name=velumi_second_capture"),
                         QStringLiteral("master=velumi_second.monitor"), QStringLiteral("channels=2"),
                         QStringLiteral("master_channel_map=front-left,front-right"),
                         QStringLiteral("channel_map=front-left,front-right"),
                         QStringLiteral("source_properties=device.description=Velumi-Second-Capture")})};
    ASSERT_FALSE(unload.module.isEmpty()) << "pactl load-module failed";
    // Something always recording the monitor at a low latency keeps the
    // null sink rendering in short blocks (see .ci/start-pulseaudio).
    const Unload loopback{pactl({QStringLiteral("load-module"), QStringLiteral("module-loopback"),
                                 QStringLiteral("source=velumi_second.monitor"), QStringLiteral("sink=velumi_discard"),
                                 QStringLiteral("latency_msec=10"), QStringLiteral("source_dont_move=true"),
                                 QStringLiteral("sink_dont_move=true")})};
    spinUntil(1000, [] { return false; });

    Listener second;
    Listener fallback;
    // SDL learns of new devices from the server a moment later.
    std::vector<std::string> names;
    ResolvedDevice found;
    const StoredDevice chosen{0, "Velumi-Second-Capture"};
    spinUntil(5000, [&] {
        names.clear();
        for (const QString& name : second.capture.deviceNames()) names.push_back(name.toStdString());
        found = resolveStoredDevice(names, chosen);
        return !found.fellBack;
    });
    ASSERT_FALSE(found.fellBack) << "the second sink's monitor is not among the capture devices: "
                                 << QStringList(second.capture.deviceNames()).join(QLatin1Char('|')).toStdString();
    const ResolvedDevice absent = resolveStoredDevice(names, {found.index, "Unplugged USB headset"});
    EXPECT_TRUE(absent.fellBack);
    EXPECT_EQ(absent.index, -1);

    ASSERT_EQ(second.start(found.index), kSoundOk);
    ASSERT_EQ(fallback.start(absent.index), kSoundOk) << "the default opens in place of the absent device";
    const int output = cliDeviceIndex(QStringLiteral("Velumi-Second"));
    ASSERT_GE(output, 0);
    // A busy machine can make the stream underrun (see above): one more try.
    QString decoded;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::size_t before = second.monitor.text().size();
        ASSERT_TRUE(play(25, output));
        spinUntil(1500, [] { return false; });
        decoded = QString::fromStdString(second.monitor.text().substr(before)).trimmed();
        if (decoded == kText) break;
        std::cerr << "try " << attempt + 1 << ": \"" << decoded.toStdString() << "\"\n";
    }
    EXPECT_EQ(decoded, kText);
    EXPECT_LT(fallback.peak, 5) << "nothing was played into the default sink";
    fallback.capture.close();

    std::vector<std::pair<QString, bool>> losses;
    QObject::connect(&second.capture, &SoundCapture::lost,
                     [&](const QString& why, bool reopened) { losses.emplace_back(why, reopened); });
    pactl({QStringLiteral("unload-module"), std::exchange(unload.module, QString())});
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(spinUntil(5000, [&] { return !losses.empty(); })) << "the loss is reported";
    EXPECT_LT(clock.elapsed(), 5000);
    spinUntil(1500, [] { return false; });
    ASSERT_EQ(losses.size(), 1u) << "reported once";
    EXPECT_TRUE(losses[0].second) << "reopened on the default: " << losses[0].first.toStdString();
    EXPECT_TRUE(second.capture.isOpen());
    const int blocksBefore = second.blocks;
    spinUntil(600, [] { return false; });
    EXPECT_GT(second.blocks, blocksBefore) << "the default delivers";
}

// The sound server dies while capturing: reported once, within the
// watchdog's time, and no call hangs; once a server runs again, capture
// opens and delivers again.
TEST_F(CaptureEndToEnd, AServerThatDiesIsReportedOnceAndCaptureWorksWhenItIsBack) {
    const QString pidFile = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid");
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "not our own daemon (no " << pidFile.toStdString() << ")";
    const qint64 pid = QString::fromUtf8(file.readAll()).trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    Listener listener;
    ASSERT_EQ(listener.start(-1), kSoundOk);
    spinUntil(600, [] { return false; });
    EXPECT_GT(listener.blocks, 0);
    std::vector<std::pair<QString, bool>> losses;
    QObject::connect(&listener.capture, &SoundCapture::lost,
                     [&](const QString& why, bool reopened) { losses.emplace_back(why, reopened); });

    QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), QString::number(pid)});
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(spinUntil(5000, [&] { return !losses.empty(); })) << "the loss is reported";
    EXPECT_LT(clock.elapsed(), 3500) << "within the watchdog's second, plus at most one bounded reopen";
    spinUntil(1000, [] { return false; });
    ASSERT_EQ(losses.size(), 1u) << "reported once";
    EXPECT_FALSE(losses[0].second) << "no server: nothing to reopen";
    EXPECT_FALSE(listener.capture.isOpen());

    // The server is back (the script starts it again in the same folder).
    // The killed daemon may linger as a zombie, whose pid file would make
    // the new one refuse to start.
    QFile::remove(pidFile);
    QProcess::execute(QStringLiteral("bash"),
                      {QStringLiteral("-c"), QStringLiteral(". '" VELUMI_SOURCE_DIR "/.ci/start-pulseaudio' >/dev/null")});
    QString why;
    ASSERT_TRUE(testing::soundServerReachable(&why)) << why.toStdString();
    clock.restart();
    EXPECT_EQ(listener.start(-1), kSoundOk);
    EXPECT_LT(clock.elapsed(), 2500) << "the open is bounded";
    // SDL's first stream on the new server may stay silent; the watchdog
    // then reports it once more and reopens on the default, which delivers.
    const int blocksBefore = listener.blocks;
    EXPECT_TRUE(spinUntil(4000, [&] { return listener.blocks > blocksBefore + 2; })) << "capture delivers again";
    ASSERT_LE(losses.size(), 2u);
    if (losses.size() == 2) {
        EXPECT_TRUE(losses[1].second);
    }
}

}  // namespace
}  // namespace velumi
