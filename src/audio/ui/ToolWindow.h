#pragma once
// Base of the small settings windows of the sound (noise, fading, drift,
// pitch): a tool window that stays with the main window, created once and
// then only shown and hidden. Title-bar help buttons are a Windows feature,
// so each window carries its own "?" button (`SpeedButtonHelp`) instead.

#include <QToolButton>
#include <QWidget>

namespace velumi {

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 3;

    ToolWindow(QWidget* owner, const char* objectName, const QString& title) : QWidget(owner, Qt::Tool) {
        setObjectName(QLatin1String(objectName));
        setWindowTitle(title);
        helpButton_ = new QToolButton(this);
        helpButton_->setObjectName(QStringLiteral("SpeedButtonHelp"));
        helpButton_->setText(QStringLiteral("?"));
        helpButton_->setToolTip(QStringLiteral("Help"));
        connect(helpButton_, &QToolButton::clicked, this, &ToolWindow::helpClicked);
    }

    QToolButton* helpButton() const { return helpButton_; }

signals:
    // The help topic of the window (the drift window shows its picture instead).
    void helpRequested(int topic);

protected:
    virtual void helpClicked() { emit helpRequested(kHelpTopic); }

private:
    QToolButton* helpButton_;
};

}  // namespace velumi
