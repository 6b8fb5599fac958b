#include "modes/ui/EditingPanelRegistry.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace velumi {
namespace {

using P = EditingPanel;

constexpr std::size_t index(P panel) { return static_cast<std::size_t>(panel); }

constexpr std::array<P, kEditingPanelCount> kAllPanels = {
    P::ChosenCharacters, P::LocalCharacters, P::Shortcuts, P::MaskedText,   P::Spacing,     P::LessonSettings,
    P::Port,             P::Messages,        P::SoundCard, P::WavRecording, P::LessonImport};

// Whether opening `opening` closes `other`. Most panels replace every other
// one; the WAV recording panel stays open beside the panels of what it
// records (characters, lessons, spacing), and the lesson import replaces
// only the panels that edit characters, messages and lessons.
bool replaces(P opening, P other) {
    if (opening == other) return false;
    switch (opening) {
        case P::ChosenCharacters:
        case P::LocalCharacters:
        case P::Shortcuts:
        case P::LessonSettings:
        case P::Spacing:
            return other != P::WavRecording;
        case P::LessonImport:
            return other == P::Shortcuts || other == P::Messages || other == P::LocalCharacters ||
                   other == P::ChosenCharacters || other == P::LessonSettings;
        case P::WavRecording:
        case P::MaskedText:
        case P::Port:
        case P::Messages:
        case P::SoundCard:
            return true;
    }
    return true;
}

}  // namespace

EditingPanelRegistry::EditingPanelRegistry(QObject* parent) : QObject(parent) {}

void EditingPanelRegistry::add(EditingPanel panel, QWidget& widget, std::function<void()> close) {
    Entry& entry = entries_[index(panel)];
    if (entry.widget) entry.widget->removeEventFilter(this);
    entry.widget = &widget;
    entry.close = std::move(close);
    widget.installEventFilter(this);
    updateQuizPlayLock();
}

void EditingPanelRegistry::opening(EditingPanel panel) {
    // The others close first: Stop would close one of them instead of
    // stopping the quiz.
    for (P other : kAllPanels)
        if (replaces(panel, other)) closeIfOpen(other);
    stopQuiz();
    if (locksQuizPlay(panel) && !quizPlayLocked_) {
        quizPlayLocked_ = true;
        emit quizPlayLockChanged(true);
    }
}

bool EditingPanelRegistry::isOpen(EditingPanel panel) const {
    const Entry& entry = entries_[index(panel)];
    return entry.widget && !entry.widget->isHidden();
}

void EditingPanelRegistry::closeIfOpen(EditingPanel panel) {
    const Entry& entry = entries_[index(panel)];
    if (!isOpen(panel) || !entry.close) return;
    entry.close();
    // A close button that refuses (a field left invalid) still gives way to
    // the panel that opens.
    if (isOpen(panel)) entry.widget->hide();
}

bool EditingPanelRegistry::closeFirstOpen(std::initializer_list<EditingPanel> order) {
    for (P panel : order) {
        if (!isOpen(panel)) continue;
        closeIfOpen(panel);
        return true;
    }
    return false;
}

bool EditingPanelRegistry::closeForEscape() {
    return closeFirstOpen(
        {P::ChosenCharacters, P::LocalCharacters, P::Shortcuts, P::LessonSettings, P::Spacing, P::WavRecording});
}

bool EditingPanelRegistry::closeForStop() {
    return closeFirstOpen(
        {P::LocalCharacters, P::Shortcuts, P::LessonSettings, P::Spacing, P::ChosenCharacters, P::MaskedText});
}

bool EditingPanelRegistry::closeForQuit() {
    return closeFirstOpen({P::LocalCharacters, P::Shortcuts, P::LessonSettings, P::Spacing, P::ChosenCharacters,
                           P::MaskedText, P::WavRecording});
}

void EditingPanelRegistry::closeForQuizStart() {
    for (P panel : {P::ChosenCharacters, P::LessonSettings, P::LocalCharacters, P::Shortcuts, P::MaskedText,
                    P::Spacing, P::Messages, P::Port, P::SoundCard, P::LessonImport})
        closeIfOpen(panel);
}

bool EditingPanelRegistry::locksQuizPlay(EditingPanel panel) {
    switch (panel) {
        case P::ChosenCharacters:
        case P::LocalCharacters:
        case P::Shortcuts:
        case P::LessonSettings:
        case P::MaskedText:
            return true;
        default:
            return false;
    }
}

bool EditingPanelRegistry::quizPlayLocked() const { return quizPlayLocked_; }

void EditingPanelRegistry::updateQuizPlayLock() {
    bool locked = false;
    for (P panel : kAllPanels) locked = locked || (locksQuizPlay(panel) && isOpen(panel));
    if (locked == quizPlayLocked_) return;
    quizPlayLocked_ = locked;
    emit quizPlayLockChanged(locked);
}

// A panel is closed when its widget itself is hidden (HideToParent comes
// on and off screen alike); a panel inside a work area that a mode change
// hides stays open.
bool EditingPanelRegistry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::HideToParent || event->type() == QEvent::ShowToParent) updateQuizPlayLock();
    return QObject::eventFilter(watched, event);
}

}  // namespace velumi
