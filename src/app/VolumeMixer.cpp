/*
 * Opens the desktop's volume mixer by asking the finder for each known mixer in preference order
 * and starting the first one found, detached, with that entry's arguments. When none is found, or
 * it fails to start, the user is warned and false is returned.
 */
#include "app/VolumeMixer.h"

#include <QProcess>
#include <QStandardPaths>

#include "common/ui/MessageDialog.h"

namespace velumi {

const std::vector<MixerCommand>& knownMixers() {
    // Order is preference; gnome-control-center is given "sound" so it opens on its sound page.
    static const std::vector<MixerCommand> mixers{
        {QStringLiteral("pavucontrol"), {}},
        {QStringLiteral("pavucontrol-qt"), {}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
        {QStringLiteral("kmix"), {}},
        {QStringLiteral("mate-volume-control"), {}},
        {QStringLiteral("xfce4-mixer"), {}},
    };
    return mixers;
}

QString findOnPath(const QString& program) { return QStandardPaths::findExecutable(program); }

std::optional<MixerCommand> findVolumeMixer(const ProgramFinder& find) {
    for (const MixerCommand& mixer : knownMixers()) {
        const QString path = find(mixer.program);
        // The first non-empty path wins and replaces the bare program name, keeping the entry's
        // arguments.
        if (!path.isEmpty()) return MixerCommand{path, mixer.arguments};
    }
    return std::nullopt;
}

bool openVolumeMixer(const ProgramFinder& find) {
    const std::optional<MixerCommand> mixer = findVolumeMixer(find);
    if (!mixer) {
        MessageDialog::warn(QStringLiteral("No volume mixer was found. Install pavucontrol, "
                                          "or use your desktop's sound settings."));
        return false;
    }
    // startDetached leaves the mixer running on its own; false here means it could not be started
    // at all.
    if (!QProcess::startDetached(mixer->program, mixer->arguments)) {
        MessageDialog::warn(QStringLiteral("The volume mixer %1 could not be started.").arg(mixer->program));
        return false;
    }
    return true;
}

}  // namespace velumi
