/*
 * Derives element lengths and the displayed real speed from the timing settings, and applies
 * changes to speed and spacing within TimingLimits. Lengths are integer ratios rounded with
 * roundHalfEven. Each apply function sets one value. If the spacing divisor then exceeds 49 times
 * the speed, it lowers character spacing or word spacing by one step and returns true.
 */
#include "morse/Timing.h"

#include <algorithm>
#include <cstdio>

#include "common/Rounding.h"

namespace velumi {

ElementLengths elementLengths(const TimingSettings& t) {
    const std::int64_t s = t.wpm;
    ElementLengths e;
    // Example at 20 wpm: dash = 75000/20 = 3750 and unit = 25000/20 = 1250, so a dash is three
    // units long.
    e.dash = static_cast<int>(roundHalfEven(75000, s));
    // The dot divides by wpm times weight. At weight 3 and 20 wpm, 75000/60 = 1250, so the dot
    // equals one unit.
    e.dot = static_cast<int>(roundHalfEven(75000, s * t.weight));
    e.unit = static_cast<int>(roundHalfEven(25000, s));
    // 30000 / sd / (sd * k + 3) with sd = S / 2.5 and k = item / 5
    e.keyerGap = static_cast<int>(roundHalfEven(1875000, s * (2 * s * t.calibrationItem + 75)));
    return e;
}

// Example: speedDivisor(20) = 8.
long double speedDivisor(int wpm) { return static_cast<long double>(wpm) / 2.5L; }

int wordGapUnits(const TimingSettings& t) {
    // Example: wordSpacing 1, fine 0 and charSpacing 1 give 7 + 0 + 3 - 4 = 6.
    return 7 * t.wordSpacing + t.fineWordSpacing + 3 * t.charSpacing - 4;
}

int spacingDivisor(const TimingSettings& t) {
    // Every spacing setting adds to this divisor, so more spacing lowers the real speed. With
    // charSpacing 1, wordSpacing 1, fine 0 and no leading spaces, the divisor is 15 + 27 + 7 = 49.
    return 15 * t.charSpacing + 27 + 7 * t.wordSpacing + t.fineWordSpacing + 15 * t.leadingSpaces;
}

// The real speed equals wpm exactly when the divisor is 49.
double realSpeed(const TimingSettings& t) { return 49.0 * t.wpm / spacingDivisor(t); }

int realSpeedTenths(const TimingSettings& t) {
    // Tenths are computed as 490·wpm / divisor with integer rounding. Example: wpm 20 and divisor
    // 56 give 9800/56 = 175.
    return static_cast<int>(roundHalfEven(490LL * t.wpm, spacingDivisor(t)));
}

std::string realSpeedText(const TimingSettings& t, const std::string& caption) {
    const int tenths = realSpeedTenths(t);
    char buf[32];
    // Splits the tenths into whole and tenth digits, so 175 becomes "17.5".
    std::snprintf(buf, sizeof buf, "%d.%d", tenths / 10, tenths % 10);
    return caption + buf;
}

std::string speedHint(const TimingSettings& t, const std::string& caption) {
    // The division truncates, so the hint appears only when the whole-number real speed differs
    // from wpm. Example: at 20 wpm with divisor 50, 980/50 = 19 differs from 20, and the hint
    // shows 19.6.
    const int whole = (49 * t.wpm) / spacingDivisor(t);
    return whole != t.wpm ? realSpeedText(t, caption) : std::string();
}

// Converts frames to milliseconds, rounded to the nearest one, using kFramesPerSecond.
int framesToMs(int frames) { return static_cast<int>(roundHalfEven(frames * 1000LL, kFramesPerSecond)); }

namespace {
// Returns true when the divisor exceeds 49·wpm, which is when realSpeed falls below 1.
bool tooSlow(const TimingSettings& t) { return 49 * t.wpm < spacingDivisor(t); }
}  // namespace

bool applySpeed(TimingSettings& t, int wpm) {
    // Speed is clamped into range rather than refused, unlike the other setters.
    t.wpm = std::clamp(wpm, TimingLimits::kMinWpm, TimingLimits::kMaxWpm);
    // Character spacing drops by at most one step per call, and true tells the caller it changed.
    if (tooSlow(t) && t.charSpacing > TimingLimits::kMinCharSpacing) {
        --t.charSpacing;
        return true;
    }
    return false;
}

bool applyCharSpacing(TimingSettings& t, int charSpacing) {
    // An out-of-range value is refused and t stays as it was.
    if (charSpacing < TimingLimits::kMinCharSpacing || charSpacing > TimingLimits::kMaxCharSpacing) return false;
    t.charSpacing = charSpacing;
    if (tooSlow(t) && t.charSpacing > TimingLimits::kMinCharSpacing) {
        --t.charSpacing;
        return true;
    }
    return false;
}

bool applyLeadingSpaces(TimingSettings& t, int leading) {
    if (leading < TimingLimits::kMinLeading || leading > TimingLimits::kMaxLeading) return false;
    t.leadingSpaces = leading;
    // Leading spaces share the character-spacing rule: V gives way.
    if (tooSlow(t) && t.charSpacing > TimingLimits::kMinCharSpacing) {
        --t.charSpacing;
        return true;
    }
    return false;
}

bool applyWordSpacing(TimingSettings& t, int wordSpacing) {
    if (wordSpacing < TimingLimits::kMinWordSpacing || wordSpacing > TimingLimits::kMaxWordSpacing) return false;
    t.wordSpacing = wordSpacing;
    // A change to the coarse word spacing resets the fine setting.
    t.fineWordSpacing = 0;
    if (tooSlow(t) && t.wordSpacing > TimingLimits::kMinWordSpacing) {
        --t.wordSpacing;
        return true;
    }
    return false;
}

bool applyFineWordSpacing(TimingSettings& t, int fine) {
    if (fine < TimingLimits::kMinFine || fine > TimingLimits::kMaxFine) return false;
    t.fineWordSpacing = fine;
    // Here word spacing gives way instead of character spacing, and the fine value just set
    // returns to 0.
    if (tooSlow(t) && t.wordSpacing > TimingLimits::kMinWordSpacing) {
        --t.wordSpacing;
        t.fineWordSpacing = 0;
        return true;
    }
    return false;
}

// Speed moves by one within 5..50 and stays put at either end.
int speedUpStep(int wpm) { return wpm < 50 ? wpm + 1 : wpm; }
int speedDownStep(int wpm) { return wpm > 5 ? wpm - 1 : wpm; }

}  // namespace velumi
