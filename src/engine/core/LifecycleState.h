#pragma once

#include <atomic>
#include <cstdint>

// The application lifecycle as the engine tracks it. The platform reports
// background and foreground switches on its own thread, outside the frame
// loop; they land here lock-free and the main thread takes them over at the
// start of its next event poll.
//
// The lifecycle word, changed only by compare-and-swap:
//   bit 0     in background
//   bit 1     a transition is pending (set by every lifecycle event, cleared
//             by the main thread once it applied a foreground state)
//   bits 2-63 a generation, +1 per lifecycle event
class LifecycleState {
public:
    // What the controller input must do after a switch.
    enum class InputNotice : std::uint8_t {
        None = 0,
        EnteredBackground = 1,  // suspend
        EnteredForeground = 2,  // resume
    };

    static constexpr std::uint64_t kBackgroundBit = 1;
    static constexpr std::uint64_t kPendingBit = 2;
    static constexpr std::uint64_t kGenerationStep = 4;

    // Any thread. Records the platform lifecycle event `type`: terminating
    // and the two background events and will-enter-foreground put the
    // application in the background, did-enter-foreground brings it back.
    // Returns false (nothing changed) for any other type.
    bool recordEvent(std::uint32_t type);

    // Main thread, first thing of each poll: takes over the newest recorded
    // state. Leaving the background clears the pending bit, unless another
    // event arrived meanwhile, which the next call then applies.
    void apply();

    // The pending notice for the controller input, taken exactly once.
    InputNotice takeInputNotice();

    bool isTransitionPending() const { return (word_.load() & kPendingBit) != 0; }
    // The background state the main thread last applied.
    bool isInBackground() const { return inBackground_.load(); }
    std::uint64_t word() const { return word_.load(); }

    // Back to the start state (foreground, generation 0), for engine start-up.
    void reset();

private:
    std::atomic<std::uint64_t> word_{0};
    std::atomic<std::uint64_t> seenGeneration_{0};  // the word without bits 0 and 1, as last applied
    std::atomic<bool> inBackground_{false};
    std::atomic<std::uint8_t> inputNotice_{0};
};
