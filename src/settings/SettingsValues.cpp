/*
 * Turns the value text of single settings lines into what the controls take, and builds the text
 * written back. Most readers go through parseSettingInteger, directly or through integerIn or
 * commaIntegers, so every number must be a strict decimal with nothing around it. Each reader
 * either returns std::nullopt, so the setting is left untouched, or falls back to a fixed value.
 * The functions keep no state apart from the static list that quizDelayTexts builds once.
 */
#include "settings/SettingsValues.h"

#include <algorithm>
#include <charconv>

#include "morse/Cp1252.h"
#include "common/Rounding.h"

namespace velumi {
namespace {

// Parses strictly, then refuses anything outside low..high inclusive. A bad text and an
// out-of-range number both give std::nullopt, so callers cannot tell them apart.
std::optional<int> integerIn(std::string_view value, int low, int high) {
    const auto n = parseSettingInteger(value);
    if (!n || *n < low || *n > high) return std::nullopt;
    return n;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Every character is checked first, because from_chars would stop quietly at the first non-hex
// character and keep a partial value. Empty text is refused too. Callers pass at most four digits,
// so the value fits in unsigned.
std::optional<unsigned> parseHex(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isHexDigit)) return std::nullopt;
    unsigned n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n, 16);
    return n;
}

// The 45 characters that neither a local character nor a shortcut may take,
// compared in lower case so that "E" is refused like "e".
bool isStandardCharacter(unsigned char c) {
    const unsigned char lower = cp1252ToLower(c);
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) return true;
    // These are the nine punctuation marks; with the 26 letters and 10 digits they make the 45.
    return std::string_view(".,?/+'-=\"").find(static_cast<char>(lower)) != std::string_view::npos;
}

// Space and control codes (the prosigns live at 1..7) cannot be defined.
bool isPrintable(unsigned char c) { return c > ' ' && c != 0x7F; }

// One quiz delay step: the exact text stored in the settings file and its length in milliseconds.
struct DelayEntry {
    std::string_view text;
    int milliseconds;
};
// Ordered from shortest to longest, and an entry's 1-based position is the index
// quizDelayFromSetting reports. The same texts and values appear as kSteps in QuizAnswerDelay.cpp.
constexpr std::array<DelayEntry, 23> kQuizDelays{{
    {"0.2", 200},  {"0.3", 300},  {"0.4", 400},  {"0.5", 500},  {"0.6", 600},  {"0.7", 700},
    {"0.8", 800},  {"0.9", 900},  {"1", 1000},   {"1.25", 1250}, {"1.5", 1500}, {"1.75", 1750},
    {"2", 2000},   {"2.25", 2250}, {"2.5", 2500}, {"2.75", 2750}, {"3", 3000},   {"4", 4000},
    {"5", 5000},   {"6", 6000},   {"7", 7000},   {"8", 8000},   {"9", 9000},
}};

}  // namespace

// "12" and "+12" give 12 and "-7" gives -7. " 12", "12a", "+" and "" are refused. A number beyond
// int, such as "99999999999", is refused because from_chars reports result_out_of_range.
std::optional<int> parseSettingInteger(std::string_view value) {
    if (value.empty()) return std::nullopt;
    const char* first = value.data();
    const char* last = value.data() + value.size();
    if (*first == '+') {  // from_chars takes '-' only
        ++first;
        // The digit check after '+' keeps out "+-5", which from_chars would otherwise read as -5.
        if (first == last || *first < '0' || *first > '9') return std::nullopt;
    }
    int n = 0;
    const auto [end, error] = std::from_chars(first, last, n);
    // end != last refuses trailing text, since from_chars stops at the first non-digit without
    // reporting an error.
    if (error != std::errc() || end != last) return std::nullopt;
    return n;
}

// Only the exact texts "1" and "0" count; "true", " 1" or "01" give std::nullopt.
std::optional<bool> parseSettingFlag(std::string_view value) {
    if (value == "1") return true;
    if (value == "0") return false;
    return std::nullopt;
}

