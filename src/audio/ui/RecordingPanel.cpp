/*
 * Builds the recording panel's widgets and translates between them and a RecordingFormat. The
 * constructor lays out the controls and turns any user change of rate or sample format into a
 * single formatChanged signal. format() reads the controls back. showFormat() sets them from a
 * format with those signals blocked, so the driving object can refresh the panel without hearing
 * its own update.
 */
#include "audio/ui/RecordingPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velumi {

RecordingPanel::RecordingPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PanelTextRecord"));
    setFrameShape(QFrame::StyledPanel);

    auto* title = new QLabel(tr("RECORDING AS WAVE FILE"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    size = new QLabel(this);
    size->setObjectName(QStringLiteral("LabelValeurTailleFichier"));
    size->setFont(bold);
    diagnostic = new QLabel(this);
    diagnostic->setObjectName(QStringLiteral("Label13"));

    rate = new QComboBox(this);
    rate->setObjectName(QStringLiteral("ComboBoxFrequence"));
    rate->addItems({QStringLiteral("11025"), QStringLiteral("22050")});
    // Index 1 is "22050", the rate shown until showFormat() sets another.
    rate->setCurrentIndex(1);

    auto* formatBox = new QGroupBox(tr("Format"), this);
    formatBox->setObjectName(QStringLiteral("RadioGroupFormat"));
    auto* formatLayout = new QVBoxLayout(formatBox);
    auto* group = new QButtonGroup(this);
    const char* names[] = {"RadioButtonMono8", "RadioButtonMono16", "RadioButtonStereo8", "RadioButtonStereo16"};
    const QString captions[] = {tr("Mono 8 bits"), tr("Mono 16 bits"), tr("Stereo 8 bits"), tr("Stereo 16 bits")};
    for (std::size_t i = 0; i < formats.size(); ++i) {
        formats[i] = new QRadioButton(captions[i], formatBox);
        formats[i]->setObjectName(QLatin1String(names[i]));
        // The group ids run 1..4, the same numbers format() and showFormat() use for the sample
        // format, so RadioButtonMono16 (i = 1) gets id 2.
        group->addButton(formats[i], static_cast<int>(i) + 1);
        formatLayout->addWidget(formats[i]);
    }
    formats[3]->setChecked(true);

    converter = new QCheckBox(tr("Open WAV to MP3 converter after creation of WAV file"), this);
    converter->setObjectName(QStringLiteral("CheckBoxMP3"));
    yes = new QPushButton(tr("Yes"), this);
    yes->setObjectName(QStringLiteral("BitBtnYesRecord"));
    no = new QPushButton(tr("No"), this);
    no->setObjectName(QStringLiteral("BitBtnNoRecord"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(new QLabel(tr("The Wave File Size will be about"), this), 1, 0);
    grid->addWidget(size, 1, 1, 1, 2);
    grid->addWidget(diagnostic, 2, 0);
    grid->addWidget(new QLabel(tr("Do you want to record anyway ?"), this), 3, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Sampling rate"), this), 4, 0);
    grid->addWidget(rate, 4, 1);
    // The format box sits in column 3 across rows 1 to 4, beside the size, diagnostic and rate
    // rows.
    grid->addWidget(formatBox, 1, 3, 4, 1);
    grid->addWidget(converter, 5, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    grid->addLayout(buttons, 6, 0, 1, 4);
    grid->setColumnStretch(2, 1);

    connect(rate, &QComboBox::currentIndexChanged, this, &RecordingPanel::formatChanged);
    // idToggled fires for the button turned off as well as for the one turned on; reacting only to
    // the on side gives one formatChanged per switch.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) emit formatChanged();
    });
}

RecordingFormat RecordingPanel::format() const {
    RecordingFormat f;
    f.sampleRate = rate->currentText() == QStringLiteral("11025") ? 11025 : 22050;
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i]->isChecked()) f.sampleFormat = static_cast<RecordingSampleFormat>(i + 1);
    return f;
}

void RecordingPanel::showFormat(const RecordingFormat& f) {
    const QSignalBlocker rateBlocker(rate);
    // Any rate other than 11025 shows "22050".
    rate->setCurrentIndex(f.sampleRate == 11025 ? 0 : 1);
    // The conversion comes before the subtraction, so a sample format of 0 wraps to the largest
    // size_t and fails the range check; values outside 1..4 leave the buttons as they were, while
    // 3 gives index 2, RadioButtonStereo8.
    const auto index = static_cast<std::size_t>(f.sampleFormat) - 1;
    if (index < formats.size()) {
        // The buttons reach formatChanged only through the group's idToggled, so blocking the
        // group is enough.
        const QSignalBlocker formatBlocker(formats[index]->group());
        formats[index]->setChecked(true);
    }
}

}  // namespace velumi
