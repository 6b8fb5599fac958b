/*
 * The table of every settings key and the lookup by name. Each entry gives a key's name, kind, how
 * many lines it keeps, its area and a check of which values count; some entries also give a form
 * to write back or mark that only the last line is applied. Small constexpr helpers build entries
 * of each kind. The checks are plain functions or captureless lambdas, which convert to the
 * table's function pointers, and most of them call parsers from SettingsValues or match a list of
 * words. settingsKeys exposes the array in declaration order, and settingsKeyIndex maps a name to
 * its position through a hash map built on first use.
 */
#include "settings/SettingsKeys.h"

#include <array>
#include <unordered_map>

#include "settings/InstructorPassword.h"
#include "settings/SettingsValues.h"

namespace velumi {
namespace {

using Kind = SettingsKeyKind;
using Area = SettingsArea;

// True when `value` is one of the space-separated words of `words`.
bool isOneOf(std::string_view value, std::string_view words) {
    // Each round compares the text before the next space, then drops it and the space. For
    // example, value "OFF" with words "ON OFF": "ON" fails and the rest is "OFF"; find then
    // returns npos, substr(0, npos) is "OFF", and that matches. An empty value could only match an
    // empty word, and none of the lists here has double or trailing spaces.
    while (!words.empty()) {
        const size_t space = words.find(' ');
        if (words.substr(0, space) == value) return true;
        // Without this break, remove_prefix(npos + 1) would wrap to remove_prefix(0), and the last
        // word would be compared forever.
        if (space == std::string_view::npos) break;
        words.remove_prefix(space + 1);
    }
    return false;
}

// These reduce a parser to yes or no: a line counts exactly when the parser yields a value.
// ownInteger and ownFlag parse with the same functions, so a line that got past the table always
// reaches apply.
bool integer(std::string_view v) { return parseSettingInteger(v).has_value(); }
bool flag(std::string_view v) { return parseSettingFlag(v).has_value(); }
// The noise and fading sliders: 0..20, anything else leaves them alone.
bool sliderPosition(std::string_view v) { return impairmentSliderFromSetting(v).has_value(); }
bool onOff(std::string_view v) { return isOneOf(v, "ON OFF"); }
// A value counts when at least one of the parts, as commaIntegers returns them for the given
// count, tests true.
bool anyOfTwo(std::string_view v) {
    const auto parts = commaIntegers(v, 2);
    return parts[0] || parts[1];
}
bool anyOfThree(std::string_view v) {
    const auto parts = commaIntegers(v, 3);
    return parts[0] || parts[1] || parts[2];
}

// MDPINT's kept form: when no owner has taken the key, the value read is passed through
// InstructorPassword's reading and writing, so it goes back to the file in the form settingValue
// produces rather than verbatim.
std::string passwordKeptForm(std::string_view v) { return InstructorPassword::fromSetting(v).settingValue(); }

// One kept line (limit 1), where the last accepted line wins. Null accepts means every value
// counts, and appliedOnce stays at its default of false, so every line is applied in turn.
constexpr SettingsKeyInfo single(std::string_view name, Area area, bool (*accepts)(std::string_view) = nullptr) {
    return {name, Kind::Single, 1, area, accepts, nullptr};
}
// A key whose reading runs a command: only its last line is applied.
constexpr SettingsKeyInfo command(std::string_view name, Area area, bool (*accepts)(std::string_view)) {
    // Like single, but with appliedOnce set: SettingsContent::isApplied then applies only the line
    // whose number is still kept, which is the last accepted one.
    return {name, Kind::Single, 1, area, accepts, nullptr, true};
}
// A count of a control with a range: a value outside it leaves the setting.
template <int Low, int High>
bool inRange(std::string_view v) {
    // The bounds are template arguments, so each range is a separate function that fits the
    // table's plain function pointer. With inRange<5, 70>, "4" is refused, "70" counts, and text
    // that does not parse is refused.
    const auto n = parseSettingInteger(v);
    return n && *n >= Low && *n <= High;
}
// Keeps the first `limit` accepted lines. Once the list is full, keep returns false, so later
// lines are neither logged, applied nor written back.
constexpr SettingsKeyInfo list(std::string_view name, std::size_t limit, Area area,
                               bool (*accepts)(std::string_view) = nullptr) {
    return {name, Kind::List, limit, area, accepts, nullptr};
}
// Repeated keys take a fixed set of words; keeping each distinct word once
// gives the same result as applying every line, with at most `limit` kept.
constexpr SettingsKeyInfo repeated(std::string_view name, std::size_t limit, Area area,
                                   bool (*accepts)(std::string_view)) {
    // SettingsContent moves a repeated value to its latest line and drops the oldest value once
    // more than `limit` distinct values are held. For RANDOM, the limit of 9 equals the nine
    // accepted words, so no accepted value is ever dropped.
    return {name, Kind::Repeated, limit, area, accepts, nullptr};
}

// Class template argument deduction takes the element type and size from the initializers, so
// every entry must be a SettingsKeyInfo. An entry's position is its key index everywhere:
// SettingsContent and SettingsStore size their vectors by settingsKeys().size(), and linesToWrite
// emits keys in this order. MDPINT is written out in full because no helper fills keptForm.
const std::array kKeys{
    single("SPEED", Area::Morse, inRange<5, 70>),
    single("SPACE", Area::Morse, inRange<1, 30>),
    single("SPACEW", Area::Morse, inRange<1, 20>),
    single("SPACEWF", Area::Morse, inRange<0, 6>),
    single("SPACEL", Area::Morse, inRange<0, 10>),
    single("SPACEB", Area::Morse, [](std::string_view v) { return startSpaceDots(v).has_value(); }),
    command("LANGUAGE", Area::I18n, [](std::string_view v) { return isOneOf(v, "E D F I P S M"); }),
    single("LEVEL", Area::Audio, integer),
    single("RANDOM_COUNT", Area::Training, integer),
    single("WORDS", Area::Training, [](std::string_view v) { return isOneOf(v, "0 2 3 4 5 6 7 8"); }),
    single("MIXED", Area::Training, [](std::string_view v) { return isOneOf(v, "ON CALL OFF"); }),
    single("VVVVV", Area::Training, onOff),
    repeated("RANDOM", 9, Area::Training, [](std::string_view v) { return isOneOf(v, "1 2 3 4 5 6 7 8 9"); }),
    command("COM", Area::Transmit, [](std::string_view v) { return v == "0" || comPortFromSetting(v).has_value(); }),
    // The chosen serial device: /dev/serial/by-id/... when udev made one, so
    // that a USB adapter is found again under another ttyUSBn; COM=n stays
    // for reading.
    single("COMDEV", Area::Transmit),
    command("MONITOR_CASE", Area::Monitor, [](std::string_view v) { return isOneOf(v, "LOWER UPPER"); }),
    single("MONITOR_FILTER", Area::Monitor, flag),
    repeated("MONITOR_CHANNEL", 6, Area::Monitor,
             [](std::string_view v) { return isOneOf(v, "LEFT RIGHT ELKEYN ELKEYR SIMPLEKEY CTRLKEY"); }),
    single("LEFT_THRESHOLD", Area::Monitor, integer),
    single("RIGHT_THRESHOLD", Area::Monitor, integer),
    single("NOISE_LEVEL", Area::Audio, sliderPosition),
    single("QSB_LEVEL", Area::Audio, sliderPosition),
    single("QSB_SPEED", Area::Audio),
    single("NOISE_BW", Area::Audio),
    single("NOTE", Area::Audio, integer),
    single("DELAY", Area::Training, [](std::string_view v) { return quizDelayFromSetting(v).has_value(); }),
    single("PAGE", Area::Training),
    single("QUIZ_COUNT", Area::Training, integer),
    single("SPEED_ADJUST", Area::Training),
    single("DELAY_ADJUST", Area::Training),
    single("DELAY_RANDOM", Area::Training, [](std::string_view v) { return isOneOf(v, "1 2 3 4 5"); }),
    list("SHORTCUT", kShortcutLimit, Area::Morse, [](std::string_view v) { return parseShortcutLine(v).has_value(); }),
    list("MSG", kMessageCount, Area::Training),
    single("PTT", Area::Transmit, [](std::string_view v) { return isOneOf(v, "0 1 2 3"); }),
    single("CW", Area::Transmit, [](std::string_view v) { return isOneOf(v, "0 1 2 3"); }),
    single("TXDELAY", Area::Transmit, [](std::string_view v) { return txDelayOptionFromSetting(v).has_value(); }),
    single("IGNORELPT", Area::Transmit, flag),
    single("LPT", Area::Transmit, [](std::string_view v) { return isOneOf(v, "0 1 2 3"); }),
    single("ADLPT", Area::Transmit, [](std::string_view v) { return lptAddressFromSetting(v).has_value(); }),
    single("LPTX", Area::Transmit, onOff),
    single("ADLPTX", Area::Transmit),
    single("PIN", Area::Transmit, [](std::string_view v) { return isOneOf(v, "-1 0 1 2 3"); }),
    single("LOGIC", Area::Transmit),
    SettingsKeyInfo{"MDPINT", Kind::Single, 1, Area::Training, nullptr, passwordKeptForm},
    command("INSTMF", Area::Training, flag),
    command("INSTMR", Area::Training, flag),
    single("INSTFN", Area::Training, flag),
    single("INSTFS", Area::Training, flag),
    single("ISOUND", Area::Audio, integer),
    single("OSOUND", Area::Audio, integer),
    // The chosen devices' names, so that a device is found again when the
    // order of the devices changed; ISOUND and OSOUND keep their indices.
    single("ISOUNDNAME", Area::Audio),
    single("OSOUNDNAME", Area::Audio),
    command("LCASE", Area::Training, flag),
    single("ZCASE", Area::Display, flag),
    single("LISTW", Area::Training),
    single("LASTCHOICE", Area::App),
    command("HINTS", Area::Display, flag),
    single("WINPOS", Area::App, anyOfTwo),
    single("ZOOMPOS", Area::Display, anyOfTwo),
    single("FILTERPOS", Area::Monitor, anyOfTwo),
    single("SHEET", Area::Display, flag),
    single("DRIFT", Area::Audio, anyOfThree),
    single("AFCENTER", Area::Monitor, integer),
    single("AFBW", Area::Monitor, integer),
    single("AFACTIVE", Area::Monitor, flag),
    command("BR_NOISE", Area::Audio, flag),
    command("BF_NOISE", Area::Audio, flag),
    command("BR_QSB", Area::Audio, flag),
    command("BF_QSB", Area::Audio, flag),
    command("BR_DRIFT", Area::Audio, flag),
    command("BF_DRIFT", Area::Audio, flag),
    single("ABORTDELAY", Area::Training, flag),
    repeated("RESUMEDELAY", 4, Area::Training, [](std::string_view v) { return isOneOf(v, "0 1 2 3"); }),
    single("QUIZERROR", Area::Training, flag),
    single("QUIZPSEUDO", Area::Training, flag),
    single("FONT", Area::Display,
           [](std::string_view v) { return v == kDefaultFontValue || parseFontSetting(v).has_value(); }),
    single("PAIRSCOLOR", Area::Games),
    single("PAIRSLEVEL", Area::Games, [](std::string_view v) { return isOneOf(v, "0 1 2 3 4 5 6 7 8"); }),
    single("PAIRSPLAYERS", Area::Games, [](std::string_view v) { return isOneOf(v, "1 2"); }),
    single("PAIRSBEST", Area::Games, [](std::string_view v) { return !pairsBestFromSetting(v).empty(); }),
    single("JONGCOLOR", Area::Games),
    single("JONGPLAYED", Area::Games, integer),
    single("JONGWON", Area::Games, integer),
    single("KEYER", Area::Monitor, [](std::string_view v) { return isOneOf(v, "GAME MOUSE COM"); }),
    single("DOTKEYER", Area::Monitor, [](std::string_view v) { return isOneOf(v, "DSR CTS DCD"); }),
    single("DASHKEYER", Area::Monitor, [](std::string_view v) { return isOneOf(v, "DSR CTS DCD"); }),
    single("POWERKEYER", Area::Monitor, [](std::string_view v) { return isOneOf(v, "DTR RTS DTRRTS"); }),
    command("MONPTT", Area::Monitor, flag),
    single("ZOOM", Area::Display, flag),
    single("WINDIM", Area::App, anyOfTwo),
    single("WINKID", Area::Monitor),
    repeated("TYPEXAM", 4, Area::Training, [](std::string_view v) { return isOneOf(v, "0 1 2 3"); }),
    single("SPACEFILE", Area::Training, flag),
    single("POSFILE", Area::Training, flag),
    single("AFPNEWS", Area::Net, flag),
    single("MONTEXT", Area::Monitor, flag),
    single("MONERROR", Area::Monitor, flag),
    single("MONDASH", Area::Monitor, flag),
    command("MONCARSPEANSI", Area::Monitor, flag),
    command("MONCARSPE", Area::Monitor, flag),
    command("MONCARLOC", Area::Monitor, flag),
    single("VERSTART", Area::Net, flag),
    single("QUIZOKDELAY", Area::Training, [](std::string_view v) { return isOneOf(v, "00 10 20 30"); }),
    single("SPEEDCALVALUE", Area::Monitor, [](std::string_view v) { return isOneOf(v, "0 1 2 3 4 5"); }),
    single("MONIALPHA", Area::Monitor, integer),
    single("STOPSOUND", Area::Training, flag),
    single("ENTERSTOP", Area::App, flag),
    single("CHOSEN_CHAR", Area::Training),
    single("MASKED_CHAR", Area::Training),
    single("KOCHLIST", Area::Training),
    command("KOCHCHOICE", Area::Training, [](std::string_view v) { return v == "Y"; }),
    single("WAVFREQ", Area::Audio, [](std::string_view v) { return isOneOf(v, "11025 22050"); }),
    single("MONOSTER", Area::Audio),
    single("MP3", Area::Audio, flag),
    single("MP3COMMAND", Area::Audio),
    single("MAINZOOM", Area::Display, [](std::string_view v) { return isOneOf(v, "125 150 175 200"); }),
    single("QUIZMASK", Area::Training, flag),
    single("BEACON", Area::Transmit, flag),
    single("BEACONKEY", Area::Transmit, flag),
    single("BPERTIME", Area::Transmit),
    single("BHEADER", Area::Transmit),
    single("BTIME", Area::Transmit, flag),
    single("BMSG1", Area::Transmit, flag),
    single("BMSG2", Area::Transmit, flag),
    single("BMSG3", Area::Transmit, flag),
    single("BMSG4", Area::Transmit, flag),
    single("BMSG5", Area::Transmit, flag),
    single("BMSG6", Area::Transmit, flag),
    single("BTEXT", Area::Transmit),
    single("BEND", Area::Transmit),
    single("WARNANSI", Area::Training, flag),
    single("DIRLASTFILE", Area::Training),
    single("DIRLASTLIST", Area::Training),
    single("STAYONTOP", Area::App, flag),
    single("MENUHIDE", Area::Training, flag),
    single("MENUSHOW", Area::Training, flag),
    single("MENUHIDEFILE", Area::Training, flag),
    single("MENUSHOWFILE", Area::Training, flag),
    list("LESSON", kLessonCount, Area::Training, [](std::string_view v) { return parseLessonLine(v).has_value(); }),
    command("TUNEQ", Area::Monitor, flag),
    single("REPLAYRANDOM", Area::Training, flag),
    list("LOCAL_CHAR", kLocalCharLimit, Area::Morse, [](std::string_view v) { return parseLocalCharRow(v).has_value(); }),
};

}  // namespace

// The span views the namespace-scope array, so it stays valid for the whole program. Index i of
// the span is the keyIndex used throughout SettingsContent and SettingsStore.
std::span<const SettingsKeyInfo> settingsKeys() { return kKeys; }

std::optional<std::size_t> settingsKeyIndex(std::string_view name) {
    // The map is built once, on the first call; initialization of a function-local static is
    // thread-safe since C++11. Its keys are string_views of the literals in kKeys, so they outlive
    // the map. If a name appeared twice, emplace would keep the first index.
    static const auto index = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        for (std::size_t i = 0; i < kKeys.size(); ++i) map.emplace(kKeys[i].name, i);
        return map;
    }();
    const auto it = index.find(name);
    // The match is exact and case-sensitive, so "speed" finds nothing. SettingsContent::add then
    // drops the line, and SettingsStore::own throws.
    if (it == index.end()) return std::nullopt;
    return it->second;
}

}  // namespace velumi
