#include "settings/InstructorPassword.h"

#include <sodium.h>

#include <charconv>

namespace velumi {
namespace {

std::optional<std::string> hashPassword(std::string_view password) {
    if (!sodiumReady()) return std::nullopt;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(hash);
}

// Reads the digits after `name` at the front of `s` and moves past them.
std::optional<unsigned long long> takeNumber(std::string_view& s, std::string_view name) {
    if (!s.starts_with(name)) return std::nullopt;
    s.remove_prefix(name.size());
    unsigned long long n = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc() || end == s.data()) return std::nullopt;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return n;
}

// The cost of checking a hash is written in the hash itself. A damaged or
// hostile value must not make a password check take minutes or gigabytes, so
// only costs up to a few times our own are ever computed.
bool hashCostIsBounded(std::string_view hash) {
    constexpr std::string_view kVersion = "$argon2id$v=19$";
    if (!hash.starts_with(kVersion)) return false;
    hash.remove_prefix(kVersion.size());
    const auto kib = takeNumber(hash, "m=");
    const auto passes = takeNumber(hash, ",t=");
    const auto lanes = takeNumber(hash, ",p=");
    return kib && passes && lanes && hash.starts_with("$") && *kib <= 4 * crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 &&
           *passes <= 4 * crypto_pwhash_OPSLIMIT_INTERACTIVE && *lanes == 1;
}

void wipe(std::string& s) {
    if (!s.empty()) sodium_memzero(s.data(), s.size());
    s.clear();
}

}  // namespace

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string scrambleLegacyPassword(std::string_view password) {
    std::string out(password);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) + i + 1) & 0xFF);
    return out;
}

std::string unscrambleLegacyPassword(std::string_view scrambled) {
    std::string out(scrambled);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) - (i + 1)) & 0xFF);
    return out;
}

InstructorPassword::~InstructorPassword() { wipe(legacyPlain_); }

InstructorPassword InstructorPassword::fromSetting(std::string_view value) {
    InstructorPassword password;
    if (value.starts_with(kPasswordHashPrefix)) password.hash_ = std::string(value);
    else password.legacyPlain_ = unscrambleLegacyPassword(value);
    return password;
}

std::optional<InstructorPassword> InstructorPassword::create(std::string_view password) {
    InstructorPassword result;
    if (password.empty()) return result;
    auto hash = hashPassword(password);
    if (!hash) return std::nullopt;
    result.hash_ = std::move(*hash);
    return result;
}

bool InstructorPassword::matches(std::string_view attempt) const {
    if (!legacyPlain_.empty())
        return attempt.size() == legacyPlain_.size() &&
               sodium_memcmp(attempt.data(), legacyPlain_.data(), attempt.size()) == 0;
    if (hash_.empty() || !hashCostIsBounded(hash_) || !sodiumReady()) return false;
    return crypto_pwhash_str_verify(hash_.c_str(), attempt.data(), attempt.size()) == 0;
}

std::string InstructorPassword::settingValue() const {
    if (legacyPlain_.empty()) return hash_;
    if (auto hash = hashPassword(legacyPlain_)) return *hash;
    // Without memory for hashing, keep what the file already held rather than
    // dropping the password and with it the instructor's restrictions.
    return scrambleLegacyPassword(legacyPlain_);
}

}  // namespace velumi