std::optional<int> startSpaceDots(std::string_view value) {
    const auto n = parseSettingInteger(value);
    if (!n || (*n != 0 && *n != 3 && *n != 6 && *n != 9)) return std::nullopt;
    return n;
}

int fadingPeriodCode(std::string_view value) {
    const auto n = parseSettingInteger(value);
    return n && (*n == 2 || *n == 6 || *n == 10) ? *n : 6;
}

int noiseBandCode(std::string_view value) {
    const auto n = parseSettingInteger(value);
    return n && (*n == 1 || *n == 2 || *n == 4 || *n == 8) ? *n : 8;
}

std::optional<int> impairmentSliderFromSetting(std::string_view value) {
    return integerIn(value, 0, kImpairmentSliderMax);
}

// "800" gives frequency 800 and slider (1500 - 800) / 10 = 70. "2000" is clamped to 1500 with
// slider 0, and "50" is clamped to 100 with slider 140. "-1" returns harmonicTone with the
// struct's default frequency and slider.
std::optional<PitchSetting> pitchFromSetting(std::string_view value) {
    const auto n = parseSettingInteger(value);
    if (!n) return std::nullopt;
    if (*n == -1) return PitchSetting{.harmonicTone = true};
    const int f = std::clamp(*n, 100, 1500);
    return PitchSetting{.harmonicTone = false, .frequencyHz = f, .slider = static_cast<int>(roundHalfEven(1500 - f, 10))};
}

// Reverses the slider mapping, so slider 70 is written as "800". Only multiples of 10 counted down
// from 1500 come out, whatever frequency was read.
std::string pitchSettingValue(bool harmonicTone, int slider) {
    return harmonicTone ? "-1" : std::to_string(1500 - 10 * slider);
}

// The match is exact, so "1.0" and " 1" are refused. "1.25" is the tenth entry and gives {10,
// 1250}.
std::optional<QuizDelay> quizDelayFromSetting(std::string_view value) {
    for (size_t i = 0; i < kQuizDelays.size(); ++i)
        if (kQuizDelays[i].text == value) return QuizDelay{static_cast<int>(i) + 1, kQuizDelays[i].milliseconds};
    return std::nullopt;
}

// The texts are gathered once into a function-local static array. The returned span points into it
// and stays valid for the rest of the program.
std::span<const std::string_view> quizDelayTexts() {
    static const auto texts = [] {
        std::array<std::string_view, kQuizDelays.size()> t{};
        std::transform(kQuizDelays.begin(), kQuizDelays.end(), t.begin(), [](const DelayEntry& e) { return e.text; });
        return t;
    }();
    return texts;
}

int lessonPageFromSetting(std::string_view value) { return integerIn(value, 1, 3).value_or(1); }

int lastChoiceFromSetting(std::string_view value) { return integerIn(value, 1, 7).value_or(1); }

std::optional<int> comPortFromSetting(std::string_view value) { return integerIn(value, 1, 19); }

std::optional<int> txDelayOptionFromSetting(std::string_view value) {
    const auto ms = parseSettingInteger(value);
    if (!ms) return std::nullopt;
    // Shifted down by 50 and divided by 50 with roundHalfEven, in 64 bits so the subtraction
    // cannot overflow an int. 50 gives option 0, 150 gives 2 and 250 gives 4, while 300 (option 5)
    // and 0 (option -1) are refused.
    const auto option = roundHalfEven(static_cast<std::int64_t>(*ms) - 50, 50);
    if (option < 0 || option > 4) return std::nullopt;
    return static_cast<int>(option);
}

int wavFormatFromSetting(std::string_view value) { return integerIn(value, 1, 4).value_or(4); }

// Any int is taken as the colour; only text that is not an integer falls back to
// kDefaultGameColor.
int gameColorFromSetting(std::string_view value) { return parseSettingInteger(value).value_or(kDefaultGameColor); }

