// velumi-cli groups, and practice files piped into velumi-cli render, run as
// a user would run them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/TextRendering.h"
#include "audio/WavFile.h"
#include "morse/Cp1252.h"
#include "training/random/RandomGroupGenerator.h"

namespace velumi {
namespace {

namespace fs = std::filesystem;

// Mirrors the shared CLI result type: status is the exit status, or 128 plus the signal number
// when the command was killed, and output is stdout plus stderr unless stderr was sent away.
struct Result {
    int status = -1;
    std::string output;
};

// `prefix` may pipe something into the command; stderr is kept apart unless
// `withErrors`.
Result run(const std::string& arguments, const std::string& prefix = "", bool withErrors = true) {
    // VELUMI_CLI is a string literal pasted between the quotes, so the path reaches the shell
    // single-quoted; the prefix comes first so that a pipe such as "echo CQ | " can feed the
    // command's standard input.
    const std::string command = prefix + "'" VELUMI_CLI "' " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    Result r;
    // popen runs the line through the shell, and the loop reads until fread returns 0, which is
    // what keeps the whole output, however many 4096-byte chunks it takes.
    FILE* pipe = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    // A normal exit gives its code; a signal gives 128 plus its number, the way a shell reports
    // it, so SIGTERM (15) shows as 143 and never collides with the 1 and 2 the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

// A fresh directory per test, removed with everything in it when the object goes out of scope, so
// files left by a failing case do not reach the next test.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the XXXXXX in place, so the template must live in a writable buffer;
        // the returned path is the same buffer with the unique name filled in.
        std::string t = (fs::temp_directory_path() / "velumi-groups-XXXXXX").string();
        path = ::mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
    // Only joins the name to the folder; nothing is created until a test or the command writes
    // there.
    std::string file(const char* name) const { return (path / name).string(); }
};

// What the generator makes for the same seed and options, printed as the
// command prints the memo: a line per memo line, without trailing spaces.
std::string generatorOutput(std::uint64_t seed, const CharacterPool& pool, const RandomSeriesOptions& options,
                            const Vocabulary* vocabulary = nullptr) {
    // A seeded source with the seed given on the command line, so the generator draws the same
    // series that the command should print.
    SeededRandomSource random(seed);
    RandomGroupGenerator generator(pool, options, random);
    generator.setVocabulary(vocabulary);
    TextMemo memo;
    // If generation fails, the failure is recorded, but whatever the memo holds is still turned
    // into the expected text.
    EXPECT_TRUE(generator.generateQuickly(memo));
    std::string out;
    // Trailing spaces are stripped and each line is converted from CP1252 to UTF-8 and ended with
    // a newline, matching the memo as the command prints it.
    for (std::string line : memo.lines()) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += cp1252ToUtf8(line) + "\n";
    }
    return out;
}

TEST(GroupsCli, OutputForASeedIsStableAndIsTheGeneratorsSeries) {
    // A change of generator, draw order or seeding shows here first.
    const Result golden = run("groups --seed 1 --count 25");
    ASSERT_EQ(golden.status, 0) << golden.output;
    // Pinned text for seed 1: 25 characters in five groups of five, so any change in drawing shows
    // up as a plain string difference.
    EXPECT_EQ(golden.output, "CMRF. 1=1OA 5X,D6 RUNZ2 QR+'S\n");

    TempDir dir;
    {
        // The file has a CRLF line end and a blank line; Vocabulary::fromText is given the same
        // bytes, so both sides read the same words whatever the line ends.
        std::ofstream(dir.file("words.txt")) << "telegraph\r\ncq de f5abc\n\n";
    }
    const Vocabulary vocabulary = Vocabulary::fromText("telegraph\r\ncq de f5abc\n\n");
    struct Case {
        std::string arguments;
        std::uint64_t seed;
        PoolSelection pool;
        const char* chosen;
        int count;
        int length;
        GroupContent content;
        bool leadingV, lowercase, useVocabulary;
    } cases[] = {
        {"--seed 7 --pool letters --count 100", 7, PoolSelection::Letters, nullptr, 100, 5, GroupContent::Mixed,
         false, false, false},
        {"--seed 8 --pool letters-figures --callsigns --leading-v", 8, PoolSelection::LettersFigures, nullptr, 250, 5,
         GroupContent::Callsigns, true, false, false},
        {"--seed=9 --pool chars=ab1/ --length random --non-mixed --lowercase --count 1000", 9,
         PoolSelection::Chosen, "ab1/", 1000, 0, GroupContent::NonMixed, false, true, false},
        {"--seed 10 --pool figures --length 8 --count 5", 10, PoolSelection::Figures, nullptr, 5, 8,
         GroupContent::Mixed, false, false, false},
        {"--seed 11 --count 40 --vocabulary " + dir.file("words.txt"), 11, PoolSelection::All, nullptr, 40, 5,
         GroupContent::Mixed, false, false, true},
    };
    // Each case builds the pool and options that its arguments should produce; the table shows a
    // count of 250 and a length of 5 when the arguments give none, and it pairs --length random
    // with a length of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        CharacterPool pool;
        // A chosen character set, as given with --pool chars=..., is used instead of a named pool.
        if (c.chosen)
            pool.setChosenCharacters(c.chosen);
        else
            pool.select(c.pool);
        RandomSeriesOptions options;
        options.count = c.count;
        options.groupLength = c.length;
        options.content = c.content;
        options.leadingV = c.leadingV;
        options.lowercase = c.lowercase;
        options.vocabulary = c.useVocabulary;
        const std::string expected = generatorOutput(c.seed, pool, options, c.useVocabulary ? &vocabulary : nullptr);
        // The command is run twice: the second run must print the same text, which shows the seed
        // alone fixes the output.
        const Result first = run("groups " + c.arguments);
        ASSERT_EQ(first.status, 0) << first.output;
        EXPECT_EQ(first.output, expected);
        EXPECT_EQ(run("groups " + c.arguments).output, first.output);
        EXPECT_EQ(first.output.find("  "), std::string::npos);  // groups separated by one space
    }
}

