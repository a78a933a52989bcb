/*
 * Gives the sound system tests a system that runs without an audio device or files on disk. The
 * fixture hands the system an in-memory file layer and a mixer that renders on request, so
 * playback moves on only when a test calls one of the render helpers. Tests load constant-value
 * WAVs and compare the rendered frames with exact numbers.
 */
#pragma once

#include "engine/audio/Mixer.h"
#include "engine/sound/SoundSystem.h"

#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SoundTest {

using SoundFixtures::Bytes;

constexpr int kRate = 48000;

// Resource files in memory, found ignoring ASCII case as the file layer
// finds them; counts the reads.
class FakeSoundFiles {
public:
    void add(const std::string& path, Bytes bytes) { files_[key(path)] = std::move(bytes); }
    int reads() const { return reads_; }

    // The callbacks keep a pointer to this object, so it must outlive every system that was given
    // them.
    SoundFileAccess access()
    {
        SoundFileAccess access;
        access.readWholeFile = [this](const std::string& path, FileBuffer& buffer, std::int32_t& size,
                                      std::int32_t limit) {
            buffer.reset();
            size = 0;
            const auto found = files_.find(key(path));
            // A file of exactly `limit` bytes is still read. A refusal leaves the buffer empty and
            // the size 0, and is not counted as a read.
            if (found == files_.end() || static_cast<std::int64_t>(found->second.size()) > limit)
                return false;
            ++reads_;
            // One byte more than the file, for a closing zero that `size` does not include.
            buffer = makeFileBuffer(found->second.size() + 1);
            std::copy(found->second.begin(), found->second.end(), buffer.get());
            buffer[found->second.size()] = 0;
            size = static_cast<std::int32_t>(found->second.size());
            return true;
        };
        // Returns the path as the caller spelled it, not the folded key, and an empty string when
        // none exists.
        access.firstExisting = [this](const std::vector<std::string>& paths) {
            for (const std::string& path : paths)
                if (files_.count(key(path)))
                    return path;
            return std::string();
        };
        return access;
    }

private:
    static std::string key(std::string path)
    {
        // Both steps make one key of different spellings: "Sound\A.WAV" and "sound/a.wav" find the
        // same entry.
        std::replace(path.begin(), path.end(), '\\', '/');
        std::transform(path.begin(), path.end(), path.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return path;
    }

    std::map<std::string, Bytes> files_;
    int reads_ = 0;
};

// Two 16-bit values without padding, the layout of interleaved stereo; `render` relies on this
// when it passes a vector of frames as plain samples.
struct Frame {
    std::int16_t left;
    std::int16_t right;
};

// A sound system whose mixer renders into memory at 48000 Hz.
class SoundSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        sounds = std::make_unique<SoundSystem>(files.access());
        auto memoryMixer = Mixer::createMemoryRenderer(kRate);
        ASSERT_NE(memoryMixer, nullptr) << SDL_GetError();
        // The plain pointer has to be taken before the move below empties `memoryMixer`.
        mixer = memoryMixer.get();
        ASSERT_TRUE(sounds->useMixer(std::move(memoryMixer)));
    }

    static Bytes constantWav(int frames, std::int16_t left, std::int16_t right, int rate = kRate)
    {
        return SoundFixtures::makeWav(rate, 2, SoundFixtures::constantStereo(frames, left, right));
    }

    Sound* load(const Bytes& wav, bool loop, bool positional)
    {
        Sound* sound = sounds->loadSoundFromMemory(wav.data(), static_cast<std::int64_t>(wav.size()), loop, positional);
        EXPECT_NE(sound, nullptr);
        return sound;
    }

    Sound* constantSound(int frames, std::int16_t value, bool loop, bool positional = false)
    {
        return load(constantWav(frames, value, value), loop, positional);
    }

    std::vector<Frame> render(int frames)
    {
        std::vector<Frame> out(static_cast<std::size_t>(frames));
        EXPECT_TRUE(mixer->renderFrames(reinterpret_cast<std::int16_t*>(out.data()), frames)) << SDL_GetError();
        return out;
    }

    // The last frame of a short render, once the stream has settled.
    Frame renderOne()
    {
        const std::vector<Frame> frames = render(64);
        return frames.back();
    }

    // Declared before `sounds` so that it is destroyed after it, as the system holds callbacks
    // into it.
    FakeSoundFiles files;
    std::unique_ptr<SoundSystem> sounds;
    Mixer* mixer = nullptr;  // owned by the sound system
};

inline bool allSilent(const std::vector<Frame>& frames)
{
    // Also true for an empty vector, so callers should pass frames they really rendered.
    return std::all_of(frames.begin(), frames.end(), [](const Frame& f) { return f.left == 0 && f.right == 0; });
}

}  // namespace SoundTest
