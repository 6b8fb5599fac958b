#pragma once
// How long every dot, dash and silence lasts, in frames of 1/22050 s.
//
// A dash lasts 30000 frames at 2.5 words per minute, so 75000 / S frames at S
// words per minute; a unit (element gap) is a third of that. The weight only
// shortens the dot. All lengths are exact rationals rounded with N().

#include <string>

namespace velumi {

constexpr int kFramesPerSecond = 22050;

struct TimingSettings {
    int wpm = 12;              // S, 5..70
    int weight = 3;            // w, dash/dot ratio 3, 4 or 5
    int charSpacing = 1;       // V, 1..30
    int wordSpacing = 1;       // W, 1..20
    int fineWordSpacing = 0;   // F, 0..6 dots
    int leadingSpaces = 0;     // L, 0..10
    int startSilence = 3;      // B, 0, 3, 6 or 9 units
    int calibrationItem = 1;   // dual-key calibration menu item 0..5, k = item / 5
};

struct TimingLimits {
    static constexpr int kMinWpm = 5, kMaxWpm = 70;
    static constexpr int kMinCharSpacing = 1, kMaxCharSpacing = 30;
    static constexpr int kMinWordSpacing = 1, kMaxWordSpacing = 20;
    static constexpr int kMinFine = 0, kMaxFine = 6;
    static constexpr int kMinLeading = 0, kMaxLeading = 10;
};

struct ElementLengths {
    int dash = 0;
    int dot = 0;
    int unit = 0;      // element gap
    int keyerGap = 0;  // element gap while a dual-key paddle is held
};

ElementLengths elementLengths(const TimingSettings& t);

// S / 2.5
long double speedDivisor(int wpm);
// 3V - 1: element gaps of trailing silence after a character
inline int espacement(int charSpacing) { return 3 * charSpacing - 1; }
// 7W + F + 3V - 4: units of silence of a space (and after the last
// character of a random group)
int wordGapUnits(const TimingSettings& t);
// D = 15V + 27 + 7W + F + 15L
int spacingDivisor(const TimingSettings& t);
// 49 S / D
double realSpeed(const TimingSettings& t);
// 49 S / D in tenths, rounded with N(): what the label shows
int realSpeedTenths(const TimingSettings& t);
// "Real speed (wpm) = 9.2" with the given caption
std::string realSpeedText(const TimingSettings& t, const std::string& caption = "Real speed (wpm) = ");
// The speed control's hint: the real-speed text when its integer part
// differs from S, else empty.
std::string speedHint(const TimingSettings& t, const std::string& caption = "Real speed (wpm) = ");

// Frames -> whole milliseconds, for transmit keying.
int framesToMs(int frames);

// Recalculation rules, each keeping the real speed at 1 wpm or more.
// They return true when they had to lower a spacing value.
bool applySpeed(TimingSettings& t, int wpm);
bool applyCharSpacing(TimingSettings& t, int charSpacing);
bool applyLeadingSpaces(TimingSettings& t, int leading);
bool applyWordSpacing(TimingSettings& t, int wordSpacing);
bool applyFineWordSpacing(TimingSettings& t, int fine);
// Ctrl+U adds 1 below 50, Ctrl+D subtracts 1 above 5.
int speedUpStep(int wpm);
int speedDownStep(int wpm);

}  // namespace velumi
