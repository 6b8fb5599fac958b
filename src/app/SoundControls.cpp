#include "app/SoundControls.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/UpDown.h"
#include "morse/Timing.h"

namespace velumi {
namespace {

QLineEdit* valueBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(40);
    return box;
}

}  // namespace

SoundControls::SoundControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PanelSpeedLevel"));

    EditVitesse = valueBox("EditVitesse", this);
    UpDownVitesse =
        new UpDown(EditVitesse, {TimingLimits::kMinWpm, TimingLimits::kMaxWpm, 1}, kDefaultSpeed, this);
    UpDownVitesse->setObjectName(QStringLiteral("UpDownVitesse"));
    UpDownVitesse->allowTyping();

    EditAmplitude = valueBox("EditAmplitude", this);
    UpDownAmplitude = new UpDown(EditAmplitude, {-15, 0, 3}, kDefaultLevel, this);
    UpDownAmplitude->setObjectName(QStringLiteral("UpDownAmplitude"));
    const QString levelHint = QStringLiteral("to Select sound level");
    EditAmplitude->setToolTip(levelHint);
    UpDownAmplitude->setToolTip(levelHint);

    SpeedButtonHelpSpeed = helpButton("SpeedButtonHelpSpeed", kSpeedHelpTopic);
    SpeedButtonHelpLevel = helpButton("SpeedButtonHelpLevel", kLevelHelpTopic);

    SpeedButtonVolume = new QToolButton(this);
    SpeedButtonVolume->setObjectName(QStringLiteral("SpeedButtonVolume"));
    SpeedButtonVolume->setIcon(QIcon(QStringLiteral(":/icons/hautparleur.svg")));
    SpeedButtonVolume->setIconSize({22, 22});
    SpeedButtonVolume->setToolTip(QStringLiteral("Volume mixer"));
    connect(SpeedButtonVolume, &QToolButton::clicked, this, &SoundControls::mixerRequested);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Speed   wpm"), this), 0, 0);
    layout->addWidget(EditVitesse, 0, 1);
    layout->addWidget(UpDownVitesse, 0, 2);
    layout->addWidget(SpeedButtonHelpSpeed, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Level (dB)"), this), 1, 0);
    layout->addWidget(EditAmplitude, 1, 1);
    layout->addWidget(UpDownAmplitude, 1, 2);
    layout->addWidget(SpeedButtonHelpLevel, 1, 3);
    layout->addWidget(SpeedButtonVolume, 0, 4, 2, 1, Qt::AlignCenter);
    layout->setColumnStretch(5, 1);
}

QToolButton* SoundControls::helpButton(const char* name, int topic) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("?"));
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, topic] { emit helpRequested(topic); });
    return button;
}

int SoundControls::speed() const { return UpDownVitesse->position(); }
int SoundControls::level() const { return UpDownAmplitude->position(); }

void SoundControls::setSpeedHint(const QString& hint) {
    EditVitesse->setToolTip(hint);
    UpDownVitesse->setToolTip(hint);
}

}  // namespace velumi
