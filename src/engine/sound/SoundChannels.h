#pragma once

#include "engine/audio/MixerTrack.h"
#include "engine/sound/SoundChannel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Sound;

// One playing track.
struct SoundChannelState {
    std::unique_ptr<MixerTrack> track;
    Sound* sound = nullptr;  // not owned
    bool looping = false;
    bool started = false;
    bool paused = false;
    bool stopped = false;
    float volume = 1.0f;  // before distance attenuation
    float x = 0.0f;       // relative to the listener
    float y = 0.0f;
    std::string name;  // the caller's key for the sound; empty for unnamed tracks
};

// The slots that playing tracks live in, addressed by SoundChannel handles.
// Slots are never removed, only emptied and reused; each keeps a generation
// that moves on when its track is released, so stale handles find nothing.
// Not locked: the owner serialises every call under its sound mutex.
class SoundChannelTable {
public:
    // The generation after `generation`; never 0 (after the largest comes 1).
    static std::uint64_t nextGeneration(std::uint64_t generation);

    // Puts the track into the first free slot (keeping that slot's
    // generation) or a new slot with generation 1. None when the table
    // cannot grow; the state is then freed.
    SoundChannel insert(std::unique_ptr<SoundChannelState> state);

    // The track a handle addresses, or null for a stale or foreign handle.
    SoundChannelState* find(SoundChannel channel);
    bool isCurrent(SoundChannel channel) const;

    // Stops the slot's track at once, frees it and moves the generation on.
    // Nothing for an empty or unknown slot.
    void release(std::size_t slot);

    std::size_t slotCount() const { return slots_.size(); }
    // The track in a slot (null when empty) and the handle that reaches it.
    SoundChannelState* at(std::size_t slot);
    SoundChannel handleOf(std::size_t slot) const;

private:
    struct Slot {
        std::unique_ptr<SoundChannelState> state;
        std::uint64_t generation = 1;
    };
    std::vector<Slot> slots_;
};
