#pragma once
// The children's display of Monitoring ("MONITORING: Text control for
// kids"): beside the monitor a rabbit that rests, or runs when the word of
// the "Enter text" box has been keyed, and a Morse key that shows the
// straight key up or down; under it one of two alphabet pictures, chosen
// with a two-position scroll bar (MONIALPHA).
//
// Entering it makes the main window larger: to the kids size kept at 100 %
// display scale (WINKID, height,width) times the scale, or, before one was
// kept, the window's size plus room for the rabbit (its width + 30) and the
// alphabet (its height + 10). Leaving it keeps the window's size, divided
// by the scale, as the kids size and gives the window back the size it had.
//
// Success: the rabbit runs (frames 1 -> 2 -> 3 -> 1, 200 ms each) and the
// success sound plays; a reset stops both. GUI thread only.

#include <QObject>
#include <QSize>
#include <QTimer>

#include <array>
#include <functional>

class QLabel;
class QScrollBar;
class QWidget;

namespace velumi {

class MonitoringPanel;
class OneShotSounds;

class KidsDisplay final : public QObject {
public:
    static constexpr int kFrameMs = 200;

    // `scalePercent` gives the display scale now (100..200).
    KidsDisplay(MonitoringPanel& panel, OneShotSounds& sounds, std::function<int()> scalePercent);

    bool shown() const { return shown_; }
    void enter();
    void leave();

    // The keyed word matched: the rabbit runs and the sound plays. Only
    // while the display is shown.
    void success();
    // Back to the resting rabbit, the animation and the sound stopped.
    void reset();
    // The straight key went down or up.
    void showKey(bool down);

    // 0 while the rabbit rests, else the running frame shown (1..3).
    int runningFrame() const { return frame_; }
    QTimer& animationTimer() { return timer_; }

    // WINKID: the kids size at 100 % scale; 0 where none was kept.
    QSize keptSize() const { return keptSize_; }
    void setKeptSize(QSize size) { keptSize_ = size; }
    // MONIALPHA: 1 the figures and punctuation, else the letters.
    int alphabetPicture() const { return alphabet_; }
    void setAlphabetPicture(int which);

private:
    void nextFrame();
    void showFrame(int frame);
    void paintPictures(int scalePercent);
    void resizeWindow(QSize outerSize);

    MonitoringPanel& panel_;
    OneShotSounds& sounds_;
    std::function<int()> scalePercent_;
    QWidget* side_;
    QWidget* bottom_;
    std::array<QLabel*, 4> rabbits_{};  // resting, then the three running frames
    QLabel* keyUp_;
    QLabel* keyDown_;
    std::array<QLabel*, 2> alphabets_{};
    QScrollBar* alphabetChoice_;
    QTimer timer_;

    bool shown_ = false;
    int frame_ = 0;
    int alphabet_ = 0;
    int paintedScale_ = 0;
    QSize keptSize_{0, 0};
    QSize rememberedSize_;  // the window's outer size before entering
};

}  // namespace velumi
