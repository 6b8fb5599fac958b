#pragma once
// The random memo as the group generator sees it: it asks whether the last
// line is empty (a series begins on a line of its own) and appends what it
// generates. The window implements it on its text widget; TextMemo keeps the
// text in a string for the command line, quick series and tests.
//
// Text is Windows-1252; lines end with '\n'.

#include <string>
#include <string_view>
#include <vector>

namespace velumi {

class RandomMemo {
public:
    virtual ~RandomMemo() = default;
    virtual bool lastLineEmpty() const = 0;
    virtual void beginLine() = 0;                // a line break after the last line
    virtual void append(unsigned char c) = 0;    // one character, as it is shown
    virtual void clear() = 0;
};

class TextMemo final : public RandomMemo {
public:
    bool lastLineEmpty() const override { return text_.empty() || text_.back() == '\n'; }
    void beginLine() override { text_ += '\n'; }
    void append(unsigned char c) override { text_ += static_cast<char>(c); }
    void clear() override { text_.clear(); }

    const std::string& text() const { return text_; }
    // The lines without their line ends (an empty memo has none).
    std::vector<std::string> lines() const;

private:
    std::string text_;
};

// The text a replay plays, taken from the memo: the selection when there is
// one (line ends become spaces), otherwise only the memo's last line (at most
// 1000 characters of it). Trimmed of spaces and control characters at both
// ends; empty when there is nothing to replay.
std::string replayTextFromMemo(std::string_view memoText, std::string_view selection);

}  // namespace velumi
