#include "audio/device/SdlConversion.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velumi {

std::uint8_t captureSampleFromFloat(float x) {
    const float scaled = std::nearbyint(x * 128.0f) + 128.0f;
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

bool convertToCaptureFrames(const float* samples, std::size_t frames, int channels, int rate,
                            std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    if (channels < 1 || rate <= 0) {
        error = "no channels or no sample rate";
        return false;
    }
    // Stereo first: which channels are kept is the decoder's rule, not a
    // mix-down (SDL would mix the centre of a surround file into both).
    std::vector<float> stereo(2 * frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = samples + f * static_cast<std::size_t>(channels);
        stereo[2 * f] = frame[0];
        stereo[2 * f + 1] = channels > 1 ? frame[1] : frame[0];
    }
    const std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(
        SDL_NewAudioStream(AUDIO_F32SYS, 2, rate, AUDIO_F32SYS, 2, kCaptureRate), &SDL_FreeAudioStream);
    if (!stream) {
        error = std::string("SDL cannot convert this sound: ") + SDL_GetError();
        return false;
    }
    // In pieces: SDL's put takes an int byte count.
    constexpr std::size_t kPieceFrames = 1 << 16;
    std::vector<float> converted;
    std::vector<float> piece(2 * 4096);
    auto drain = [&] {
        int got = 0;
        while ((got = SDL_AudioStreamGet(stream.get(), piece.data(), static_cast<int>(piece.size() * sizeof(float)))) >
               0)
            converted.insert(converted.end(), piece.begin(), piece.begin() + got / static_cast<int>(sizeof(float)));
    };
    for (std::size_t f = 0; f < frames; f += kPieceFrames) {
        const std::size_t count = std::min(kPieceFrames, frames - f);
        if (SDL_AudioStreamPut(stream.get(), stereo.data() + 2 * f, static_cast<int>(count * 2 * sizeof(float))) != 0) {
            error = std::string("SDL cannot convert this sound: ") + SDL_GetError();
            return false;
        }
        drain();
    }
    SDL_AudioStreamFlush(stream.get());
    drain();
    out.resize(converted.size());
    std::transform(converted.begin(), converted.end(), out.begin(), captureSampleFromFloat);
    return true;
}

}  // namespace velumi
