/*
 * Builds the audio decoding group box: per-channel threshold sliders and level meters, a filter
 * button, an Auto check box and an error panel laid over the controls. The sliders and check box
 * write straight into the AudioDecoder held by AudioDecoding. The filter window owns the filter's
 * state: the button toggles it, and its activeChanged and filterChanged signals update the
 * decoder, the button and the caption. AudioDecoding's signals feed the meters and show or hide
 * the error panel. ownSettings() ties both thresholds and the filter flag to the settings store.
 */
#include "monitor/ui/AudioDecodingPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "monitor/ui/AudioDecoding.h"
#include "monitor/ui/AudioFilterWindow.h"
#include "settings/SettingsOwners.h"

namespace velumi {

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

AudioDecodingPanel::AudioDecodingPanel(AudioDecoding& decoding, AudioFilterWindow& filterWindow, QWidget* parent)
    : QGroupBox(parent), decoding_(decoding), filterWindow_(filterWindow) {
    setObjectName(QStringLiteral("GroupBoxAudio"));
    controls_ = new QWidget(this);
    auto* grid = new QGridLayout(controls_);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* sliderNames[2] = {"TrackBarLeft", "TrackBarRight"};
    const char* meterNames[2] = {"ProgressBarLeft", "ProgressBarRight"};
    const QString sides[2] = {QStringLiteral("L"), QStringLiteral("R")};
    grid->addWidget(new QLabel(QStringLiteral("Decoder threshold"), controls_), 0, 1);
    for (int side = 0; side < 2; ++side) {
        // Side index 0 and 1 map onto AudioChannel by value, so the order of the arrays above must
        // follow that enum.
        const auto channel = static_cast<AudioChannel>(side);
        meters_[side] = new QProgressBar(controls_);
        meters_[side]->setObjectName(QLatin1String(meterNames[side]));
        meters_[side]->setRange(0, 100);
        meters_[side]->setValue(0);
        meters_[side]->setTextVisible(false);
        sliders_[side] = new QSlider(Qt::Horizontal, controls_);
        sliders_[side]->setObjectName(QLatin1String(sliderNames[side]));
        sliders_[side]->setRange(0, AudioDecoder::kMaxThreshold);
        sliders_[side]->setValue(AudioDecoder::kDefaultThreshold);
        sliders_[side]->setToolTip(QStringLiteral("Decoder threshold"));
        grid->addWidget(new QLabel(sides[side], controls_), side + 1, 0);
        grid->addWidget(sliders_[side], side + 1, 1);
        grid->addWidget(meters_[side], side + 1, 2);
        // Fires on every change, including a stored value loaded through ownSettings(), so the
        // decoder's threshold always follows the slider.
        connect(sliders_[side], &QSlider::valueChanged, this,
                [this, channel](int value) { decoding_.decoder().setThreshold(channel, value); });
    }
    filterButton_ = new QToolButton(controls_);
    filterButton_->setObjectName(QStringLiteral("SpeedButtonFilter"));
    filterButton_->setText(QStringLiteral("Filter"));
    filterButton_->setCheckable(true);
    // Lets eventFilter() see this button's mouse presses, to catch the right click.
    filterButton_->installEventFilter(this);
    autoBox_ = new QCheckBox(QStringLiteral("Auto"), controls_);
    autoBox_->setObjectName(QStringLiteral("CheckBoxAutoThreshold"));
    autoBox_->setToolTip(QStringLiteral("Finds the tone and sets the threshold from the signal and noise levels"));
    grid->addWidget(filterButton_, 3, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(autoBox_, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    errorPanel_ = new QLabel(fromStd(std::string(kAudioDecodingUnavailableText)), this);
    errorPanel_->setObjectName(QStringLiteral("PanelAudioError"));
    errorPanel_->setWordWrap(true);
    errorPanel_->setAlignment(Qt::AlignCenter);
    errorPanel_->setStyleSheet(QStringLiteral("background: #ffe0e0; color: #a00000; border: 1px solid #a00000;"));
    auto* stack = new QStackedLayout;
    // StackAll leaves both widgets in place, so the error panel is laid over the controls when
    // raised instead of replacing them.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(errorPanel_);
    stack->addWidget(controls_);
    stack->setCurrentWidget(controls_);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(stack);
    errorPanel_->hide();

    // A click goes to the filter window, which reports back through activeChanged. setChecked()
    // with an unchanged state emits no toggled, so the round trip stops there.
    connect(filterButton_, &QToolButton::toggled, &filterWindow_, &AudioFilterWindow::setFilterActive);
    connect(&filterWindow_, &AudioFilterWindow::activeChanged, this, [this](bool on) {
        filterButton_->setChecked(on);
        decoding_.decoder().setFilterActive(on);
        filterSettingsChanged();
    });
    connect(&filterWindow_, &AudioFilterWindow::filterChanged, this, [this](int centerHz, int bandwidthHz) {
        decoding_.decoder().setFilter(centerHz, bandwidthHz);
        filterSettingsChanged();
    });
    connect(autoBox_, &QCheckBox::toggled, this, [this](bool on) { decoding_.decoder().setAutoFrontEnd(on); });
    connect(&decoding_, &AudioDecoding::levelsChanged, this, &AudioDecodingPanel::showLevels);
    // The controls are disabled while the error panel shows, and re-enabled when it hides.
    connect(&decoding_, &AudioDecoding::errorPanelChanged, this, [this](bool shown) {
        errorPanel_->setVisible(shown);
        if (shown) errorPanel_->raise();
        controls_->setEnabled(!shown);
    });
    // The decoder and button are set from the filter window's current values, because no signal
    // has carried them yet.
    decoding_.decoder().setFilter(filterWindow_.centerHz(), filterWindow_.bandwidthHz());
    decoding_.decoder().setFilterActive(filterWindow_.filterActive());
    filterButton_->setChecked(filterWindow_.filterActive());
    filterSettingsChanged();
}

void AudioDecodingPanel::setBaseCaption(const QString& caption) {
    baseCaption_ = caption;
    filterSettingsChanged();
}

void AudioDecodingPanel::filterSettingsChanged() {
    const AudioDecoder& decoder = decoding_.decoder();
    setTitle(fromStd(audioGroupCaption(decoder.filterActive(), decoder.filterCenterHz(), decoder.filterBandwidthHz(),
                                       baseCaption_.toStdString())));
    filterButton_->setToolTip(fromStd(audioFilterHint(decoder.filterActive())));
}

void AudioDecodingPanel::showLevels(int left, int right) {
    // Each bar is set one above its value first when it falls, so that it
    // redraws at once instead of animating down.
    const int values[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
        // Falling from 80 to 30 sets 31, then 30. At the maximum of 100 there is no value above,
        // so only the plain set is made.
        if (values[side] < meters_[side]->maximum()) meters_[side]->setValue(values[side] + 1);
        meters_[side]->setValue(values[side]);
    }
}

void AudioDecodingPanel::chooseChannel(std::optional<AudioChannel> channel) {
    channel_ = channel;
    // With no channel, the decoder keeps its previous one, but filterKey() stops taking keys.
    if (channel) decoding_.decoder().chooseChannel(*channel);
}

bool AudioDecodingPanel::filterKey(int key, Qt::KeyboardModifiers modifiers) {
    // The arrow keys step the filter only while it is active and a channel is chosen.
    if (!filterButton_->isChecked() || !channel_) return false;
    // Ctrl alone, with or without the keypad flag, is accepted, so Ctrl+Shift+Up is not taken.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    switch (key) {
        case Qt::Key_Up: filterWindow_.stepCenter(+1); return true;
        case Qt::Key_Down: filterWindow_.stepCenter(-1); return true;
        case Qt::Key_Right: filterWindow_.stepBandwidth(+1); return true;
        case Qt::Key_Left: filterWindow_.stepBandwidth(-1); return true;
        default: return false;
    }
}

bool AudioDecodingPanel::filterKey(const QKeyEvent& event) { return filterKey(event.key(), event.modifiers()); }

// A right click on the filter button opens the filter window.
bool AudioDecodingPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filterButton_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        filterWindow_.show();
        filterWindow_.raise();
        // The right press is consumed here and not passed on to the button.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void AudioDecodingPanel::ownSettings(SettingsStore& store) {
    using Keys = AudioDecoderKeys;
    // Each setting is read from and written back to the widget, not the decoder, so loading one
    // goes through the slider's valueChanged.
    ownInteger(
        store, Keys::kLeftThreshold, [this](int v) { sliders_[0]->setValue(v); },
        [this] { return sliders_[0]->value(); });
    ownInteger(
        store, Keys::kRightThreshold, [this](int v) { sliders_[1]->setValue(v); },
        [this] { return sliders_[1]->value(); });
    // The stored flag goes through the button, whose toggled signal passes it on to the filter
    // window.
    ownFlag(
        store, "MONITOR_FILTER", [this](bool on) { filterButton_->setChecked(on); },
        [this] { return filterButton_->isChecked(); });
}

}  // namespace velumi
