/*
 * Runs WAV recording from the GUI. A menu item calls openPanel, which checks refusal, makes the
 * text box read-only and shows the size estimate. Yes calls record, which asks for a file and
 * starts a worker thread on copies of the inputs; the worker posts its outcome back to
 * recordingWritten, which re-enables the buttons, fills the clipboard and may start the converter.
 * closePanel restores the box. A timer polls the converter child with waitpid until it ends, and
 * ownSettings maps four settings keys onto settings_.
 */
#include "training/ui/RecordingService.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "audio/ToneTables.h"
#include "audio/playback/Sequencer.h"
#include "audio/ui/RecordingPanel.h"
#include "common/ui/MessageDialog.h"
#include "modes/ProgramState.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/MainMenu.h"
#include "morse/Cp1252.h"
#include "settings/SettingsOwners.h"
#include "settings/SettingsValues.h"
#include "training/random/ui/RandomMode.h"
#include "training/random/ui/RandomPanel.h"
#include "training/textbox/ui/TextBoxMode.h"

namespace velumi {
namespace {

// The length is passed explicitly, so the view needs no terminating null; its bytes are read as
// UTF-8.
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The panel is created hidden under the work area parent, and the registry is given closePanel as
// its way to close it.
RecordingService::RecordingService(ModeServices& services, TextBoxMode& textBox, RandomMode& random)
    : services_(services), textBox_(textBox), random_(random), panel_(new RecordingPanel(&services.workAreaParent)) {
    panel_->owner = this;
    panel_->hide();
    services.panels.add(EditingPanel::WavRecording, *panel_, [this] { closePanel(); });
    panel_->showFormat(settings_.format);
    // This is the default save dialog: the proposed path gives both the starting folder and the
    // file name, and an empty result means cancelled.
    chooseFile = [this](const QString& proposedPath) {
        return QFileDialog::getSaveFileName(panel_, tr("Record as Wave file"), proposedPath,
                                            QStringLiteral("Wave file/fichier son (*.wav)"));
    };
    // The timer runs only while a converter is tracked; each tick tries to reap it.
    converterPoll_.setInterval(kConverterPollMs);
    connect(&converterPoll_, &QTimer::timeout, this, &RecordingService::reapConverter);

    connect(panel_, &RecordingPanel::formatChanged, this, [this] {
        settings_.format = panel_->format();
        refreshEstimate();
    });
    connect(panel_->converter, &QCheckBox::toggled, this, [this](bool on) { settings_.openConverter = on; });
    connect(panel_->yes, &QPushButton::clicked, this, &RecordingService::record);
    connect(panel_->no, &QPushButton::clicked, this, &RecordingService::closePanel);
    // Either menu item may be missing, in which case that source has no menu entry.
    if (QAction* menu = services_.menus.action(QStringLiteral("MenuSaveTextWave")))
        connect(menu, &QAction::triggered, this, [this] { openPanel(RecordingSource::TextBox); });
    if (QAction* menu = services_.menus.action(QStringLiteral("MenuRecordMemoRandom")))
        connect(menu, &QAction::triggered, this, [this] { openPanel(RecordingSource::RandomMemo); });
}

// The worker's lambda captures this, so it is joined before the members go away.
RecordingService::~RecordingService() {
    if (writer_.joinable()) writer_.join();
}

QString RecordingService::saveFolder() const {
    if (!lastFolder_.isEmpty()) return lastFolder_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

std::optional<std::string_view> RecordingService::refusal() const {
    const PlayFlags& play = services_.state.play;
    // The current state is gathered into RecordingConditions, and recordingRefusal decides. The
    // result is the message to show, or nothing when recording may go ahead.
    RecordingConditions c;
    c.source = source_;
    c.textBoxEmpty = textBox_.box().document()->isEmpty();
    c.replayTextRunning = play.textReplaying;
    c.playQueueBusy = !services_.sequencer.playQueue.empty();
    c.quizPlaying = play.quizPlaying;
    c.randomSeriesRunning = play.randomRunning || random_.seriesRunning();
    c.memoFirstLineEmpty = random_.panel().memo->document()->firstBlock().text().isEmpty();
    // Queued sounds count as playing even when no play flag is set.
    c.somethingPlaying = play.any() || c.playQueueBusy;
    return recordingRefusal(c);
}

// A space, then the source in Windows-1252 (characters without a code add nothing).
std::string RecordingService::recordedText() const {
    // The source is whichever one the last openPanel chose.
    const QPlainTextEdit& source = source_ == RecordingSource::TextBox ? textBox_.box() : *random_.panel().memo;
    return recordingText(utf8ToCp1252(source.toPlainText().toStdString()));
}

void RecordingService::openPanel(RecordingSource source) {
    // The source stays unchanged while writing, because the worker is still recording it.
    if (writing_) return;  // the panel is open with the recording in progress
    source_ = source;
    if (const auto refused = refusal()) {
        MessageDialog::warn(fromView(*refused));
        return;
    }
    // The speed box is connected once, on the first open that finds it; a later open retries if it
    // was not found.
    if (!speedConnected_) {
        // The speed box may change while the panel is open; the timing
        // follows its edit, so the estimate is made once that has happened.
        if (auto* speed = services_.workAreaParent.window()->findChild<QLineEdit*>(QStringLiteral("EditVitesse"))) {
            connect(speed, &QLineEdit::textChanged, this, [this] {
                // The zero-delay timer runs the estimate after control returns to the event loop,
                // once the speed edit has taken effect.
                QTimer::singleShot(0, this, &RecordingService::refreshEstimate);
            });
            speedConnected_ = true;
        }
    }
    services_.panels.opening(EditingPanel::WavRecording);
    // Under the row of the other editing panels: it stays open beside those
    // that edit what it records.
    if (auto* grid = qobject_cast<QGridLayout*>(services_.workAreaParent.layout()); grid && grid->indexOf(panel_) < 0)
        grid->addWidget(panel_, 2, 0);
    panel_->showFormat(settings_.format);
    {
        // The blocker keeps setChecked from emitting toggled, so restoring the check box does not
        // go through the settings handler.
        const QSignalBlocker blocker(panel_->converter);
        panel_->converter->setChecked(settings_.openConverter);
    }
    panel_->show();
    refreshEstimate();
    // If the panel could not become visible, the text box is left editable and nothing takes
    // focus.
    if (!panel_->isVisible()) return;
    QPlainTextEdit& box = textBox_.box();
    // The earlier state is kept for closePanel. The box stays read-only while the panel is open,
    // so the text behind the estimate cannot change.
    boxWasReadOnly_ = box.isReadOnly();
    box.setReadOnly(true);
    panel_->yes->setFocus();
}

void RecordingService::refreshEstimate() {
    if (!panel_->isVisible()) return;
    const RecordingFormat& f = settings_.format;
    estimatedBytes_ = recordingDataBytes(services_.state.table, recordedText(), services_.state.timing, f);
    panel_->size->setText(QString::fromStdString(recordingEstimateText(estimatedBytes_)));
    panel_->diagnostic->setText(QString::fromStdString(recordingFormatText(f)));
}

// Only an open panel restores the box, so closing a hidden panel neither applies a stale read-only
// value nor takes focus.
void RecordingService::closePanel() {
    const bool wasOpen = panel_->isVisible();
    panel_->hide();
    if (!wasOpen) return;
    QPlainTextEdit& box = textBox_.box();
    box.setReadOnly(boxWasReadOnly_);
    box.setFocus();
}

void RecordingService::record() {
    // The check is repeated at Yes, because playback may have started after the panel opened.
    if (const auto refused = refusal()) {
        MessageDialog::warn(fromView(*refused));
        return;
    }
    // Text1.wav is proposed in the save folder, and cancelling the dialog acts like No.
    const QString chosen = chooseFile(QDir(saveFolder()).filePath(QString::fromLatin1(kDefaultFileName)));
    if (chosen.isEmpty()) {
        closePanel();
        return;
    }
    QString path = chosen;
    // Only a name without an extension gets .wav: take1 becomes take1.wav, while take1.snd is kept
    // as is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".wav");
    lastFolder_ = QFileInfo(path).absolutePath();

    // The worker gets copies: the tables may be rebuilt (pitch, local
    // characters) while it writes.
    const std::int16_t* tone = services_.sequencer.synth.tables.tone();
    // The flag is set before the thread starts, so openPanel ignores requests until
    // recordingWritten clears it.
    writing_ = true;
    panel_->yes->setEnabled(false);
    panel_->no->setEnabled(false);
    // Assigning to a joinable std::thread would terminate the program, so any earlier worker is
    // joined first.
    if (writer_.joinable()) writer_.join();
    writer_ = std::thread([this, path, file = QFile::encodeName(path).toStdString(), table = services_.state.table,
                           toneTable = std::vector<std::int16_t>(tone, tone + kToneTableFrames),
                           text = recordedText(), timing = services_.state.timing, format = settings_.format] {
        const RecordingOutcome outcome = writeRecording(file, table, toneTable.data(), text, timing, format);
        // A queued call brings the outcome back, so recordingWritten runs on the GUI thread that
        // owns the panel.
        QMetaObject::invokeMethod(
            this, [this, outcome, path] { recordingWritten(outcome, path); }, Qt::QueuedConnection);
    });
}

void RecordingService::recordingWritten(const RecordingOutcome& outcome, const QString& path) {
    // The worker posted this call as its last act, so the join returns promptly.
    if (writer_.joinable()) writer_.join();
    writing_ = false;
    panel_->yes->setEnabled(true);
    panel_->no->setEnabled(true);
    // On failure the message is shown and the panel closes, with no clipboard entry and no
    // converter.
    if (!outcome.written) {
        MessageDialog::warn(QString::fromStdString(outcome.message));
        closePanel();
        return;
    }
    // The converter of old picked the file up from the clipboard.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QStringLiteral("VELUMI:") + QFileInfo(path).absoluteFilePath());
    if (settings_.openConverter) startConverterFor(path);
    closePanel();
}

// Our previous converter, if it still runs, is ended first: only that child
// is ever ended here.
void RecordingService::startConverterFor(const QString& wavPath) {
    // SIGTERM asks the earlier child to end, and reapConverter collects it only if it has already
    // exited.
    if (converter_) {
        ::kill(*converter_, SIGTERM);
        reapConverter();
    }
    // An empty converter setting means the default command.
    const ConverterCommand command = settings_.converter.empty() ? defaultConverterCommand() : settings_.converter;
    const ConverterStart started = startConverterProcess(converterArguments(command, QFile::encodeName(wavPath).toStdString()));
    // Without a pid the start failed: its message is shown and no polling starts.
    if (!started.pid) {
        MessageDialog::warn(QString::fromStdString(started.message));
        return;
    }
    converter_ = started.pid;
    converterPoll_.start();
}

// With WNOHANG, waitpid returns 0 while the child still runs, so the timer asks again every
// kConverterPollMs.
void RecordingService::reapConverter() {
    if (!converter_) {
        converterPoll_.stop();
        return;
    }
    int status = 0;
    const pid_t done = ::waitpid(*converter_, &status, WNOHANG);
    // The child has ended when waitpid returns its pid, or when ECHILD reports no such child to
    // wait for. Either way it is forgotten and polling stops.
    if (done == *converter_ || (done < 0 && errno == ECHILD)) {
        converter_.reset();
        converterPoll_.stop();
    }
}

// Any mode change closes the panel, which restores the text box.
void RecordingService::putToRest(Mode) { closePanel(); }

// A recording being written is finished first (the file appears whole or
// not at all). The converter may go on converting after Velumi ends; it is
// only no longer waited for.
void RecordingService::releaseForQuit() {
    if (writer_.joinable()) writer_.join();
    converterPoll_.stop();
}

void RecordingService::ownSettings(SettingsStore& store) {
    ownText(
        store, "WAVFREQ",
        [this](std::string_view value) { settings_.format.sampleRate = value == "11025" ? 11025 : 22050; },
        [this] { return std::optional<std::string>(std::to_string(settings_.format.sampleRate)); });
    ownText(
        store, "MONOSTER",
        [this](std::string_view value) {
            // The text is mapped by wavFormatFromSetting and written back as the enum's number.
            settings_.format.sampleFormat = static_cast<RecordingSampleFormat>(wavFormatFromSetting(value));
        },
        [this] {
            return std::optional<std::string>(std::to_string(static_cast<int>(settings_.format.sampleFormat)));
        });
    ownText(
        store, "MP3", [this](std::string_view value) { settings_.openConverter = parseSettingFlag(value).value_or(false); },
        [this]() -> std::optional<std::string> {
            if (!settings_.openConverter) return std::nullopt;  // written only when on
            return "1";
        });
    ownText(
        store, "MP3COMMAND",
        [this](std::string_view value) {
            // The raw text is kept so that a save can reproduce it.
            converterAsRead_ = std::string(value);
            settings_.converter = converterCommandFromSetting(value);
        },
        [this]() -> std::optional<std::string> {
            if (settings_.converter.empty()) return std::nullopt;
            // Written back as the user wrote it while it means the same command.
            if (!converterAsRead_.empty() && converterCommandFromSetting(converterAsRead_) == settings_.converter)
                return converterAsRead_;
            return converterCommandSettingValue(settings_.converter);
        });
}

}  // namespace velumi
