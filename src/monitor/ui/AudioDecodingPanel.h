#pragma once
// The audio part of the monitoring panel: the two level meters, the two
// threshold sliders ("Decoder threshold", one per channel), the Auto front
// end's box, the filter button that mirrors the filter window's check box,
// and the error panel shown over them when capture cannot start. The group's
// caption shows the filter's centre and bandwidth while it is on.
//
// The monitoring mode places the panel, tells it which channel is the
// source (none for a key source) and hands it the main window's CTRL+arrow
// keys while monitoring.

#include <QGroupBox>

#include <optional>

#include "monitor/AudioDecoder.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

namespace velumi {

class AudioDecoding;
class AudioFilterWindow;
class SettingsStore;

class AudioDecodingPanel final : public QGroupBox {
    Q_OBJECT
public:
    AudioDecodingPanel(AudioDecoding& decoding, AudioFilterWindow& filterWindow, QWidget* parent = nullptr);

    // LEFT_THRESHOLD, RIGHT_THRESHOLD and MONITOR_FILTER.
    void ownSettings(SettingsStore& store);

    // The monitoring source is this channel (the decoder forgets what it
    // learned), or a key (nullopt).
    void chooseChannel(std::optional<AudioChannel> channel);
    std::optional<AudioChannel> chosenChannel() const { return channel_; }

    // The main window's key, while monitoring: with the filter button down,
    // a channel chosen and exactly CTRL held, Up/Down step the centre by
    // 10 Hz and Right/Left the bandwidth by 50 Hz, as a click of that
    // up-down. True when the key was taken.
    bool filterKey(int key, Qt::KeyboardModifiers modifiers);
    bool filterKey(const QKeyEvent& event);

    QToolButton& filterButton() { return *filterButton_; }
    QSlider& thresholdSlider(AudioChannel channel) { return *sliders_[static_cast<int>(channel)]; }
    QProgressBar& levelMeter(AudioChannel channel) { return *meters_[static_cast<int>(channel)]; }
    QLabel& errorPanel() { return *errorPanel_; }

    // The language's "Audio decoding" title.
    void setBaseCaption(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filterSettingsChanged();
    void showLevels(int left, int right);

    AudioDecoding& decoding_;
    AudioFilterWindow& filterWindow_;
    QSlider* sliders_[2];
    QProgressBar* meters_[2];
    QToolButton* filterButton_;
    QCheckBox* autoBox_;
    QLabel* errorPanel_;
    QWidget* controls_;
    QString baseCaption_ = QStringLiteral("Audio decoding");
    std::optional<AudioChannel> channel_;
};

}  // namespace velumi
