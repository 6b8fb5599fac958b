/*
 * Builds the spacing panel: five spin boxes bound to the shared TimingSettings, with the real
 * speed beside them. Each edit runs its apply function on the settings, then applied() calls
 * showTiming to show what the settings kept and emits timingChanged. While showTiming writes the
 * boxes, showing_ is raised, so those writes never run a rule again. The start silence box only
 * lets multiples of three through.
 */
#include "morse/ui/SpacingPanel.h"

#include <QGridLayout>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "morse/Timing.h"

namespace velumi {
namespace {

// The start silence comes in whole characters of three dots: 0, 3, 6 or 9.
// Typed values in between are taken to the nearest of them.
class StartSilenceSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Anything the base check accepts but that is not a multiple of three is reported
    // Intermediate, so it is not committed as typed and fixup gets the chance to round it.
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state != QValidator::Acceptable) return state;
        return valueFromText(text) % 3 == 0 ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // (typed + 1) / 3 * 3 rounds to the nearest multiple of three: 4 gives 3, 5 gives 6, 8 gives
    // 9. The clamp keeps the result within the box's range, and text that is not a number is left
    // as it is.
    void fixup(QString& text) const override {
        bool ok = false;
        const int typed = text.toInt(&ok);
        if (ok) text = QString::number(std::clamp((typed + 1) / 3 * 3, minimum(), maximum()));
    }
};

QSpinBox* spin(QSpinBox* box, const char* name, int min, int max, const char* hint) {
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    box->setToolTip(QString::fromUtf8(hint));
    box->setFixedWidth(56);
    box->setKeyboardTracking(false);  // a typed value counts once it is complete
    return box;
}

}  // namespace

// The controls are built and connected before showTiming fills them. Because showTiming raises
// showing_, that first fill runs no rule and emits no timingChanged.
SpacingPanel::SpacingPanel(TimingSettings& timing, QWidget* parent) : QFrame(parent), timing_(timing) {
    setObjectName(QStringLiteral("PanelEspace"));
    setFrameShape(QFrame::StyledPanel);
    buildControls();
    connectControls();
    showTiming();
}

