#pragma once
// Programs Velumi starts for the user (an MP3 converter, for instance) and
// may have to end again. Velumi only ever ends processes it started itself,
// by their process id, and checks that the id still names the same process
// before ending it, so it can never hit a stranger's program that happens
// to share a name or a recycled id.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace velumi {

class OwnProcesses {
public:
    static OwnProcesses& instance();

    // Starts `program` detached (it may outlive Velumi) and remembers it.
    // Returns its process id, or nothing when it could not be started.
    std::optional<qint64> start(const QString& program, const QStringList& arguments = {});

    // Ends the first process started here whose executable file name equals
    // `name` (case ignored) and that still runs. True when one was ended.
    bool KillProcess(const QString& name);

    // The start time the kernel records for `pid` (clock ticks since boot);
    // nothing when no such process runs (an ended, uncollected one included).
    static std::optional<unsigned long long> startTimeOf(qint64 pid);

private:
    struct Started {
        qint64 pid;
        QString fileName;
        unsigned long long startTime;
    };
    void forgetEnded();

    std::vector<Started> started_;
};

}  // namespace velumi
