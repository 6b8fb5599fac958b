/*
 * Plays text as a chain of character buffers on a sound output: each completion of one of its own
 * buffers renders the next character from the walker into a free pooled buffer and writes it.
 * start() writes the first buffer. The chain stops when the text runs out or a device call fails,
 * and finished() waits until no pooled buffer is still in use.
 */
#include "audio/support/ChainPlayer.h"

#include <algorithm>

namespace velumi::testing {

ChainPlayer::ChainPlayer(SoundOutput& output, std::string cp1252Text, const TimingSettings& timing,
                         Synthesizer& synth)
    : output_(output), timing_(timing), synth_(synth), renderer_(synth), walker_(table_, std::move(cp1252Text)) {
    connect(&output_, &SoundOutput::bufferDone, this, [this](const SoundBufferPtr& buffer) {
        // Completions of buffers outside the pool do not advance the chain.
        if (std::find(pool_.begin(), pool_.end(), buffer) != pool_.end()) writeNext();
    });
}

bool ChainPlayer::start() {
    writeNext();
    return error_ == 0;
}

bool ChainPlayer::finished() const {
    return textDone_ && std::none_of(pool_.begin(), pool_.end(), [this](const SoundBufferPtr& b) {
               return output_.inUse(*b);
           });
}

void ChainPlayer::writeNext() {
    if (textDone_ || error_ != 0) return;
    SoundBufferPtr buffer = freeBuffer();
    RenderResult result;
    if (!walker_.next(renderer_, synth_, timing_, RenderFlags{}, buffer->samples, result)) {
        textDone_ = true;
        return;
    }
    buffer->serial = static_cast<std::uint64_t>(++written_);
    buffer->role = BufferRole::Character;
    int code = output_.prepare(*buffer, 0);
    if (code == kSoundOk) code = output_.write(buffer);
    // A failure stops the chain: start() then returns false, and later completions write nothing.
    if (code != kSoundOk) error_ = code;
}

// If every buffer is still held by the output, the pool grows by one rather than rewriting a
// buffer that is playing.
SoundBufferPtr ChainPlayer::freeBuffer() {
    for (const SoundBufferPtr& buffer : pool_) {
        if (!output_.inUse(*buffer)) return buffer;
    }
    pool_.push_back(std::make_shared<SoundBuffer>());
    return pool_.back();
}

}  // namespace velumi::testing
