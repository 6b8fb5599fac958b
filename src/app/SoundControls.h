#pragma once
// Speed and sound level of the main window, with their "?" help buttons and
// the button that opens the desktop's volume mixer.

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace velumi {

class UpDown;

class SoundControls final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultSpeed = 12;
    static constexpr int kDefaultLevel = -12;
    static constexpr int kSpeedHelpTopic = 5;
    static constexpr int kLevelHelpTopic = 6;

    explicit SoundControls(QWidget* parent = nullptr);

    QLineEdit* speedEdit = nullptr;
    UpDown* speedUpDown = nullptr;
    QLineEdit* levelEdit = nullptr;
    UpDown* levelUpDown = nullptr;
    QToolButton* speedHelpButton = nullptr;
    QToolButton* levelHelpButton = nullptr;
    QToolButton* mixerButton = nullptr;

    int speed() const;
    int level() const;
    // Through the up-downs, as a user would: their change signals follow.
    void setSpeed(int wpm);
    void setLevel(int levelDb);
    // The speed hint follows the real speed (empty when it equals the speed).
    void setSpeedHint(const QString& hint);

signals:
    void helpRequested(int topic);
    void mixerRequested();

private:
    QToolButton* helpButton(const char* name, int topic);
};

}  // namespace velumi
