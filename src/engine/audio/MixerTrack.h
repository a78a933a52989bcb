#pragma once

#include <SDL3/SDL_audio.h>

#include <atomic>
#include <memory>

class MixerAudio;
class MixerOutput;
struct MixerTrackFeed;

// One voice of the mixer: an SDL audio stream bound to the mixer's output
// that plays one MixerAudio once or in a loop, with its own gain and
// left/right gains. SDL converts the audio's rate to the output's.
//
// Control calls (everything public) may come from any thread but not from
// two at once for the same track; the engine serialises them. They reach the
// audio thread only through the stream's own lock. Failures return false
// with SDL's error text set; nothing is logged here, the caller logs.
class MixerTrack {
public:
    // play() loop count meaning "repeat until stopped".
    static constexpr int kLoopForever = -1;
    static constexpr float kMaxSideGain = 1.41421356f;  // sqrt(2)

    ~MixerTrack();
    MixerTrack(const MixerTrack&) = delete;
    MixerTrack& operator=(const MixerTrack&) = delete;

    // Sets what the track plays (null clears it). A track that was playing
    // stops. The track shares the audio, so it stays valid while played.
    bool setAudio(std::shared_ptr<const MixerAudio> audio);

    // Plays the audio from its start: once for loops = 0, 1 + loops times for
    // loops > 0, endlessly for kLoopForever. Restarts a track that plays.
    // False without audio, for loops below -1 or once the mixer is closed.
    bool play(int loops);

    // Silences the track at once; it is then neither playing nor paused.
    void stop();

    // Holds a playing track where it is; resume() continues from there.
    // Pausing a paused track or resuming a playing one is a harmless success;
    // both fail for a track that is stopped or has played to its end.
    bool pause();
    bool resume();

    // Playing: audible, neither paused nor stopped; a one-shot that has
    // played to its end is neither playing nor paused.
    bool isPlaying() const;
    bool isPaused() const;

    // Linear gain; negative values count as 0. Not-a-number and infinite
    // values are refused.
    bool setGain(float gain);

    // Gains of the left and right channel, each clamped to 0 .. sqrt(2).
    // Output saturates at full scale, so loud input clips, never wraps.
    bool setStereoGains(float left, float right);

private:
    friend class Mixer;
    friend class MixerOutput;
    friend class MixerStream;

    MixerTrack(std::shared_ptr<MixerOutput> output, SDL_AudioStream* stream);
    bool attach();
    // Stops the output pulling; what the stream holds stays for a resume.
    void detach();
    SDL_AudioStream* stream() const { return stream_; }
    bool isAttached() const { return attached_.load(); }
    void stopBecauseOutputClosed();

    std::shared_ptr<MixerOutput> output_;
    SDL_AudioStream* stream_;
    std::unique_ptr<MixerTrackFeed> feed_;
    std::shared_ptr<const MixerAudio> audio_;
    // Read by a memory output's render on another thread.
    std::atomic<bool> attached_{false};
};
