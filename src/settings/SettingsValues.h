#pragma once
// How single settings values are read and written. Each function takes the
// value text of one line (Windows-1252) and returns what the owning control
// should be set to. std::nullopt means "the line is ignored: leave the setting
// as it is"; functions that return a plain value apply the key's fallback for
// text that does not fit.

#include "morse/LocalMessages.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velumi {

// A decimal integer: an optional sign and digits, nothing else, within int.
std::optional<int> parseSettingInteger(std::string_view value);
// "1" / "0".
std::optional<bool> parseSettingFlag(std::string_view value);

// SPACEB: leading space in dots when playing starts; only 0, 3, 6 or 9.
std::optional<int> startSpaceDots(std::string_view value);
// QSB_SPEED: fading period code 2, 6 or 10; anything else gives 6.
int fadingPeriodCode(std::string_view value);
// NOISE_BW: noise band code 1, 2, 4 or 8; anything else gives 8.
int noiseBandCode(std::string_view value);

// NOISE_LEVEL, QSB_LEVEL: the noise and fading slider positions, 0..20;
// anything else leaves the slider where it is.
inline constexpr int kImpairmentSliderMax = 20;
std::optional<int> impairmentSliderFromSetting(std::string_view value);

// NOTE: "-1" ticks the harmonic tone; a frequency is clamped to 100..1500 Hz
// and sets the pitch slider (0 at 1500 Hz .. 140 at 100 Hz).
struct PitchSetting {
    bool harmonicTone = false;
    int frequencyHz = 800;  // meaningful when !harmonicTone
    int slider = 70;        // meaningful when !harmonicTone
};
std::optional<PitchSetting> pitchFromSetting(std::string_view value);
std::string pitchSettingValue(bool harmonicTone, int slider);

// DELAY: the quiz answer delay, one of a fixed list of texts matched exactly.
struct QuizDelay {
    int index;         // 1-based position in the list, as the up-down shows it
    int milliseconds;
};
std::optional<QuizDelay> quizDelayFromSetting(std::string_view value);
std::span<const std::string_view> quizDelayTexts();

// PAGE: lesson page 1..3; anything else gives 1.
int lessonPageFromSetting(std::string_view value);
// LASTCHOICE: mode 1..7; anything else gives 1.
int lastChoiceFromSetting(std::string_view value);
// COM: the serial port number 1..19 ("COM" + n); 0 and anything else select nothing.
std::optional<int> comPortFromSetting(std::string_view value);
// TXDELAY: milliseconds to the TX delay option N(ms / 50 - 1), 0..4.
std::optional<int> txDelayOptionFromSetting(std::string_view value);
// MONOSTER: WAV format 1..4; anything else gives 4 (stereo 16 bit).
int wavFormatFromSetting(std::string_view value);

// PAIRSCOLOR, JONGCOLOR: a colour value; anything else gives the game green.
inline constexpr int kDefaultGameColor = 1113856;
int gameColorFromSetting(std::string_view value);

// LESSON: the lesson's characters, " #" and the lesson number 1..60.
inline constexpr int kLessonCount = 60;
inline constexpr int kLessonsPerPage = 20;
struct LessonLine {
    int number;  // 1..60
    int page;    // 1..3
    int slot;    // 1..20
    std::string text;
};
std::optional<LessonLine> parseLessonLine(std::string_view value);
// Only lessons that are not empty and do not start with a space are written.
bool isLessonWritten(std::string_view text);
std::string lessonLineValue(std::string_view text, int number);

// LOCAL_CHAR: the local character's row of the alphabet list,
// " " + character + "  " + code + "  " + comment.
inline constexpr std::size_t kLocalCharLimit = 26;
inline constexpr std::size_t kLocalCharRowLimit = 40;
struct LocalCharRow {
    unsigned char character;       // as written at position 2
    unsigned char indexCharacter;  // its lower-case form, kept in the local-character index
    std::string code;              // '.' and '-' only, never empty
    std::string row;               // the row as the list shows it, at most 40 characters
};
std::optional<LocalCharRow> parseLocalCharRow(std::string_view value);
std::string localCharRowValue(unsigned char character, std::string_view code, std::string_view comment);

// SHORTCUT: the shortcut character followed directly by its text.
inline constexpr std::size_t kShortcutLimit = 26;
inline constexpr std::size_t kShortcutTextLimit = 36;
struct ShortcutLine {
    unsigned char key;
    std::string text;  // 1..36 characters
};
std::optional<ShortcutLine> parseShortcutLine(std::string_view value);

// MSG: the six local messages. The i-th MSG line read is message i; only
// non-empty messages are written, so gaps close up, and with no line at all
// message 1 comes back as the default.
LocalMessages localMessagesFromLines(std::span<const std::string> lines);
std::vector<std::string> messageLinesToWrite(const LocalMessages& messages);

// FONT: "NO" for the default font, or eight comma-separated fields.
enum class FontPitch { Default = 1, Fixed = 2, Variable = 3 };
enum FontStyleBits { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };
struct FontSetting {
    std::string name;
    int size = 0;
    int pixelsPerInch = 0;
    int height = 0;
    int charset = 0;
    int color = 0;
    int pitch = 1;  // FontPitch
    int style = 0;  // FontStyleBits
    bool operator==(const FontSetting&) const = default;
};
inline constexpr std::string_view kDefaultFontValue = "NO";
// A custom font, only when all eight fields are there and parse.
std::optional<FontSetting> parseFontSetting(std::string_view value);
std::string fontSettingValue(const FontSetting& font);

// PAIRSBEST: up to nine best scores, each followed by ','. A value counts only
// when a comma follows it; reading stops at the first value that does not
// parse. The result holds the scores for levels 0, 1, ... that were given.
inline constexpr std::size_t kPairsLevels = 9;
std::vector<int> pairsBestFromSetting(std::string_view value);
std::string pairsBestValue(std::span<const int> scores);

// WINPOS, ZOOMPOS, FILTERPOS, WINDIM, DRIFT: `count` comma-separated
// integers; each part is there only when it parses.
std::vector<std::optional<int>> commaIntegers(std::string_view value, std::size_t count);
std::string commaIntegersValue(std::span<const int> values);
// Window positions and sizes (WINPOS, WINDIM) far outside any screen are
// brought within +-kWindowCoordinateLimit pixels before anything is added to
// them (a frame, a title bar), so that no sum can overflow.
inline constexpr int kWindowCoordinateLimit = 1 << 20;
int windowCoordinate(int value);
// WINKID: height,width; a part that does not parse is 0 (0 = computed at start).
std::array<int, 2> kidWindowSizeFromSetting(std::string_view value);

// ADLPT: the port address shown as "[" + 3 or 4 hex digits + "h...".
std::optional<unsigned> lptAddressFromSetting(std::string_view value);
// ADLPTX: the user's address box, 1 to 4 hex digits. None: address 0 and the box cleared.
std::optional<unsigned> hexAddressFromSetting(std::string_view value);

}  // namespace velumi
