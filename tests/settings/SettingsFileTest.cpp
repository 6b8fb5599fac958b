// velumi.ini on disk: reading whatever is there, replacing it safely.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/SettingsFile.h"

namespace {

using namespace velumi;
namespace fs = std::filesystem;

// Each test gets a fresh folder from mkdtemp, so tests never see one another's files; ini() and
// temp() name the settings file and the fixed temporary name inside it.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velumi-settings-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer itself and returns null on failure; a
        // failed ASSERT in SetUp stops the test before its body runs.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Owner permissions go back on first, so remove_all can still delete entries when a test
        // left the folder without write or search permission.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    fs::path ini() const { return dir_ / "velumi.ini"; }
    // This fixed name is used both as a stale leftover and as an obstacle; most tests also require
    // it to be absent after a save.
    fs::path temp() const { return dir_ / "velumi.~in"; }

    // Binary mode keeps CR LF exactly as given. The unnamed ofstream is destroyed, which flushes
    // and closes the file, before the mode is set.
    static void put(const fs::path& file, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
        std::ofstream(file, std::ios::binary) << bytes;
        fs::permissions(file, mode);
    }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a regular file compares directly with 0444u. When stat fails, the
    // zero-initialised st gives 0.
    static unsigned mode(const fs::path& file) {
        struct stat st {};
        ::stat(file.c_str(), &st);
        return st.st_mode & 07777;
    }

    fs::path dir_;
};

// Reading needs no write permission, so a 0444 file is Read; its values come back by key without
// the CR LF.
TEST_F(SettingsFileTest, ReadsAFileAndTellsMissingFromUnreadable) {
    EXPECT_EQ(readSettingsFile(ini()).status, SettingsReadStatus::Missing);

    put(ini(), "[VELUMI V5.2.9 DX]\r\nSPEED=20\r\nMSG=CQ\r\n", fs::perms(0444));
    const auto read = readSettingsFile(ini());
    EXPECT_EQ(read.status, SettingsReadStatus::Read);
    EXPECT_EQ(read.content.values("SPEED"), std::vector<std::string>{"20"});
    EXPECT_EQ(read.content.values("MSG"), std::vector<std::string>{"CQ"});
}

// Both a directory and a FIFO at the path give Unreadable with empty content. The FIFO has no
// writer, so this test only finishes if readSettingsFile never blocks on it.
TEST_F(SettingsFileTest, SomethingThatIsNotAFileStartsFromDefaultsWithoutWaiting) {
    fs::create_directory(ini());
    EXPECT_EQ(readSettingsFile(ini()).status, SettingsReadStatus::Unreadable);
    fs::remove(ini());
    ASSERT_EQ(::mkfifo(ini().c_str(), 0644), 0);  // nobody writes: a blocking read would hang
    const auto fifo = readSettingsFile(ini());
    EXPECT_EQ(fifo.status, SettingsReadStatus::Unreadable);
    EXPECT_TRUE(fifo.content.empty());
}

TEST_F(SettingsFileTest, AFileWithoutReadPermissionIsUnreadable) {
    // Root ignores permission bits, so the file would be readable and the test would check
    // nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    put(ini(), "SPEED=20\r\n", fs::perms::none);
    const auto read = readSettingsFile(ini());
    EXPECT_EQ(read.status, SettingsReadStatus::Unreadable);
    EXPECT_TRUE(read.content.empty());
}

TEST_F(SettingsFileTest, WritesAReadOnlyFileAndLeavesNoTemporary) {
    // writeSettingsFile returns true on failure, so ASSERT_FALSE means the save worked. The new
    // file ends up 0444 and the temporary is gone.
    ASSERT_FALSE(writeSettingsFile(dir_, "[VELUMI V5.2.9 DX]\r\nSPEED=20\r\n"));
    EXPECT_EQ(contents(ini()), "[VELUMI V5.2.9 DX]\r\nSPEED=20\r\n");
    EXPECT_EQ(mode(ini()), 0444u);
    EXPECT_FALSE(fs::exists(temp()));
}

// Neither a read-only target nor a read-only leftover temporary may stop the save: removing or
// renaming entries depends on the folder's permissions, not on the file's mode.
TEST_F(SettingsFileTest, ReplacesAReadOnlyFileAndAStaleReadOnlyTemporary) {
    put(ini(), "old", fs::perms(0444));
    put(temp(), "left by a crash", fs::perms(0444));
    ASSERT_FALSE(writeSettingsFile(dir_, "new"));
    EXPECT_EQ(contents(ini()), "new");
    EXPECT_EQ(mode(ini()), 0444u);
    EXPECT_FALSE(fs::exists(temp()));
}

