/*
 * Plays a cp1252 text through a CharacterRenderer, one buffer per call to next. nextBufferKind
 * picks start silence, leading silence, character or space from the shared SilenceState.
 */
#include "audio/TextRendering.h"

namespace velumi {

namespace {

bool separatesGroups(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

TextRenderingWalker::TextRenderingWalker(const MorseTable& table, std::string cp1252Text, bool randomGroupGaps)
    : table_(table), text_(std::move(cp1252Text)), randomGroupGaps_(randomGroupGaps) {
    silence_.startSilencePending = true;
}

// Scanning onward, a separator or the text's end closes the group and a coded character does not;
// uncoded characters are passed over. In 'AB CD', B and D close their groups and A does not.
bool TextRenderingWalker::closesGroup(size_t position) const {
    for (size_t next = position + 1; next < text_.size(); ++next) {
        const auto c = static_cast<unsigned char>(text_[next]);
        if (separatesGroups(c)) return true;
        if (table_.hasCode(c)) return false;
    }
    return true;
}

bool TextRenderingWalker::next(CharacterRenderer& renderer, Synthesizer& synth, const TimingSettings& t,
                               const RenderFlags& flags, std::vector<std::int16_t>& out, RenderResult& result) {
    while (position_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[position_]);
        // Uncoded characters other than space are skipped; in random mode separators are skipped
        // too, since the gaps come from lastOfRandomGroup.
        if ((c != ' ' && !table_.hasCode(c)) || (randomGroupGaps_ && separatesGroups(c))) {
            ++position_;
            continue;
        }
        const BufferKind kind = nextBufferKind(c, silence_, t, flags.quizPlaying);
        RenderFlags characterFlags = flags;
        if (randomGroupGaps_ && kind == BufferKind::Character) characterFlags.lastOfRandomGroup = closesGroup(position_);
        result = renderer.render(kind, table_.code(c), t, characterFlags, out);
        // A silence buffer does not advance, so the same character is met again on the next call
        // and rendered after its silence.
        if (kind == BufferKind::Character || kind == BufferKind::Space) ++position_;
        if (result.frequencyChanged) synth.buildTables();
        return true;
    }
    return false;
}

std::vector<std::int16_t> renderWholeText(const MorseTable& table, const std::string& cp1252Text,
                                          const TimingSettings& t, const RenderFlags& flags, Synthesizer& synth) {
    CharacterRenderer renderer(synth);
    TextRenderingWalker walker(table, cp1252Text);
    std::vector<std::int16_t> all, buffer;
    RenderResult result;
    while (walker.next(renderer, synth, t, flags, buffer, result)) all.insert(all.end(), buffer.begin(), buffer.end());
    return all;
}

}  // namespace velumi
