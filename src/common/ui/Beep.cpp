#include "common/ui/Beep.h"

#include <QApplication>
#include <QMetaObject>
#include <atomic>

namespace velumi {

namespace {
std::atomic<bool> enabled{true};
std::atomic<int> count{0};

void ringBell() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;  // no GUI (command-line tool, core tests): nothing to ring
    // The bell is a GUI call; from another thread hand it to the GUI thread.
    QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::AutoConnection);
}
}  // namespace

void beep() {
    if (!enabled.load()) return;
    count.fetch_add(1);
    ringBell();
}

void setBeepEnabled(bool on) { enabled.store(on); }

bool beepEnabled() { return enabled.load(); }

int beepCount() { return count.load(); }

}  // namespace velumi