// "ETA #45" splits at the first " #". Number 45 gives page 44 / 20 + 1 = 3 and slot 44 % 20 + 1 =
// 5, with text "ETA". Only the two characters after the mark are read, and they must form a number
// 1..60.
std::optional<LessonLine> parseLessonLine(std::string_view value) {
    const size_t mark = value.find(" #");
    if (mark == std::string_view::npos) return std::nullopt;
    const auto number = integerIn(value.substr(mark + 2, 2), 1, kLessonCount);
    if (!number) return std::nullopt;
    return LessonLine{*number, (*number - 1) / kLessonsPerPage + 1, (*number - 1) % kLessonsPerPage + 1,
                      std::string(value.substr(0, mark))};
}

bool isLessonWritten(std::string_view text) { return !text.empty() && text[0] != ' '; }

// The counterpart of parseLessonLine: "ETA" and 45 give "ETA #45".
std::string lessonLineValue(std::string_view text, int number) {
    return std::string(text) + " #" + std::to_string(number);
}

// Expects the character at index 1, spaces at indices 2 and 3, and the code from index 4; index 0
// is not checked. Parsing uses only the first kLocalCharRowLimit characters, so the stored row,
// and any code running past that point, are cut there.
std::optional<LocalCharRow> parseLocalCharRow(std::string_view value) {
    if (value.size() < 5 || value[2] != ' ' || value[3] != ' ') return std::nullopt;
    const std::string_view row = value.substr(0, kLocalCharRowLimit);
    const auto c = static_cast<unsigned char>(row[1]);
    // Refuses control codes, space and DEL, and any letter, digit or mark that already has a
    // standard code, in either case.
    if (!isPrintable(c) || isStandardCharacter(c)) return std::nullopt;
    // The code is the run of dots and dashes at position 5; the comment that
    // follows may hold '.' or '-' of its own ("e-acute") and does not count.
    const size_t end = row.find_first_not_of(".-", 4);
    // For " ä  .-.-  a umlaut" the code is ".-.-"; the run stops at the first character other than
    // '.' or '-'.
    std::string code(row.substr(4, end == std::string_view::npos ? std::string_view::npos : end - 4));
    // A row whose index 4 holds neither '.' nor '-' gives an empty code and is refused.
    if (code.empty()) return std::nullopt;
    return LocalCharRow{c, cp1252ToLower(c), std::move(code), std::string(row)};
}

// Builds the row that parseLocalCharRow reads: 'é', "..-.." and "e-acute" give " é  ..-..
// e-acute". No length limit is applied here; the reader cuts at 40 characters.
std::string localCharRowValue(unsigned char character, std::string_view code, std::string_view comment) {
    std::string row = " ";
    row += static_cast<char>(character);
    row.append("  ").append(code).append("  ").append(comment);
    return row;
}

// The first character is the key and the rest, cut to kShortcutTextLimit characters, is the text.
// Requiring two characters makes sure the text is not empty. The key is only checked for being
// printable.
std::optional<ShortcutLine> parseShortcutLine(std::string_view value) {
    if (value.size() < 2 || !isPrintable(static_cast<unsigned char>(value[0]))) return std::nullopt;
    return ShortcutLine{static_cast<unsigned char>(value[0]), std::string(value.substr(1, kShortcutTextLimit))};
}

// Starts from defaultLocalMessages and overwrites message i with line i. Lines past kMessageCount
// are ignored, and messages past the last line keep their defaults.
LocalMessages localMessagesFromLines(std::span<const std::string> lines) {
    LocalMessages messages = defaultLocalMessages();
    for (size_t i = 0; i < lines.size() && i < kMessageCount; ++i) messages[i] = lines[i];
    return messages;
}

// Empty messages are dropped, so later ones move up: "A", "", "C" are written as two lines and
// read back as messages 1 and 2.
std::vector<std::string> messageLinesToWrite(const LocalMessages& messages) {
    std::vector<std::string> lines;
    std::copy_if(messages.begin(), messages.end(), std::back_inserter(lines),
                 [](const std::string& m) { return !m.empty(); });
    return lines;
}

