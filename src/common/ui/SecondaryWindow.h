#pragma once
// Base of the program's secondary windows. Each is created once at start,
// belongs to the main window (it stays above it and goes with it) and is
// only ever shown and hidden afterwards.

#include <QSize>
#include <QString>
#include <QWidget>

namespace velumi {

class SecondaryWindow : public QWidget {
public:
    SecondaryWindow(QWidget* mainWindow, const char* className, const QString& title, QSize designedSize)
        : QWidget(mainWindow, Qt::Window) {
        setObjectName(QLatin1String(className));
        setWindowTitle(title);
        resize(designedSize);
    }
};

}  // namespace velumi
