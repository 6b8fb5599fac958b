#pragma once
// Opening the desktop's volume mixer from the speaker button: the first
// mixer found among the usual ones is started, detached, so it outlives
// nothing of ours and we never have to end it.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace velumi {

struct MixerCommand {
    QString program;
    QStringList arguments;
};

// The mixers tried, in order of preference.
const std::vector<MixerCommand>& knownMixers();

// Finds a program on the PATH; empty when absent.
using ProgramFinder = std::function<QString(const QString& program)>;
QString findOnPath(const QString& program);

// The first known mixer that is installed, with its full path.
std::optional<MixerCommand> findVolumeMixer(const ProgramFinder& find = findOnPath);

// Starts the mixer; false (after telling the user) when none is installed
// or it would not start.
bool openVolumeMixer(const ProgramFinder& find = findOnPath);

}  // namespace velumi
