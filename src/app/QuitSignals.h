#pragma once
// SIGTERM, SIGINT and SIGHUP (a desktop logout, Ctrl+C in a terminal, a
// closed terminal) end Velumi through its normal quit path, so settings are
// written and devices released as on Quit. The signal handler only write()s
// the signal number into a socket pair; the GUI thread reads it through a
// QSocketNotifier and does the rest.

#include <QObject>

class QSocketNotifier;

namespace velumi {

class QuitSignals final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance at a time. The previous handlers
    // come back when it is destroyed.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    bool installed() const { return notifier_ != nullptr; }

signals:
    void quitRequested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velumi
