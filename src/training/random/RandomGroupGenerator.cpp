/*
 * Generates one character per next() call and keeps all progress in state_, while pool_, options_
 * and random_ are read fresh on every call. next() goes either to the vocabulary branch or to the
 * group branch, and both end in handOver, which writes the character to the memo and closes a
 * finished group. `remaining` counts the characters still to sound, including the current one:
 * characterDone counts it down and reports completion when it drops below 2. stop() keeps an
 * unfinished replay so beginGroupSeries can resume it, and generateQuickly drives the same
 * next/characterDone loop without sound.
 */
#include "training/random/RandomGroupGenerator.h"

#include <algorithm>

#include "morse/Cp1252.h"
#include "training/random/GroupDrawRules.h"

namespace velumi {

RandomGroupGenerator::RandomGroupGenerator(const CharacterPool& pool, const RandomSeriesOptions& options,
                                           RandomSource& random)
    : pool_(pool), options_(options), random_(random) {}

// Only a completed or never-started series (remaining ≤ 1) drops the replay flags; otherwise
// `remaining` survives, so beginGroupSeries continues the series.
void RandomGroupGenerator::leftPress() {
    if (state_.remaining <= 1) {
        state_.replayActive = false;
        state_.replayResume = false;
    }
}

// With remaining at 0, the next beginGroupSeries treats the series as new.
void RandomGroupGenerator::rightPressNewSeries() {
    state_.groupPosition = 0;
    state_.replayPosition = 0;
    state_.remaining = 0;
    state_.randomRunning = false;
    state_.replayActive = false;
    state_.replayResume = false;
}

// replayLength is kept so nextFromGroups can turn `remaining` back into a position in the text.
bool RandomGroupGenerator::startReplay(const std::string& text) {
    if (text.empty()) return false;
    state_.replayText = text;
    state_.replayLength = static_cast<int>(text.size());
    state_.replayResumeFrom = 0;
    state_.replayActive = true;
    // A new replay starts at its first character, whatever an earlier
    // stopped replay had left to resume.
    state_.replayResume = false;
    return true;
}

// A replay always goes through the group branch, even when the vocabulary option is on.
bool RandomGroupGenerator::vocabularyBranchDue() const {
    return options_.vocabulary && vocabulary_ != nullptr && !vocabulary_->empty() && !state_.replayActive;
}

std::optional<GeneratedCharacter> RandomGroupGenerator::next(RandomMemo& memo) {
    // A fixed length is copied from the options on every call, so a change takes effect at the
    // next character.
    if (!options_.randomLength()) state_.groupLength = options_.groupLength;
    if (vocabularyBranchDue()) return nextFromVocabulary(memo);
    return nextFromGroups(memo);
}

std::optional<GeneratedCharacter> RandomGroupGenerator::nextFromVocabulary(RandomMemo& memo) {
    RandomSeriesState& s = state_;
    const bool firstOfSeries = !s.randomRunning;
    if (firstOfSeries) {
        s.remaining = options_.count;
        if (!memo.lastLineEmpty()) memo.beginLine();
        // The V run is queued as a first word, so it is spelled before any drawn word.
        if (options_.leadingV) s.pendingWordText = "VVVVV ";
    }
    if (s.pendingWordText.empty()) {
        const auto& lines = vocabulary_->lines();
        // A random line is chosen, and the appended space becomes the gap after the word.
        s.pendingWordText = lines[static_cast<size_t>(random_.below(static_cast<int>(lines.size())))] + ' ';
        // A word once begun is always finished, even past the count.
        const int letters = static_cast<int>(std::count_if(s.pendingWordText.begin(), s.pendingWordText.end(),
                                                           [](char c) { return c != ' '; }));
        // Example: with remaining 2 and the word "radio", five letters are counted, so remaining
        // becomes 5 and the word is finished.
        s.remaining = std::max(s.remaining, letters);
    }
    // Each call takes one character off the front of the pending word.
    s.currentRandomChar = static_cast<unsigned char>(s.pendingWordText.front());
    s.pendingWordText.erase(0, 1);
    s.vocabularyBranch = true;
    return handOver(memo, firstOfSeries);
}

void RandomGroupGenerator::beginGroupSeries(RandomMemo& memo) {
    RandomSeriesState& s = state_;
    const bool newSeries = s.remaining <= 1;
    // The V group starts only with a new series and is never used in a replay; with random lengths
    // it is five characters long, and the next group gets a random length when this one closes.
    if (options_.leadingV && !s.replayActive) {
        if (newSeries) s.leadingVState = 0;
        if (options_.randomLength()) s.groupLength = 5;
    } else {
        s.leadingVState = RandomSeriesState::kNoLeadingV;
        // A new random length is drawn only at a group boundary.
        if (options_.randomLength() && s.groupPosition == 0) newRandomGroupLength();
    }
    // A replay always starts a new memo line; a new series starts one only when the last line is
    // not empty.
    if ((newSeries && !s.replayActive && !memo.lastLineEmpty()) || s.replayActive) memo.beginLine();

    if (s.replayActive) {
        s.replaySaved = s.replayText;
        s.remaining = static_cast<int>(s.replayText.size());
    } else if (s.replayResume) {
        s.replayResumeFrom = s.replayPosition + 1;
        s.replayText = s.replaySaved;
        // Example: a 10-character text stopped at position 4 gives replayResumeFrom 5 and
        // remaining 6, and nextFromGroups then computes position 10 - 6 + 1 = 5.
        s.remaining = static_cast<int>(s.replayText.size()) - s.replayResumeFrom + 1;
        s.replayActive = true;
    } else if (!newSeries) {
        // The character shown when the series was stopped counts as generated.
        s.remaining -= 1;
    } else {
        s.remaining = options_.count;
        s.groupPosition = 0;
    }
}

std::optional<GeneratedCharacter> RandomGroupGenerator::nextFromGroups(RandomMemo& memo) {
    RandomSeriesState& s = state_;
    // A pending resume counts as replaying, so an empty pool does not block it.
    const bool replaying = s.replayActive || (!s.randomRunning && s.replayResume);
    // With the vocabulary option on but the vocabulary branch not due, there are no words to play,
    // so this fails too.
    if (!replaying && (pool_.poolCount() == 0 || options_.vocabulary)) {
        failIdle();
        return std::nullopt;
    }
    const bool firstOfSeries = !s.randomRunning;
    if (firstOfSeries) beginGroupSeries(memo);
    // groupPosition is 1-based from here on.
    s.groupPosition += 1;

    unsigned char c = 0;
    // Emits 'v' until groupLength of them are out, then sets leadingVState to kNoLeadingV.
    if (s.leadingVState < s.groupLength) {
        c = 'v';
        if (++s.leadingVState >= s.groupLength) s.leadingVState = RandomSeriesState::kNoLeadingV;
    } else if (s.replayActive) {
        s.replayPosition = s.replayLength - s.remaining + 1;
        const bool inside = s.replayPosition >= 1 && s.replayPosition <= static_cast<int>(s.replayText.size());
        // The first call has remaining equal to replayLength, so position 1. A position outside
        // the text yields 0, which handOver does not write.
        c = inside ? static_cast<unsigned char>(s.replayText[static_cast<size_t>(s.replayPosition - 1)]) : 0;
    } else {
        c = draw();
    }
    s.currentRandomChar = c;
    s.vocabularyBranch = false;
    return handOver(memo, firstOfSeries);
}

unsigned char RandomGroupGenerator::draw() {
    RandomSeriesState& s = state_;
    for (int attempt = 0; attempt < kMaxDrawAttempts; ++attempt) {
        // A random index into the pool's selected range. Position 1 records the group's first
        // character, and only an accepted second character of a callsign is recorded.
        const unsigned char c = pool_.at(pool_.poolStart() + random_.below(pool_.poolCount()));
        if (s.groupPosition == 1) s.groupFirstChar = c;
        if (s.groupPosition >= 2) {
            if (options_.content == GroupContent::NonMixed && !nonMixedAccepts(s.groupFirstChar, c)) continue;
            if (options_.content == GroupContent::Callsigns) {
                if (!callsignAccepts(s.groupPosition, s.groupFirstChar, s.groupSecondChar, c)) continue;
                if (s.groupPosition == 2) s.groupSecondChar = c;
            }
        }
        return c;
    }
    // After kMaxDrawAttempts rejections the group's first character is repeated.
    return s.groupFirstChar;
}

GeneratedCharacter RandomGroupGenerator::handOver(RandomMemo& memo, bool firstOfSeries) {
    RandomSeriesState& s = state_;
    GeneratedCharacter g;
    g.character = s.currentRandomChar;
    g.firstOfSeries = firstOfSeries;
    s.randomRunning = true;
    if (g.character != 0) memo.append(options_.lowercase ? cp1252ToLower(g.character) : cp1252ToUpper(g.character));
    // A replay is not split into groups here, because its own text supplies the spaces.
    if (s.groupPosition >= s.groupLength && !s.replayActive) {
        g.closesGroup = true;
        s.currentRandomChar = ' ';
        memo.append(' ');
        s.groupPosition = 0;
        if (options_.randomLength()) newRandomGroupLength();
    }
    return g;
}

AfterCharacter RandomGroupGenerator::characterDone() {
    RandomSeriesState& s = state_;
    if (s.randomRunning) {
        // Spelled words count letters, not the gaps between words: a gap
        // neither uses up nor ends the count (ending there would leave the
        // series one letter short).
        const bool countsHere = !s.vocabularyBranch || s.replayActive || s.currentRandomChar != ' ';
        // Example: a count of 3 goes from 3 to 2 to 1, and the third character, done with
        // remaining 1, gives SeriesComplete.
        if (countsHere && s.remaining < 2) return AfterCharacter::SeriesComplete;
        if (countsHere) s.remaining -= 1;
    }
    // This also closes groups that handOver left open, as in a replay.
    if (s.groupPosition >= s.groupLength) {
        s.groupPosition = 0;
        if (options_.randomLength()) newRandomGroupLength();
    }
    // randomRunning is false only if stop() ran while the character was sounding.
    return s.randomRunning ? AfterCharacter::NextCharacter : AfterCharacter::Stopped;
}

bool RandomGroupGenerator::stop() {
    RandomSeriesState& s = state_;
    const bool completed = s.randomRunning && s.remaining <= 1;
    // A replay with characters left is saved, and beginGroupSeries resumes it at the next start.
    if (s.replayActive && s.remaining > 0) {
        s.replayResume = true;
        s.replaySaved = s.replayText;
    } else {
        s.replayResume = false;
    }
    s.replayActive = false;
    s.randomRunning = false;
    // Clearing the silent flag lets countdownDue ask for a countdown again.
    s.silentGeneration = false;
    return completed;
}

void RandomGroupGenerator::selectionChanged(RandomMemo& memo) {
    if (!state_.randomRunning) return;
    state_.groupPosition = 0;
    if (!memo.lastLineEmpty()) memo.beginLine();
    // A replay keeps its position; a generated series restarts its count.
    if (!state_.replayActive) state_.remaining = options_.count;
}

std::optional<int> RandomGroupGenerator::generateQuickly(RandomMemo& memo) {
    RandomSeriesState& s = state_;
    if (s.randomRunning) stop();
    memo.clear();
    // A quick series is always a new one on an empty memo: no replay to
    // resume, a full first group and the V group when it is asked for.
    s.replayActive = false;
    s.replayResume = false;
    s.groupPosition = 0;
    s.leadingVState = options_.leadingV ? 0 : RandomSeriesState::kNoLeadingV;
    // One more than the count, so that the start takes the path of a
    // continued series and generates exactly the count.
    s.remaining = options_.count + 1;
    s.silentGeneration = true;
    leftPress();
    int generated = 0;
    for (;;) {
        // When there is nothing to play, the memo stays cleared and failIdle has already left the
        // generator idle.
        if (!next(memo)) return std::nullopt;
        ++generated;
        // Only SeriesComplete can end the loop, since randomRunning stays set throughout.
        if (characterDone() != AfterCharacter::NextCharacter) break;
    }
    stop();
    return generated;
}

std::optional<int> RandomGroupGenerator::charactersRemainingShown() const {
    const RandomSeriesState& s = state_;
    if (s.remaining <= 1) return std::nullopt;
    if (!s.replayActive) return s.remaining - 1;
    const size_t tail = std::min(static_cast<size_t>(s.remaining), s.replayText.size());
    const auto letters = std::count_if(s.replayText.end() - static_cast<std::ptrdiff_t>(tail), s.replayText.end(),
                                       [](char c) { return c != ' '; });
    // Only non-space characters in the last `remaining` bytes count, minus the current one; for
    // "ab cd" with remaining 3 the tail " cd" gives 2 letters, so 1 is shown.
    const int shown = static_cast<int>(letters) - 1;
    if (shown == 0) return std::nullopt;
    return shown;
}

void RandomGroupGenerator::newRandomGroupLength() {
    // Called at group boundaries, so each group can get its own length.
    state_.groupLength = RandomSeriesOptions::kMinGroupLength + random_.below(7);
}

// Leaves the generator idle so the next start is treated as the first of a series.
void RandomGroupGenerator::failIdle() {
    state_.randomRunning = false;
    state_.replayActive = false;
    state_.silentGeneration = false;
}

}  // namespace velumi
