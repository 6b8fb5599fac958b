/*
 * Chooses and plays the one-shot clips. successFile() scans each folder in order for a regular
 * file named app.wav in any case. successClip() rereads that file only when its path, size or
 * modification time changes. It falls back to the built-in jingle, created on first use, when
 * there is no file or the file is unusable. The play functions do nothing while the output is
 * closed.
 */
#include "audio/playback/OneShotSounds.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "audio/device/SoundOutput.h"

namespace velumi {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string OneShotSounds::successFile() const {
    for (const std::string& folder : folders_) {
        if (folder.empty()) continue;
        std::error_code ec;
        std::vector<std::string> found;
        // An error opening or stepping through a folder sets ec and ends that folder's scan, so a
        // missing folder is simply skipped.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (lowered(name) != "app.wav") continue;
            std::error_code typeError;
            if (std::filesystem::is_regular_file(it->path(), typeError)) found.push_back(it->path().string());
        }
        // Several spellings in one folder: the same one every time.
        if (!found.empty()) return *std::min_element(found.begin(), found.end());
    }
    return {};
}

std::shared_ptr<const SoundClip> OneShotSounds::successClip() {
    const std::string path = successFile();
    struct stat info {};
    if (!path.empty() && ::stat(path.c_str(), &info) == 0) {
        const std::int64_t modifiedNs = std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
        if (path != file_.path || info.st_size != file_.bytes || modifiedNs != file_.modifiedNs) {
            SoundClip clip;
            std::string error;
            // file_ is updated before the read, so a file that fails to read is not tried again
            // until it changes; its clip stays null and the jingle plays.
            file_ = {path, info.st_size, modifiedNs, nullptr};
            // A clip with no frames counts as unreadable.
            if (readClipFile(path, clip, error) && clip.frames() > 0)
                file_.clip = std::make_shared<const SoundClip>(std::move(clip));
        }
        if (file_.clip) return file_.clip;
    }
    if (!jingle_) jingle_ = std::make_shared<const SoundClip>(successJingle());
    return jingle_;
}

void OneShotSounds::playSuccess() {
    if (!output_.isOpen()) return;
    output_.playClip(successClip());
}

void OneShotSounds::playClosing() {
    if (!output_.isOpen()) return;
    if (!chime_) chime_ = std::make_shared<const SoundClip>(closingChime());
    output_.playClip(chime_);
}

void OneShotSounds::stop() { output_.stopClip(); }

bool OneShotSounds::sounding() const { return output_.clipSounding(); }

}  // namespace velumi
