#pragma once
// The Random mode: series of random groups played one character at a time
// and written into the memo, with the pool and word options of the menus,
// the start countdown, replay, quick generation, hide/show, case, clear and
// save, and the noise, fading and drift switches of the random panel.
//
// The generator (training/random) decides every character; this controller
// hands each one to the play queue, asks for the next at the end of
// playback, and keeps the panel's controls in step. All on the GUI thread.

#include <QFont>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "modes/ui/ModeController.h"
#include "training/random/RandomGroupGenerator.h"
#include "training/random/RandomSeriesState.h"
#include "training/random/Vocabulary.h"

class QAction;

namespace velumi {

class RandomPanel;
class WidgetMemo;

class RandomMode final : public QObject, public ModeController {
    Q_OBJECT
public:
    static constexpr int kCountdownStepMs = 1000;
    static constexpr int kMaxCountdownSeconds = 5;
    static constexpr int kReplayRight = 1;

    explicit RandomMode(ModeServices& services);
    ~RandomMode() override;

    RandomPanel& panel() const { return *panel_; }
    RandomGroupGenerator& generator() { return *generator_; }
    RandomSeriesOptions& options() { return options_; }

    // What the user can do, for the panel, the menus and tests.
    void playPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
    void quickGeneration();
    void clearMemo();
    void saveMemo();
    void enterPressed();  // Enter in the random panel
    bool countdownActive() const { return generator_->state().countdownActive; }
    bool seriesRunning() const { return running_; }

    // Seams. The save dialog: given where to start, the file chosen (empty:
    // cancelled). The stop sound. The noise, fading and drift settings
    // windows (built elsewhere; until then these do nothing).
    std::function<QString(const QString& startPath)> chooseSaveFile;
    // The vocabulary file dialog: the file chosen (empty: cancelled).
    std::function<QString(const QString& startPath)> chooseVocabularyFile;
    std::function<void()> playStopSound;
    std::function<void()> openNoiseSettings = [] {};
    std::function<void()> openFadingSettings = [] {};
    std::function<void()> openDriftSettings = [] {};
    // The font dialog of a right press on the case button: the font chosen,
    // nothing when cancelled.
    std::function<std::optional<QFont>(const QFont& current)> chooseFont;

    // The lessons offered in the chosen-characters panel (the lesson
    // settings fill its list): told before the panel opens and after its
    // Cancel, and asked for the name of a chosen text that is one of the
    // listed lessons, e.g. "Lesson #3 (local)" (empty: not a lesson).
    std::function<void()> choicePanelOpening = [] {};
    std::function<void()> choicePanelCancelled = [] {};
    std::function<QString(const QString& text)> lessonNameFor = [](const QString&) { return QString(); };

    // The chosen-characters panel: open it, its OK and Cancel, and the
    // choice of a text as its OK makes it (without closing anything).
    void openChoicePanel();
    void acceptChoice();
    void cancelChoice();
    void applyChosenText(const QString& text);

    // The folder the next save dialog opens in (the documents folder until
    // a file was saved).
    QString saveFolder() const;

    // The name of the pool shown above the memo, e.g. " Lesson #3 (Koch)".
    QString poolName() const;

signals:
    // The pool selection, or the chosen characters, changed its name.
    void poolNameShown(const QString& name);

public:

    // --- ModeController ---
    std::vector<Mode> modes() const override { return {Mode::Random}; }
    QWidget* workArea(Mode mode) const override;
    void modeChosen(Mode mode) override;
    void putToRest(Mode chosen) override;
    void ownSettings(SettingsStore& store) override;
    void afterSettingsRead() override;
    void resetControls() override;
    void setSourcesEnabled(bool enabled) override;
    void addRenderFlags(RenderFlags& flags) const override;
    void stop() override;
    bool takeOverEndOfPlayback() override;
    void finishPlayback() override;
    void prepareQuit() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* menuAction(const char* name) const;
    void connectMenus();
    void connectPanel();

    void startSeries();
    void countdownStep();
    void endCountdown();
    void playNextCharacter();
    void failToIdle();
    void stopFromPanel();
    void restoreControls();

    void selectPool(PoolSelection selection);
    void afterSelectionChange(const QString& shownName);
    void chooseVocabulary(bool askForFile);
    bool loadVocabulary(const QString& file);
    void setGroupLength(int length);
    void setContent(GroupContent content);
    void refreshCallsignsAvailability();
    void setLowercase(bool lowercase);
    void setMemoHidden(bool hidden);
    int countdownSeconds() const;
    void setCountdownSeconds(int seconds);

    void escapeInMemo();
    void placeChoicePanel();
    void chooseMemoFont();

    void refreshStatusLine();
    void refreshPlayHint();
    bool memoEmpty() const;
    bool writeMemoTo(const QString& path, QString& error) const;

    ModeServices& services_;
    RandomSeriesOptions options_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<RandomGroupGenerator> generator_;
    RandomPanel* panel_;
    std::unique_ptr<WidgetMemo> memo_;
    QTimer countdown_;
    int countdownLeft_ = 0;
    bool running_ = false;        // this mode's series owns the play queue
    bool closesGroup_ = false;    // the character being rendered ends its group
    bool memoHidden_ = false;
    QString chosenText_;          // CHOSEN_CHAR
    QString savedChoiceText_;     // restored by Cancel
    QString lastSaveFolder_;
    int storedPoolSetting_ = 6;   // RANDOM as read
    std::optional<Vocabulary> vocabulary_;
    QString vocabularyFile_;      // LISTW
    std::string listAsRead_;      // LISTW as read, kept while its file is missing
    QString vocabularyFolder_;    // DIRLASTLIST
};

}  // namespace velumi
