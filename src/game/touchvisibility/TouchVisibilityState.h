#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One finger on the screen as the touch-control visibility step sees it:
// its pointer id and where it is, in logical-screen pixels. The mouse
// pointer is never one.
struct TouchFingerRecord {
    std::int64_t pointerId = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const TouchFingerRecord&) const = default;
};

// The three-finger restore gesture: three fingers held still for a second
// bring hidden touch controls back. The input lock byte that goes with it
// is the game manager's own.
struct TouchRestoreGestureState {
    // Fingers this close (squared pixels) to where the hold began still hold.
    static constexpr std::int64_t kMaxDriftSquared = 24 * 24;
    static constexpr std::uint64_t kHoldMs = 1000;
    static constexpr std::size_t kFingerCount = 3;

    // No finger was down since the lock was taken: the next step lets go.
    bool releasePending = false;
    // The gesture may not fire again until every finger was lifted.
    bool done = false;
    bool fired = false;
    // Element time in ms when the current hold began; 0 without one.
    std::uint64_t holdStart = 0;
    // The held fingers, by pointer id, where the hold began.
    std::vector<TouchFingerRecord> snapshot;
};

// What the game manager keeps from frame to frame to decide whether the
// touch controls are shown.
struct TouchVisibilityState {
    // The engine's input reset serial of the previous frame.
    std::uint64_t lastResetSerial = 0;
    // Some frame of this game ended with the touch controls shown.
    bool everShown = false;
    bool connectSerialSeen = false;
    std::uint64_t lastConnectSerial = 0;
    bool disconnectSerialSeen = false;
    std::uint64_t lastDisconnectSerial = 0;
    // A notice that waits until the notice overlay exists.
    std::string pendingNotice;
    TouchRestoreGestureState gesture;
};
