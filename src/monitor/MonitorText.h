#pragma once
// What the decoder does to the monitoring panel: the monitor (decoded text),
// the echo line (raw signs) and the debug line. The panel implements
// MonitorView on its widgets; the command-line tool and the tests use
// MonitorTextBuffer. All text is UTF-8. Every call comes from the thread
// that owns the decoder (the GUI thread in the program).

#include <string>
#include <string_view>

namespace velumi {

class MonitorView {
public:
    virtual ~MonitorView() = default;

    // Inserts decoded text at the caret and puts the caret at the end.
    virtual void insertText(const std::string& text) = 0;
    // The whole monitor text (the children's game reads it).
    virtual std::string text() const = 0;
    // The error code was keyed: the monitor becomes withoutLastDecoded(text()).
    virtual void eraseLastDecoded() = 0;
    // Adds raw signs (or the " " that closes a character) to the echo line,
    // keeping it short as appendToEchoLine does.
    virtual void appendEcho(const std::string& signs) = 0;
    // The audio decoder re-reads a character's signs as dashes: the last
    // `count` characters of the echo line become `signs` (see
    // replaceEchoLineTail).
    virtual void replaceEchoTail(std::size_t /*count*/, const std::string& /*signs*/) {}
    virtual void showDebugLine(const std::string& /*line*/) {}

    // The system warning beep, before the error code erases.
    virtual void warningBeep() {}
    // The children's game: the keyed word matched (the rabbit runs and the
    // sound plays) or did not (back to the resting rabbit).
    virtual void kidsSuccess() {}
    virtual void kidsReset() {}
};

// The echo line: when it holds more than 100 characters its first one goes,
// then `signs` is appended.
void appendToEchoLine(std::string& line, std::string_view signs);
constexpr std::size_t kEchoLineKeep = 100;
// The last `count` characters of the line (all of it when shorter) replaced
// by `signs`.
void replaceEchoLineTail(std::string& line, std::size_t count, std::string_view signs);

// The monitor text after the error code: trailing spaces, CRs and LFs go, then
// one character before them, or a whole bracketed group ("[KN]") when that
// character is "]".
std::string withoutLastDecoded(std::string_view text);

// The children's game. The target is the "Enter text" box without spaces, in
// lower case.
std::string kidsTarget(std::string_view enterText);
enum class KidsVerdict { Success, Reset, Undecided };
// After each decoded character: the monitor ending in a space resets; the last
// target-length characters (spaces and line ends skipped) spelling the target
// win; too few characters decide nothing. Case is ignored.
KidsVerdict kidsVerdict(std::string_view monitorText, std::string_view target);

// A MonitorView that keeps the texts in strings.
class MonitorTextBuffer final : public MonitorView {
public:
    void insertText(const std::string& text) override { text_ += text; }
    std::string text() const override { return text_; }
    void eraseLastDecoded() override { text_ = withoutLastDecoded(text_); }
    void appendEcho(const std::string& signs) override { appendToEchoLine(echo_, signs); }
    void replaceEchoTail(std::size_t count, const std::string& signs) override {
        replaceEchoLineTail(echo_, count, signs);
    }
    void showDebugLine(const std::string& line) override { debug_ = line; }
    void warningBeep() override { ++beeps_; }
    void kidsSuccess() override { ++kidsSuccesses_; }
    void kidsReset() override { ++kidsResets_; }

    const std::string& echoLine() const { return echo_; }
    const std::string& debugLine() const { return debug_; }
    int beeps() const { return beeps_; }
    int kidsSuccesses() const { return kidsSuccesses_; }
    int kidsResets() const { return kidsResets_; }
    void clear() { text_.clear(); echo_.clear(); }

private:
    std::string text_, echo_, debug_;
    int beeps_ = 0, kidsSuccesses_ = 0, kidsResets_ = 0;
};

}  // namespace velumi
