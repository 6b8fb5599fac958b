// The instructor password: stored only as a hash, older scrambled values
// still read.

#include <gtest/gtest.h>

#include <string>

#include "settings/InstructorPassword.h"

namespace {

using namespace velumi;

TEST(InstructorPassword, IsStoredAsASaltedHashThatVerifies) {
    const auto password = InstructorPassword::create("Prof\xE9 42");
    ASSERT_TRUE(password);
    const std::string value = password->settingValue();
    // The stored value is an encoded Argon2id hash with fixed cost parameters, and the plain text
    // appears nowhere in it.
    EXPECT_TRUE(value.starts_with("$argon2id$v=19$m=65536,t=2,p=1$")) << value;
    EXPECT_EQ(value.find("Prof"), std::string::npos);
    // Two hashes of one password differ because each create draws its own salt.
    EXPECT_NE(value, InstructorPassword::create("Prof\xE9 42")->settingValue()) << "same salt twice";

    const InstructorPassword read = InstructorPassword::fromSetting(value);
    EXPECT_TRUE(read.isSet());
    EXPECT_TRUE(read.matches("Prof\xE9 42"));
    // Matching is exact: a changed case, a dropped character and the empty string all fail.
    EXPECT_FALSE(read.matches("prof\xE9 42"));
    EXPECT_FALSE(read.matches("Prof\xE9 4"));
    EXPECT_FALSE(read.matches(""));
    // Reading a hash and saving it again gives the identical string, with no new hash.
    EXPECT_EQ(read.settingValue(), value);
}

TEST(InstructorPassword, EmptyMeansNone) {
    const InstructorPassword none = InstructorPassword::fromSetting("");
    EXPECT_FALSE(none.isSet());
    // An empty setting means no password. It then matches nothing, not even the empty string, and
    // create on an empty string gives a password that is not set.
    EXPECT_FALSE(none.matches(""));
    EXPECT_EQ(none.settingValue(), "");
    EXPECT_FALSE(InstructorPassword::create("")->isSet());
}

TEST(InstructorPassword, LegacyScrambleShiftsByPosition) {
    // Each byte is raised by its 1-based position, modulo 256. 'a' plus 1, 2 and 3 gives bcd,
    // while 0xFF + 1 and 0xFE + 2 both wrap to 0.
    EXPECT_EQ(scrambleLegacyPassword("aaa"), "bcd");
    EXPECT_EQ(scrambleLegacyPassword("\xFF\xFE"), std::string("\x00\x00", 2));
    // The round trips include bytes that wrap past 255. Ten bytes of 0xFC wrap from the fourth
    // position on, so unscrambling must undo the same per-position shift.
    for (const std::string& plain : {std::string("abc"), std::string("\xFF\x01 Z\xE9"), std::string(10, '\xFC')})
        EXPECT_EQ(unscrambleLegacyPassword(scrambleLegacyPassword(plain)), plain);
}

TEST(InstructorPassword, ALegacyValueIsReadAndBecomesAHashAtTheNextSave) {
    const InstructorPassword legacy = InstructorPassword::fromSetting(scrambleLegacyPassword("teach"));
    EXPECT_TRUE(legacy.isSet());
    EXPECT_TRUE(legacy.matches("teach"));
    EXPECT_FALSE(legacy.matches("teacH"));
    // Saving a legacy value writes a fresh hash instead of the scrambled form.
    const std::string saved = legacy.settingValue();
    EXPECT_TRUE(saved.starts_with(kPasswordHashPrefix));
    EXPECT_TRUE(InstructorPassword::fromSetting(saved).matches("teach"));
}

// These are a malformed hash, costs too high in memory or time, and a negative cost. Each is
// refused before any hashing, still counts as a set password that matches nothing, and is written
// back unchanged.
TEST(InstructorPassword, ADamagedOrCostlyHashMatchesNothingAndIsKept) {
    // The second would need 4 GiB and hours to check; it must be refused at once.
    for (const char* value : {"$argon2id$v=19$garbage",
                              "$argon2id$v=19$m=4194304,t=2,p=1$c29tZXNhbHQ$3TpFhqW0ldxzv6QIzHGk9xlwaCRHy0Lv0Zo0I3K6XTI",
                              "$argon2id$v=19$m=65536,t=100000,p=1$c29tZXNhbHQ$3TpFhqW0ldxzv6QIzHGk9xlwaCRHy0Lv0Zo0I3K6XTI",
                              "$argon2id$v=19$m=-1,t=2,p=1$c29tZXNhbHQ$3TpFhqW0ldxzv6QIzHGk9xlwaCRHy0Lv0Zo0I3K6XTI"}) {
        const InstructorPassword damaged = InstructorPassword::fromSetting(value);
        EXPECT_TRUE(damaged.isSet()) << value;
        EXPECT_FALSE(damaged.matches("")) << value;
        EXPECT_EQ(damaged.settingValue(), value);
    }
}

}  // namespace
