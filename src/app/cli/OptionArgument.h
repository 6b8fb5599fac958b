#pragma once
// One option of a velumi-cli command line, written "--name value" or
// "--name=value". Every command's parser reads its options through this, so
// the "needs a value" and "takes no value" errors read the same everywhere.

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace velumi {

class OptionArgument {
public:
    // Looks at args[i]; value() may move i on to the argument it takes.
    OptionArgument(const std::vector<std::string>& args, std::size_t& i) : args_(args), i_(i), name_(args[i]) {
        if (const auto eq = name_.find('='); name_.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue_ = name_.substr(eq + 1);
            name_ = name_.substr(0, eq);
        }
    }

    // The option's name, without an "=value".
    const std::string& name() const { return name_; }
    bool hasInlineValue() const { return inlineValue_.has_value(); }

    // The value after '=', else the next argument. Without either, error is
    // "<name> needs a value".
    bool value(std::string& v, std::string& error) {
        if (inlineValue_) {
            v = *inlineValue_;
            return true;
        }
        if (i_ + 1 >= args_.size()) {
            error = name_ + " needs a value";
            return false;
        }
        v = args_[++i_];
        return true;
    }

    // A switch: sets target; "--name=value" is the error "<name> takes no value".
    bool flag(bool& target, std::string& error) const {
        if (inlineValue_) {
            error = name_ + " takes no value";
            return false;
        }
        target = true;
        return true;
    }

private:
    const std::vector<std::string>& args_;
    std::size_t& i_;
    std::string name_;
    std::optional<std::string> inlineValue_;
};

// The whole number `text` spells, digits with an optional '-' and nothing
// else (no blanks, no '+'), that fits Integer.
template <typename Integer>
bool parseInteger(const std::string& text, Integer& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// A whole number from low to high (strtol's form: leading blanks and a sign
// allowed, nothing after the digits).
inline bool parseWholeNumber(const std::string& text, long low, long high, int& value) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace velumi