// Each bad option must exit with 2 and print a one-line message that names the option, including
// render options that take no value or miss one.
TEST(GroupsCli, BadOptionsExitWithStatusTwoAndNameTheOption) {
    struct Case {
        const char* arguments;
        const char* mustMention;
    } cases[] = {
        {"groups --count 4", "--count"},
        {"groups --count 1001", "--count"},
        {"groups --count many", "--count"},
        {"groups --length 9", "--length"},
        {"groups --length 1", "--length"},
        {"groups --pool vowels", "--pool"},
        {"groups --pool chars=~~", "--pool"},  // nothing Velumi can draw
        {"groups --pool local", "--pool"},     // no local characters on the command line
        {"groups --callsigns", "--callsigns"},  // only for letters and figures in groups of 5
        {"groups --pool letters-figures --length 4 --callsigns", "--callsigns"},
        {"groups --pool letters-figures --callsigns --non-mixed", "--non-mixed"},
        {"groups --vocabulary words.txt --length 3", "--length"},
        {"groups --vocabulary", "--vocabulary"},
        {"groups --seed -3", "--seed"},
        {"groups --leading-v=yes", "--leading-v"},
        {"groups --bogus", "--bogus"},
        {"render --text-file a.txt --text a --out x.wav", "--text-file"},
        {"render --out x.wav --text-file", "--text-file"},
        {"render --group-gaps=1 --text a --out x.wav", "--group-gaps"},
    };
    for (const auto& k : cases) {
        const Result r = run(k.arguments);
        EXPECT_EQ(r.status, 2) << k.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(k.mustMention), std::string::npos) << k.arguments << "\n" << r.output;
        // Exactly one newline: the message is a single line and nothing else is printed.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
}

// Failures to read input or write output exit with 1 rather than 2, and each prints a message.
TEST(GroupsCli, UnreadableInputAndUnwritableOutputExitWithStatusOne) {
    TempDir dir;
    {
        // Only whitespace lines, so the vocabulary holds no word.
        std::ofstream(dir.file("blank.txt")) << "\n   \n";
    }
    struct Case {
        std::string arguments;
        std::string prefix;
    } cases[] = {
        {"groups --vocabulary " + dir.file("missing.txt"), ""},
        {"groups --vocabulary " + dir.path.string(), ""},  // a folder
        {"groups --vocabulary " + dir.file("blank.txt"), ""},
        {"render --text-file " + dir.file("missing.txt") + " --out " + dir.file("x.wav"), ""},
        {"render --text-file - --out " + dir.file("no/such/x.wav"), "echo CQ | "},
    };
    for (const auto& c : cases) {
        const Result r = run(c.arguments, c.prefix);
        EXPECT_EQ(r.status, 1) << c.arguments << "\n" << r.output;
        EXPECT_FALSE(r.output.empty()) << c.arguments;
    }
    // stdout goes to /dev/full, so writing the series fails; stderr is discarded so the status
    // alone is checked.
    EXPECT_EQ(run("groups --count 50 >/dev/full", "", false).status, 1);
    // No failing render left an output file behind.
    EXPECT_FALSE(fs::exists(dir.file("x.wav")));
}

// A failed read is recorded as a test failure, and the returned data may then be empty.
WavData readWav(const std::string& file) {
    WavData wav;
    std::string error;
    EXPECT_TRUE(readWav16(file, wav, error)) << error;
    return wav;
}

