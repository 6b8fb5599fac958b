#pragma once
// Records what the sound server plays, through `parec` on the monitor of the
// default sink (the null sink of .ci/start-pulseaudio), at 22050 frames/s,
// stereo, 16-bit: the format the program plays, so no resampling comes
// between the output and the analysis.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

namespace velumi::testing {

// True when a PulseAudio-compatible server answers; otherwise `why` says
// what is missing.
bool soundServerReachable(QString* why);

class SinkCapture {
public:
    explicit SinkCapture(QString device = QStringLiteral("@DEFAULT_MONITOR@"));
    ~SinkCapture();

    // Starts recording; false with error() when parec cannot run.
    bool start();
    // Stops and returns the recording (interleaved stereo).
    std::vector<std::int16_t> stop();
    QString error() const { return error_; }

private:
    QString device_;
    QTemporaryDir dir_;
    QProcess parec_;
    QString error_;
};

}  // namespace velumi::testing
