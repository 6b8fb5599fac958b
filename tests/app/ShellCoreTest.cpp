// The shell's Qt-free decisions: the command line, where the program's
// folders are, and which mode comes back at the first show.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/AppFolders.h"
#include "app/CommandLine.h"
#include "modes/Modes.h"

namespace velumi {
namespace {

struct CommandLineCase {
    std::vector<std::string> parameters;
    std::optional<char> language;
    std::optional<int> speed;
};

TEST(CommandLine, LanguageSwitchesAndSpeed) {
    const std::vector<CommandLineCase> cases{
        {{"/F", "S=25"}, 'F', 25},
        {{"/f", "s=30"}, 'F', 30},          // upper-cased before examination
        {{"X=18"}, std::nullopt, 18},       // the first character is not examined
        {{"/X"}, std::nullopt, std::nullopt},  // unknown switch ignored
        {{"=25"}, std::nullopt, std::nullopt},  // second character is not "="
        {{"S="}, std::nullopt, std::nullopt},   // nothing after "="
        {{"S=2x"}, std::nullopt, std::nullopt}, // not a number
        {{"S=99"}, std::nullopt, 99},           // the speed control keeps it in range
        {{"/F", "/M"}, 'M', std::nullopt},      // the later switch wins
        {{"/E", "/D", "/I", "/P"}, 'I', std::nullopt},  // only the first three count
        {{"/FR"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const CommandLineCase& c : cases) {
        const CommandLineChoices choices = parseCommandLine(c.parameters);
        const std::string where = c.parameters.empty() ? "(none)" : c.parameters.front();
        EXPECT_EQ(choices.language, c.language) << where;
        EXPECT_EQ(choices.speed, c.speed) << where;
    }
}

TEST(AppFolders, VelumiHomeThenXdgThenHome) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string settingsFolder;
        std::string dataFolder;
    };
    const std::vector<Case> cases{
        {{{"HOME", "/home/ann"}}, "/home/ann/.config/velumi", "/home/ann/.local/share/velumi"},
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}, "/cfg/velumi",
         "/data/velumi"},
        {{{"HOME", "/home/ann"}, {"VELUMI_HOME", "/opt/v"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/opt/v",
         "/home/ann/.local/share/velumi"},
        // Relative XDG folders are not valid and are ignored.
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}}, "/home/ann/.config/velumi",
         "/home/ann/.local/share/velumi"},
    };
    for (const Case& c : cases) {
        const AppFolders folders = locateAppFolders([&](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string() : found->second;
        });
        EXPECT_EQ(folders.settingsFolder, c.settingsFolder);
        EXPECT_EQ(folders.dataFolder, c.dataFolder);
    }
}

TEST(AppFolders, CreatedWhenMissingAndShownWithTrailingSlash) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "velumi-folders-test";
    std::filesystem::remove_all(root);
    const AppFolders folders{root / "a" / "b" / "velumi", root / "share" / "velumi"};
    EXPECT_TRUE(createAppFolders(folders));
    EXPECT_TRUE(std::filesystem::is_directory(folders.settingsFolder));
    EXPECT_TRUE(std::filesystem::is_directory(folders.dataFolder));
    EXPECT_EQ(withTrailingSlash(folders.settingsFolder), (root / "a" / "b" / "velumi").string() + "/");
    std::filesystem::remove_all(root);

    // A program folder that cannot exist (its parent is a file) is reported.
    std::filesystem::create_directories(root);
    { std::FILE* file = std::fopen((root / "file").c_str(), "w"); std::fclose(file); }
    EXPECT_FALSE(createAppFolders({root / "file" / "velumi", root / "data"}));
    std::filesystem::remove_all(root);
}

TEST(Modes, FirstShowRestoresOnlyCodesTwoToSix) {
    const std::map<int, Mode> expected{{-1, Mode::Alphabet}, {0, Mode::Alphabet}, {1, Mode::Alphabet},
                                       {2, Mode::CodeQ},     {3, Mode::Abbreviations}, {4, Mode::Random},
                                       {5, Mode::File},      {6, Mode::Quiz},    {7, Mode::Alphabet},
                                       {9, Mode::Alphabet}};
    for (const auto& [code, mode] : expected) EXPECT_EQ(modeAtFirstShow(code), mode) << code;
}

}  // namespace
}  // namespace velumi
