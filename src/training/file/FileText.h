#pragma once
// The File mode's text without Qt: reading a text file, what the view shows
// and what is sounded, and the mapping between positions in the two.
//
// Encodings. A file is read as UTF-8 when it is valid UTF-8 (a byte-order
// mark is dropped), as UTF-16 when it starts with a UTF-16 byte-order mark,
// and as Windows-1252 otherwise. The view shows every character; sounding
// uses Windows-1252, so a character the code page lacks is shown but left
// out of the play queue. "U>A" stays for a file read as Windows-1252 that
// really holds UTF-8 (repairedMisreadUtf8).
//
// Positions. The view counts one position per UTF-16 code unit, as Qt's text
// documents do (a character beyond the Basic Multilingual Plane takes two),
// and one per line break. The play queue counts bytes: a line break is CR LF
// (or CR and a space with "Add a space at the end of each line"), a character
// the code page lacks takes none. PlayableText maps between the two in
// O(log n) with a table whose size grows with the line breaks and the runs
// of such characters, not with the text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morse/PlayQueue.h"

namespace velumi {

inline constexpr std::size_t kMaxFileLines = 10000;
inline constexpr std::string_view kCannotOpenFileMessage = "Can't open the file !";
inline constexpr std::string_view kTooManyLinesMessage = "The Text file must have less than 10000 lines!";
// The view's text while no file is loaded.
inline constexpr std::string_view kFilePlaceholder = "MemoFile";

enum class TextEncoding { Utf8, Utf16, Windows1252 };

enum class FileTextProblem { None, Missing, NoPermission, Folder, Binary, ReadError, TooManyLines };

struct FileTextLoad {
    FileTextProblem problem = FileTextProblem::None;
    std::string displayUtf8;  // the lines joined with '\n', no line end after the last
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t lineCount = 0;
    int errorCode = 0;        // errno when reading failed

    bool ok() const { return problem == FileTextProblem::None; }
    // The message for the message dialog; empty when the file loaded.
    std::string_view message() const;
};

// Reads and decodes a whole file. Nothing of a refused file is returned, so
// the caller keeps its previous text. A 20 MB file costs about twice its
// size in memory while it is decoded.
FileTextLoad loadFileText(const std::filesystem::path& file);
// The same from bytes already read (standard input, tests). `maxLines` is
// the File mode's limit; other readers of text files (the lesson import)
// pass their own.
FileTextLoad decodeFileText(std::string bytes, std::size_t maxLines = kMaxFileLines);
FileTextLoad loadFileText(const std::filesystem::path& file, std::size_t maxLines);

// "U>A": the view's text taken to Windows-1252 bytes and those read as UTF-8.
// On a text that was not UTF-8 the invalid bytes become U+FFFD, damaging the
// accented letters, as pressing it twice does.
std::string repairedMisreadUtf8(std::string_view displayUtf8);

// The text the File mode plays, built from the view's text (after every
// edit, or on Play).
class PlayableText {
public:
    PlayableText() = default;
    PlayableText(std::string_view displayUtf8, bool spaceAtLineEnd);

    // Windows-1252 for the play queue.
    const std::string& sounded() const { return sounded_; }
    std::size_t viewLength() const { return viewLength_; }

    // The queue offset at which playing from view position `view` starts: a
    // click on a character resumes with that character (a click on a line
    // break or a character without a Windows-1252 form, with the next one).
    std::size_t queueOffsetForView(std::size_t view) const;
    // The view position of queue byte `offset`; sounded().size() gives
    // viewLength(). The highlight of a play that started at queue offset s
    // after c bytes have left the queue ends at viewPositionForQueue(s + c).
    std::size_t viewPositionForQueue(std::size_t offset) const;

    // resumeText for a click at view position `view`.
    std::string queueFromView(std::size_t view) const { return sounded_.substr(queueOffsetForView(view)); }

private:
    enum class Kind : std::uint8_t { Same, LineBreak, Skipped };
    struct Segment {
        std::size_t view;
        std::size_t queue;
        std::size_t viewLength;
        Kind kind;
        std::size_t queueLength() const { return kind == Kind::Same ? viewLength : kind == Kind::LineBreak ? 2 : 0; }
    };
    void add(Kind kind, std::size_t viewLength);

    std::string sounded_;
    std::vector<Segment> segments_;
    std::size_t viewLength_ = 0;
};

// Where playing resumes after Stop. `headOffset` is the queue offset (in
// sounded()) of the character at the head of the play queue when Stop came;
// a character that had begun sounding is not heard again.
struct ResumePoint {
    std::size_t queueOffset = 0;
    std::size_t viewPosition = 0;
};
ResumePoint resumeAfterStop(const PlayableText& text, std::size_t headOffset, bool headSounding);

// The play queue's view of a playing file, for PlayQueue::headStep: masked
// text is skipped while the file plays; line ends are already in the queue
// as the option wants them, so no character is rewritten there.
class FileQueueHooks : public FilePlaybackHooks {
public:
    bool playing = false;
    bool filePlaying() const override { return playing; }
    bool selectionEndsWith(unsigned char) const override { return true; }
    bool spaceAtLineEnd() const override { return false; }
    void moveHighlightBack() override {}
};

// MASKED_CHAR: the start and end delimiters, each the byte 255 when not set.
struct MaskDelimiters {
    int start = -1;  // Windows-1252 byte, -1 when not set
    int end = -1;
    bool operator==(const MaskDelimiters&) const = default;
};
MaskDelimiters maskDelimitersFromSetting(std::string_view value);
std::string maskDelimitersSettingValue(const MaskDelimiters& d);
inline constexpr std::string_view kEqualDelimitersMessage = "Starting and ending characters must be different !";
// OK in the masked-text panel: the two one-character fields (empty or one
// Windows-1252 character). Refused (the message) when both are set and equal.
struct MaskDelimiterChoice {
    std::optional<MaskDelimiters> delimiters;
    std::string_view refusal;
};
MaskDelimiterChoice chooseMaskDelimiters(std::string_view startField, std::string_view endField);

}  // namespace velumi
