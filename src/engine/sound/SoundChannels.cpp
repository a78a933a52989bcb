/*
 * Hands out slot and generation pairs for playing tracks and resolves them back to their state.
 * insert fills a slot, find and isCurrent compare the handle with it, and release empties it and
 * advances the generation. A handle to slot 2 at generation 5 goes stale once that slot moves to
 * 6.
 */
#include "engine/sound/SoundChannels.h"

#include <limits>
#include <new>

std::uint64_t SoundChannelTable::nextGeneration(std::uint64_t generation)
{
    return generation == std::numeric_limits<std::uint64_t>::max() ? 1 : generation + 1;
}

SoundChannel SoundChannelTable::insert(std::unique_ptr<SoundChannelState> state)
{
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].state) {
            slots_[i].state = std::move(state);
            return handleOf(i);
        }
    }
    try {
        slots_.push_back(Slot{std::move(state), 1});
    } catch (const std::bad_alloc&) {
        return {};
    }
    return handleOf(slots_.size() - 1);
}

bool SoundChannelTable::isCurrent(SoundChannel channel) const
{
    if (channel.slot < 0 || static_cast<std::uint64_t>(channel.slot) >= slots_.size())
        return false;
    const Slot& slot = slots_[static_cast<std::size_t>(channel.slot)];
    // The state is tested too, because an emptied slot already carries the generation its next
    // track will get.
    return slot.state && slot.generation == channel.generation;
}

SoundChannelState* SoundChannelTable::find(SoundChannel channel)
{
    return isCurrent(channel) ? slots_[static_cast<std::size_t>(channel.slot)].state.get() : nullptr;
}

void SoundChannelTable::release(std::size_t slot)
{
    if (slot >= slots_.size() || !slots_[slot].state)
        return;
    // Moved out first, so the slot already reads as empty while the track is being stopped and
    // freed.
    std::unique_ptr<SoundChannelState> state = std::move(slots_[slot].state);
    if (state->track) {
        state->track->stop();
        state->track.reset();
    }
    state->stopped = true;
    state.reset();
    // Advanced only for a slot that held a track; releasing an empty one returns above and leaves
    // its generation alone.
    slots_[slot].generation = nextGeneration(slots_[slot].generation);
}

SoundChannelState* SoundChannelTable::at(std::size_t slot)
{
    return slot < slots_.size() ? slots_[slot].state.get() : nullptr;
}

SoundChannel SoundChannelTable::handleOf(std::size_t slot) const
{
    if (slot >= slots_.size() || !slots_[slot].state)
        return {};
    return {static_cast<std::int64_t>(slot), slots_[slot].generation};
}
