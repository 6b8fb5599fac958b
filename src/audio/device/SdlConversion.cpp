/*
 * Turns float samples into the decoder's 8-bit stereo frames. captureSampleFromFloat quantises one
 * sample, and convertToCaptureFrames feeds the input through an SDL stream in fixed pieces,
 * reduced to stereo by hand. Converted floats are drained after each piece and once more after a
 * flush.
 */
#include "audio/device/SdlConversion.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velumi {

std::uint8_t captureSampleFromFloat(float x) {
    // Example: x = 0.5 gives 64 + 128 = 192; x = 0 gives 128; x = -1 gives 0; x = 1 gives 256,
    // clamped to 255.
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
    const std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(
        SDL_NewAudioStream(AUDIO_F32SYS, 2, rate, AUDIO_F32SYS, 2, kCaptureRate), &SDL_FreeAudioStream);
    if (!stream) {
        error = std::string("SDL cannot convert this sound: ") + SDL_GetError();
        return false;
    }
    // Room for the resampled frame count plus some slack, at two bytes per frame: 22050 frames at
    // 22050 Hz gives (11025 + 64) x 2 bytes.
    out.reserve(static_cast<std::size_t>(static_cast<double>(frames) * kCaptureRate / rate + 64) * 2);
    // In pieces, so that no second copy of the whole sound is made.
    constexpr std::size_t kPieceFrames = 8192;
    std::vector<float> stereo(2 * kPieceFrames);
    std::vector<float> converted(2 * kPieceFrames);
    auto drain = [&] {
        int got = 0;
        // Reads until the stream has no more converted bytes; got counts bytes, not samples.
        while ((got = SDL_AudioStreamGet(stream.get(), converted.data(),
                                         static_cast<int>(converted.size() * sizeof(float)))) > 0) {
            const auto count = static_cast<std::size_t>(got) / sizeof(float);
            for (std::size_t i = 0; i < count; ++i) out.push_back(captureSampleFromFloat(converted[i]));
        }
    };
    for (std::size_t f = 0; f < frames; f += kPieceFrames) {
        const std::size_t count = std::min(kPieceFrames, frames - f);
        // Stereo first: which channels are kept is the decoder's rule, not
        // a mix-down (SDL would mix a surround file's centre into both).
        for (std::size_t k = 0; k < count; ++k) {
            const float* frame = samples + (f + k) * static_cast<std::size_t>(channels);
            stereo[2 * k] = frame[0];
            stereo[2 * k + 1] = channels > 1 ? frame[1] : frame[0];
        }
        if (SDL_AudioStreamPut(stream.get(), stereo.data(), static_cast<int>(count * 2 * sizeof(float))) != 0) {
            error = std::string("SDL cannot convert this sound: ") + SDL_GetError();
            return false;
        }
        drain();
    }
    // The flush releases what SDL held back for resampling, so the sound's tail is drained too.
    SDL_AudioStreamFlush(stream.get());
    drain();
    return true;
}

}  // namespace velumi
