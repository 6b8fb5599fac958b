// libFuzzer target for the settings reader. Besides looking for crashes,
// leaks and undefined behaviour it checks two properties on every input:
//  - feeding the file in pieces of any size gives the same content as
//    feeding it whole;
//  - with an owner on every key that applies the key's reading rule and
//    writes back what it took, the written file reads back to the same
//    content (nothing lost, nothing invented).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/InstructorPassword.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

namespace {

using namespace velumi;

// Runs the reading rule of `key` the way its owner would.
void applyRule(std::string_view key, std::string_view value) {
    volatile long sink = 0;
    if (key == "SPACEB") sink = sink + startSpaceDots(value).value_or(0);
    else if (key == "QSB_SPEED") sink = sink + fadingPeriodCode(value);
    else if (key == "NOISE_BW") sink = sink + noiseBandCode(value);
    else if (key == "NOTE") sink = sink + (pitchFromSetting(value) ? 1 : 0);
    else if (key == "DELAY") sink = sink + (quizDelayFromSetting(value) ? 1 : 0);
    else if (key == "PAGE") sink = sink + lessonPageFromSetting(value);
    else if (key == "LASTCHOICE") sink = sink + lastChoiceFromSetting(value);
    else if (key == "COM") sink = sink + comPortFromSetting(value).value_or(0);
    else if (key == "TXDELAY") sink = sink + txDelayOptionFromSetting(value).value_or(0);
    else if (key == "MONOSTER") sink = sink + wavFormatFromSetting(value);
    else if (key == "PAIRSCOLOR" || key == "JONGCOLOR") sink = sink + gameColorFromSetting(value);
    else if (key == "LESSON") sink = sink + parseLessonLine(value)->number;
    else if (key == "LOCAL_CHAR") sink = sink + parseLocalCharRow(value)->code.size();
    else if (key == "SHORTCUT") sink = sink + parseShortcutLine(value)->text.size();
    else if (key == "FONT") sink = sink + (parseFontSetting(value) ? 1 : 0);
    else if (key == "PAIRSBEST") sink = sink + static_cast<long>(pairsBestFromSetting(value).size());
    else if (key == "WINKID") sink = sink + kidWindowSizeFromSetting(value)[0];
    else if (key == "ADLPT") sink = sink + *lptAddressFromSetting(value);
    else if (key == "ADLPTX") sink = sink + hexAddressFromSetting(value).value_or(0);
    else if (key == "MDPINT") sink = sink + InstructorPassword::fromSetting(value).isSet();
    else if (key == "WINPOS" || key == "ZOOMPOS" || key == "FILTERPOS" || key == "WINDIM")
        sink = sink + commaIntegers(value, 2)[0].value_or(0);
    else if (key == "DRIFT") sink = sink + commaIntegers(value, 3)[2].value_or(0);
    else sink = sink + parseSettingInteger(value).value_or(0);
}

void check(bool ok) {
    if (!ok) std::abort();
}

SettingsContent readInPieces(std::string_view bytes, size_t piece) {
    SettingsContent content;
    SettingsLineReader reader([&](std::string_view k, std::string_view v) { content.add(k, v); });
    for (size_t i = 0; i < bytes.size(); i += piece) reader.feed(bytes.substr(i, piece));
    reader.finish();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 17;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const SettingsContent whole = settingsContentFromBytes(bytes);
    check(readInPieces(bytes, piece).lines() == whole.lines());

    SettingsStore store;
    std::vector<std::vector<std::string>> taken(settingsKeys().size());
    for (size_t i = 0; i < settingsKeys().size(); ++i) {
        const std::string_view key = settingsKeys()[i].name;
        store.own(
            key,
            [&taken, i, key](std::string_view value, size_t) {
                applyRule(key, value);
                taken[i].emplace_back(value);
            },
            [&taken, i] { return taken[i]; });
    }
    store.load(whole);
    check(settingsContentFromBytes(store.fileBytes()).lines() == whole.lines());
    return 0;
}
