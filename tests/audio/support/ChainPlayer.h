#pragma once
// Plays a text through a SoundOutput the way the sequencer does: the first
// buffer is written to the idle output, and each report of a buffer makes
// the next one be rendered and written, while the reported one still plays.
// Buffers come from a small pool and are reused once the output has let go
// of them.

// Before any Qt header: KeyingSchedule has a member named like Qt's `slots`
// keyword macro.
#include "audio/TextRendering.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "audio/device/SoundOutput.h"

namespace velumi::testing {

class ChainPlayer : public QObject {
public:
    ChainPlayer(SoundOutput& output, std::string cp1252Text, const TimingSettings& timing, Synthesizer& synth);

    // Writes the first buffer; false when the output refused it.
    bool start();
    // Every buffer was written and the output released them all.
    bool finished() const;
    // First error returned by the output, 0 when none.
    int error() const { return error_; }
    int buffersWritten() const { return written_; }

private:
    void writeNext();
    SoundBufferPtr freeBuffer();

    SoundOutput& output_;
    MorseTable table_;
    TimingSettings timing_;
    Synthesizer& synth_;
    CharacterRenderer renderer_;
    TextRenderingWalker walker_;
    std::vector<SoundBufferPtr> pool_;
    bool textDone_ = false;
    int written_ = 0;
    int error_ = 0;
};

}  // namespace velumi::testing
