#pragma once

#include <cstdint>
#include <memory>

class Mixer;
class MixerTrack;

// A voice of the mixer that plays what its owner keeps putting into it:
// signed 16-bit stereo at a fixed rate, appended piece by piece (the sound
// of a playing video). It rides on a track of the mixer, so it reaches the
// same output, stops when the mixer closes and renders to memory in tests.
//
// It starts paused. Control calls come from one thread at a time (the
// engine's main thread); the audio thread only pulls through SDL's stream
// lock. Failures return false with SDL's error text set; nothing is logged.
class MixerStream {
public:
    static constexpr int kFrameBytes = 4;  // two 16-bit samples

    // Null (SDL's error set) for a rate outside 1 .. 384000 Hz or when the
    // mixer is closed or out of memory.
    static std::unique_ptr<MixerStream> create(Mixer& mixer, int rate);

    ~MixerStream();
    MixerStream(const MixerStream&) = delete;
    MixerStream& operator=(const MixerStream&) = delete;

    // Appends interleaved stereo samples (a whole number of frames).
    bool put(const void* data, int byteCount);
    // Lets the converter hand out the last samples it holds back (the end).
    void flush();
    // Drops everything queued and not yet played.
    void clear();

    // Paused: the output stops pulling and the queued audio waits.
    bool pause();
    bool resume();
    bool isPaused() const;

    // Linear gain; negative counts as 0, non-finite values are refused.
    bool setGain(float gain);

    // Bytes put and not yet pulled by the output.
    int queuedBytes() const;
    int rate() const { return rate_; }

private:
    MixerStream(std::unique_ptr<MixerTrack> track, int rate);

    std::unique_ptr<MixerTrack> track_;
    int rate_;
};
