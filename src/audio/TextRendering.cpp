#include "audio/TextRendering.h"

namespace velumi {

TextRenderingWalker::TextRenderingWalker(const MorseTable& table, std::string cp1252Text)
    : table_(table), text_(std::move(cp1252Text)) {
    silence_.startSilencePending = true;
}

bool TextRenderingWalker::next(CharacterRenderer& renderer, Synthesizer& synth, const TimingSettings& t,
                               const RenderFlags& flags, std::vector<std::int16_t>& out, RenderResult& result) {
    while (position_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[position_]);
        if (c != ' ' && !table_.hasCode(c)) {
            ++position_;
            continue;
        }
        const BufferKind kind = nextBufferKind(c, silence_, t, flags.quizPlaying);
        result = renderer.render(kind, table_.code(c), t, flags, out);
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
