/*
 * Runs the duel as a state machine whose button operations check state_ first and refuse a call
 * out of turn. open fixes the outcome at once; the Opening time that follows only delays the
 * payout, which settle makes when advance reaches the end. settle and evaluate check no state
 * themselves, so their callers must. shownFace stores nothing and derives each face from the same
 * clocks and the stored dice.
 */
#include "menus/dialogs/gamble/rules/DiceDuel.h"

#include "menus/dialogs/gamble/rules/DiceDuelTexts.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::int64_t kDuelInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kDuelInt32Max = std::numeric_limits<std::int32_t>::max();

// Stop time of each face before the side's multiplier, for faces 1 to 6.
constexpr std::array<std::int32_t, 6> kFaceDelayMs = {0, 625, 500, 375, 250, 125};
// Multipliers by side (player, opponent) and die.
constexpr std::array<std::array<std::int32_t, 3>, 2> kStopMultiplier = {{{1, 2, 5}, {1, 2, 3}}};
// The round ends when the player's third die stops.
constexpr std::int32_t kOpenDurationFactor = kStopMultiplier[0][2];

// Callers pass sums already widened to 64 bits, so the addition cannot overflow before the clamp.
std::int32_t clampDuelValue(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

bool isDieFace(std::int32_t value)
{
    return value >= 1 && value <= 6;
}

}  // namespace

void DiceDuel::reset(std::int32_t silver, std::int32_t bankerSilver, std::int32_t step)
{
    state_ = Betting;
    stake_ = 0;
    stakeStep_ = step > 0 ? step : kDefaultStakeStep;
    silver_ = std::max(silver, 0);
    // Taken as given, even when negative. silver_ is the ceiling for stakes and therefore starts
    // at 0 or more.
    bankerSilver_ = bankerSilver;
    lastNet_ = 0;
    shakeMs_ = 0;
    openMs_ = 0;
    openDurationMs_ = 0;
    playerDice_ = {1, 1, 1};
    opponentDice_ = {1, 1, 1};
    clearRoundResult();
}

// outcome_ also tells shownFace whether thrown faces exist while betting, so clearing it hides the
// last dice.
void DiceDuel::clearRoundResult()
{
    outcome_ = kDiceNoOutcome;
    playerPattern_ = kDiceNoPattern;
    opponentPattern_ = kDiceNoPattern;
    playerLine_.clear();
    opponentLine_.clear();
}

bool DiceDuel::raiseStake()
{
    if (state_ != Betting || stake_ >= silver_)
        return false;
    // The last step is cut to fit: with 120 silver and a step of 50 the stake goes 50, 100, 120,
    // and the next raise is refused.
    stake_ = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{stake_} + stakeStep_, silver_));
    return true;
}

bool DiceDuel::closeCup()
{
    if (state_ != Betting || stake_ <= 0)
        return false;
    // The stake is not deducted here. Silver moves only in settle, so a shaking round can be
    // cancelled without a refund.
    state_ = Shaking;
    shakeMs_ = 0;
    clearRoundResult();
    return true;
}

bool DiceDuel::open(const DiceHand::Dice& playerDice, const DiceHand::Dice& opponentDice)
{
    if (state_ != Shaking)
        return false;
    // Checked before anything is stored, so a refused throw leaves the round shaking and open can
    // be called again.
    if (!std::all_of(playerDice.begin(), playerDice.end(), isDieFace) ||
        !std::all_of(opponentDice.begin(), opponentDice.end(), isDieFace))
        return false;
    playerDice_ = playerDice;
    opponentDice_ = opponentDice;
    // Reads the stored dice, so it must follow the two assignments.
    evaluate();
    state_ = Opening;
    openMs_ = 0;
    // A third die of 2 gives the longest round, 625 * 5 = 3125 ms. The opponent's dice do not
    // count: a player's 6 ends the round at 625 ms, even if an opponent's third die of 2 would
    // spin until 1875 ms.
    openDurationMs_ = faceDelay(playerDice_[2]) * kOpenDurationFactor;
    return true;
}

