#include "app/cli/RenderCommand.h"

#include <ostream>

#include "app/cli/TextInput.h"
#include "audio/TextRendering.h"
#include "audio/WavFile.h"
#include "morse/Cp1252.h"

namespace velumi::cli {

int runRender(const SoundOptions& options, std::ostream& err) {
    // The tone tables first: they take a while, and meanwhile a command
    // piping its text in is still writing it.
    Synthesizer synth;
    configureSynthesizer(options, synth);
    std::string text, error;
    if (!readRenderText(options, text, error)) {
        err << "velumi-cli render: " << error << "\n";
        return 1;
    }
    CharacterRenderer renderer(synth);
    MorseTable table;
    TextRenderingWalker walker(table, utf8ToCp1252(text), options.groupGaps);
    const RenderFlags flags = fileModeFlags(options);

    WavFileWriter writer;
    if (!writer.open(options.out, WavFormat{}, error)) {
        err << "velumi-cli render: " << error << "\n";
        return 1;
    }
    std::vector<std::int16_t> buffer;
    RenderResult result;
    while (walker.next(renderer, synth, options.timing, flags, buffer, result)) {
        if (!writer.writeSamples(buffer.data(), buffer.size(), error)) {
            err << "velumi-cli render: " << error << "\n";
            return 1;  // the writer drops its temporary file
        }
    }
    if (!writer.commit(error)) {
        err << "velumi-cli render: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace velumi::cli
