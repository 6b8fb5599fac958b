#pragma once
// The environment a test gives the real velumi program: its own program
// folder, no screen, no sound server, and the start-up probe that tells
// when the window is up.

#include <QProcessEnvironment>
#include <QString>

namespace velumi::test {

inline QProcessEnvironment programEnvironment(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELUMI_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("VELUMI_STARTUP_PROBE"), QStringLiteral("1"));
    return environment;
}

}  // namespace velumi::test