// A series piped from groups into render --text-file - must sound the same as the same text given
// with --text.
TEST(GroupsCli, PipedSeriesRendersLikeTheSameText) {
    TempDir dir;
    const std::string groups = "groups --seed 5 --count 100 --pool letters-figures";
    const Result series = run(groups, "", false);
    ASSERT_EQ(series.status, 0);
    std::string text = series.output;
    // groups ends its output with a newline; it is removed so that the --text argument holds only
    // the groups.
    ASSERT_EQ(text.back(), '\n');
    text.pop_back();

    const std::string piped = dir.file("piped.wav"), direct = dir.file("direct.wav");
    // The prefix runs groups with the same arguments and pipes its output into render.
    ASSERT_EQ(run("render --wpm 25 --text-file - --out " + piped, "'" VELUMI_CLI "' " + groups + " | ").status, 0);
    ASSERT_EQ(run("render --wpm 25 --text '" + text + "' --out " + direct).status, 0);
    const WavData a = readWav(piped), b = readWav(direct);
    EXPECT_FALSE(a.samples.empty());
    EXPECT_EQ(a.samples, b.samples);

    // A file with line ends: between lines they count as spaces, at the end
    // they are dropped.
    {
        // Binary mode writes the CRLF unchanged, so render itself has to treat it as a line end.
        std::ofstream(dir.file("lines.txt"), std::ios::binary) << "PARIS\r\nPARIS\n\n";
    }
    ASSERT_EQ(run("render --wpm 25 --text-file " + dir.file("lines.txt") + " --out " + piped).status, 0);
    ASSERT_EQ(run("render --wpm 25 --text 'PARIS PARIS' --out " + direct).status, 0);
    EXPECT_EQ(readWav(piped).samples, readWav(direct).samples);
}

// Totals per case: without group gaps, 3 + 46 + 6 + 46 units; with them, each group ends with a
// 7-unit gap instead of 3, so PARIS takes 50 units and the separators add nothing, 3 + 2 × 50; in
// paris%paris the first PARIS keeps its 3 units (46) and only the last closes the group (50).
TEST(GroupsCli, GroupGapsPlayTheRandomModesGapAfterEachGroup) {
    TempDir dir;
    // 1000 frames a unit at 25 wpm. PARIS is 46 units with the usual 3 after
    // its S; closing a group, the S is followed by 7 instead (a word gap), and
    // the spaces and line ends between groups are not sounded.
    struct Case {
        const char* text;
        bool groupGaps;
        size_t frames;
        bool firstGroupIsParis;
    } cases[] = {
        {"PARIS PARIS", false, 3000 + 46000 + 6000 + 46000, false},
        {"PARIS PARIS", true, 3000 + 2 * 50000, true},
        {"PARIS  \n PARIS ", true, 3000 + 2 * 50000, true},
        {"paris%paris", true, 3000 + 46000 + 50000, false},  // no code for %: one group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            std::ofstream(dir.file("text.txt"), std::ios::binary) << c.text;
        }
        const std::string out = dir.file("out.wav");
        const Result r = run(std::string("render --wpm 25 --text-file ") + dir.file("text.txt") +
                             (c.groupGaps ? " --group-gaps" : "") + " --out " + out);
        ASSERT_EQ(r.status, 0) << r.output;
        const WavData wav = readWav(out);
        // Samples are interleaved stereo, two per frame, so frames are half the sample count.
        EXPECT_EQ(wav.samples.size() / 2, c.frames);
        if (!c.firstGroupIsParis) continue;
        // The first group sounds as in the text box; then 4 more silent units.
        Synthesizer synth;
        synth.buildTables();
        TimingSettings t;
        t.wpm = 25;
        // PARIS rendered alone with the default start silence and 3 units after its S is the
        // expected start of the file.
        const auto paris = renderWholeText(MorseTable(), "PARIS", t, RenderFlags{}, synth);
        // 8000 samples are 4000 stereo frames, the 4 extra silent units that turn the 3 units
        // after S into a 7-unit gap.
        ASSERT_GE(wav.samples.size(), paris.size() + 8000);
        EXPECT_TRUE(std::equal(paris.begin(), paris.end(), wav.samples.begin()));
        EXPECT_TRUE(std::all_of(wav.samples.begin() + static_cast<long>(paris.size()),
                                wav.samples.begin() + static_cast<long>(paris.size() + 8000),
                                [](std::int16_t v) { return v == 0; }));
    }
}

// Each listed option must appear in its command's help, and the top-level help must mention
// groups.
TEST(GroupsCli, HelpDescribesTheOptions) {
    const Result groups = run("groups --help");
    EXPECT_EQ(groups.status, 0);
    for (const char* option : {"--pool", "--vocabulary", "--count", "--length", "--non-mixed", "--callsigns",
                               "--leading-v", "--lowercase", "--seed"})
        EXPECT_NE(groups.output.find(option), std::string::npos) << option;
    const Result render = run("render --help");
    for (const char* option : {"--text-file", "--group-gaps"})
        EXPECT_NE(render.output.find(option), std::string::npos) << option;
    EXPECT_NE(run("--help").output.find("groups"), std::string::npos);
}

}  // namespace
}  // namespace velumi