// "Courier New,10,96,-13,0,0,2,1" gives the name "Courier New" and the seven numbers in the order
// of numbers[] below. "NO" has no comma and is refused, so the default font stays.
std::optional<FontSetting> parseFontSetting(std::string_view value) {
    const size_t comma = value.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    FontSetting font;
    font.name = std::string(value.substr(0, comma));
    int* const numbers[] = {&font.size, &font.pixelsPerInch, &font.height, &font.charset,
                            &font.color, &font.pitch, &font.style};
    std::string_view rest = value.substr(comma + 1);
    // commaIntegers returns exactly seven entries, each empty when its field is missing or bad, so
    // the loop refuses short lines as well as bad ones.
    const auto parts = commaIntegers(rest, std::size(numbers));
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]) return std::nullopt;  // a bad or missing field ends the line
        *numbers[i] = *parts[i];
    }
    return font;
}

std::string fontSettingValue(const FontSetting& font) {
    const int numbers[] = {font.size, font.pixelsPerInch, font.height, font.charset, font.color, font.pitch, font.style};
    return font.name + "," + commaIntegersValue(numbers);
}

// Reads comma-terminated integers until nine are read, no comma is left, or one fails to parse.
// "5,7,x,3," gives {5, 7}, and "5,7" gives {5} because no comma follows the 7.
std::vector<int> pairsBestFromSetting(std::string_view value) {
    std::vector<int> scores;
    while (scores.size() < kPairsLevels) {
        const size_t comma = value.find(',');
        if (comma == std::string_view::npos) break;
        const auto score = parseSettingInteger(value.substr(0, comma));
        if (!score) break;
        scores.push_back(*score);
        value.remove_prefix(comma + 1);
    }
    return scores;
}

// Writes each score with a trailing comma, the form pairsBestFromSetting needs: {5, 7} gives
// "5,7,".
std::string pairsBestValue(std::span<const int> scores) {
    std::string out;
    for (const int score : scores) out.append(std::to_string(score)).append(",");
    return out;
}

// Each part runs up to the next comma, and the last part runs to the end of the text. A bad part
// stays empty without stopping the rest: "10,x,30" with count 3 gives {10, none, 30}, and "10,20"
// with count 4 gives {10, 20, none, none}.
std::vector<std::optional<int>> commaIntegers(std::string_view value, std::size_t count) {
    std::vector<std::optional<int>> parts(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t comma = value.find(',');
        parts[i] = parseSettingInteger(value.substr(0, comma));
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return parts;
}

// Joins with commas and adds no trailing comma: {1, -2, 3} gives "1,-2,3".
std::string commaIntegersValue(std::span<const int> values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

int windowCoordinate(int value) { return std::clamp(value, -kWindowCoordinateLimit, kWindowCoordinateLimit); }

std::array<int, 2> kidWindowSizeFromSetting(std::string_view value) {
    const auto parts = commaIntegers(value, 2);
    return {parts[0].value_or(0), parts[1].value_or(0)};
}

// "[378h] ..." gives 0x378. The digits run from after the first '[' up to the next lower-case 'h',
// and there must be three or four of them, all hex.
std::optional<unsigned> lptAddressFromSetting(std::string_view value) {
    const size_t open = value.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    const size_t h = value.find('h', open + 1);
    if (h == std::string_view::npos) return std::nullopt;
    const std::string_view digits = value.substr(open + 1, h - open - 1);
    if (digits.size() != 3 && digits.size() != 4) return std::nullopt;
    return parseHex(digits);
}

// After the length limit, parseHex refuses empty text and any non-hex character, so both "1G" and
// "" give std::nullopt.
std::optional<unsigned> hexAddressFromSetting(std::string_view value) {
    if (value.size() > 4) return std::nullopt;
    return parseHex(value);
}

}  // namespace velumi
