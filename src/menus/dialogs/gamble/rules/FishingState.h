#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// A uniform random integer between two inclusive bounds. The gamble menu
// passes Engine::getRandomInt; tests pass a table.
using FishingRandom = std::function<std::int32_t(std::int32_t low, std::int32_t high)>;

// Event bits returned by the FishingState operations; several may come
// together when one long advance passes several states.
namespace FishingEvents {
inline constexpr std::uint32_t kCastLanded = 0x01;      // Waiting begins
inline constexpr std::uint32_t kBite = 0x02;            // Biting begins
inline constexpr std::uint32_t kHooked = 0x04;          // Hooked begins
inline constexpr std::uint32_t kStruggleBegan = 0x08;
inline constexpr std::uint32_t kStruggleEnded = 0x10;   // back to Hooked
inline constexpr std::uint32_t kStrugglePull = 0x20;    // a pull during a struggle was counted
inline constexpr std::uint32_t kCaught = 0x40;
inline constexpr std::uint32_t kEscaped = 0x80;
}  // namespace FishingEvents

// The rules of the fishing game: cast, wait for a bite, pull the line until
// the fish is tired, lift the rod. A fish may struggle after a pull; pulling
// while it struggles three times (over all its struggles) loses it. It knows
// no screen: the gamble menu feeds it elapsed time and button presses, and
// plays sounds and shows messages by the returned event bits.
class FishingState {
public:
    enum State : std::int32_t {
        Idle = 0,
        Casting = 1,
        Waiting = 2,
        Biting = 3,
        Hooked = 4,
        Struggling = 5,
    };

    static constexpr std::int32_t kCastMs = 1375;
    static constexpr std::int32_t kBiteMs = 250;
    static constexpr std::int32_t kMinWaitSeconds = 2;
    static constexpr std::int32_t kMaxWaitSeconds = 9;
    static constexpr std::int32_t kRestingStrength = 100;
    static constexpr std::int32_t kMinHookedStrength = 18;
    static constexpr std::int32_t kMaxHookedStrength = 79;
    static constexpr std::int32_t kStrengthPerPull = 2;
    // A pull that starts at this strength or less tires the fish enough to lift.
    static constexpr std::int32_t kLiftStrength = 15;
    // A pull starts a struggle when a draw of 0 .. kStruggleDrawMax is at most kStruggleDrawLimit.
    static constexpr std::int32_t kStruggleDrawMax = 100;
    static constexpr std::int32_t kStruggleDrawLimit = 9;
    static constexpr std::int32_t kMinStruggleSeconds = 2;
    static constexpr std::int32_t kMaxStruggleSeconds = 4;
    static constexpr std::int32_t kEscapePulls = 3;

    // The start of a fishing game: everything cleared.
    void reset();
    // The end of one fish (caught or lost): the round's state cleared, the
    // catch and escape counts and the landed float kept.
    void resetRound();

    // Idle -> Casting. Returns 0 (no event); does nothing in other states.
    std::uint32_t cast();
    // Spends `elapsedMs` (a negative value counts as 0) on the timed states
    // Casting, Waiting, Biting and Struggling; one long step can pass several
    // of them. Idle and Hooked consume nothing. Returns the event bits.
    std::uint32_t advance(std::int32_t elapsedMs, const FishingRandom& random);
    // Only in Hooked: tires the fish and may start a struggle.
    std::uint32_t pull(const FishingRandom& random);
    // Only in Struggling: counts the pull; the third loses the fish.
    std::uint32_t pullWhileStruggling();
    // Only once the lift is allowed, in Hooked or Struggling: the fish is caught.
    std::uint32_t lift();

    State state() const { return state_; }
    std::int32_t fishStrength() const { return fishStrength_; }
    std::int32_t strugglePulls() const { return strugglePulls_; }
    std::int32_t caughtCount() const { return caughtCount_; }
    std::int32_t escapedCount() const { return escapedCount_; }
    std::int32_t stateElapsedMs() const { return stateElapsedMs_; }
    std::int32_t waitMs() const { return waitMs_; }
    std::int32_t struggleMs() const { return struggleMs_; }
    bool canLift() const { return canLift_; }
    bool floatLanded() const { return floatLanded_; }
    bool keepPulling() const { return keepPulling_; }

    bool isIdle() const { return state_ == Idle; }
    bool isHooked() const { return state_ == Hooked || state_ == Struggling; }
    bool isStruggling() const { return state_ == Struggling; }
    // The pull button's condition: hooked and calm, and either not yet tired
    // or just out of a struggle.
    bool isPullAllowed() const { return state_ == Hooked && (!canLift_ || keepPulling_); }

private:
    // The length of a timed state; 0 for Idle and Hooked.
    std::int32_t stateLengthMs() const;
    // Leaves the current timed state for the next one; returns its event bits.
    std::uint32_t finishTimedState(const FishingRandom& random);

    State state_ = Idle;
    std::int32_t fishStrength_ = kRestingStrength;
    std::int32_t strugglePulls_ = 0;
    std::int32_t caughtCount_ = 0;
    std::int32_t escapedCount_ = 0;
    std::int32_t stateElapsedMs_ = 0;
    std::int32_t waitMs_ = 0;
    std::int32_t struggleMs_ = 0;
    bool canLift_ = false;
    bool floatLanded_ = false;
    bool keepPulling_ = false;
};

// The status line for the state: what the player should do now; empty
// outside Hooked and Struggling.
std::string_view fishingStatusText(const FishingState& fishing);
