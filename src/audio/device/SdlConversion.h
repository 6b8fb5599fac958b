#pragma once
// Sound into the audio decoder's format (11025 Hz, 8-bit unsigned with 128
// as zero, stereo) through SDL's own converter. SDL resamples in float;
// the last step to 8 bits is ours, because SDL's float-to-8-bit conversion
// puts silence at 127 and truncates, which would shift the decoder's
// envelope by one step. No Qt: the command-line tool uses it too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velumi {

inline constexpr int kCaptureRate = 11025;

// 128 + N(128 x), clipped to 0..255 (x as a fraction of full scale).
std::uint8_t captureSampleFromFloat(float x);

// Interleaved float samples of `channels` channels (mono goes to both
// sides, of more channels the first two are kept) at `rate` frames/s ->
// `out`, 11025 Hz 8-bit stereo frames. False with `error` when SDL cannot
// make the converter.
bool convertToCaptureFrames(const float* samples, std::size_t frames, int channels, int rate,
                            std::vector<std::uint8_t>& out, std::string& error);

}  // namespace velumi
