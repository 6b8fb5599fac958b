// The beacon's text, with a fixed clock and an in-memory file system, and
// its period.

#include <gtest/gtest.h>

#include <map>

#include "transmit/BeaconText.h"

namespace velumi {
namespace {

// A key mapped to text reads as that text; a key mapped to nullopt exists but yields no text; an
// absent key does not exist. reader uses at, which throws std::out_of_range for an absent key.
// Both callables capture this, so they must not outlive the FakeFiles they came from.
struct FakeFiles {
    std::map<std::string, std::optional<std::string>> files;  // nullopt: exists but unreadable
    FileReader reader() const {
        return [this](const std::string& p) -> std::optional<std::string> { return files.at(p); };
    }
    FileExists exists() const {
        return [this](const std::string& p) { return files.count(p) > 0; };
    }
};

constexpr LocalTimeOfDay kNineOhFive{9, 5};

struct TextCase {
    const char* name;
    BeaconContent content;
    std::string expected;
    BeaconFileStatus status;
};

// Message numbers are one-based: message n sets slot n - 1 and checks its box. Messages not listed
// stay unchecked and empty.
BeaconContent content(std::string header, bool time, std::vector<std::pair<int, std::string>> messages,
                      std::string end, std::string file = "") {
    BeaconContent c;
    c.header = std::move(header);
    c.includeTime = time;
    for (auto& [n, text] : messages) {
        c.messageChecked[n - 1] = true;
        c.messages[n - 1] = text;
    }
    c.endMessage = std::move(end);
    c.filePath = std::move(file);
    return c;
}

// Parts appear in this order, separated by "=": header, time, checked non-empty messages by
// number, file text, end. A file is included only if it has at most 1000 characters after a bare
// line feed is counted as CR LF. So 499 + 2 + 499 = 1000 passes, while 499 + 2 + 500 = 1001 is
// left out as TooLong. A failed file only sets its status; the other parts are still assembled.
// File text is read as Windows-1252 and returned as UTF-8.
TEST(BeaconText, AssemblyCases) {
    FakeFiles fs;
    fs.files["/b/short.txt"] = "VVV\nDE Q7XTR\n";
    fs.files["/b/1000.txt"] = std::string(499, 'E') + "\r\n" + std::string(499, 'T');
    // 999 letters and one Unix line break, which counts as a Windows one.
    fs.files["/b/1001.txt"] = std::string(499, 'E') + "\n" + std::string(500, 'T');
    fs.files["/b/locked.txt"] = std::nullopt;
    fs.files["/b/accents.txt"] = "caf\xe9";  // Windows-1252

    // Message 3 has text but its box is not checked, so the assembled text stays empty.
    BeaconContent unchecked = content("", false, {}, "");
    unchecked.messages[2] = "not checked";
    const TextCase cases[] = {
        {"header, time, message 1 and end", content("CQ", true, {{1, "73 de Q7XTR"}}, "K"),
         "CQ = QTR 09:05  = 73 de Q7XTR = K", BeaconFileStatus::NoFile},
        {"time only", content("", true, {}, ""), " QTR 09:05 ", BeaconFileStatus::NoFile},
        {"messages in order, empty ones left out", content("", false, {{4, "B"}, {2, "A"}, {6, ""}}, ""), "A = B",
         BeaconFileStatus::NoFile},
        {"a message whose box is not checked", unchecked, "", BeaconFileStatus::NoFile},
        {"nothing at all", content("", false, {}, ""), "", BeaconFileStatus::NoFile},
        {"file lines joined with line breaks", content("CQ", false, {}, "K", "/b/short.txt"),
         "CQ = VVV\r\nDE Q7XTR = K", BeaconFileStatus::Included},
        {"file of 1000 characters", content("", false, {}, "", "/b/1000.txt"),
         std::string(499, 'E') + "\r\n" + std::string(499, 'T'), BeaconFileStatus::Included},
        {"file of 1001 characters left out", content("CQ", false, {}, "", "/b/1001.txt"), "CQ",
         BeaconFileStatus::TooLong},
        {"missing file left out", content("CQ", false, {}, "K", "/b/none.txt"), "CQ = K", BeaconFileStatus::Missing},
        {"unreadable file left out", content("CQ", false, {}, "", "/b/locked.txt"), "CQ",
         BeaconFileStatus::Unreadable},
        {"Windows-1252 file read as such", content("", false, {}, "", "/b/accents.txt"), "caf\xc3\xa9",
         BeaconFileStatus::Included},
    };
    for (const TextCase& c : cases) {
        // Fresh callables are made for each case; fs outlives the loop, so the captured pointer
        // stays valid.
        const BeaconAssembly a = assembleBeaconText(c.content, kNineOhFive, fs.reader(), fs.exists());
        EXPECT_EQ(a.text, c.expected) << c.name;
        EXPECT_EQ(a.fileStatus, c.status) << c.name;
    }
}

// The overload without file callables still formats the time: hours and minutes in two digits
// each, as in 23:59 and 00:00.
TEST(BeaconText, TheClockIsReadAtAssembly) {
    const BeaconContent c = content("", true, {}, "");
    EXPECT_EQ(assembleBeaconText(c, {23, 59}).text, " QTR 23:59 ");
    EXPECT_EQ(assembleBeaconText(c, {0, 0}).text, " QTR 00:00 ");
}

// The second argument picks between two wordings for each failure; Included has no error text in
// either.
TEST(BeaconText, FileErrorTextsBeforeAndAfterTheWindowIsShown) {
    EXPECT_EQ(beaconFileErrorText(BeaconFileStatus::Missing, true), "Pathname or filename error");
    EXPECT_EQ(beaconFileErrorText(BeaconFileStatus::Missing, false), "Pathname/Filename error");
    EXPECT_EQ(beaconFileErrorText(BeaconFileStatus::TooLong, true), "1000 characters max");
    EXPECT_EQ(beaconFileErrorText(BeaconFileStatus::TooLong, false), "1000 characters maximum !");
    EXPECT_EQ(beaconFileErrorText(BeaconFileStatus::Unreadable, false), "Opening file error");
    EXPECT_EQ(beaconFileErrorText(BeaconFileStatus::Included, true), "");
}

// The next send is the first point anchor + k × period strictly after now, with k at least 1. With
// a 2-minute period, now = 120 000 gives 240 000, and a late 120 250 still gives 240 000, so
// delays never accumulate. A clock before the anchor gives anchor plus one period: 500 000 + 300
// 000 = 800 000.
TEST(BeaconPeriod, NextSendTimeStaysOnThePeriodsGrid) {
    struct Case {
        std::int64_t anchor, now;
        int minutes;
        std::int64_t expected;
    };
    const Case cases[] = {
        {0, 0, 2, 120'000},             // first transmission one period after switching on
        {0, 119'999, 2, 120'000},
        {0, 120'000, 2, 240'000},       // the timer fired: the next one a period later
        {0, 120'250, 2, 240'000},       // a late timer does not shift later rounds
        {1'000, 1'000 + 3'600'000, 60, 1'000 + 7'200'000},
        {500'000, 0, 5, 800'000},       // a clock before the anchor
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextBeaconSendMs(c.anchor, c.minutes, c.now), c.expected) << c.anchor << " " << c.now;
}

// Only seven minute values have an index: 2 is index 0, the default is index 1 and 60 is index 6.
// Zero, negative values and any other value give none.
TEST(BeaconPeriod, OnlyTheSevenChoicesAreAccepted) {
    EXPECT_EQ(beaconPeriodIndex(2), 0);
    EXPECT_EQ(beaconPeriodIndex(kDefaultBeaconPeriodMinutes), 1);
    EXPECT_EQ(beaconPeriodIndex(60), 6);
    for (int m : {0, 1, 3, 7, 45, 61, -5}) EXPECT_EQ(beaconPeriodIndex(m), std::nullopt) << m;
}

// A round is sent only when the first argument is true and the text is non-empty. A false first
// argument means the round is skipped as busy.
TEST(BeaconPeriod, BusyRoundsAreSkippedAndEmptyTextsNotSent) {
    EXPECT_EQ(beaconRound(true, "CQ"), BeaconRound::Send);
    EXPECT_EQ(beaconRound(false, "CQ"), BeaconRound::SkippedBusy);
    EXPECT_EQ(beaconRound(true, ""), BeaconRound::NothingToSend);
}

}  // namespace
}  // namespace velumi
