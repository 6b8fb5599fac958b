#pragma once
// Walks a whole text buffer by buffer, as the sequencer plays a replayed text
// box: the start silence, a leading silence before every character, each
// character and each space; characters without a code are skipped. Used to
// render a text to a file and to check the sequencer against it.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/CharacterRenderer.h"
#include "morse/MorseTables.h"

namespace velumi {

class TextRenderingWalker {
public:
    // With `randomGroupGaps` the text is played as the Random mode plays its
    // groups: spaces, tabs and line ends only separate groups and are not
    // sounded themselves; instead the last character of each group (and of
    // the text) ends with a word gap.
    TextRenderingWalker(const MorseTable& table, std::string cp1252Text, bool randomGroupGaps = false);

    // Renders the next buffer into `out`; false when the text is done.
    bool next(CharacterRenderer& renderer, Synthesizer& synth, const TimingSettings& t, const RenderFlags& flags,
              std::vector<std::int16_t>& out, RenderResult& result);

private:
    bool closesGroup(size_t position) const;

    const MorseTable& table_;
    std::string text_;
    bool randomGroupGaps_ = false;
    size_t position_ = 0;
    SilenceState silence_;
};

// The whole text at once, buffer after buffer (for short texts).
std::vector<std::int16_t> renderWholeText(const MorseTable& table, const std::string& cp1252Text,
                                          const TimingSettings& t, const RenderFlags& flags, Synthesizer& synth);

}  // namespace velumi
