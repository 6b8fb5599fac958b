#pragma once
// The File mode: a text file opened from the mode's radio button, shown in
// the view and played as Morse from the start or from a clicked point, with
// the highlight of what has been heard; Stop and Resume, restart, loop,
// hide/show, "U>A", masked text and the line-end option; the noise, fading
// and drift switches of the file panel.
//
// Threads. Everything runs on the GUI thread except reading a file: the
// file is read, decoded and turned into a text document and its play text
// on a worker thread, so that a 20 MB file never freezes the window; the
// result comes back through the event loop, and a result overtaken by a
// newer open is dropped.
//
// The play queue is fed in chunks (the queue drops its head one byte at a
// time, which costs a move of everything behind it), and the offset of the
// head in the play text is what the highlight, Stop and Resume work from.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "modes/ui/ModeController.h"
#include "training/file/FileText.h"
#include "training/file/HeardHighlight.h"

class QAction;
class QTextDocument;
class QThread;

namespace velumi {

class FilePanel;
class MaskedTextPanel;
struct SoundBuffer;

class FileMode final : public QObject, public ModeController {
    Q_OBJECT
public:
    // Bytes of the play text handed to the queue at a time, and the fill
    // level at which the next chunk follows.
    static constexpr std::size_t kQueueChunk = 4096;
    static constexpr std::size_t kQueueLowWater = 512;
    // A file that takes longer than this to read shows its progress.
    static constexpr int kProgressDelayMs = 200;
    static constexpr const char* kAnsiWarning =
        "WARNING : Only ASCII / ANSI files supported. If your text is UFT8, depress once the button [U>A] to "
        "convert into ANSI";

    explicit FileMode(ModeServices& services);
    ~FileMode() override;

    FilePanel& panel() const { return *panel_; }
    MaskedTextPanel& maskedTextPanel() const { return *maskPanel_; }

    // What the user can do, for the panel, the menus and tests.
    void openFile(const QString& path);
    void playPressed();
    void resumeReleased(Qt::MouseButton button);
    void clickedAt(int viewPosition);
    void setTextHidden(bool hidden);
    void convertMisreadUtf8();
    void openMaskedTextPanel();
    void acceptMaskedText();

    bool fileLoaded() const;
    bool loading() const { return loading_; }
    bool playing() const { return playing_; }
    QString filePath() const { return path_; }
    // Where Resume continues in the play text; nothing when it would start over.
    std::optional<std::size_t> resumeOffset() const { return resumeOffset_; }
    const PlayableText& playText();

    // Seam: asks for a file to open, starting in `folder`, and calls `chosen`
    // with its path (never when cancelled). Default: the open dialog.
    std::function<void(const QString& folder, std::function<void(const QString&)> chosen)> chooseFile;

    // --- ModeController ---
    std::vector<Mode> modes() const override { return {Mode::File}; }
    QWidget* workArea(Mode mode) const override;
    void modeChosen(Mode mode) override;
    void putToRest(Mode chosen) override;
    void ownSettings(SettingsStore& store) override;
    void setSourcesEnabled(bool enabled) override;
    void addRenderFlags(RenderFlags& flags) const override;
    void stop() override;
    bool takeOverEndOfPlayback() override;
    void finishPlayback() override;
    void replayAgain() override;
    FilePlaybackHooks* filePlayback() override;
    void suspendFileRedraw() override;
    void resumeFileRedraw() override;

private:
    struct Loaded;
    QAction* menuAction(const char* name) const;
    void connectPanel();
    void connectMenus();
    void askForFile();
    void fileRead(const std::shared_ptr<Loaded>& loaded);
    void showProgress();

    void startPlaying(std::size_t queueOffset, bool fromTheTop);
    void feedQueue();
    std::size_t headOffset() const;
    void onBufferStarted(const std::shared_ptr<SoundBuffer>& buffer, qint64 heardNs);
    void showHeardHighlight();
    void showHighlightEnd(std::size_t viewEnd);
    void stopFromPanel();
    void escapeInView();
    void showPlayButton(bool enabled);
    void showResumeButton();
    void refreshStatusLine();
    void refreshReadOnly();
    void textEdited();
    bool positionByClick() const;
    bool spaceAtLineEnd() const;

    ModeServices& services_;
    FilePanel* panel_;
    MaskedTextPanel* maskPanel_;
    FileQueueHooks queueHooks_;

    PlayableText text_;            // the play text of the view's text
    bool textStale_ = false;       // the view was edited, or the line-end option changed
    bool updatingView_ = false;    // a change of the view made here, not by the user

    bool playing_ = false;         // this file owns the play queue
    bool ownsPlayback_ = false;    // playing, stopped or in its loop standby: the end of playback is ours
    std::size_t queueStart_ = 0;   // play-text offset of the first byte queued
    std::size_t fedUpTo_ = 0;      // play-text offset of the next byte to queue
    std::size_t queuedBytes_ = 0;  // bytes handed to the queue by this play
    bool loopSpacePending_ = false;
    std::optional<std::size_t> resumeOffset_;
    int highlightStart_ = 0;       // fileStartOffset: view position where the highlight begins
    std::size_t highlightEnd_ = 0;
    HeardHighlight heard_;
    QTimer heardTimer_;
    bool textHidden_ = false;

    QString path_;
    QString lastFolder_;           // DIRLASTFILE
    bool ansiWarningOff_ = false;  // WARNANSI
    bool newsLoaded_ = false;

    bool loading_ = false;
    std::uint64_t loadGeneration_ = 0;
    QPointer<QThread> loader_;
    QTimer progressDelay_;
    QTextDocument* ownDocument_ = nullptr;  // a file's document, adopted by the view
};

}  // namespace velumi
