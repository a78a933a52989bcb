#pragma once

#include "engine/sound/SoundChannel.h"

#include <cstdint>
#include <string>

class SoundSystem;
struct Sound;

// One music track of the engine: the loaded music sound, the channel it
// plays on, its volume, and the channel that a switch of the application to
// the background paused (resumed when it returns). The engine has two: the
// music, which loops, and a second track that plays once. Every operation
// takes the sound mutex.
class MusicTrack {
public:
    MusicTrack(SoundSystem& sounds, bool loops);
    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;

    // Releases the held sound (stopping it) and forgets both channels, then
    // decodes the new one (not positional); null when decoding fails.
    Sound* load(const void* bytes, std::int64_t size);
    Sound* loadFile(const std::string& path);

    // Plays the held sound unnamed at the track's volume and remembers the
    // channel; none without a sound.
    SoundChannel play();
    // Stops the channel and forgets it and the background record; the sound
    // stays loaded.
    void stop();
    bool pause();
    void resume();

    void setVolume(float volume);
    float volume() const;
    SoundChannel channel() const;
    Sound* sound() const;

    // The background switch: pauses the channel when it plays (a channel the
    // game paused itself stays paused afterwards), and resumes exactly what
    // it paused.
    void pauseForBackground();
    void resumeAfterBackground();

    // Releases the held sound and forgets both channels.
    void release();

private:
    SoundSystem& sounds_;
    const bool loops_;
    Sound* sound_ = nullptr;
    SoundChannel channel_;
    SoundChannel backgroundPaused_;
    float volume_ = 1.0f;
};
