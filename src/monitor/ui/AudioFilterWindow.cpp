/*
 * Builds the filter window's read-only value boxes, the two up-downs, the activation box and the
 * help button, and turns their changes into filterChanged, activeChanged and helpRequested
 * signals. The setters and step methods move the up-downs as the user would, so the same signals
 * follow. ownSettings ties the centre, bandwidth and active flag to the store through those
 * setters and getters. The window's frame position is kept at each hide and written back only once
 * it holds real coordinates.
 */
#include "monitor/ui/AudioFilterWindow.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "common/ui/UpDown.h"
#include "monitor/AudioBandPass.h"
#include "monitor/AudioDecoder.h"
#include "settings/SettingsOwners.h"
#include "settings/SettingsValues.h"

namespace velumi {

namespace {

// Read-only, so the value changes only through its up-down.
QLineEdit* valueBox(const char* name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(70);
    return box;
}

}  // namespace

AudioFilterWindow::AudioFilterWindow(QWidget* mainWindow)
    : SecondaryWindow(mainWindow, "TFormFilter", QStringLiteral("AUDIO FILTER SETTING"), {380, 250}) {
    using L = AudioFilterLimits;
    centerEdit_ = valueBox("EditCenter", this);
    center_ = new UpDown(centerEdit_, {L::kMinCenterHz, L::kMaxCenterHz, L::kCenterStepHz}, L::kDefaultCenterHz, this);
    center_->setObjectName(QStringLiteral("UpDownCenter"));
    bandwidthEdit_ = valueBox("EditBandwidth", this);
    bandwidth_ = new UpDown(bandwidthEdit_, {L::kMinBandwidthHz, L::kMaxBandwidthHz, L::kBandwidthStepHz},
                            L::kDefaultBandwidthHz, this);
    bandwidth_->setObjectName(QStringLiteral("UpDownBandwidth"));
    active_ = new QCheckBox(QStringLiteral("Check to activate the filter"), this);
    active_->setObjectName(QStringLiteral("CheckBoxFilter"));
    auto* note = new QLabel(
        QStringLiteral("Note that the filtering is applied only on the active audio channel. Settings are vailable "
                       "from the main window by using the CTRL+Arrows combination (see Help)"),
        this);
    note->setObjectName(QStringLiteral("LabelNote"));
    note->setWordWrap(true);
    help_ = new QPushButton(QStringLiteral("Help"), this);
    help_->setObjectName(QStringLiteral("BitBtnHelp"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Center Frequency"), this), 0, 0);
    layout->addWidget(centerEdit_, 0, 1);
    layout->addWidget(center_, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Hz"), this), 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Bandwidth"), this), 1, 0);
    layout->addWidget(bandwidthEdit_, 1, 1);
    layout->addWidget(bandwidth_, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Hz"), this), 1, 3);
    layout->addWidget(active_, 2, 0, 1, 4);
    layout->addWidget(note, 3, 0, 1, 4);
    layout->addWidget(help_, 4, 3);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(5, 1);

    // Either up-down sends both current values, so a listener always gets the full pair, whichever
    // of the two moved.
    connect(center_, &UpDown::changed, this, [this] { emit filterChanged(centerHz(), bandwidthHz()); });
    connect(bandwidth_, &UpDown::changed, this, [this] { emit filterChanged(centerHz(), bandwidthHz()); });
    // QCheckBox emits toggled only on a real change, so setFilterActive with the state already
    // shown emits no activeChanged.
    connect(active_, &QCheckBox::toggled, this, &AudioFilterWindow::activeChanged);
    connect(help_, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpTopic); });
}

int AudioFilterWindow::centerHz() const { return center_->position(); }
int AudioFilterWindow::bandwidthHz() const { return bandwidth_->position(); }
bool AudioFilterWindow::filterActive() const { return active_->isChecked(); }
void AudioFilterWindow::setCenterHz(int hz) { center_->setPosition(hz); }
void AudioFilterWindow::setBandwidthHz(int hz) { bandwidth_->setPosition(hz); }
void AudioFilterWindow::stepCenter(int steps) {
    // One unit of steps is one kCenterStepHz; negative steps go down, and the up-down's limits
    // still apply.
    center_->setPosition(center_->position() + steps * AudioFilterLimits::kCenterStepHz);
}
void AudioFilterWindow::stepBandwidth(int steps) {
    bandwidth_->setPosition(bandwidth_->position() + steps * AudioFilterLimits::kBandwidthStepHz);
}
void AudioFilterWindow::setFilterActive(bool active) { active_->setChecked(active); }

// Closing hides the window; the position is kept at every hide.
void AudioFilterWindow::hideEvent(QHideEvent* event) {
    // The frame's top-left rather than the client area's, the same point move() takes when the
    // position is restored.
    rememberedPosition_ = frameGeometry().topLeft();
    SecondaryWindow::hideEvent(event);
}

// Every value loaded goes through the public setters, so it lands inside the up-downs' limits, and
// the save side reads what the widgets show.
void AudioFilterWindow::ownSettings(SettingsStore& store) {
    using Keys = AudioDecoderKeys;
    ownInteger(
        store, Keys::kFilterCenter, [this](int hz) { setCenterHz(hz); }, [this] { return centerHz(); });
    ownInteger(
        store, Keys::kFilterBandwidth, [this](int hz) { setBandwidthHz(hz); }, [this] { return bandwidthHz(); });
    ownFlag(
        store, Keys::kFilterActive, [this](bool on) { setFilterActive(on); }, [this] { return filterActive(); });
    store.own(
        Keys::kFilterWindowPosition,
        [this](std::string_view value, std::size_t) {
            const auto parts = commaIntegers(value, 2);
            // A missing or negative part leaves rememberedPosition_ as it was and the window
            // unmoved.
            if (!parts[0] || !parts[1] || *parts[0] < 0 || *parts[1] < 0) return;
            // The stored order is top then left: "120,300" gives top 120, left 300, so QPoint(300,
            // 120).
            rememberedPosition_ = QPoint(*parts[1], *parts[0]);
            move(rememberedPosition_);
        },
        [this] {
            // Never placed: nothing is written, and the default (-1,-1) is
            // what a later start reads.
            if (rememberedPosition_.x() < 0 || rememberedPosition_.y() < 0) return std::vector<std::string>{};
            // Written top first, then left, the same order the reader expects.
            const std::array<int, 2> topLeft{rememberedPosition_.y(), rememberedPosition_.x()};
            return std::vector<std::string>{commaIntegersValue(topLeft)};
        });
}

}  // namespace velumi
