// What the store keeps of a file, how it hands settings to their owners, and
// that nothing is lost on the way back to disk.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "morse/MorseTables.h"
#include "settings/InstructorPassword.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsOwners.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

namespace {

using namespace velumi;
using Values = std::vector<std::string>;

// Used as the MDPINT value in kEveryKey, so the round trip also covers a stored hash.
const char* const kHash = "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$3TpFhqW0ldxzv6QIzHGk9xlwaCRHy0Lv0Zo0I3K6XTI";

// One line of every key, in the writer's order, with values as the writer
// produces them; repeated and list keys have several.
const std::vector<SettingsLine> kEveryKey{
    {"SPEED", "12"}, {"SPACE", "1"}, {"SPACEW", "1"}, {"SPACEWF", "0"}, {"SPACEL", "0"}, {"SPACEB", "3"},
    {"LANGUAGE", "F"}, {"LEVEL", "-12"}, {"RANDOM_COUNT", "250"}, {"WORDS", "5"}, {"MIXED", "OFF"},
    {"VVVVV", "OFF"}, {"RANDOM", "1"}, {"RANDOM", "6"}, {"COM", "0"}, {"COMDEV", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A600-if00-port0"},
    {"MONITOR_CASE", "UPPER"},
    {"MONITOR_FILTER", "0"}, {"MONITOR_CHANNEL", "LEFT"}, {"MONITOR_CHANNEL", "ELKEYN"}, {"LEFT_THRESHOLD", "64"},
    {"RIGHT_THRESHOLD", "64"}, {"NOISE_LEVEL", "10"}, {"QSB_LEVEL", "10"}, {"QSB_SPEED", "6"}, {"NOISE_BW", "8"},
    {"NOTE", "800"}, {"DELAY", "3"}, {"PAGE", "1"}, {"QUIZ_COUNT", "100"}, {"SPEED_ADJUST", "ON"},
    {"DELAY_ADJUST", "ON"}, {"DELAY_RANDOM", "2"}, {"SHORTCUT", "#CQ CQ DE Q7XTR"}, {"SHORTCUT", "%73 ES GL"},
    {"MSG", "73 de Q7XTR"}, {"MSG", "  QRL?  "}, {"PTT", "1"}, {"CW", "2"}, {"TXDELAY", "100"}, {"IGNORELPT", "1"},
    {"LPT", "1"}, {"ADLPT", "[378h]"}, {"LPTX", "OFF"}, {"ADLPTX", "0378"}, {"PIN", "-1"}, {"LOGIC", "P"},
    {"MDPINT", kHash}, {"INSTMF", "0"}, {"INSTMR", "1"}, {"INSTFN", "0"}, {"INSTFS", "0"}, {"ISOUND", "-1"},
    {"OSOUND", "2"}, {"ISOUNDNAME", "Built-in Audio Analog Stereo"}, {"OSOUNDNAME", "USB Audio CODEC"},
    {"LCASE", "0"}, {"ZCASE", "0"}, {"LISTW", "/home/op/words list.txt"}, {"LASTCHOICE", "4"},
    {"HINTS", "1"}, {"WINPOS", "2,2"}, {"ZOOMPOS", "-1,-1"}, {"FILTERPOS", "-1,-1"}, {"SHEET", "0"},
    {"DRIFT", "10,1300,300"}, {"AFCENTER", "800"}, {"AFBW", "100"}, {"AFACTIVE", "0"}, {"BR_NOISE", "0"},
    {"BF_NOISE", "1"}, {"BR_QSB", "0"}, {"BF_QSB", "0"}, {"BR_DRIFT", "0"}, {"BF_DRIFT", "0"}, {"ABORTDELAY", "0"},
    {"RESUMEDELAY", "1"}, {"RESUMEDELAY", "3"}, {"QUIZERROR", "0"}, {"QUIZPSEUDO", "0"},
    {"FONT", "Courier New,10,96,-13,0,0,2,1"}, {"PAIRSCOLOR", "1113856"}, {"PAIRSLEVEL", "1"},
    {"PAIRSPLAYERS", "1"}, {"PAIRSBEST", "-1,-1,14,-1,-1,-1,-1,-1,-1,"}, {"JONGCOLOR", "1113856"},
    {"JONGPLAYED", "3"}, {"JONGWON", "1"}, {"KEYER", "MOUSE"}, {"DOTKEYER", "DSR"}, {"DASHKEYER", "CTS"},
    {"POWERKEYER", "DTRRTS"}, {"MONPTT", "0"}, {"ZOOM", "0"}, {"WINDIM", "600,800"}, {"WINKID", "0,0"},
    {"TYPEXAM", "1"}, {"TYPEXAM", "2"}, {"SPACEFILE", "0"}, {"POSFILE", "0"}, {"AFPNEWS", "0"}, {"MONTEXT", "0"},
    {"MONERROR", "0"}, {"MONDASH", "1"}, {"MONCARSPEANSI", "0"}, {"MONCARSPE", "0"}, {"MONCARLOC", "0"},
    {"VERSTART", "0"}, {"QUIZOKDELAY", "00"}, {"SPEEDCALVALUE", "1"}, {"MONIALPHA", "0"}, {"STOPSOUND", "1"},
    {"ENTERSTOP", "1"}, {"CHOSEN_CHAR", "abc\xE9"}, {"MASKED_CHAR", "\xFF\xFF"},
    {"KOCHLIST", "kmrsuaptlowi.njef0y,vg5/q9zh38b?427c1d6x=+>"}, {"KOCHCHOICE", "Y"}, {"WAVFREQ", "22050"},
    {"MONOSTER", "4"}, {"MP3", "1"}, {"MP3COMMAND", "lame -V2 {wav} \"{mp3}\""}, {"MAINZOOM", "150"}, {"QUIZMASK", "1"}, {"BEACON", "1"}, {"BEACONKEY", "1"},
    {"BPERTIME", "5"}, {"BHEADER", "VVV DE Q7XTR = "}, {"BTIME", "1"}, {"BMSG1", "1"}, {"BMSG2", "1"},
    {"BMSG3", "1"}, {"BMSG4", "1"}, {"BMSG5", "1"}, {"BMSG6", "1"}, {"BTEXT", "/home/op/beacon.txt"},
    {"BEND", "AR"}, {"WARNANSI", "1"}, {"DIRLASTFILE", "/home/op/texts"}, {"DIRLASTLIST", "/home/op/lists"},
    {"STAYONTOP", "0"}, {"MENUHIDE", "0"}, {"MENUSHOW", "0"}, {"MENUHIDEFILE", "0"}, {"MENUSHOWFILE", "0"},
    {"LESSON", "kmrs #1"}, {"LESSON", "uapt #2"}, {"LESSON", "\xE9\xE8 #41"}, {"TUNEQ", "1"},
    {"REPLAYRANDOM", "1"}, {"LOCAL_CHAR", " \xE9  ..-..  e acute"}, {"LOCAL_CHAR", " \xF1  --.--"},
};

// Builds the header and then KEY=value CR LF lines with no escaping, so values here must not
// contain line breaks.
std::string fileOf(const std::vector<SettingsLine>& lines) {
    std::string bytes = "[VELUMI V5.2.9 DX]\r\n";
    for (const auto& line : lines) bytes += line.key + "=" + line.value + "\r\n";
    return bytes;
}

// Going through settingsContentFromBytes filters each line exactly as reading a real file would.
SettingsContent contentOf(const std::vector<SettingsLine>& lines) { return settingsContentFromBytes(fileOf(lines)); }

// Runs of the same key collapse to one name, and the result must equal the names in settingsKeys()
// in order; the table must also hold no name twice. A key added to the table therefore fails here
// until the fixture gets a line for it, placed in table order.
TEST(SettingsStore, TheRoundTripFixtureCoversEveryKeyInTableOrder) {
    std::vector<std::string> fixtureKeys;
    for (const auto& line : kEveryKey)
        if (fixtureKeys.empty() || fixtureKeys.back() != line.key) fixtureKeys.push_back(line.key);
    std::vector<std::string> tableKeys;
    for (const auto& key : settingsKeys()) tableKeys.emplace_back(key.name);
    EXPECT_EQ(fixtureKeys, tableKeys);
    EXPECT_EQ(std::set<std::string>(tableKeys.begin(), tableKeys.end()).size(), tableKeys.size());
}

// With no owners, fileBytes must reproduce the input byte for byte, so every fixture value must be
// one the store keeps and must already be in table order.
TEST(SettingsStore, WithoutOwnersWritesBackExactlyWhatWasRead) {
    const std::string bytes = fileOf(kEveryKey);
    SettingsStore store;
    store.load(settingsContentFromBytes(bytes));
    EXPECT_EQ(store.fileBytes(), bytes);
}

// The output follows table order, not file order. FOO and the lower-case speed are dropped, and of
// two valid LANGUAGE lines the later one, F, is kept.
TEST(SettingsStore, WritesInTableOrderAndDropsUnknownKeys) {
    SettingsStore store;
    store.load(contentOf({{"LOCAL_CHAR", " \xE9  ..-.."}, {"FOO", "1"}, {"speed", "9"}, {"LANGUAGE", "D"},
                          {"SPEED", "20"}, {"MSG", "A"}, {"LANGUAGE", "F"}}));
    EXPECT_EQ(store.fileBytes(),
              "[VELUMI V5.2.9 DX]\r\nSPEED=20\r\nLANGUAGE=F\r\nMSG=A\r\nLOCAL_CHAR= \xE9  ..-..\r\n");
}

TEST(SettingsStore, KeepsWhatReadingWouldActOn) {
    struct Case {
        const char* name;
        std::vector<SettingsLine> lines;
        const char* key;
        Values kept;
    };
    std::vector<SettingsLine> sevenMessages, manyShortcuts, manyLocal;
    for (int i = 1; i <= 7; ++i) sevenMessages.push_back({"MSG", "m" + std::to_string(i)});
    for (int i = 0; i < 27; ++i) manyShortcuts.push_back({"SHORTCUT", std::string(1, static_cast<char>('A' + i)) + "x"});
    // This row has no code and is refused, so the 26 kept rows are entries 1 to 26, and entry 27
    // is the one over the limit.
    manyLocal.push_back({"LOCAL_CHAR", " \xC0  "});  // refused: does not use up a place
    for (int i = 0; i < 27; ++i) manyLocal.push_back({"LOCAL_CHAR", " " + std::string(1, static_cast<char>(0xC0 + i)) + "  .-"});
    Values first6{"m1", "m2", "m3", "m4", "m5", "m6"};
    Values first26Shortcuts, first26Local;
    // The 26 shortcuts kept are entries 0 to 25; entry 26 is the 27th and is dropped.
    for (int i = 0; i < 26; ++i) first26Shortcuts.push_back(manyShortcuts[i].value);
    for (int i = 1; i <= 26; ++i) first26Local.push_back(manyLocal[i].value);

    // Limits shown here: 6 MSG, 26 SHORTCUT and 26 LOCAL_CHAR lines. For RANDOM 1, 6, 1, x, the
    // value x is refused and the repeated 1 moves to its later position, giving 6 then 1.
    const Case cases[] = {
        {"LastLanguageWins", {{"LANGUAGE", "F"}, {"LANGUAGE", "D"}}, "LANGUAGE", {"D"}},
        {"UnknownLanguageIgnored", {{"LANGUAGE", "F"}, {"LANGUAGE", "X"}}, "LANGUAGE", {"F"}},
        {"LowerCaseKeyIgnored", {{"speed", "20"}}, "SPEED", {}},
        {"Speed", {{"SPEED", "20"}}, "SPEED", {"20"}},
        {"UnparsableNumberLeavesTheEarlierOne", {{"SPEED", "20"}, {"SPEED", "fast"}}, "SPEED", {"20"}},
        {"SpaceBFourIgnored", {{"SPACEB", "4"}}, "SPACEB", {}},
        {"FallbackKeysKeepAnyValue", {{"NOISE_BW", "3"}}, "NOISE_BW", {"3"}},
        {"Com25Ignored", {{"COM", "25"}}, "COM", {}},
        {"Delay2Point0Ignored", {{"DELAY", "2.0"}}, "DELAY", {}},
        {"LessonsOutOfRangeOrUnnumberedIgnored",
         {{"LESSON", "abc #61"}, {"LESSON", "abc"}, {"LESSON", "abc #7"}}, "LESSON", {"abc #7"}},
        {"SeventhMessageIgnored", sevenMessages, "MSG", first6},
        {"TwentySeventhShortcutIgnored", manyShortcuts, "SHORTCUT", first26Shortcuts},
        {"TwentySeventhLocalCharacterIgnored", manyLocal, "LOCAL_CHAR", first26Local},
        {"MessageSpacesKept", {{"MSG", "  CQ  "}}, "MSG", {"  CQ  "}},
        {"RepeatedKeyKeepsEachValueOnceInLastOrder",
         {{"RANDOM", "1"}, {"RANDOM", "6"}, {"RANDOM", "1"}, {"RANDOM", "x"}}, "RANDOM", {"6", "1"}},
        {"MonitorChannelKeepsBothGroups",
         {{"MONITOR_CHANNEL", "ELKEYN"}, {"MONITOR_CHANNEL", "LEFT"}, {"MONITOR_CHANNEL", "RIGHT"}},
         "MONITOR_CHANNEL", {"ELKEYN", "LEFT", "RIGHT"}},
        {"PairsBestWithoutACountedValueIgnored", {{"PAIRSBEST", "5,"}, {"PAIRSBEST", "7"}}, "PAIRSBEST", {"5,"}},
    };
    // content.values gives, in order, the values the store keeps for that key after all its
    // checks.
    for (const Case& c : cases) {
        const SettingsContent content = contentOf(c.lines);
        EXPECT_EQ(content.values(c.key), c.kept) << c.name;
    }
}

// Out-of-range values never displace an earlier good line.
TEST(SettingsStore, OutOfRangeCountsLeaveTheEarlierLine) {
    struct Case {
        const char* key;
        const char* good;
        const char* outOfRange;
    };
    // Each pair is a good value followed by an out-of-range one. For example, SPEED 25 then 71
    // keeps 25, and SPEED 5 then 4 keeps 5, so 5 and 25 are valid and 4 and 71 are not.
    const Case cases[] = {
        {"SPEED", "25", "71"},  {"SPEED", "5", "4"},    {"SPACE", "5", "31"}, {"SPACE", "5", "0"},
        {"SPACEW", "5", "0"},   {"SPACEW", "5", "21"},  {"SPACEWF", "6", "7"}, {"SPACEWF", "0", "-1"},
        {"SPACEL", "3", "11"},  {"SPACEL", "3", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.outOfRange);
        EXPECT_EQ(contentOf({{c.key, c.good}, {c.key, c.outOfRange}}).values(c.key), Values{c.good});
    }
}

// Lines reach their owners in file order, each line of a plain key in turn;
// a key whose reading runs a command gets only its last line.
TEST(SettingsStore, OwnersReceiveLinesInFileOrder) {
    struct Case {
        const char* name;
        std::vector<SettingsLine> lines;
        Values received;  // KEY=value#index in the order the owners got them
    };
    // The index after # is the reader's second argument, the entry's position among the kept lines
    // of a list key. LANGUAGE=X is refused, so LANGUAGE=D is the last kept line and arrives once,
    // after SPACEW. In RANDOM 1, 6, 1 the 1 moves to the end, giving indices 0 and 1.
    const Case cases[] = {
        {"across keys", {{"SPACEWF", "6"}, {"SPACEW", "3"}}, {"SPACEWF=6#0", "SPACEW=3#0"}},
        {"every line of a plain key", {{"SPACEW", "3"}, {"SPACEWF", "6"}, {"SPACEW", "2"}},
         {"SPACEW=3#0", "SPACEWF=6#0", "SPACEW=2#0"}},
        {"a command key once, at its last line",
         {{"LANGUAGE", "F"}, {"SPACEW", "2"}, {"LANGUAGE", "D"}, {"LANGUAGE", "X"}},
         {"SPACEW=2#0", "LANGUAGE=D#0"}},
        {"list entries keep their numbers", {{"MSG", "a"}, {"SPACEW", "2"}, {"MSG", "b"}},
         {"MSG=a#0", "SPACEW=2#0", "MSG=b#1"}},
        {"a repeated value once, at its last line", {{"RANDOM", "1"}, {"RANDOM", "6"}, {"RANDOM", "1"}},
         {"RANDOM=6#0", "RANDOM=1#1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore store;
        Values received;
        // Owners are registered before load, so lines are delivered during load; the writers
        // return nothing because only reading is observed here.
        for (const char* key : {"SPACEW", "SPACEWF", "LANGUAGE", "MSG", "RANDOM"})
            store.own(
                key,
                [&received, key](std::string_view v, size_t i) {
                    received.push_back(std::string(key) + "=" + std::string(v) + "#" + std::to_string(i));
                },
                [] { return Values{}; });
        store.load(contentOf(c.lines));
        EXPECT_EQ(received, c.received);
    }
}

// A damaged file of endless lines is applied in bounded time and memory and
// still ends in the settings of its last lines.
TEST(SettingsStore, EndlessRepeatsStayBounded) {
    // This builds 600,001 lines. appliedLines must stay under 10,000 entries and still end with
    // SPEED=33. LANGUAGE alternates D and F; the last i, 299999, is odd, so F is kept.
    SettingsContent content;
    for (int i = 0; i < 300000; ++i) {
        content.add("SPEED", std::to_string(5 + i % 60));
        content.add("LANGUAGE", i % 2 ? "F" : "D");
    }
    content.add("SPEED", "33");
    const auto applied = content.appliedLines();
    EXPECT_LT(applied.size(), 10000u);
    ASSERT_FALSE(applied.empty());
    EXPECT_EQ(applied.back().value, "33");
    EXPECT_EQ(content.values("LANGUAGE"), Values{"F"});
}

// A file holding only the header, an empty file and bytes with no usable key all give empty
// content, just as a missing file does.
TEST(SettingsStore, AFileWithOnlyTheHeaderIsLikeNoFile) {
    EXPECT_TRUE(settingsContentFromBytes("[VELUMI V5.2.9 DX]\r\n").empty());
    EXPECT_TRUE(settingsContentFromBytes("").empty());
    // The explicit length of 20 is needed because the string starts with a NUL byte.
    EXPECT_TRUE(settingsContentFromBytes(std::string_view("\x00\xFF garbage \x01\x02=\r\n==\r\n", 20)).empty());
}

// A few settings as the program's controls would hold them, with owners
// registered the way the GUI glue does it.
struct Trainer {
    // The starting values stay in place when a setting is absent or refused.
    int speed = 12;
    std::string language = "E";
    int startSpace = 3;
    PitchSetting pitch;
    LocalMessages messages = defaultLocalMessages();
    std::vector<std::string> lessons = std::vector<std::string>(kLessonCount);
    MorseTable table;
    std::vector<LocalCharRow> localChars;
    // Counts LANGUAGE reader calls, which shows that a command key is applied only once per load.
    int languageSwitches = 0;

    // ownInteger and ownText wrap single-value keys; store.own takes a raw reader of (value,
    // index) and a writer returning every line to save. The readers dereference the optional
    // results of startSpaceDots, pitchFromSetting, parseLessonLine and parseLocalCharRow, so they
    // rely on the store passing only values those parsers accept.
    void ownSettings(SettingsStore& store) {
        ownInteger(store, "SPEED", [this](int v) { speed = v; }, [this] { return speed; });
        ownText(store, "LANGUAGE", [this](std::string_view v) { language = v; ++languageSwitches; },
                [this] { return language; });
        store.own("SPACEB", [this](std::string_view v, size_t) { startSpace = *startSpaceDots(v); },
                  [this] { return Values{std::to_string(startSpace)}; });
        store.own("NOTE", [this](std::string_view v, size_t) { pitch = *pitchFromSetting(v); },
                  [this] { return Values{pitchSettingValue(pitch.harmonicTone, pitch.slider)}; });
        // i is the entry's position among kept MSG lines; the store keeps at most 6, and messages
        // is indexed by it.
        store.own("MSG", [this](std::string_view v, size_t i) { messages[i] = v; },
                  [this] { return messageLinesToWrite(messages); });
        store.own("LESSON", [this](std::string_view v, size_t) {
            const auto line = *parseLessonLine(v);
            // Lesson numbers start at 1, so "abc #7" is stored at lessons[6] with the text "abc".
            lessons[line.number - 1] = line.text;
        }, [this] {
            Values out;
            for (size_t n = 0; n < lessons.size(); ++n)
                if (isLessonWritten(lessons[n])) out.push_back(lessonLineValue(lessons[n], static_cast<int>(n) + 1));
            return out;
        });
        store.own("LOCAL_CHAR", [this](std::string_view v, size_t) {
            localChars.push_back(*parseLocalCharRow(v));
            // setCodeBothCases gives the code to the character in both cases, so one row sets both
            // 0xC9 and 0xE9.
            table.setCodeBothCases(localChars.back().character, localChars.back().code);
        }, [this] {
            Values out;
            for (const auto& row : localChars) out.push_back(row.row);
            return out;
        });
    }
};

// SPACEB=4 is refused, so startSpace stays 3; NOTE=2000 is read as 1500 Hz with slider 0 and
// written back as 1500. The empty second message is held in memory but not written. BEND has no
// owner and is written back as read.
TEST(SettingsStore, OwnersReceiveTheKeptLinesAndWriteTheirState) {
    SettingsStore store;
    Trainer trainer;
    trainer.ownSettings(store);
    store.load(contentOf({{"SPEED", "20"}, {"LANGUAGE", "F"}, {"LANGUAGE", "D"}, {"SPACEB", "4"}, {"NOTE", "2000"},
                          {"MSG", "CQ"}, {"MSG", ""}, {"MSG", " ABC "}, {"LESSON", "abc #7"},
                          {"LOCAL_CHAR", " \xC9  ..-..  E acute"}, {"BEND", "SK"}}));

    EXPECT_EQ(trainer.speed, 20);
    EXPECT_EQ(trainer.language, "D");
    EXPECT_EQ(trainer.languageSwitches, 1);
    EXPECT_EQ(trainer.startSpace, 3);
    EXPECT_EQ(trainer.pitch.frequencyHz, 1500);
    EXPECT_EQ(trainer.pitch.slider, 0);
    EXPECT_EQ(trainer.messages[0], "CQ");
    EXPECT_EQ(trainer.messages[1], "");
    EXPECT_EQ(trainer.messages[2], " ABC ");
    EXPECT_EQ(trainer.lessons[6], "abc");
    EXPECT_EQ(trainer.table.code(0xE9), "..-..");
    EXPECT_EQ(trainer.table.code(0xC9), "..-..");
    EXPECT_EQ(trainer.localChars.at(0).indexCharacter, 0xE9);

    // The change made after load appears in fileBytes, so the writers are called when the bytes
    // are built.
    trainer.speed = 25;
    EXPECT_EQ(store.fileBytes(), "[VELUMI V5.2.9 DX]\r\nSPEED=25\r\nSPACEB=3\r\nLANGUAGE=D\r\nNOTE=1500\r\n"
                                 "MSG=CQ\r\nMSG= ABC \r\nBEND=SK\r\nLESSON=abc #7\r\n"
                                 "LOCAL_CHAR= \xC9  ..-..  E acute\r\n");
}

// With every message empty, no MSG line is written, so the next run keeps the first message from
// defaultLocalMessages().
TEST(SettingsStore, AllMessagesEmptyGiveTheDefaultFirstMessageNextRun) {
    SettingsStore first;
    Trainer before;
    before.ownSettings(first);
    before.messages = LocalMessages{};
    const std::string written = first.fileBytes();

    SettingsStore second;
    Trainer after;
    after.ownSettings(second);
    second.load(settingsContentFromBytes(written));
    EXPECT_EQ(after.messages[0], "73 de Q7XTR");
}

// An owner registered after load receives the lines already loaded, during own: the noise level
// becomes 14 and both TYPEXAM values arrive.
TEST(SettingsStore, AnOwnerThatArrivesAfterLoadingGetsItsLines) {
    SettingsStore store;
    store.load(contentOf({{"NOISE_LEVEL", "14"}, {"TYPEXAM", "1"}, {"TYPEXAM", "3"}}));
    int noise = 10;
    ownInteger(store, "NOISE_LEVEL", [&](int v) { noise = v; }, [&] { return noise; });
    EXPECT_EQ(noise, 14);
    Values variants;
    store.own("TYPEXAM", [&](std::string_view v, size_t) { variants.emplace_back(v); }, [&] { return variants; });
    EXPECT_EQ(variants, (Values{"1", "3"}));
}

// An unknown key, a wrong-case key or a null reader throws invalid_argument; a second owner for
// the same key throws logic_error.
TEST(SettingsStore, OwnershipMistakesAreRefused) {
    SettingsStore store;
    const SettingsStore::Reader reader = [](std::string_view, size_t) {};
    const SettingsStore::Writer writer = [] { return Values{}; };
    EXPECT_THROW(store.own("NOPE", reader, writer), std::invalid_argument);
    EXPECT_THROW(store.own("speed", reader, writer), std::invalid_argument);
    EXPECT_THROW(store.own("SPEED", nullptr, writer), std::invalid_argument);
    store.own("SPEED", reader, writer);
    EXPECT_TRUE(store.isOwned("SPEED"));
    EXPECT_THROW(store.own("SPEED", reader, writer), std::logic_error);
}

// An unowned MDPINT holding an old scrambled password is written back as a value starting with
// kPasswordHashPrefix, and that value still matches the same password.
TEST(SettingsStore, ALegacyPasswordNobodyOwnsIsWrittenBackHashed) {
    SettingsStore store;
    store.load(contentOf({{"MDPINT", scrambleLegacyPassword("s3cret")}}));
    const auto lines = store.linesToWrite();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].value.starts_with(kPasswordHashPrefix));
    EXPECT_TRUE(InstructorPassword::fromSetting(lines[0].value).matches("s3cret"));
}

}  // namespace