void SpacingPanel::buildControls() {
    characterSpacingBox = spin(new QSpinBox(this), "SpinEditEspace", TimingLimits::kMinCharSpacing,
                          TimingLimits::kMaxCharSpacing, "Number of spaces between characters (one space = 3 dots)");
    wordSpacingBox = spin(new QSpinBox(this), "SpinEditEspaceMots", TimingLimits::kMinWordSpacing,
                              TimingLimits::kMaxWordSpacing, "Number of spaces between words (one space= 7 dots)");
    fineWordSpacingBox = spin(new QSpinBox(this), "SpinEditEspaceMotsFin", TimingLimits::kMinFine,
                                 TimingLimits::kMaxFine, "Fine adjustment (0..6 dots)");
    leadingSpacesBox =
        spin(new QSpinBox(this), "SpinEditLeadingSpace", TimingLimits::kMinLeading, TimingLimits::kMaxLeading,
             "Leading spaces before playing the character for synchronized keying");
    // A range of 0..9 with a step of three keeps the arrows on 0, 3, 6 and 9. Typed values go
    // through the validator above.
    startSilenceBox = spin(new StartSilenceSpinBox(this), "SpinEditSpaceBug", 0, 9,
                            "Leading space when starting playing (= dots) to  overcome abnormal behaviour of some "
                            "sound cards");
    startSilenceBox->setSingleStep(3);

    realSpeedLabel = new QLabel(this);
    realSpeedLabel->setObjectName(QStringLiteral("LabelVitesseCorrigee"));
    QFont bold = realSpeedLabel->font();
    bold.setBold(true);
    realSpeedLabel->setFont(bold);

    helpButton = new QToolButton(this);
    helpButton->setObjectName(QStringLiteral("SpeedButtonHelpEspace"));
    helpButton->setText(QStringLiteral("?"));
    helpButton->setAutoRaise(true);
    exitButton = new QPushButton(QStringLiteral("Exit"), this);
    exitButton->setObjectName(QStringLiteral("ButtonEspaceExit"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(2);
    const std::pair<QSpinBox*, const char*> rows[] = {
        {characterSpacingBox, "Spacing between characters (1 = 3 dots)"},
        {wordSpacingBox, "Spacing between words (1 = 7 dots)"},
        {fineWordSpacingBox, "Fine word adjustment (0..6 dots)"},
        {leadingSpacesBox, "Leading spaces (synchronized keying)"},
        {startSilenceBox, "Start silence (0, 3, 6, 9 dots)"},
    };
    int row = 0;
    for (const auto& [box, caption] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(box);
        label->setToolTip(box->toolTip());
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    // The real speed spans columns 2 and 3 of the first row. Help and Exit share the last row the
    // loop filled (row 4 with five rows), and column 2 takes the spare width.
    grid->addWidget(realSpeedLabel, 0, 2, 1, 2);
    grid->addWidget(helpButton, row - 1, 2, Qt::AlignLeft);
    grid->addWidget(exitButton, row - 1, 3, Qt::AlignRight);
    grid->setColumnStretch(2, 1);
}

void SpacingPanel::connectControls() {
    // The bool result of the apply function is not used: applied() shows whatever the settings
    // hold either way.
    const auto rule = [this](QSpinBox* box, bool (*apply)(TimingSettings&, int)) {
        connect(box, &QSpinBox::valueChanged, this, [this, apply](int value) {
            // Without this check, the setValue calls in showTiming would feed back into the rules
            // and into applied() again.
            if (showing_) return;
            apply(timing_, value);
            applied();
        });
    };
    rule(characterSpacingBox, &applyCharSpacing);
    rule(wordSpacingBox, &applyWordSpacing);
    rule(fineWordSpacingBox, &applyFineWordSpacing);
    rule(leadingSpacesBox, &applyLeadingSpaces);
    connect(startSilenceBox, &QSpinBox::valueChanged, this, [this](int dots) {
        // A value that is not a multiple of three is not stored. Otherwise it goes straight into
        // startSilence, with no apply function.
        if (showing_ || dots % 3 != 0) return;
        timing_.startSilence = dots;
        applied();
    });
    connect(helpButton, &QToolButton::clicked, this, [this] { emit helpRequested(kHelpTopic); });
    connect(exitButton, &QPushButton::clicked, this, &SpacingPanel::exit);
}

// A rule may have given a value back (or reset the fine spacing): the
// controls show what it kept.
void SpacingPanel::applied() {
    showTiming();
    emit timingChanged();
}

// The label is set after showing_ is cleared, from all the settings at once.
void SpacingPanel::showTiming() {
    showing_ = true;
    characterSpacingBox->setValue(timing_.charSpacing);
    wordSpacingBox->setValue(timing_.wordSpacing);
    fineWordSpacingBox->setValue(timing_.fineWordSpacing);
    leadingSpacesBox->setValue(timing_.leadingSpaces);
    startSilenceBox->setValue(timing_.startSilence);
    showing_ = false;
    realSpeedLabel->setText(QString::fromStdString(realSpeedText(timing_)));
}

// The boxes are refreshed before showing, since the settings may have changed while the panel was
// hidden. selectAll lets a typed value replace the shown one.
void SpacingPanel::openAtCharacterSpacing() {
    showTiming();
    show();
    characterSpacingBox->setFocus();
    characterSpacingBox->selectAll();
}

void SpacingPanel::openAtWordSpacing() {
    showTiming();
    show();
    wordSpacingBox->setFocus();
    wordSpacingBox->selectAll();
}

// A hidden panel returns at once, so closed is only emitted when a visible panel is actually
// closed.
void SpacingPanel::exit() {
    if (isHidden()) return;
    emit closed();
    hide();
}

}  // namespace velumi
