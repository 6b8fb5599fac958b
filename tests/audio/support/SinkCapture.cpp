#include "audio/support/SinkCapture.h"

#include <QFile>
#include <cstring>

#include <sched.h>

namespace velumi::testing {

bool soundServerReachable(QString* why) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    if (!pactl.waitForStarted(3000)) {
        *why = QStringLiteral("pactl is not installed (package pulseaudio-utils)");
        return false;
    }
    if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) {
        pactl.kill();
        pactl.waitForFinished(1000);
        *why = QStringLiteral("no sound server reachable (start one with: . .ci/start-pulseaudio): ") +
               QString::fromLocal8Bit(pactl.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

SinkCapture::SinkCapture(QString device) : device_(std::move(device)) {}

SinkCapture::~SinkCapture() {
    if (parec_.state() != QProcess::NotRunning) {
        parec_.kill();
        parec_.waitForFinished(2000);
    }
}

bool SinkCapture::start() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // Into a file rather than a pipe: nothing is lost if the test does not
    // read while it plays.
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("--device=") + device_, QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                  QStringLiteral("--rate=22050"), QStringLiteral("--channels=2"),
                  QStringLiteral("--latency-msec=20"), dir_.filePath(QStringLiteral("capture.raw"))});
    if (!parec_.waitForStarted(3000)) {
        error_ = QStringLiteral("parec does not start (package pulseaudio-utils): ") + parec_.errorString();
        return false;
    }
    // On a machine made busy on purpose the recorder must not lose what it
    // records: real-time priority when allowed (as the sound server has).
    sched_param param{};
    param.sched_priority = 4;
    sched_setscheduler(static_cast<pid_t>(parec_.processId()), SCHED_FIFO, &param);
    return true;
}

std::vector<std::int16_t> SinkCapture::stop() {
    parec_.terminate();  // parec flushes its file on SIGTERM
    if (!parec_.waitForFinished(3000)) {
        parec_.kill();
        parec_.waitForFinished(1000);
    }
    QFile file(dir_.filePath(QStringLiteral("capture.raw")));
    std::vector<std::int16_t> samples;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("no recording: ") + QString::fromLocal8Bit(parec_.readAllStandardError());
        return samples;
    }
    const QByteArray bytes = file.readAll();
    samples.resize(static_cast<size_t>(bytes.size()) / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
    return samples;
}

}  // namespace velumi::testing
