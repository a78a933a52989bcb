/*
 * Carries one fish from the cast to its catch or loss. advance runs the clock, finishTimedState
 * picks the next state and draws its length or the fish's strength, and the button operations act
 * between those steps. Both ends of a round go through resetRound. Draws come in a fixed order
 * that a scripted source must follow: the wait, the strength, then for each pull the struggle draw
 * and, if one starts, its length.
 */
#include "menus/dialogs/gamble/rules/FishingState.h"

#include <algorithm>

namespace {

// A draw kept within its bounds whatever the source returns, so that the
// lengths and strengths derived from it stay in their documented ranges. A
// missing source gives the lower bound.
std::int32_t drawFishingValue(const FishingRandom& random, std::int32_t low, std::int32_t high)
{
    if (!random)
        return low;
    return std::clamp(random(low, high), low, high);
}

}  // namespace

void FishingState::reset()
{
    *this = FishingState{};
}

void FishingState::resetRound()
{
    state_ = Idle;
    fishStrength_ = kRestingStrength;
    strugglePulls_ = 0;
    stateElapsedMs_ = 0;
    waitMs_ = 0;
    struggleMs_ = 0;
    canLift_ = false;
    keepPulling_ = false;
}

std::uint32_t FishingState::cast()
{
    // The cast itself is silent; kCastLanded comes later, from advance.
    if (state_ == Idle) {
        state_ = Casting;
        stateElapsedMs_ = 0;
    }
    return 0;
}

// waitMs_ and struggleMs_ are drawn on entering their states; left at 0, they would end the state
// on the next positive advance.
std::int32_t FishingState::stateLengthMs() const
{
    switch (state_) {
    case Casting:
        return kCastMs;
    case Waiting:
        return waitMs_;
    case Biting:
        return kBiteMs;
    case Struggling:
        return struggleMs_;
    case Idle:
    case Hooked:
        break;
    }
    return 0;
}

std::uint32_t FishingState::finishTimedState(const FishingRandom& random)
{
    stateElapsedMs_ = 0;
    switch (state_) {
    case Casting:
        state_ = Waiting;
        waitMs_ = drawFishingValue(random, kMinWaitSeconds, kMaxWaitSeconds) * 1000;
        floatLanded_ = true;
        return FishingEvents::kCastLanded;
    case Waiting:
        state_ = Biting;
        return FishingEvents::kBite;
    case Biting:
        state_ = Hooked;
        fishStrength_ = drawFishingValue(random, kMinHookedStrength, kMaxHookedStrength);
        return FishingEvents::kHooked;
    case Struggling:
        state_ = Hooked;
        // Allows pulling again even when the fish is already tired, which canLift_ alone would
        // forbid. canLift_ is kept, so lifting stays possible too.
        keepPulling_ = true;
        return FishingEvents::kStruggleEnded;
    case Idle:
    case Hooked:
        break;
    }
    return 0;
}

std::uint32_t FishingState::advance(std::int32_t elapsedMs, const FishingRandom& random)
{
    std::uint32_t events = 0;
    std::int32_t budget = std::max(elapsedMs, 0);
    // Each pass either spends the whole budget or leaves a timed state, and
    // the timed states lead to Hooked, which ends the loop: it always ends.
    while (budget > 0 && state_ != Idle && state_ != Hooked) {
        const std::int32_t remaining = std::max(stateLengthMs() - stateElapsedMs_, 0);
        if (budget < remaining) {
            stateElapsedMs_ += budget;
            break;
        }
        // Time left over flows into the next state: 1500 ms from a fresh cast spends 1375 on
        // casting and 125 on waiting. Reaching the exact length also finishes a state.
        budget -= remaining;
        events |= finishTimedState(random);
    }
    return events;
}

std::uint32_t FishingState::pull(const FishingRandom& random)
{
    if (state_ != Hooked)
        return 0;
    // Tested before this pull's reduction: from strength 18 the pulls start at 18, 16 and 14, so
    // the third one allows the lift.
    if (fishStrength_ <= kLiftStrength) {
        canLift_ = true;
        keepPulling_ = false;
    }
    fishStrength_ = std::max(fishStrength_ - kStrengthPerPull, 0);
    // Draws of 0 to 9 start a struggle, 10 of 101 values. Without a random source the draw is 0,
    // so every pull starts one.
    if (drawFishingValue(random, 0, kStruggleDrawMax) > kStruggleDrawLimit)
        return 0;
    state_ = Struggling;
    stateElapsedMs_ = 0;
    struggleMs_ = drawFishingValue(random, kMinStruggleSeconds, kMaxStruggleSeconds) * 1000;
    return FishingEvents::kStruggleBegan;
}

std::uint32_t FishingState::pullWhileStruggling()
{
    if (state_ != Struggling)
        return 0;
    ++strugglePulls_;
    if (strugglePulls_ < kEscapePulls)
        return FishingEvents::kStrugglePull;
    ++escapedCount_;
    resetRound();
    // The losing pull reports both bits, and the state is already Idle when the caller sees them.
    return FishingEvents::kStrugglePull | FishingEvents::kEscaped;
}

std::uint32_t FishingState::lift()
{
    // canLift_ survives a struggle, so a tired fish can be lifted even while it fights.
    if (!canLift_ || (state_ != Hooked && state_ != Struggling))
        return 0;
    ++caughtCount_;
    resetRound();
    return FishingEvents::kCaught;
}

std::string_view fishingStatusText(const FishingState& fishing)
{
    switch (fishing.state()) {
    case FishingState::Hooked:
        // Tested first because both flags can be set after a struggle; the advice to pull then
        // wins over the advice to lift.
        if (fishing.keepPulling())
            return "继续拉线~~~";
        if (fishing.canLift())
            return "可以提竿~~";
        return "有鱼咬饵，快拉线~~~";
    case FishingState::Struggling:
        return "鱼挣扎过猛，此时切勿轻举妄动!";
    default:
        return {};
    }
}
