#pragma once
// One QCoreApplication for a whole test program, created on first use, so
// that queued emissions, socket notifiers and QProcess work in GoogleTest
// tests.

#include <QCoreApplication>

namespace velumi::testing {

inline QCoreApplication& qtTestApp() {
    static int argc = 1;
    static char name[] = "velumi-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

}  // namespace velumi::testing