bool DiceDuel::advance(std::int32_t elapsedMs)
{
    const std::int64_t elapsed = std::max(elapsedMs, 0);
    switch (state_) {
    case Betting:
        return false;
    case Shaking:
        shakeMs_ = clampDuelValue(shakeMs_ + elapsed, 0, kDuelInt32Max);
        return false;
    case Opening:
        openMs_ = clampDuelValue(openMs_ + elapsed, 0, kDuelInt32Max);
        if (openMs_ < openDurationMs_)
            return false;
        settle();
        return true;
    }
    return false;
}

void DiceDuel::settle()
{
    switch (outcome_) {
    case kDicePlayerWins:
        lastNet_ = stake_;
        break;
    case kDicePlayerLoses:
        lastNet_ = -stake_;
        break;
    default:
        lastNet_ = 0;
        break;
    }
    // lastNet_ is taken from stake_ above, before the stake is cleared. Dice, outcome and talk
    // lines stay for display until the next closeCup.
    state_ = Betting;
    stake_ = 0;
    // A loss cannot take this below 0, because raiseStake capped the stake at the silver; the
    // upper bound matters for a win near the int32 maximum.
    silver_ = clampDuelValue(std::int64_t{silver_} + lastNet_, 0, kDuelInt32Max);
    bankerSilver_ = clampDuelValue(std::int64_t{bankerSilver_} - lastNet_, kDuelInt32Min, kDuelInt32Max);
}

bool DiceDuel::abandonRound()
{
    if (state_ == Opening) {
        settle();
        return true;
    }
    // Leaving before the resets keeps lastNet_ of the last settled round.
    if (state_ == Betting && stake_ == 0)
        return false;
    state_ = Betting;
    stake_ = 0;
    shakeMs_ = 0;
    lastNet_ = 0;
    return false;
}

void DiceDuel::evaluate()
{
    outcome_ = DiceHand::compare(playerDice_, opponentDice_);
    playerPattern_ = DiceHand::pattern(playerDice_);
    opponentPattern_ = DiceHand::pattern(opponentDice_);
    playerLine_.assign(DiceDuelTexts::playerPatternText(playerPattern_));
    playerLine_.append(DiceDuelTexts::playerOutcomeText(outcome_));
    opponentLine_.assign(DiceDuelTexts::opponentPatternText(opponentPattern_));
    opponentLine_.append(DiceDuelTexts::opponentOutcomeText(outcome_));
}

std::int32_t DiceDuel::shownFace(DiceSide side, std::int32_t die) const
{
    if (die < 0 || die > 2)
        return 1;
    const std::size_t index = static_cast<std::size_t>(die);
    const std::int32_t realFace = side == DiceSide::Player ? playerDice_[index] : opponentDice_[index];
    std::int64_t spinMs = shakeMs_;
    switch (state_) {
    case Betting:
        return outcome_ == kDiceNoOutcome ? 1 : realFace;
    case Shaking:
        break;
    case Opening:
        if (openMs_ >= stopDelay(side, die, realFace))
            return realFace;
        // The spin continues from the shaking time, so the faces do not jump when the cups open.
        spinMs += openMs_;
        break;
    }
    // Neighbouring dice two faces apart, the opponent one face ahead.
    const std::int64_t sideOffset = side == DiceSide::Player ? 0 : 1;
    // After 300 ms, 300 / 125 = 2 steps: the player's dice show 3, 5, 1 and the opponent's 4, 6,
    // 2.
    return static_cast<std::int32_t>((sideOffset + spinMs / kSpinFaceMs + 2 * std::int64_t{die}) % 6 + 1);
}

std::int32_t DiceDuel::faceDelay(std::int32_t face)
{
    return isDieFace(face) ? kFaceDelayMs[static_cast<std::size_t>(face - 1)] : 0;
}

std::int32_t DiceDuel::stopDelay(DiceSide side, std::int32_t die, std::int32_t face)
{
    if (die < 0 || die > 2)
        return 0;
    const std::size_t sideIndex = side == DiceSide::Player ? 0 : 1;
    return faceDelay(face) * kStopMultiplier[sideIndex][static_cast<std::size_t>(die)];
}
