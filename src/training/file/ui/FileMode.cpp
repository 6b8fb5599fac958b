/*
 * Runs the File mode on the GUI thread. A worker thread decodes the chosen file into a text
 * document and its play text, and fileRead swaps them into the view. Play or Resume feeds the
 * sounded bytes into the shared play queue in chunks, and the highlight follows the buffers the
 * output reports as heard. Stop turns the queue head into a resume offset, which Resume or a click
 * in the view later uses. ownsPlayback_ marks that this mode holds the play lock, from
 * startPlaying until finishPlayback or replayAgain clears it. The masked-text panel and the
 * settings store both write the queue's mask delimiters.
 */
#include "training/file/ui/FileMode.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "audio/CharacterRenderer.h"
#include "audio/playback/Sequencer.h"
#include "common/ui/Beep.h"
#include "common/ui/MessageDialog.h"
#include "modes/ProgramState.h"
#include "modes/ui/CheckedSettings.h"
#include "modes/ui/EditingPanelRegistry.h"
#include "modes/ui/MainMenu.h"
#include "morse/Cp1252.h"
#include "morse/Timing.h"
#include "settings/SettingsOwners.h"
#include "training/file/ui/FilePanel.h"
#include "training/random/ui/RandomPanel.h"

namespace velumi {

namespace {

// Both letter cases are listed so the filter also matches on case-sensitive file systems.
const QString kOpenFilter =
    QStringLiteral("Text file / fichier Texte (.TXT,.DEZ) (*.TXT *.DEZ *.txt *.dez);;All / Tous (*)");

// The news files of the news download, which comes later: until then they
// open as ordinary files.
constexpr std::array<const char*, 5> kNewsFiles{"AFP_News_FR.txt", "AFP_News_EN.txt", "AFP_News_ES.txt",
                                                "AFP_News_PT.txt", "AFP_News_DE.txt"};

// fileLoaded compares this with the view's first line to tell a real file from the text shown when
// none is loaded.
QString placeholderText() {
    return QString::fromLatin1(kFilePlaceholder.data(), static_cast<qsizetype>(kFilePlaceholder.size()));
}

}  // namespace

// What the worker thread hands back: the decoded file as a text document
// (moved to the GUI thread) and its play text, or why it was refused.
struct FileMode::Loaded {
    // fileRead compares this with loadGeneration_, so the result of an open that a newer one has
    // replaced is dropped.
    std::uint64_t generation = 0;
    QString path;
    FileTextProblem problem = FileTextProblem::None;
    QString message;
    // Created on the worker and moved to the GUI thread there; fileRead releases it into the view.
    // Null when the file was refused.
    std::unique_ptr<QTextDocument> document;
    PlayableText text;
};

// The heard timer is single-shot and precise because showHeardHighlight re-arms it for each next
// heard time. The progress bar appears only if a load outlasts kProgressDelayMs. chooseFile is set
// here to a file dialog, and askForFile calls it with a start folder and a callback.
FileMode::FileMode(ModeServices& services)
    : services_(services),
      panel_(new FilePanel(&services.workAreaParent)),
      maskPanel_(new MaskedTextPanel(&services.workAreaParent)) {
    panel_->mode = this;
    maskPanel_->hide();
    heardTimer_.setSingleShot(true);
    heardTimer_.setTimerType(Qt::PreciseTimer);
    connect(&heardTimer_, &QTimer::timeout, this, &FileMode::showHeardHighlight);
    progressDelay_.setSingleShot(true);
    progressDelay_.setInterval(kProgressDelayMs);
    connect(&progressDelay_, &QTimer::timeout, this, &FileMode::showProgress);
    // The output reports every buffer it starts; onBufferStarted keeps only character buffers.
    connect(&services.sequencer.output(), &SoundOutput::bufferStarted, this, &FileMode::onBufferStarted);
    chooseFile = [this](const QString& folder, std::function<void(const QString&)> chosen) {
        // Not modal in the nested-loop sense: the window and the sound go on.
        auto* dialog = new QFileDialog(panel_, tr("Open"), folder, kOpenFilter);
        dialog->setObjectName(QStringLiteral("OpenDialogFile"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        // The dialog deletes itself when closed, so no pointer to it is kept.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFileDialog::fileSelected, this, [chosen](const QString& file) { chosen(file); });
        dialog->open();
    };
    connectPanel();
    connectMenus();
    refreshStatusLine();
}

FileMode::~FileMode() {
    // The worker calls back into this object: it must have finished first.
    if (loader_) loader_->wait();
}

QAction* FileMode::menuAction(const char* name) const { return services_.menus.action(QLatin1String(name)); }

QWidget* FileMode::workArea(Mode mode) const { return mode == Mode::File ? panel_ : nullptr; }

// A menu action that is not found counts as unticked, here and in spaceAtLineEnd.
bool FileMode::positionByClick() const {
    QAction* option = menuAction("MenuPosFile");
    return option && option->isChecked();
}

bool FileMode::spaceAtLineEnd() const {
    QAction* option = menuAction("menuspacefile");
    return option && option->isChecked();
}

bool FileMode::fileLoaded() const {
    // Both a path and a first line other than the placeholder are needed, so a file whose first
    // line is exactly the placeholder counts as no file.
    return !path_.isEmpty() && panel_->view->document()->firstBlock().text() != placeholderText();
}

// --- wiring -------------------------------------------------------------

void FileMode::connectPanel() {
    FilePanel& p = *panel_;
    connect(p.play, &QPushButton::clicked, this, [this] { playPressed(); });
    // releasedWith carries the mouse button: resumeReleased restarts from the top on a right
    // button.
    connect(p.resume, &ReleaseButton::releasedWith, this, &FileMode::resumeReleased);
    connect(p.resume, &QPushButton::clicked, this, [this] { resumeReleased(Qt::LeftButton); });  // keyboard
    connect(p.hide, &QPushButton::clicked, this, [this] { setTextHidden(!textHidden_); });
    connect(p.convert, &QToolButton::clicked, this, &FileMode::convertMisreadUtf8);
    connect(p.view, &FileView::clickedAt, this, &FileMode::clickedAt);
    connect(p.view, &QPlainTextEdit::textChanged, this, &FileMode::textEdited);
    // The play key stops a playing file, or else resumes when Resume is usable. swallowed tells
    // the view the key was used and stays false otherwise.
    connect(p.view, &FileView::playKey, this, [this](bool& swallowed) {
        if (playing_) {
            swallowed = true;
            stopFromPanel();
        } else if (panel_->resume->isVisible() && panel_->resume->isEnabled()) {
            swallowed = true;
            resumeReleased(Qt::LeftButton);
        }
    });
    connect(p.view, &FileView::escapeKey, this, &FileMode::escapeInView);
    connect(p.noise, &ImpairmentButton::settingsRequested, this,
            [this] { services_.menus.command(Command::NoiseSettings).trigger(); });
    connect(p.fading, &ImpairmentButton::settingsRequested, this,
            [this] { services_.menus.command(Command::FadingSettings).trigger(); });
    connect(p.drift, &ImpairmentButton::settingsRequested, this,
            [this] { services_.menus.command(Command::DriftSettings).trigger(); });
    // Drift starts from the frequency heard now, and goes back to it when off.
    connect(p.drift, &QToolButton::toggled, this, [this](bool on) {
        Synthesizer& synth = services_.sequencer.synth;
        if (on) synth.baseFrequency = synth.params.frequency;
        else synth.resetDrift();
    });

    MaskedTextPanel& m = *maskPanel_;
    // Registering the panel lets Esc close it by clicking Cancel, which also restores the menu
    // tick.
    services_.panels.add(EditingPanel::MaskedText, m, [this] { maskPanel_->cancel->click(); });
    connect(m.ok, &QPushButton::clicked, this, &FileMode::acceptMaskedText);
    connect(m.cancel, &QPushButton::clicked, this, [this] {
        maskPanel_->hide();
        // The tick shows whether a start delimiter is set, not whether the panel was opened.
        if (QAction* item = menuAction("MenuMaskedtext")) item->setChecked(services_.sequencer.playQueue.maskStartChar >= 0);
    });
}

void FileMode::connectMenus() {
    // The Hide button's popup mirrors the two "Always ..." options.
    auto* hidePopup = new QMenu(panel_->hide);
    hidePopup->setObjectName(QStringLiteral("PopupMenuHideFile"));
    const std::pair<const char*, const char*> mirrors[] = {{"MenuCacherText", "PopupMenuCacherText"},
                                                           {"menuMontrerText", "PopupMenuMontrerText"}};
    // Each pair toggles in both directions. QAction::setChecked with an unchanged state emits no
    // toggled, so the two connections do not loop.
    for (const auto& [menuName, popupName] : mirrors) {
        QAction* item = menuAction(menuName);
        if (!item) continue;
        QAction* mirror = hidePopup->addAction(item->text());
        mirror->setObjectName(QLatin1String(popupName));
        mirror->setCheckable(true);
        mirror->setChecked(item->isChecked());
        connect(item, &QAction::toggled, mirror, &QAction::setChecked);
        connect(mirror, &QAction::toggled, item, &QAction::setChecked);
    }
    // The popup opens on a right click only, leaving the left click to hide or show the text.
    panel_->hide->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel_->hide, &QWidget::customContextMenuRequested, this,
            [this, hidePopup](const QPoint& at) { hidePopup->popup(panel_->hide->mapToGlobal(at)); });

    // The option changes the sounded line ends, so the play text is rebuilt the next time it is
    // used.
    if (QAction* item = menuAction("menuspacefile"))
        connect(item, &QAction::toggled, this, [this] { textStale_ = true; });
    // Click positioning decides whether the view can be edited.
    if (QAction* item = menuAction("MenuPosFile")) connect(item, &QAction::toggled, this, &FileMode::refreshReadOnly);
    if (QAction* item = menuAction("MenuMaskedtext"))
        connect(item, &QAction::triggered, this, &FileMode::openMaskedTextPanel);
}

// --- opening a file ------------------------------------------------------

void FileMode::modeChosen(Mode) {
    // While something plays the mode buttons are locked; a standby of this
    // mode's loop is no reason to open another file.
    if (services_.state.play.any() || ownsPlayback_) return;
    // Other modes go to rest. A loaded file shows its highlight where it last stood.
    services_.restOtherModes(Mode::File, *this);
    panel_->view->setFocus();
    if (fileLoaded()) showHighlightEnd(highlightEnd_);
    refreshStatusLine();
    // After the click has been handled: the warning and the dialog keep the
    // event loop running, which the mode change must not run inside.
    QTimer::singleShot(0, this, &FileMode::askForFile);
}

void FileMode::askForFile() {
    // Reached from a zero timer after the mode change; does nothing while a file loads or plays.
    if (loading_ || playing_) return;
    // The encoding warning appears only while no file is loaded, and until its check box turns it
    // off. Without the shared dialog a plain warning is shown, which cannot turn it off.
    if (!fileLoaded() && !ansiWarningOff_) {
        const QString warning = QString::fromLatin1(kAnsiWarning);
        if (MessageDialog* dialog = MessageDialog::instance())
            ansiWarningOff_ = dialog->Message_WarningWithCheckBox(warning);
        else
            MessageDialog::warn(warning);
    }
    // The dialog starts in the last folder if it still exists, else in the program's folder.
    const QString folder = !lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()
                               ? lastFolder_
                               : QCoreApplication::applicationDirPath();
    // The dialog does not block, so the callback checks through QPointer that this mode still
    // exists. An empty choice opens nothing.
    QPointer<FileMode> self(this);
    chooseFile(folder, [self](const QString& file) {
        if (self && !file.isEmpty()) self->openFile(file);
    });
}

void FileMode::openFile(const QString& path) {
    // Returns at once while playing; otherwise the result arrives later through fileRead.
    if (playing_) return;
    newsLoaded_ = false;
    // A news file name would fetch the news when that option is ticked; the
    // download does not exist yet, so the file on disk is read.
    [[maybe_unused]] const bool newsFile =
        std::find(kNewsFiles.begin(), kNewsFiles.end(), QFileInfo(path).fileName().toStdString()) != kNewsFiles.end();

    loading_ = true;
    // Each open gets a new generation, so a quick second open supersedes the first.
    const std::uint64_t generation = ++loadGeneration_;
    // Play stays disabled until fileRead decides what was loaded.
    panel_->play->setEnabled(false);
    progressDelay_.start();

    // encodeName gives the path in the local 8-bit encoding that the file system expects.
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    // The font, the line-end option and the GUI thread are copied here so the worker does not read
    // widgets.
    const QFont font = panel_->view->font();
    const bool space = spaceAtLineEnd();
    QThread* gui = thread();
    if (loader_) loader_->wait();  // an earlier read still finishing: its result is dropped
    // Runs on the worker: it decodes the file, builds the play text and the document, then queues
    // fileRead on this object's thread.
    loader_ = QThread::create([this, file, font, space, gui, generation, path] {
        auto loaded = std::make_shared<Loaded>();
        loaded->generation = generation;
        loaded->path = path;
        FileTextLoad load = loadFileText(file);
        loaded->problem = load.problem;
        if (load.ok()) {
            loaded->text = PlayableText(load.displayUtf8, space);
            QString shown = QString::fromUtf8(load.displayUtf8.data(), static_cast<qsizetype>(load.displayUtf8.size()));
            std::string().swap(load.displayUtf8);  // the text lives on in `shown`, then in the document
            // No layout here: laying text out uses font engines that belong
            // to the thread using them; the GUI thread gives the document its
            // layout, which lays out only what is shown.
            auto document = std::make_unique<QTextDocument>();
            // Undo is off while the text is set, so the load is not recorded as an undoable edit;
            // it is turned back on for edits in the view.
            document->setDefaultFont(font);
            document->setUndoRedoEnabled(false);
            document->setPlainText(shown);
            document->setUndoRedoEnabled(true);
            // The document must belong to the GUI thread before fileRead can give it the panel as
            // parent.
            document->moveToThread(gui);
            loaded->document = std::move(document);
        } else {
            loaded->message = QString::fromLatin1(load.message().data(), static_cast<qsizetype>(load.message().size()));
        }
        // Queued, so fileRead runs on the GUI thread; the shared pointer keeps the result alive
        // until then.
        QMetaObject::invokeMethod(this, [this, loaded] { fileRead(loaded); }, Qt::QueuedConnection);
    });
    // The thread object deletes itself once it has finished; the destructor waits for a worker
    // that is still running.
    connect(loader_, &QThread::finished, loader_, &QObject::deleteLater);
    loader_->start();
}

void FileMode::showProgress() {
    if (loading_) panel_->progress->show();
}

void FileMode::fileRead(const std::shared_ptr<Loaded>& loaded) {
    if (loaded->generation != loadGeneration_) return;  // a newer open is on its way
    loading_ = false;
    progressDelay_.stop();
    panel_->progress->hide();
    if (loaded->problem != FileTextProblem::None) {
        // Nothing changes: the previous text, its position and its buttons stay.
        panel_->play->setEnabled(fileLoaded() && !services_.state.play.any());
        MessageDialog::warn(loaded->message);
        return;
    }

    FileView& view = *panel_->view;
    QTextDocument* document = loaded->document.release();
    document->setParent(panel_);
    // QPlainTextEdit requires a QPlainTextDocumentLayout on any document it is given.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    // updatingView_ makes textEdited ignore the textChanged emitted by the swap, so the fresh play
    // text is not marked stale.
    updatingView_ = true;
    view.setExtraSelections({});
    view.setDocument(document);
    view.moveCursor(QTextCursor::Start);
    updatingView_ = false;
    // The document this mode created earlier is deleted once the view no longer shows it; deleting
    // a null pointer does nothing.
    delete std::exchange(ownDocument_, document);

    path_ = loaded->path;
    // The play text built on the worker is kept until an edit marks it stale.
    text_ = std::move(loaded->text);
    textStale_ = false;
    highlightStart_ = 0;
    highlightEnd_ = 0;
    resumeOffset_.reset();
    view.showPlayed(0, 0);
    // A masked section left open by an earlier text no longer applies.
    services_.sequencer.playQueue.insideMaskedText = false;

    if (!fileLoaded()) {  // a file whose first line is the placeholder counts as none
        showPlayButton(false);
        return;
    }
    panel_->path->setText(QDir::toNativeSeparators(QFileInfo(path_).absoluteFilePath()));
    panel_->path->setToolTip(panel_->path->text());
    // Remembered for the next dialog and for the DIRLASTFILE setting.
    lastFolder_ = QFileInfo(path_).absolutePath();
    showPlayButton(true);
    refreshReadOnly();
    view.setFocus();
    services_.sequencer.synth.resetDrift();
    refreshStatusLine();
}

const PlayableText& FileMode::playText() {
    // Built lazily: edits and the space option only mark the text stale, and the view's whole text
    // is converted on the next play, click or resume. toStdString gives UTF-8, as PlayableText
    // expects.
    if (textStale_) {
        const QString shown = panel_->view->toPlainText();
        text_ = PlayableText(shown.toStdString(), spaceAtLineEnd());
        textStale_ = false;
    }
    return text_;
}

void FileMode::textEdited() {
    if (updatingView_) return;
    textStale_ = true;
    // An edit shifts positions, so any resume point is dropped.
    resumeOffset_.reset();
}

// --- playing --------------------------------------------------------------

void FileMode::playPressed() {
    // Play while playing acts as Stop; the button stays checked until finishPlayback clears it.
    if (playing_) {
        panel_->play->setChecked(true);
        stopFromPanel();
        return;
    }
    // A press that cannot start leaves the button unchecked.
    if (loading_ || !fileLoaded() || services_.state.play.any()) {
        panel_->play->setChecked(false);
        return;
    }
    // A text with nothing to sound, such as one holding only characters outside Windows-1252, does
    // not start.
    if (playText().sounded().empty()) {
        services_.sequencer.playQueue.clear();
        panel_->play->setChecked(false);
        return;
    }
    // The fading phase is drawn anew for each play from the top.
    services_.sequencer.synth.fading.randomisePhase(services_.state.timing.wpm, services_.sequencer.synth.rng);
    highlightStart_ = 0;
    highlightEnd_ = 0;
    // With continuous replay a space is queued after the text's end, as the gap before the text
    // plays again.
    loopSpacePending_ = services_.continuousReplay();
    startPlaying(0, true);
}

void FileMode::resumeReleased(Qt::MouseButton button) {
    if (playing_) {
        stopFromPanel();
        return;
    }
    if (loading_ || services_.state.play.any()) return;
    // A right button, no resume point, or a point at or past the end of the sounded text all
    // restart through playPressed.
    if (button == Qt::RightButton || !resumeOffset_ || *resumeOffset_ >= playText().sounded().size()) {
        // Restart from the top.
        resumeOffset_.reset();
        showPlayButton(true);
        panel_->play->setChecked(true);
        playPressed();
        return;
    }
    // Buttons other than left and right do nothing.
    if (button != Qt::LeftButton) return;
    // A resumed play queues no loop space.
    loopSpacePending_ = false;
    const std::size_t offset = *resumeOffset_;
    // A resume point is used only once.
    resumeOffset_.reset();
    panel_->resume->setChecked(true);
    startPlaying(offset, false);
}

void FileMode::startPlaying(std::size_t queueOffset, bool fromTheTop) {
    const bool wasPlaying = playing_;
    PlayQueue& queue = services_.sequencer.playQueue;
    // The queue is emptied and refilled from queueOffset. queueStart_ and queuedBytes_ let
    // headOffset map the queue head back into sounded().
    queue.clear();
    queueStart_ = fedUpTo_ = queueOffset;
    queuedBytes_ = 0;
    feedQueue();

    ownsPlayback_ = true;  // before the lock, which leaves our own buttons alone then
    services_.lockPlaySources();
    services_.showStopButton();
    // The character editing box stays disabled while the file plays; finishPlayback enables it
    // again.
    if (QWidget* box = services_.workAreaParent.window()->findChild<QWidget*>(QStringLiteral("Editcaractere")))
        box->setEnabled(false);
    // Highlights still waiting from an earlier play are forgotten.
    heard_.clear();
    heardTimer_.stop();
    panel_->view->setReadOnly(true);
    panel_->view->setFocus();
    panel_->view->followPlayed = true;
    showHighlightEnd(highlightEnd_);
    if (QAction* hide = menuAction("MenuCacherText"); hide && hide->isChecked()) setTextHidden(true);
    if (!wasPlaying) queue.startSilencePending = true;
    if (fromTheTop) {
        panel_->play->show();
        panel_->resume->hide();
        panel_->play->setChecked(true);
    }
    playing_ = true;
    ownsPlayback_ = true;
    queueHooks_.playing = true;
    services_.state.play.filePlaying = true;
    services_.state.loopReplaysFile = true;
    refreshStatusLine();
    // The sequencer's start is handed over as a callback for beginPlayback to run.
    services_.state.beginPlayback([this] { services_.sequencer.startNext(); });
}

void FileMode::feedQueue() {
    // Appends at most kQueueChunk bytes per call, so a large file is never copied into the queue
    // at once. suspendFileRedraw tops it up whenever the queue falls below kQueueLowWater.
    const std::string& sounded = text_.sounded();
    PlayQueue& queue = services_.sequencer.playQueue;
    if (fedUpTo_ < sounded.size()) {
        const std::size_t n = std::min(kQueueChunk, sounded.size() - fedUpTo_);
        queue.append(std::string_view(sounded).substr(fedUpTo_, n));
        fedUpTo_ += n;
        queuedBytes_ += n;
    }
    // The loop space is added once, and only after the whole text has been fed.
    if (fedUpTo_ >= sounded.size() && loopSpacePending_) {
        queue.append(" ");  // the loop's gap before the text comes again
        loopSpacePending_ = false;
        ++queuedBytes_;
    }
}

std::size_t FileMode::headOffset() const {
    // Bytes fed minus bytes still queued gives how many have left. For example, queueStart_ 100
    // with 50 bytes fed and 20 still queued gives a head at 130. The min keeps the subtraction
    // from going below zero.
    const std::size_t left = std::min(queuedBytes_, services_.sequencer.playQueue.playQueue.size());
    return queueStart_ + (queuedBytes_ - left);
}

// Before each character is taken from the queue.
void FileMode::suspendFileRedraw() {
    // Refilling before the character is taken keeps the queue from running dry while the file
    // still has bytes left.
    if (playing_ && services_.sequencer.playQueue.playQueue.size() < kQueueLowWater) feedQueue();
}

// After each character taken: when a buffer was written, the highlight it
// brings waits until the output reports it heard.
void FileMode::resumeFileRedraw() {
    const Sequencer& sequencer = services_.sequencer;
    // Nothing is noted while the device is idle.
    if (!playing_ || sequencer.deviceIdle) return;
    // One byte is added while the leading silence has not played. The sum is capped at
    // sounded().size(), which maps to viewLength(). For example, a head at 130 with the silence
    // pending puts the end at the view position of byte 131.
    const std::size_t head = headOffset() + (sequencer.leadingSilencePlayed ? 0 : 1);
    const std::size_t viewEnd = text_.viewPositionForQueue(std::min(head, text_.sounded().size()));
    // With no sound device no start will ever be reported, so the highlight moves at once.
    if (sequencer.noSoundDevice) {
        heard_.clear();
        showHighlightEnd(viewEnd);
        return;
    }
    // Otherwise the end waits in heard_ until onBufferStarted pairs it with a heard time.
    heard_.written(viewEnd);
}

void FileMode::onBufferStarted(const std::shared_ptr<SoundBuffer>& buffer, qint64 heardNs) {
    // Only character buffers were noted through written(), so a buffer with another role must not
    // use up an entry.
    if (!buffer || buffer->role != BufferRole::Character) return;
    // A start with no written entry waiting, for example one not from this file, is ignored.
    if (!heard_.started(heardNs)) return;
    showHeardHighlight();
}

void FileMode::showHeardHighlight() {
    // Shows the latest end that is due, then arms the timer for the next heard time. The wait is
    // rounded up to whole milliseconds so the timer never fires early; 2 500 000 ns ahead gives 3
    // ms, and a time already past gives 0.
    const qint64 now = services_.sequencer.output().clockNs();
    if (const std::optional<std::size_t> end = heard_.due(now)) showHighlightEnd(*end);
    if (const std::optional<std::int64_t> next = heard_.nextHeardNs())
        heardTimer_.start(static_cast<int>(std::max<std::int64_t>(0, (*next - now + 999999) / 1000000)));
}

void FileMode::showHighlightEnd(std::size_t viewEnd) {
    // The end is never placed before highlightStart_, so a play resumed from a click keeps its
    // highlight starting at the click.
    highlightEnd_ = std::max<std::size_t>(viewEnd, static_cast<std::size_t>(highlightStart_));
    panel_->view->showPlayed(highlightStart_, static_cast<int>(highlightEnd_));
}

void FileMode::stopFromPanel() {
    // Goes through the window's Stop button so the common stop path runs; nothing happens when
    // that button is disabled.
    if (auto* stop = services_.workAreaParent.window()->findChild<QAbstractButton*>(QStringLiteral("ButtonStop")))
        if (stop->isEnabled()) stop->click();
}

// Esc in the view: the open panel closes (in Esc's order), else the general
// Stop acts when it is shown, else Quit.
void FileMode::escapeInView() {
    if (services_.panels.closeForEscape()) return;
    QWidget* window = services_.workAreaParent.window();
    auto* stop = window->findChild<QAbstractButton*>(QStringLiteral("ButtonStop"));
    if (stop && stop->isVisible()) {
        if (stop->isEnabled()) stop->click();
        return;
    }
    if (auto* quit = window->findChild<QAbstractButton*>(QStringLiteral("ButtonQuitter"))) quit->click();
}

// Stop while the file plays: what has not been heard stays for Resume; a
// character already sounding plays to its end and is not heard again.
void FileMode::stop() {
    if (!playing_) return;
    const Sequencer& sequencer = services_.sequencer;
    // headSounding is true only when the device is not idle and leadingSilencePlayed is false.
    const bool headSounding = !(sequencer.deviceIdle || sequencer.leadingSilencePlayed);
    const ResumePoint point = resumeAfterStop(text_, headOffset(), headSounding);
    // A resume point at the very end is dropped, so Resume is not offered with nothing left to
    // play.
    if (point.queueOffset < text_.sounded().size()) resumeOffset_ = point.queueOffset;
    else resumeOffset_.reset();
    // Waiting highlights are dropped because their buffers will not be heard; the highlight moves
    // straight to the resume point.
    heard_.clear();
    heardTimer_.stop();
    showHighlightEnd(point.viewPosition);
    // ownsPlayback_ stays set; finishPlayback clears it.
    playing_ = false;
    queueHooks_.playing = false;
    services_.state.play.filePlaying = false;
}

bool FileMode::takeOverEndOfPlayback() {
    if (!playing_) return false;
    // Only continuous replay with no pending resume point loops; otherwise false is returned and
    // the end is not taken over.
    if (!services_.continuousReplay() || resumeOffset_) return false;
    // The loop: after the standby the file plays again from the top.
    playing_ = false;
    queueHooks_.playing = false;
    services_.state.play.filePlaying = false;
    services_.sequencer.playQueue.insideMaskedText = false;
    heard_.clear();
    highlightStart_ = 0;
    showHighlightEnd(0);
    showPlayButton(true);
    services_.state.loopReplaysFile = true;
    // ownsPlayback_ stays set through the standby, so modeChosen, setSourcesEnabled and putToRest
    // leave the buttons alone until replayAgain.
    services_.startStandby(*this);
    return true;
}

void FileMode::finishPlayback() {
    // Cleared first, so a second call for the same play does nothing.
    if (!ownsPlayback_) return;
    ownsPlayback_ = false;
    playing_ = false;
    queueHooks_.playing = false;
    services_.state.play.filePlaying = false;
    heard_.clear();
    heardTimer_.stop();
    panel_->view->followPlayed = false;
    panel_->play->setChecked(false);
    panel_->resume->setChecked(false);
    // With a resume point, Resume is offered and the view stays read-only so the positions cannot
    // shift.
    if (resumeOffset_) {
        showResumeButton();
        panel_->view->setReadOnly(true);
    } else {
        // The end of the text: back to the start.
        showPlayButton(true);
        highlightStart_ = 0;
        showHighlightEnd(0);
        services_.sequencer.playQueue.insideMaskedText = false;
        refreshReadOnly();
    }
    if (QWidget* box = services_.workAreaParent.window()->findChild<QWidget*>(QStringLiteral("Editcaractere")))
        box->setEnabled(true);
    // "Always show" reveals a text that was hidden for the play.
    if (QAction* show = menuAction("menuMontrerText"); show && show->isChecked() && textHidden_) setTextHidden(false);
    if (panel_->isVisible()) panel_->view->setFocus();
}

void FileMode::replayAgain() {
    if (!ownsPlayback_) return;
    // Cleared before playPressed, whose startPlaying sets it again.
    ownsPlayback_ = false;
    showPlayButton(true);
    playPressed();
}

// The queue gets the hooks only while the file plays, so masking applies only then.
FilePlaybackHooks* FileMode::filePlayback() { return playing_ ? &queueHooks_ : nullptr; }

void FileMode::addRenderFlags(RenderFlags& flags) const {
    // The panel's impairment buttons only add to flags set elsewhere and never clear them.
    if (!playing_) return;
    flags.noise = flags.noise || panel_->noise->isChecked();
    flags.fading = flags.fading || panel_->fading->isChecked();
    flags.drift = flags.drift || panel_->drift->isChecked();
}

void FileMode::setSourcesEnabled(bool enabled) {
    if (ownsPlayback_) return;  // our own lock: Stop stays the way out
    // Play also needs a loaded file and no load in progress.
    panel_->play->setEnabled(enabled && fileLoaded() && !loading_);
    panel_->resume->setEnabled(enabled);
}

// Another mode was chosen: the buttons come back to their resting state.
void FileMode::putToRest(Mode) {
    if (ownsPlayback_) return;
    if (!fileLoaded()) {
        showPlayButton(false);
    } else if (resumeOffset_) {
        showResumeButton();
    } else {
        highlightStart_ = 0;
        showHighlightEnd(0);
        showPlayButton(true);
    }
}

// --- the resume point by click ------------------------------------------

void FileMode::clickedAt(int viewPosition) {
    // A click sets a resume point only when Resume is already shown or click positioning is
    // ticked.
    if (playing_ || ownsPlayback_ || loading_ || !fileLoaded()) return;
    const bool resumeShown = panel_->resume->isVisible();
    if (!resumeShown && !positionByClick()) return;
    const PlayableText& text = playText();
    // Negative positions are clamped to 0; the highlight stays empty at the click until play
    // starts.
    highlightStart_ = std::max(0, viewPosition);
    highlightEnd_ = static_cast<std::size_t>(highlightStart_);
    // A click on a line break or on a character without a Windows-1252 form gives the offset of
    // the next sounded character.
    resumeOffset_ = text.queueOffsetForView(static_cast<std::size_t>(highlightStart_));
    panel_->view->showPlayed(highlightStart_, highlightStart_);
    // The first such click turns Play into Resume and makes the text read-only.
    if (!resumeShown) {
        showResumeButton();
        panel_->view->setReadOnly(true);
    }
}

// --- buttons and view ----------------------------------------------------

void FileMode::showPlayButton(bool enabled) {
    panel_->resume->hide();
    panel_->play->show();
    panel_->play->setEnabled(enabled);
}

void FileMode::showResumeButton() {
    panel_->play->hide();
    panel_->resume->show();
    panel_->resume->setEnabled(true);
}

void FileMode::refreshReadOnly() {
    if (playing_) return;
    // Editable only while ready to play from the top.
    panel_->view->setReadOnly(positionByClick() || panel_->resume->isVisible() || !fileLoaded());
}

void FileMode::setTextHidden(bool hidden) {
    textHidden_ = hidden;
    panel_->view->setTextHidden(hidden);
    // The button's label names the action the next press will take.
    panel_->hide->setText(hidden ? tr("Show") : tr("Hide"));
    if (!hidden) panel_->view->setFocus();
}

void FileMode::convertMisreadUtf8() {
    if (playing_ || ownsPlayback_ || loading_ || !panel_->isVisible() || !fileLoaded() ||
        panel_->view->document()->isEmpty())
        return;
    // The whole view is replaced, and textEdited then marks the play text stale and drops the
    // resume point.
    const std::string repaired = repairedMisreadUtf8(panel_->view->toPlainText().toStdString());
    panel_->view->setPlainText(QString::fromStdString(repaired));  // textEdited follows
    // The highlight goes back to the top because the positions no longer match.
    highlightStart_ = 0;
    showHighlightEnd(0);
}

void FileMode::refreshStatusLine() {
    const TimingSettings& timing = services_.state.timing;
    // Shows the character spacing and the real speed text from the shared timing settings.
    panel_->status->setText(QStringLiteral("Spacing between characters=") + QString::number(espacement(timing.charSpacing)) +
                            QStringLiteral(" / ") + QString::fromStdString(realSpeedText(timing)));
}

// --- masked text ----------------------------------------------------------

void FileMode::openMaskedTextPanel() {
    services_.panels.opening(EditingPanel::MaskedText);
    const PlayQueue& queue = services_.sequencer.playQueue;
    if (QAction* item = menuAction("MenuMaskedtext")) item->setChecked(queue.maskStartChar >= 0);  // ticked by OK only
    // A delimiter of -1 shows an empty field; otherwise its Windows-1252 byte is shown converted
    // to UTF-8.
    const auto field = [](int c) {
        return c < 0 ? QString() : QString::fromStdString(cp1252ToUtf8(std::string(1, static_cast<char>(c))));
    };
    maskPanel_->startField->setText(field(queue.maskStartChar));
    maskPanel_->endField->setText(field(queue.maskEndChar));
    maskPanel_->show();
    maskPanel_->raise();
    maskPanel_->startField->setFocus();
}

void FileMode::acceptMaskedText() {
    // The fields are converted to Windows-1252 before the check because the delimiters are
    // compared as queue bytes.
    const MaskDelimiterChoice choice = chooseMaskDelimiters(utf8ToCp1252(maskPanel_->startField->text().toStdString()),
                                                            utf8ToCp1252(maskPanel_->endField->text().toStdString()));
    // A refused choice beeps, warns and keeps the panel open.
    if (!choice.delimiters) {
        beep();
        MessageDialog::warn(QString::fromLatin1(choice.refusal.data(), static_cast<qsizetype>(choice.refusal.size())));
        return;
    }
    PlayQueue& queue = services_.sequencer.playQueue;
    queue.maskStartChar = choice.delimiters->start;
    queue.maskEndChar = choice.delimiters->end;
    // New delimiters reset whether the queue is inside masked text.
    queue.insideMaskedText = false;
    if (QAction* item = menuAction("MenuMaskedtext")) item->setChecked(queue.maskStartChar >= 0);
    maskPanel_->hide();
    if (playing_) panel_->view->setFocus();
    else if (QWidget* box = services_.workAreaParent.window()->findChild<QWidget*>(QStringLiteral("Editcaractere")))
        box->setFocus();
}

// --- settings -------------------------------------------------------------

void FileMode::ownSettings(SettingsStore& store) {
    // Binds each stored key to a control. For ownText and ownFlag, the first lambda applies a
    // stored value and the second returns the value to store, with nullopt meaning no value.
    ownButtonState(store, "BF_NOISE", panel_->noise);
    ownButtonState(store, "BF_QSB", panel_->fading);
    ownButtonState(store, "BF_DRIFT", panel_->drift);
    ownMenuTick(store, "SPACEFILE", services_.menus, "menuspacefile");
    ownMenuTick(store, "POSFILE", services_.menus, "MenuPosFile");
    ownMenuTick(store, "AFPNEWS", services_.menus, "MenuOptionsFileNews");
    ownText(
        store, "MASKED_CHAR",
        [this](std::string_view value) {
            // The panel's menu tick follows the stored start delimiter, as it does after OK.
            const MaskDelimiters d = maskDelimitersFromSetting(value);
            PlayQueue& queue = services_.sequencer.playQueue;
            queue.maskStartChar = d.start;
            queue.maskEndChar = d.end;
            if (QAction* item = menuAction("MenuMaskedtext")) item->setChecked(d.start >= 0);
        },
        [this] {
            const PlayQueue& queue = services_.sequencer.playQueue;
            return std::optional<std::string>(
                maskDelimitersSettingValue(MaskDelimiters{queue.maskStartChar, queue.maskEndChar}));
        });
    ownFlag(
        store, "WARNANSI", [this](bool on) { ansiWarningOff_ = on; },
        [this]() -> std::optional<bool> {
            // Only a warning that has been turned off is stored.
            if (!ansiWarningOff_) return std::nullopt;
            return true;
        });
    ownText(
        store, "DIRLASTFILE",
        [this](std::string_view value) { lastFolder_ = QString::fromStdString(cp1252ToUtf8(value)); },
        [this]() -> std::optional<std::string> {
            // Not written for the program's own folder, where the dialog starts anyway.
            if (lastFolder_.isEmpty() || QDir(lastFolder_) == QDir(QCoreApplication::applicationDirPath()))
                return std::nullopt;
            return utf8ToCp1252(lastFolder_.toStdString());
        });
    ownMenuTick(store, "MENUHIDEFILE", services_.menus, "MenuCacherText");
    ownMenuTick(store, "MENUSHOWFILE", services_.menus, "menuMontrerText");
}

}  // namespace velumi
