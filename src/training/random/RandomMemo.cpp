#include "training/random/RandomMemo.h"

namespace velumi {
namespace {

std::string trimmed(std::string_view s) {
    // Spaces and control characters, as the memo's trim has always cut them.
    size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ') --end;
    return std::string(s.substr(begin, end - begin));
}

}  // namespace

std::vector<std::string> TextMemo::lines() const {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text_.size()) {
        const size_t end = text_.find('\n', start);
        if (end == std::string::npos) {
            result.push_back(text_.substr(start));
            break;
        }
        result.push_back(text_.substr(start, end - start));
        start = end + 1;
    }
    if (!text_.empty() && text_.back() == '\n') result.emplace_back();
    return result;
}

std::string replayTextFromMemo(std::string_view memoText, std::string_view selection) {
    if (memoText.empty()) return {};
    if (!selection.empty()) {
        std::string text(selection);
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        return trimmed(text);
    }
    // Each line end becomes a run of five spaces; cutting up to the end of the
    // first such run until none is left leaves the last line.
    constexpr std::string_view kRun = "     ";
    constexpr size_t kMaxReplay = 1000;
    std::string text;
    text.reserve(memoText.size());
    for (char c : memoText) {
        if (c == '\r' || c == '\n')
            text += kRun;
        else
            text += c;
    }
    for (size_t run = text.find(kRun); run != std::string::npos; run = text.find(kRun))
        text = text.substr(run + kRun.size(), kMaxReplay);
    return trimmed(text);
}

}  // namespace velumi
