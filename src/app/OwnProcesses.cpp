#include "app/OwnProcesses.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>

namespace velumi {

OwnProcesses& OwnProcesses::instance() {
    static OwnProcesses processes;
    return processes;
}

std::optional<unsigned long long> OwnProcesses::startTimeOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid ...": the name may hold spaces and parentheses,
    // so the fields are counted from the last ')'. The start time is field 22.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    constexpr int kStartTimeAfterName = 22 - 3;
    if (fields.size() <= kStartTimeAfterName) return std::nullopt;
    // A zombie has ended; only its parent has not collected it yet.
    if (fields[0] == "Z" || fields[0] == "X") return std::nullopt;
    bool ok = false;
    const unsigned long long ticks = fields[kStartTimeAfterName].toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

std::optional<qint64> OwnProcesses::start(const QString& program, const QStringList& arguments) {
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, QString(), &pid) || pid <= 0) return std::nullopt;
    const auto startTime = startTimeOf(pid);
    if (!startTime) return pid;  // already over: nothing to end later
    forgetEnded();
    started_.push_back({pid, QFileInfo(program).fileName(), *startTime});
    return pid;
}

void OwnProcesses::forgetEnded() {
    std::erase_if(started_, [](const Started& p) { return startTimeOf(p.pid) != p.startTime; });
}

bool OwnProcesses::KillProcess(const QString& name) {
    forgetEnded();
    const auto found = std::find_if(started_.begin(), started_.end(), [&](const Started& p) {
        return p.fileName.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == started_.end()) return false;
    const bool ended = ::kill(static_cast<pid_t>(found->pid), SIGTERM) == 0;
    started_.erase(found);
    return ended;
}

}  // namespace velumi
