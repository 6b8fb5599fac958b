#pragma once
// The program's short sounds that are not Morse: the children's success
// sound and the closing sound of Random and Quiz. Each plays once through
// the sound output's clip voice (SoundOutput::playClip): at once, without
// waiting for anything, on top of the characters and the sidetone, and it
// can be stopped. Without an open output nothing sounds and nothing fails.
//
// The success sound is the user's "APP.WAV" (any case) when one lies in
// one of the sound folders (the program folder, then the data folder);
// otherwise the program's own jingle. There is no other fallback: a file
// that cannot be read plays the jingle.
//
// GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundClip.h"

namespace velumi {

class SoundOutput;

class OneShotSounds {
public:
    explicit OneShotSounds(SoundOutput& output) : output_(output) {}

    // Where "APP.WAV" is looked for, in order.
    void setSoundFolders(std::vector<std::string> folders) { folders_ = std::move(folders); }
    const std::vector<std::string>& soundFolders() const { return folders_; }

    void playSuccess();
    void playClosing();
    void stop();
    bool sounding() const;

    // The file playSuccess() plays now, or empty for the program's jingle.
    std::string successFile() const;

private:
    std::shared_ptr<const SoundClip> successClip();

    SoundOutput& output_;
    std::vector<std::string> folders_;
    std::shared_ptr<const SoundClip> jingle_;
    std::shared_ptr<const SoundClip> chime_;
    // The user's file as last read; read again when it changes.
    struct FileClip {
        std::string path;
        std::int64_t bytes = -1;
        std::int64_t modifiedNs = 0;
        std::shared_ptr<const SoundClip> clip;
    } file_;
};

}  // namespace velumi
