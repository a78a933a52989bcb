// The engine's mixer on 32 voices of decoded sound, one second of output per
// iteration, rendered to memory in blocks the size a playback device asks
// for: printed as a multiple of real time, beside a plain float sum of the
// same buffers (convert, scale, add, saturate) that marks the floor.
//
// Two cases: every sound at the output rate, which the plain sum can do
// too, and classic game sound at 22050 and 44100 Hz, which the mixer must
// resample to the output rate (the plain sum has no such case).

#include "BenchRatios.h"

#include "engine/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kOutputRate = 48000;
constexpr int kVoices = 32;
constexpr int kBlockFrames = 1024;
constexpr float kVoiceGain = 0.25f;

using Samples = std::vector<std::int16_t>;

// About a second and a half of stereo sound: a tone with an envelope and
// some noise, different for every voice, so that loops fall at different
// places in the output.
Samples makeSound(int voice, int rate)
{
    const int frames = rate * 3 / 2 + voice * 97;
    Samples samples(static_cast<std::size_t>(frames) * 2);
    std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(voice + 1);
    const double pitch = 110.0 * (1 + voice % 7);
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / rate;
        const double envelope = std::exp(-2.0 * t);
        const double noise = static_cast<double>(seed >> 16) / 65536.0 - 0.5;
        const double value = envelope * (0.6 * std::sin(2 * M_PI * pitch * t) + 0.2 * noise);
        samples[2 * static_cast<std::size_t>(i)] = static_cast<std::int16_t>(value * 32767);
        samples[2 * static_cast<std::size_t>(i) + 1] = static_cast<std::int16_t>(value * 30000);
    }
    return samples;
}

int voiceRate(int voice, bool resampled)
{
    if (!resampled)
        return kOutputRate;
    return voice % 2 == 0 ? 22050 : 44100;
}

std::vector<Samples> makeSounds(bool resampled)
{
    std::vector<Samples> sounds;
    for (int voice = 0; voice < kVoices; ++voice)
        sounds.push_back(makeSound(voice, voiceRate(voice, resampled)));
    return sounds;
}

// Argument 0: every sound at the output rate; 1: at 22050 and 44100 Hz.
void BM_Mixer32Voices(benchmark::State& state)
{
    const bool resampled = state.range(0) == 1;
    std::unique_ptr<Mixer> mixer = Mixer::createMemoryRenderer(kOutputRate);
    if (!mixer) {
        state.SkipWithError("no memory mixer");
        return;
    }
    std::vector<std::unique_ptr<MixerTrack>> tracks;
    const std::vector<Samples> sounds = makeSounds(resampled);
    for (int voice = 0; voice < kVoices; ++voice) {
        const Samples& sound = sounds[static_cast<std::size_t>(voice)];
        const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, voiceRate(voice, resampled)};
        std::unique_ptr<MixerTrack> track = mixer->createTrack();
        if (!track || !track->setAudio(mixer->loadRawAudio(sound.data(), sound.size() * 2, spec)) ||
            !track->setGain(kVoiceGain) || !track->play(MixerTrack::kLoopForever)) {
            state.SkipWithError("a voice did not start");
            return;
        }
        tracks.push_back(std::move(track));
    }
    std::vector<std::int16_t> block(kBlockFrames * 2);
    for (auto _ : state) {
        for (int done = 0; done < kOutputRate; done += kBlockFrames) {
            const int frames = std::min(kBlockFrames, kOutputRate - done);
            if (!mixer->renderFrames(block.data(), frames)) {
                state.SkipWithError("render failed");
                return;
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
    tracks.clear();
}

// The floor: each voice's samples scaled into a float block, summed, and
// the block saturated back to 16 bits, voices looping as the mixer's do.
void BM_PlainFloatSum32Voices(benchmark::State& state)
{
    const std::vector<Samples> sounds = makeSounds(false);
    std::vector<std::size_t> positions(kVoices, 0);
    std::vector<float> mix(kBlockFrames * 2);
    std::vector<std::int16_t> block(kBlockFrames * 2);
    const float scale = kVoiceGain / 32768.0f;
    for (auto _ : state) {
        for (int done = 0; done < kOutputRate; done += kBlockFrames) {
            const std::size_t values = static_cast<std::size_t>(std::min(kBlockFrames, kOutputRate - done)) * 2;
            std::fill_n(mix.begin(), values, 0.0f);
            for (int voice = 0; voice < kVoices; ++voice) {
                const Samples& sound = sounds[static_cast<std::size_t>(voice)];
                std::size_t& position = positions[static_cast<std::size_t>(voice)];
                // In spans up to the sound's end, so that the sum vectorises.
                for (std::size_t i = 0; i < values;) {
                    const std::size_t span = std::min(values - i, sound.size() - position);
                    const std::int16_t* from = sound.data() + position;
                    float* into = mix.data() + i;
                    for (std::size_t k = 0; k < span; ++k)
                        into[k] += static_cast<float>(from[k]) * scale;
                    i += span;
                    position = position + span == sound.size() ? 0 : position + span;
                }
            }
            for (std::size_t i = 0; i < values; ++i) {
                const float scaled = std::nearbyint(mix[i] * 32768.0f);
                block[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
}

}  // namespace

BENCHMARK(BM_Mixer32Voices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFloatSum32Voices)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"mixer / plain float sum, same rate", "BM_Mixer32Voices/0", "BM_PlainFloatSum32Voices", 0.0},
        {"mixer resampling / plain float sum", "BM_Mixer32Voices/1", "BM_PlainFloatSum32Voices", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    // Each iteration renders one second of output.
    std::printf("\nMultiples of real time (one second of 32 voices at %d Hz):\n", kOutputRate);
    for (const char* name : {"BM_Mixer32Voices/0", "BM_Mixer32Voices/1", "BM_PlainFloatSum32Voices"}) {
        const std::optional<double> seconds = reporter.seconds(name);
        if (seconds && *seconds > 0.0)
            std::printf("  %-56s %8.1f x real time\n", name, 1.0 / *seconds);
    }
    return result;
}
