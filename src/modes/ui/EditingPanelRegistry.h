#pragma once
// The editing panels of the main window (chosen characters, local
// characters, shortcuts, lesson settings and import, spacing, WAV
// recording, masked text, port, messages, sound card), whoever owns them.
//
// Each owner registers its panel once: the widget (open = not hidden) and
// how the panel closes when another one opens or Esc, Stop or Quit closes it
// (its own Cancel, Exit, No or "x"). The owner calls opening() just before
// it shows the panel; the registry then closes the panels that one replaces
// and stops a playing quiz. It notices every closing itself (the widget is
// hidden), however the panel was closed, and gives the quiz's PLAY back once
// no panel that locks it is open.
//
// All on the GUI thread.

#include <QObject>
#include <QPointer>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>

class QWidget;

namespace velumi {

enum class EditingPanel : std::size_t {
    ChosenCharacters,  // PanelChoixRandom
    LocalCharacters,   // PanelLocalCharacters
    Shortcuts,         // PanelLocalShortcut
    LessonSettings,    // PanelLocalLesson
    Spacing,           // PanelEspace
    WavRecording,      // PanelTextRecord
    MaskedText,        // PanelMaskedText
    Port,              // PanelPort
    Messages,          // PanelMsg
    SoundCard,         // PanelCarteSon
    LessonImport,      // PanelImportLessons
};
inline constexpr std::size_t kEditingPanelCount = 11;

class EditingPanelRegistry final : public QObject {
    Q_OBJECT
public:
    explicit EditingPanelRegistry(QObject* parent = nullptr);

    // `close` closes the panel as its own Cancel/Exit/No/"x" button does.
    void add(EditingPanel panel, QWidget& widget, std::function<void()> close);

    // `panel` is about to be shown: the panels it replaces close, a playing
    // quiz stops, and the quiz's PLAY is locked when this panel locks it.
    void opening(EditingPanel panel);

    bool isOpen(EditingPanel panel) const;
    // Closes the first open panel of `order`; true when one was closed.
    bool closeFirstOpen(std::initializer_list<EditingPanel> order);
    // Esc in the random memo, the file view and the main window.
    bool closeForEscape();
    // The first step of Stop, and of Quit: only a panel closes, nothing else.
    bool closeForStop();
    bool closeForQuit();
    // The quiz's PLAY starts a run: every panel it replaces closes.
    void closeForQuizStart();

    // The quiz's PLAY is locked while one of these panels is open.
    static bool locksQuizPlay(EditingPanel panel);
    bool quizPlayLocked() const;

    // Stops a playing quiz (the shell's Stop); set by the shell.
    std::function<void()> stopQuiz = [] {};

signals:
    // The quiz's PLAY is locked (a panel that locks it opened) or free again.
    void quizPlayLockChanged(bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        std::function<void()> close;
    };
    void closeIfOpen(EditingPanel panel);
    void updateQuizPlayLock();

    std::array<Entry, kEditingPanelCount> entries_;
    bool quizPlayLocked_ = false;
};

}  // namespace velumi
