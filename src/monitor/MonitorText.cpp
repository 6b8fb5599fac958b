/*
 * Pure string helpers behind MonitorView: keeping the echo line short, undoing the last decoded
 * character for the error code, and judging the children's game. The game converts and lowers the
 * monitor text before it compares, so case does not count.
 */
#include "monitor/MonitorText.h"

#include <algorithm>

#include "morse/Cp1252.h"

namespace velumi {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

void appendToEchoLine(std::string& line, std::string_view signs) {
    // The echo line only ever holds ASCII signs and spaces, so a byte is a
    // character.
    if (line.size() > kEchoLineKeep) line.erase(0, 1);
    line += signs;
}

void replaceEchoLineTail(std::string& line, std::size_t count, std::string_view signs) {
    // The min keeps the erase in range when count exceeds the line's length.
    line.erase(line.size() - std::min(count, line.size()));
    line += signs;
}

std::string withoutLastDecoded(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1])) --end;
    if (end == 0) return {};
    if (text[end - 1] == ']') {
        // The rfind starts at the "]" and finds the nearest "[". Without a "[", only the "]" is
        // removed, as a single character.
        const std::size_t open = text.rfind('[', end - 1);
        if (open != std::string_view::npos) return std::string(text.substr(0, open));
    }
    // One character, which in UTF-8 may be several bytes.
    --end;
    while (end > 0 && isUtf8Continuation(text[end])) --end;
    return std::string(text.substr(0, end));
}

std::string kidsTarget(std::string_view enterText) {
    std::string target;
    for (char c : cp1252Lowered(utf8ToCp1252(enterText)))
        if (c != ' ') target += c;
    return target;
}

KidsVerdict kidsVerdict(std::string_view monitorText, std::string_view target) {
    const std::string text = cp1252Lowered(utf8ToCp1252(monitorText));
    if (!text.empty() && text.back() == ' ') return KidsVerdict::Reset;
    if (text.size() < target.size()) return KidsVerdict::Undecided;
    std::string collected;
    // This walks back from the end, skipping blanks, until target-length characters are collected.
    for (auto it = text.rbegin(); it != text.rend() && collected.size() < target.size(); ++it)
        if (!isBlank(*it)) collected.insert(collected.begin(), *it);
    if (collected.size() < target.size()) return KidsVerdict::Undecided;
    return collected == target ? KidsVerdict::Success : KidsVerdict::Reset;
}

}  // namespace velumi
