#pragma once
// Recording the text box or the random memo as a WAV file: the estimate
// panel, the save dialog, the atomic write and the optional converter. The
// bytes come from the same Qt-free code as `velumi-cli record`, so the file
// equals the command line's for the same text and settings. Owns WAVFREQ,
// MONOSTER, MP3 and MP3COMMAND.
//
// A service on the mode seam, on the GUI thread, except the writing of the
// file: a long text makes hundreds of megabytes, so a worker thread writes
// it from copies of the text, the code table, the timing and the tone table
// while the window goes on; the panel's buttons wait meanwhile, and the
// outcome comes back to the GUI thread.

#include <QObject>
#include <QString>
#include <QTimer>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/RecordingSettings.h"
#include "audio/WavConverter.h"
#include "modes/ui/ModeController.h"

namespace velumi {

class RandomMode;
class RecordingPanel;
class TextBoxMode;

class RecordingService final : public QObject, public ModeController {
    Q_OBJECT
public:
    static constexpr int kConverterPollMs = 500;
    static constexpr const char* kDefaultFileName = "Text1.wav";

    RecordingService(ModeServices& services, TextBoxMode& textBox, RandomMode& random);
    ~RecordingService() override;

    RecordingPanel& panel() const { return *panel_; }
    const RecordingSettings& settings() const { return settings_; }
    std::uint64_t estimatedBytes() const { return estimatedBytes_; }
    // A recording is being written (the worker runs or its outcome has not
    // been shown yet).
    bool writing() const { return writing_; }

    // What the user can do: the two menu items, Yes and No.
    void openPanel(RecordingSource source);
    void record();
    void closePanel();
    // The estimate again (rate, format or speed changed).
    void refreshEstimate();

    // Seams: the save dialog (given the proposed path, the file chosen;
    // empty: cancelled) and the converter start (our own child, no shell).
    std::function<QString(const QString& proposedPath)> chooseFile;
    std::function<ConverterStart(const std::vector<std::string>& arguments)> startConverterProcess = startConverter;

    // The folder the next save dialog opens in: the documents folder until
    // a recording was saved, then the folder of the last one.
    QString saveFolder() const;

    // --- ModeController ---
    void ownSettings(SettingsStore& store) override;
    void putToRest(Mode chosen) override;
    void releaseForQuit() override;

private:
    std::optional<std::string_view> refusal() const;
    std::string recordedText() const;
    void recordingWritten(const RecordingOutcome& outcome, const QString& path);
    void startConverterFor(const QString& wavPath);
    void reapConverter();

    ModeServices& services_;
    TextBoxMode& textBox_;
    RandomMode& random_;
    RecordingPanel* panel_;
    RecordingSettings settings_;
    std::string converterAsRead_;  // MP3COMMAND as the file had it
    RecordingSource source_ = RecordingSource::TextBox;
    std::uint64_t estimatedBytes_ = 0;
    bool boxWasReadOnly_ = false;
    bool speedConnected_ = false;
    QString lastFolder_;
    std::optional<pid_t> converter_;  // the converter we started, until it ended
    QTimer converterPoll_;
    std::thread writer_;
    bool writing_ = false;
};

}  // namespace velumi
