/*
 * Packs platform lifecycle events into one atomic word and lets the main thread apply the newest.
 * recordEvent replaces the flag bits and advances the generation in a single swap; apply compares
 * that generation with the last one it took and then publishes the background flag. The controller
 * notice travels in its own atomic, where a later event overwrites one not yet taken.
 */
#include "LifecycleState.h"

#include <SDL3/SDL_events.h>

namespace {

constexpr std::uint64_t kFlagBits = LifecycleState::kBackgroundBit | LifecycleState::kPendingBit;

}  // namespace

bool LifecycleState::recordEvent(std::uint32_t type)
{
    std::uint64_t background = 0;
    InputNotice notice = InputNotice::None;
    switch (type) {
    case SDL_EVENT_TERMINATING:
    case SDL_EVENT_WILL_ENTER_BACKGROUND:
    case SDL_EVENT_DID_ENTER_BACKGROUND:
    // Not yet drawable: only the did-enter event brings the application back.
    case SDL_EVENT_WILL_ENTER_FOREGROUND:
        background = kBackgroundBit;
        notice = InputNotice::EnteredBackground;
        break;
    case SDL_EVENT_DID_ENTER_FOREGROUND:
        notice = InputNotice::EnteredForeground;
        break;
    default:
        return false;
    }
    std::uint64_t old = word_.load();
    // Clearing both flags before adding 4 keeps them from disturbing the generation: word 7
    // followed by did-enter-foreground gives 4 + 4, then | 2, so 10. A failed swap reloads old.
    while (!word_.compare_exchange_weak(old, ((old & ~kFlagBits) + kGenerationStep) | background | kPendingBit)) {
    }
    inputNotice_.store(static_cast<std::uint8_t>(notice));
    return true;
}

void LifecycleState::apply()
{
    std::uint64_t current = word_.load();
    const std::uint64_t generation = current & ~kFlagBits;
    // Several events between two polls collapse into the last one.
    if (generation == seenGeneration_.load())
        return;
    seenGeneration_.store(generation);
    inBackground_.store((current & kBackgroundBit) != 0);
    if ((current & kBackgroundBit) == 0 && (current & kPendingBit) != 0) {
        // Fails only when a newer event landed; its generation is applied next poll.
        word_.compare_exchange_strong(current, current & ~kPendingBit);
    }
}

LifecycleState::InputNotice LifecycleState::takeInputNotice()
{
    return static_cast<InputNotice>(inputNotice_.exchange(0));
}

void LifecycleState::reset()
{
    word_.store(0);
    seenGeneration_.store(0);
    inBackground_.store(false);
    inputNotice_.store(0);
}
