#pragma once
// The one door through which the shell shows warnings and asks Yes/No
// questions, and sounds the refusal beep. It stands in for the program's
// message dialog and beep switch until those exist; callers do not change
// when they arrive.
//
// Waiting keeps the event loop running, so sound completions and timers go
// on while a question is open; callers must tolerate being re-entered.

#include <QString>
#include <QStringList>

#include <initializer_list>

class QWidget;

namespace velumi::ui {

// The window the questions are placed against (the main window).
void setAnchor(QWidget* anchor);

void warn(const QString& text);
// True only for Yes.
bool ask(const QString& question);

// The short refusal sound, unless Velumi's own beep switch is off. The
// desktop's bell setting is never touched.
void beep();
void setBeepEnabled(bool enabled);
bool beepEnabled();

// --- test seam ---
// The next questions are answered with these, at once and without a window;
// warnings are acknowledged at once while answers are scripted.
void scriptAnswers(std::initializer_list<bool> answers);
// While on, unscripted warnings are acknowledged and questions answered No
// without a window (for tests that must never wait for a user).
void setUnattended(bool on);
// Texts of the warnings and questions since the last call, oldest first.
QStringList takeShownTexts();

}  // namespace velumi::ui
