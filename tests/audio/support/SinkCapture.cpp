/*
 * Checks that a PulseAudio server socket accepts a connection, and records a sink's monitor by
 * running parec into a file in a temporary folder. start launches the process; stop terminates it
 * and reads the whole file back as 16-bit samples. error() holds the reason for the last failure
 * of start or stop. The folder and its file are removed with the object.
 */
#include "audio/support/SinkCapture.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace velumi::testing {

// Connects to the server's socket rather than running pactl: no child
// process, which ThreadSanitizer's build of the sound tests would not follow.
bool soundServerReachable(QString* why) {
    QString path = qEnvironmentVariable("PULSE_SERVER");
    // A "unix:" prefix is stripped to leave the path; no variable means the per-user default under
    // XDG_RUNTIME_DIR; any other form is refused.
    if (path.startsWith(QLatin1String("unix:"))) {
        path.remove(0, 5);
    } else if (path.isEmpty()) {
        path = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
    } else {
        *why = QStringLiteral("PULSE_SERVER is not a local socket: ") + path;
        return false;
    }
    // encodeName gives the path in the file system's encoding, which the socket address needs.
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte of sun_path must stay zero to end the path; the address was zero-initialised, so
    // copying size bytes without a terminator is enough.
    if (file.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        *why = QStringLiteral("sound server socket path too long: ") + path;
        return false;
    }
    std::memcpy(address.sun_path, file.constData(), static_cast<std::size_t>(file.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // connect is tried only on a valid descriptor, and the descriptor is closed either way: the
    // probe only asks whether something listens.
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    if (!connected)
        *why = QStringLiteral("no sound server reachable at %1 (start one with: . .ci/start-pulseaudio)").arg(path);
    return connected;
}

SinkCapture::SinkCapture(QString device) : device_(std::move(device)) {}

// A recording still running at destruction is killed and given up to 2 s to exit.
SinkCapture::~SinkCapture() {
    if (parec_.state() != QProcess::NotRunning) {
        parec_.kill();
        parec_.waitForFinished(2000);
    }
}

bool SinkCapture::start() {
    // Without its folder there is nowhere for parec to write.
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
    // Success here only means the process launched; later failures show in stop.
    if (!parec_.waitForStarted(3000)) {
        error_ = QStringLiteral("parec does not start (package pulseaudio-utils): ") + parec_.errorString();
        return false;
    }
    return true;
}

std::vector<std::int16_t> SinkCapture::stop() {
    parec_.terminate();  // parec flushes its file on SIGTERM
    // Up to 3 s for a clean exit, then a kill and one more second.
    if (!parec_.waitForFinished(3000)) {
        parec_.kill();
        parec_.waitForFinished(1000);
    }
    QFile file(dir_.filePath(QStringLiteral("capture.raw")));
    std::vector<std::int16_t> samples;
    if (!file.open(QIODevice::ReadOnly)) {
        // parec's error output is the only explanation left when no file exists.
        error_ = QStringLiteral("no recording: ") + QString::fromLocal8Bit(parec_.readAllStandardError());
        return samples;
    }
    const QByteArray bytes = file.readAll();
    // An odd trailing byte is dropped by the division.
    samples.resize(static_cast<size_t>(bytes.size()) / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
    return samples;
}

}  // namespace velumi::testing
