#pragma once
// The instructor password (settings key MDPINT). It is kept only as a salted
// Argon2id hash (libsodium crypto_pwhash_str, interactive limits); the file
// never holds a form from which the password could be read back.
//
// Older files hold the password scrambled: each character's code plus its
// 1-based position, modulo 256. Such a value is still accepted; it is checked
// as it is and becomes a hash at the next save. A value is a hash when it
// starts with "$argon2id$".
//
// Passwords are compared as the program's Windows-1252 bytes, exactly and
// case-sensitively.

#include <optional>
#include <string>
#include <string_view>

namespace velumi {

inline constexpr std::string_view kPasswordHashPrefix = "$argon2id$";

class InstructorPassword {
public:
    InstructorPassword() = default;  // no password
    ~InstructorPassword();
    InstructorPassword(const InstructorPassword&) = default;
    InstructorPassword& operator=(const InstructorPassword&) = default;
    InstructorPassword(InstructorPassword&&) = default;
    InstructorPassword& operator=(InstructorPassword&&) = default;

    // From an MDPINT value: empty (none), a hash, or the older scrambled form.
    static InstructorPassword fromSetting(std::string_view value);
    // A new password; an empty one means none. Nothing when hashing fails (no memory).
    static std::optional<InstructorPassword> create(std::string_view password);

    bool isSet() const { return !hash_.empty() || !legacyPlain_.empty(); }
    bool matches(std::string_view attempt) const;
    // The MDPINT value to write: empty, or a hash.
    std::string settingValue() const;

private:
    std::string hash_;
    // A password read from the scrambled form, until it is hashed at save.
    std::string legacyPlain_;
};

// The scrambled form of older files; used for reading them and in tests.
std::string scrambleLegacyPassword(std::string_view password);
std::string unscrambleLegacyPassword(std::string_view scrambled);

// sodium_init(), run once; false when libsodium cannot be used.
bool sodiumReady();

}  // namespace velumi
