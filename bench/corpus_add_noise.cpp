// Adds white Gaussian noise to a WAV file at a signal-to-noise ratio measured
// in a 2.5 kHz bandwidth, for the audio decoder's test corpus
// (audio_decoder_cer.sh).
//
//   corpus_add_noise IN.wav OUT.wav SNR_DB SEED
//
// The signal power is that of a sine at the input's peak level (the tone
// while keyed; under fading, its strongest moments). The noise is white over
// 0..fs/2, so its power in 2.5 kHz is total * 2500 / (fs/2). The mix is
// scaled down when needed so the 16-bit output does not clip (the SNR is
// unchanged). Output: 16-bit, the input's rate and channels, noise
// independent per channel.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "audio/WavFile.h"
#include "monitor/CaptureFormat.h"

int main(int argc, char** argv) {
    using namespace velumi;
    if (argc != 5) {
        std::fprintf(stderr, "usage: corpus_add_noise IN.wav OUT.wav SNR_DB SEED\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PcmAudio audio;
    std::string error;
    if (!parsePcmWav(bytes, audio, error)) {
        std::fprintf(stderr, "corpus_add_noise: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const double snrDb = std::atof(argv[3]);
    std::mt19937_64 rng(std::strtoull(argv[4], nullptr, 10));
    double peak = 0;
    for (float x : audio.samples) peak = std::max(peak, static_cast<double>(std::abs(x)));
    const double signalPower = peak * peak / 2.0;
    const double noisePower = signalPower / std::pow(10.0, snrDb / 10.0) * (audio.sampleRate / 2.0) / 2500.0;
    std::normal_distribution<double> noise(0.0, std::sqrt(noisePower));
    // Keep four standard deviations of the mix inside full scale.
    const double gain = std::min(1.0, 0.95 / (peak + 4.0 * std::sqrt(noisePower)));
    std::vector<std::int16_t> out(audio.samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double x = gain * (audio.samples[i] + noise(rng));
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(x * 32767.0), -32768L, 32767L));
    }
    WavFileWriter writer;
    const WavFormat format{audio.sampleRate, audio.channels, 16};
    if (!writer.open(argv[2], format, error) || !writer.writeSamples(out.data(), out.size(), error) ||
        !writer.commit(error)) {
        std::fprintf(stderr, "corpus_add_noise: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
