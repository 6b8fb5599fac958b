/*
 * Implements the warnings, Yes/No questions and beep over one function-local State shared by every
 * caller: the anchor window, scripted answers, the unattended flag, the beep switch and a log of
 * every text shown. Each text is logged before anything else, so tests can read it back with
 * takeShownTexts.
 */
#include "app/UserMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <deque>

namespace velumi::ui {
namespace {

struct State {
    QPointer<QWidget> anchor;
    std::deque<bool> scripted;
    bool unattended = false;
    bool beepOn = true;
    QStringList shown;
};

State& state() {
    // Made on first use, so messages work before any other set-up.
    static State s;
    return s;
}

const QString kTitle = QStringLiteral("VELUMI");

}  // namespace

void setAnchor(QWidget* anchor) { state().anchor = anchor; }

void warn(const QString& text) {
    State& s = state();
    s.shown << text;
    // Warnings are skipped while any answer is scripted or while unattended, and they never use up
    // a scripted answer.
    if (!s.scripted.empty() || s.unattended) return;
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::Ok, s.anchor);
    box.exec();
}

bool ask(const QString& question) {
    State& s = state();
    s.shown << question;
    // Scripted answers come first, even when unattended: after scriptAnswers({true, false}) the
    // next two questions get Yes then No, and later ones open a box again.
    if (!s.scripted.empty()) {
        const bool answer = s.scripted.front();
        s.scripted.pop_front();
        return answer;
    }
    if (s.unattended) return false;
    QMessageBox box(QMessageBox::Question, kTitle, question, QMessageBox::Yes | QMessageBox::No, s.anchor);
    // No is the default, so Enter answers No.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void beep() {
    if (state().beepOn) QApplication::beep();
}

void setBeepEnabled(bool enabled) { state().beepOn = enabled; }
bool beepEnabled() { return state().beepOn; }

// Replaces any answers still unused.
void scriptAnswers(std::initializer_list<bool> answers) { state().scripted.assign(answers.begin(), answers.end()); }

void setUnattended(bool on) { state().unattended = on; }

QStringList takeShownTexts() {
    QStringList texts;
    // Swapping empties the log, so each text is returned only once.
    texts.swap(state().shown);
    return texts;
}

}  // namespace velumi::ui
