/*
 * Turns SIGTERM, SIGINT and SIGHUP into the quitRequested signal on the GUI thread. The handler
 * writes the signal number as one byte into a socket pair, and a QSocketNotifier on the other end
 * calls readPending. The sockets and saved handlers are file-wide, so one instance installs them
 * at a time.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace velumi {
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};
int sockets[2] = {-1, -1};  // [0] read by the GUI thread, [1] written by the handler
struct sigaction previous[kSignals.size()];

extern "C" void onQuitSignal(int signalNumber) {
    // errno is saved and restored so that the interrupted code still sees its own errno.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // Nothing else is safe here. A full socket only means a quit is already pending.
    [[maybe_unused]] const ssize_t written = ::write(sockets[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (sockets[0] >= 0) return;  // another instance owns the handlers
    // Non-blocking, so a write to a full socket fails instead of stopping the handler, and the
    // read loop ends once the socket is empty. If this fails, nothing is installed and installed()
    // stays false.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0) return;
    notifier_ = new QSocketNotifier(sockets[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPending);
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
    delete notifier_;
    ::close(sockets[0]);
    ::close(sockets[1]);
    // Resetting to -1 lets a later instance install the handlers again.
    sockets[0] = sockets[1] = -1;
}

void QuitSignals::readPending() {
    char byte = 0;
    int last = 0;
    while (::read(sockets[0], &byte, 1) == 1) last = static_cast<unsigned char>(byte);
    if (last != 0) emit quitRequested(last);
}

}  // namespace velumi