TEST_F(SettingsFileTest, AFailureLeavesTheOldFileExactlyAsItWas) {
    // breakIt puts an obstacle in place after "old settings" is written; tempExpected says whether
    // velumi.~in must still exist afterwards, as a directory.
    struct Case {
        const char* name;
        void (*breakIt)(const fs::path& dir);
        bool tempExpected;  // the obstacle itself, not a file of ours
    };
    const Case cases[] = {
        {"TemporaryCannotBeRemoved",
         [](const fs::path& d) {
             // A non-empty directory at the temporary name cannot be removed as a file, so the
             // save cannot use that name. It is the obstacle, so it is expected to remain.
             fs::create_directories(d / "velumi.~in" / "sub");
         },
         true},
        {"RenameRefused",
         [](const fs::path& d) {
             // The old file is moved to keep, and a non-empty directory takes its name, so
             // replacing velumi.ini fails; the old bytes are checked under keep.
             fs::rename(d / "velumi.ini", d / "keep");
             fs::create_directories(d / "velumi.ini" / "sub");
         },
         false},
    };
    for (const Case& c : cases) {
        // remove_all clears both files and directories left by the previous case.
        fs::remove_all(temp());
        fs::remove_all(ini());
        fs::remove_all(dir_ / "keep");
        put(ini(), "old settings", fs::perms(0444));
        c.breakIt(dir_);
        const fs::path old = fs::is_directory(ini()) ? dir_ / "keep" : ini();

        EXPECT_TRUE(writeSettingsFile(dir_, "new settings")) << c.name;
        EXPECT_EQ(contents(old), "old settings") << c.name;
        EXPECT_EQ(mode(old), 0444u) << c.name;
        // Together these two checks require the temporary to be either the obstacle directory or
        // nothing at all, so a file written during the failed save must have been removed.
        EXPECT_EQ(fs::is_directory(temp()), c.tempExpected) << c.name;
        EXPECT_EQ(fs::exists(temp()), c.tempExpected) << c.name;
    }
}

// Two instances quitting at the same moment over one settings folder: every
// save succeeds and is complete, the last one wins, nothing is left behind.
TEST_F(SettingsFileTest, TwoInstancesSavingAtOnceBothSucceed) {
    // The final listing allows only velumi.ini, so saves must also clear this leftover under a
    // suffixed temporary name.
    put(dir_ / "velumi.~in.99999999-0", "left by a crash", fs::perms(0444));
    // The two contents differ in length and filler byte, so a file that mixes both or is cut short
    // matches neither.
    const std::string saves[] = {"[VELUMI V5.2.9 DX]\r\nSPEED=20\r\n" + std::string(20000, 'a'),
                                 "[VELUMI V5.2.9 DX]\r\nSPEED=30\r\n" + std::string(30000, 'b')};
    constexpr int kSaves = 150;
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            // The child counts failed saves and ends with _exit, which skips static destructors
            // and atexit handlers, so only the parent reports test results.
            int failures = 0;
            for (int n = 0; n < kSaves; ++n) failures += writeSettingsFile(dir_, saves[i]) ? 1 : 0;
            ::_exit(std::min(failures, 100));
        }
    }
    // A nonzero exit status means at least one save failed in that child.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one instance";
    }
    // The last save wins whole: the file must equal exactly one of the two contents and stay 0444.
    const std::string last = contents(ini());
    EXPECT_TRUE(last == saves[0] || last == saves[1]) << last.size() << " bytes";
    EXPECT_EQ(mode(ini()), 0444u);
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "velumi.ini") << "left behind";
}

// A folder that does not exist gives true, the failure result.
TEST_F(SettingsFileTest, AMissingFolderIsAnError) {
    EXPECT_TRUE(writeSettingsFile(dir_ / "nowhere", "x"));
}

TEST_F(SettingsFileTest, AReadOnlyFolderIsAnErrorAndChangesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    put(ini(), "old", fs::perms(0444));
    // With 0555 nothing can be created, renamed or removed in the folder, so the save must fail
    // and leave the old file and no temporary.
    fs::permissions(dir_, fs::perms(0555));
    EXPECT_TRUE(writeSettingsFile(dir_, "new"));
    fs::permissions(dir_, fs::perms(0755));
    EXPECT_EQ(contents(ini()), "old");
    EXPECT_FALSE(fs::exists(temp()));
}

// With no velumi.ini, the call returns an empty path and leaves error clear. When the stamped name
// is taken, -2 is appended, and the earlier file keeps its contents.
TEST_F(SettingsFileTest, AnUnreadableFileIsSetAsideUnderAFreeName) {
    std::error_code error;
    EXPECT_EQ(setAsideSettingsFile(dir_, "20240101-120000", error), fs::path());
    EXPECT_FALSE(error) << "nothing to move is no error";

    put(dir_ / "velumi.ini.unreadable-20240101-120000", "earlier");
    // Mode 0 makes the file unreadable, but moving it needs only write permission on the folder.
    // The moved file keeps mode 0, so 0600 is set before its contents are read.
    put(ini(), "settings", fs::perms(0));
    const fs::path aside = setAsideSettingsFile(dir_, "20240101-120000", error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(aside, dir_ / "velumi.ini.unreadable-20240101-120000-2");
    EXPECT_FALSE(fs::exists(ini()));
    EXPECT_EQ(contents(dir_ / "velumi.ini.unreadable-20240101-120000"), "earlier");
    fs::permissions(aside, fs::perms(0600));
    EXPECT_EQ(contents(aside), "settings");
}

}  // namespace
