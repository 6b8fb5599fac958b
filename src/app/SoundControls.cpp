/*
 * Builds the main window's speed and level panel. Each value pairs a line edit with an up-down,
 * and the getters and setters go through the up-down's position. The "?" buttons emit
 * helpRequested with their own topic. The speaker button forwards its click as mixerRequested.
 */
#include "app/SoundControls.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "common/ui/UpDown.h"
#include "morse/Timing.h"

namespace velumi {
namespace {

QLineEdit* valueBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // At 40 pixels, every edit keeps the same narrow width whatever the layout offers.
    box->setFixedWidth(40);
    return box;
}

}  // namespace

SoundControls::SoundControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelSpeedLevel"));

    speedEdit = valueBox("EditVitesse", this);
    // Speed runs over the timing limits in steps of 1 and starts at 12.
    speedUpDown =
        new UpDown(speedEdit, {TimingLimits::kMinWpm, TimingLimits::kMaxWpm, 1}, kDefaultSpeed, this);
    speedUpDown->setObjectName(QStringLiteral("UpDownVitesse"));
    // Only speed accepts typed values; level changes through the arrows alone.
    speedUpDown->allowTyping();

    levelEdit = valueBox("EditAmplitude", this);
    // Level runs from -15 to 0 dB in steps of 3 and starts at -12, so its positions are -15, -12,
    // -9, -6, -3 and 0.
    levelUpDown = new UpDown(levelEdit, {-15, 0, 3}, kDefaultLevel, this);
    levelUpDown->setObjectName(QStringLiteral("UpDownAmplitude"));
    // The edit and the up-down share the hint, so hovering either one shows it.
    const QString levelHint = QStringLiteral("to Select sound level");
    levelEdit->setToolTip(levelHint);
    levelUpDown->setToolTip(levelHint);

    speedHelpButton = helpButton("SpeedButtonHelpSpeed", kSpeedHelpTopic);
    levelHelpButton = helpButton("SpeedButtonHelpLevel", kLevelHelpTopic);

    mixerButton = new QToolButton(this);
    mixerButton->setObjectName(QStringLiteral("SpeedButtonVolume"));
    mixerButton->setIcon(QIcon(QStringLiteral(":/icons/hautparleur.svg")));
    mixerButton->setIconSize({22, 22});
    mixerButton->setToolTip(QStringLiteral("Volume mixer"));
    connect(mixerButton, &QToolButton::clicked, this, &SoundControls::mixerRequested);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Speed   wpm"), this), 0, 0);
    layout->addWidget(speedEdit, 0, 1);
    layout->addWidget(speedUpDown, 0, 2);
    layout->addWidget(speedHelpButton, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Level (dB)"), this), 1, 0);
    layout->addWidget(levelEdit, 1, 1);
    layout->addWidget(levelUpDown, 1, 2);
    layout->addWidget(levelHelpButton, 1, 3);
    // The mixer button spans both rows in column 4. The stretch on the empty column 5 keeps the
    // controls packed to the left.
    layout->addWidget(mixerButton, 0, 4, 2, 1, Qt::AlignCenter);
    layout->setColumnStretch(5, 1);
}

QToolButton* SoundControls::helpButton(const char* name, int topic) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("?"));
    button->setAutoRaise(true);
    // The topic is captured by value, so each button reports its own topic.
    connect(button, &QToolButton::clicked, this, [this, topic] { emit helpRequested(topic); });
    return button;
}

// Values are read from the up-downs, not parsed from the edits' text.
int SoundControls::speed() const { return speedUpDown->position(); }
int SoundControls::level() const { return levelUpDown->position(); }

void SoundControls::setSpeed(int wpm) { speedUpDown->setPosition(wpm); }
void SoundControls::setLevel(int levelDb) { levelUpDown->setPosition(levelDb); }

void SoundControls::setSpeedHint(const QString& hint) {
    speedEdit->setToolTip(hint);
    speedUpDown->setToolTip(hint);
}

}  // namespace velumi
