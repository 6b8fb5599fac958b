#pragma once
// The Random mode's generator: one character at a time, drawn from the
// character pool into groups, or spelled from the vocabulary list, or taken
// from a replayed text. Qt-free; the window drives it:
//
//   Play (left press):  leftPress(); [countdown when countdownDue()]; next()
//   Play (right press): with the replay option, startReplay(replayTextFromMemo(...));
//                       without it, rightPressNewSeries(); then as a left press
//   each next():        hand `character` to the play queue; the sequencer puts
//                       the start silence before it when `firstOfSeries` and
//                       lengthens its trailing silence to the word gap when
//                       `closesGroup`
//   character sounded:  characterDone(): NextCharacter -> next();
//                       SeriesComplete -> the Random Stop (the stop sound is due)
//   Stop:               stop()
//
// next() writes what it generates into the memo itself (upper or lower case,
// a space after each group). Everything runs on one thread.

#include <optional>
#include <string>

#include "morse/CharacterPool.h"
#include "training/random/RandomMemo.h"
#include "training/random/RandomSeriesState.h"
#include "training/random/RandomSource.h"
#include "training/random/Vocabulary.h"

namespace velumi {

struct GeneratedCharacter {
    unsigned char character = 0;  // Windows-1252 for the play queue; 0 (nothing to sound) when a
                                  // replay position lies outside its text
    bool firstOfSeries = false;   // the start silence comes before it
    bool closesGroup = false;     // last of its group: its trailing silence is a word gap
};

enum class AfterCharacter {
    NextCharacter,   // call next() and play what it gives
    SeriesComplete,  // the count is reached: stop the series (stop() then reports completion)
    Stopped,         // the user stopped during the character: nothing follows
};

class RandomGroupGenerator {
public:
    // The warning shown when next() finds nothing to play.
    static constexpr const char* kNothingToPlay = "No morse characters to play !";
    static constexpr int kMaxDrawAttempts = 1000;

    // The pool, options and random source are the caller's and must outlive
    // the generator; option changes apply from the next character on.
    RandomGroupGenerator(const CharacterPool& pool, const RandomSeriesOptions& options, RandomSource& random);

    RandomSeriesState& state() { return state_; }
    const RandomSeriesState& state() const { return state_; }

    // The vocabulary file's words; nullptr when no file is set. Kept by the caller.
    void setVocabulary(const Vocabulary* vocabulary) { vocabulary_ = vocabulary; }
    const Vocabulary* vocabulary() const { return vocabulary_; }

    // Left press on Play: after a completed series the next one is new; after
    // a Stop with characters left the series (or the replay) continues.
    void leftPress();
    // Right press without the replay option, and Clear: a new series next.
    void rightPressNewSeries();
    void clear() { rightPressNewSeries(); }
    // Right press with the replay option: `text` (Windows-1252, from
    // replayTextFromMemo) is played from its first character by the
    // following next() calls. False, and nothing changes, when it is empty.
    bool startReplay(const std::string& text);

    // The next character will open a series: the window runs its start
    // countdown first (not for a quick series).
    bool countdownDue() const { return !state_.randomRunning && !state_.silentGeneration; }

    // Generates the next character and writes it to the memo. Empty when
    // there is nothing to draw from (no character in the selection, or
    // Vocabulary ticked without words): the series is then idle again and
    // the window shows kNothingToPlay.
    std::optional<GeneratedCharacter> next(RandomMemo& memo);

    // The playback engine has sounded the last character.
    AfterCharacter characterDone();

    // Every stop of a series. True when the series had reached its count (the
    // stop sound is due). A stopped replay with characters left resumes at
    // the next left press.
    bool stop();

    // The pool selection changed while a series runs: the series goes on
    // with a new group on a new line and, unless replaying, a full count.
    void selectionChanged(RandomMemo& memo);

    // Quick generation: the memo is cleared and filled with a whole new
    // series at once, nothing sounded. Returns the characters generated, or
    // empty when there is nothing to play (memo then cleared, generator idle).
    std::optional<int> generateQuickly(RandomMemo& memo);

    // "Characters remaining = N" of the status line; empty when the line
    // shows no count.
    std::optional<int> charactersRemainingShown() const;

private:
    bool vocabularyBranchDue() const;
    std::optional<GeneratedCharacter> nextFromVocabulary(RandomMemo& memo);
    std::optional<GeneratedCharacter> nextFromGroups(RandomMemo& memo);
    void beginGroupSeries(RandomMemo& memo);
    unsigned char draw();
    GeneratedCharacter handOver(RandomMemo& memo, bool firstOfSeries);
    void newRandomGroupLength();
    void failIdle();

    const CharacterPool& pool_;
    const RandomSeriesOptions& options_;
    RandomSource& random_;
    const Vocabulary* vocabulary_ = nullptr;
    RandomSeriesState state_;
};

}  // namespace velumi
