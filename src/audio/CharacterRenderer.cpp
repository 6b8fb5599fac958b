/*
 * Turns one play-queue entry into interleaved stereo 16-bit frames. nextBufferKind decides whether
 * the head plays as a space, a leading or start silence, or the character itself. bufferFrames
 * sizes the buffer from element lengths, gaps and trailing silence. render writes tones and
 * silences into exactly that many frames, using the Synthesizer's tables, parameters and random
 * source. When the flags ask for it, the fading phase and the drift advance once per rendered
 * character, so calls must follow playback order.
 */
#include "audio/CharacterRenderer.h"

#include <algorithm>

#include "common/Rounding.h"

namespace velumi {
namespace {

// Precedence: a held paddle wins over quiz playing, which wins over the last character of a random
// group. Otherwise the trailing silence comes from espacement of the character spacing.
int trailingUnits(const TimingSettings& t, const RenderFlags& flags) {
    if (flags.paddleHeld) return 0;
    if (flags.quizPlaying) return 2;
    if (flags.lastOfRandomGroup) return wordGapUnits(t);
    return espacement(t.charSpacing);
}

int silenceUnits(BufferKind kind, const TimingSettings& t) {
    switch (kind) {
        case BufferKind::Space: return wordGapUnits(t);
        // Each leading space counts as 3 units, so leadingSpaces 2 gives 6 units of silence.
        case BufferKind::LeadingSilence: return 3 * t.leadingSpaces;
        case BufferKind::StartSilence: return t.startSilence;
        case BufferKind::Character: break;
    }
    return 0;
}

// Any element other than '-' is timed as a dot.
int elementFrames(char element, const ElementLengths& e) { return element == '-' ? e.dash : e.dot; }

// The clamp is symmetric, so -32768 is never produced.
std::int16_t clipNoisy(int v) { return static_cast<std::int16_t>(std::clamp(v, -32767, 32767)); }

// Example for code "-.": values[4] is dashMs, values[5] is -unitMs, values[6] is dotMs and
// values[7] is 0, which ends the schedule. Codes longer than kMaxElements are cut short.
void fillSchedule(KeyingSchedule& s, std::string_view code, const ElementLengths& e, bool paddleHeld) {
    const int dashMs = framesToMs(e.dash);
    const int dotMs = framesToMs(e.dot);
    const int unitMs = framesToMs(e.unit);
    s.values[0] = dashMs;
    s.values[1] = dotMs;
    s.values[2] = unitMs;
    s.values[3] = paddleHeld ? 2 * unitMs : 0;
    const int n = std::min<int>(static_cast<int>(code.size()), KeyingSchedule::kMaxElements);
    for (int k = 0; k < n; ++k) {
        s.values[4 + 2 * k] = code[k] == '-' ? dashMs : dotMs;
        s.values[5 + 2 * k] = k + 1 < n ? -unitMs : 0;
    }
}

}  // namespace

// A space is always Space and leaves the state untouched. For another head, a due leading or start
// silence is returned first, and leading wins when both are due. Both flags are then cleared, so a
// pending start silence is dropped. The same head then comes back as Character, which clears the
// flags.
BufferKind nextBufferKind(unsigned char c, SilenceState& state, const TimingSettings& t, bool quizPlaying) {
    if (c == ' ') return BufferKind::Space;
    if (!state.leadingSilencePlayed) {
        const bool leadingDue = t.leadingSpaces > 0 && !quizPlaying;
        const bool startDue = state.startSilencePending && t.startSilence > 0;
        if (leadingDue || startDue) {
            state.leadingSilencePlayed = true;
            state.startSilencePending = false;
            return leadingDue ? BufferKind::LeadingSilence : BufferKind::StartSilence;
        }
    }
    state.leadingSilencePlayed = false;
    state.startSilencePending = false;
    return BufferKind::Character;
}

// Example: code ".-" with unit 100, dot 100, dash 300, no paddle and quiz playing gives
// (100+100)+(300+100)+2*100 = 800 frames.
int bufferFrames(BufferKind kind, std::string_view code, const TimingSettings& t, const RenderFlags& flags) {
    const ElementLengths e = elementLengths(t);
    if (kind != BufferKind::Character) return silenceUnits(kind, t) * e.unit;
    const int gap = flags.paddleHeld ? e.keyerGap : e.unit;
    int frames = 0;
    for (char element : code) frames += elementFrames(element, e) + gap;
    return frames + trailingUnits(t, flags) * e.unit;
}

// The tone table supplies the attack. In the last kRampFrames frames the sample is scaled by the
// frames still to come, so the final frame is 0. With a ramp of 50 and a table value of 1000,
// frame total-10 gives 1000*9/50 = 180. An element shorter than the ramp is ramped from its first
// frame.
std::int16_t elementSample(const std::int16_t* tone, int n, int total) {
    const int fromEnd = total - 1 - n;
    if (fromEnd >= kRampFrames) return tone[n];
    return static_cast<std::int16_t>(roundHalfEven(std::int64_t{tone[n]} * fromEnd, kRampFrames));
}

RenderResult CharacterRenderer::render(BufferKind kind, std::string_view code, const TimingSettings& t,
                                       const RenderFlags& flags, std::vector<std::int16_t>& out) {
    RenderResult result;
    result.kind = kind;
    result.frames = bufferFrames(kind, code, t, flags);
    // Two samples per frame, and the left and right samples are always equal.
    out.resize(2 * static_cast<size_t>(result.frames));
    std::int16_t* dst = out.data();

    if (kind != BufferKind::Character) {
        writeSilence(dst, result.frames, 0, flags.noise);
        return result;
    }

    const ElementLengths e = elementLengths(t);
    // The fading phase steps once per character, before any element is written. With fading off,
    // the counter is untouched.
    const double gain = flags.fading ? synth_.fading.characterGain(t.wpm) : 1.0;
    // Drift changes synth_.params.frequency, but this buffer still uses the current tone table;
    // frequencyChanged tells the caller to rebuild.
    if (flags.drift) result.frequencyChanged = synth_.drift.driftStep(synth_.params.frequency);
    if (flags.keyingConfigured) fillSchedule(result.schedule, code, e, flags.paddleHeld);

    const int gap = flags.paddleHeld ? e.keyerGap : e.unit;
    int frame = 0;
    for (size_t k = 0; k < code.size(); ++k) {
        // A tone is capped at the table length. The shortfall goes into the final silence run,
        // which is computed from result.frames, so the buffer size never changes.
        const int toneFrames = std::min(elementFrames(code[k], e), kToneTableFrames);
        writeTone(dst + 2 * frame, toneFrames, gain, flags.fading, flags.noise);
        frame += toneFrames;
        // The last gap and the trailing silence are one run of silence.
        const int silence = k + 1 < code.size() ? gap : result.frames - frame;
        // Passing the buffer position keeps the noise hold grid aligned across silences split by
        // tones.
        writeSilence(dst + 2 * frame, silence, frame, flags.noise);
        frame += silence;
    }
    // With an empty code the loop never runs, so the whole buffer is written as silence.
    if (code.empty()) writeSilence(dst, result.frames, 0, flags.noise);
    return result;
}

void CharacterRenderer::writeTone(std::int16_t* dst, int frames, double gain, bool fading, bool noise) {
    const std::int16_t* tone = synth_.tables.tone();
    const std::int16_t* noiseTable = synth_.tables.noise();
    // Frames before `steady` come straight from the table. The last kRampFrames frames go through
    // elementSample.
    const int steady = std::max(0, frames - kRampFrames);
    if (!fading && !noise) {
        for (int n = 0; n < steady; ++n) dst[2 * n] = dst[2 * n + 1] = tone[n];
        for (int n = steady; n < frames; ++n) dst[2 * n] = dst[2 * n + 1] = elementSample(tone, n, frames);
        return;
    }
    for (int n = 0; n < frames; ++n) {
        int s = n < steady ? tone[n] : elementSample(tone, n, frames);
        // Fading is applied before noise is added, so the noise level does not fade with the tone.
        if (fading) s = static_cast<int>(roundHalfEven(s * gain));
        const std::int16_t v = noise ? clipNoisy(s + noiseTable[n % kNoiseTableFrames]) : static_cast<std::int16_t>(s);
        dst[2 * n] = dst[2 * n + 1] = v;
    }
}

// Silence carries fresh noise held for P frames, counted from the start of
// the buffer; the first frame of a run of silence is always fresh, since the
// frame before it belongs to a tone.
void CharacterRenderer::writeSilence(std::int16_t* dst, int frames, int bufferFrame, bool noise) {
    // This path draws nothing from synth_.rng.
    if (!noise || synth_.params.noiseAmplitude == 0) {
        std::fill(dst, dst + 2 * static_cast<size_t>(frames), std::int16_t{0});
        return;
    }
    const int P = synth_.params.noiseHoldPeriod;
    const int Q = synth_.params.noiseAmplitude;
    std::int16_t previous = 0;
    for (int n = 0; n < frames; ++n) {
        const int f = bufferFrame + n;
        // Fresh values land on a grid set by P. P=1 gives a fresh value every frame, and P=2 on
        // even frames. P=4 gives frames 0, 4, 8 and so on, holding 1 to 3. P=8 gives multiples of
        // 8.
        const bool hold = n > 0 && ((P > 1 && f % 2 == 1) || (P > 2 && f % 4 == 2) || (P > 4 && f % 8 == 4));
        if (!hold) previous = static_cast<std::int16_t>(noiseValue(Q, synth_.rng));
        dst[2 * n] = dst[2 * n + 1] = previous;
    }
}

}  // namespace velumi
