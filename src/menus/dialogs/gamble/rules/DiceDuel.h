#pragma once

#include "menus/dialogs/gamble/rules/DiceHand.h"

#include <cstdint>
#include <string>

// Which of the duel's two cups a die belongs to.
enum class DiceSide : std::int32_t {
    Player = 0,
    Opponent = 1,
};

// The rules of the dice duel: one round after another of raising a stake,
// shaking the cups and opening them, with the silver both sides hold. It
// knows no screen and draws no random numbers: the gamble menu feeds it the
// thrown dice, the elapsed time and the button presses, and pays out
// `lastNet` after each settled round.
//
// A round: Betting (raise the stake) -> closeCup -> Shaking (the dice spin)
// -> open -> Opening (the dice stop one by one) -> settled, back to Betting
// with the stake cleared.
class DiceDuel {
public:
    enum State : std::int32_t {
        Betting = 0,
        Shaking = 1,
        Opening = 2,
    };

    static constexpr std::int32_t kDefaultStakeStep = 50;
    // A spinning die moves on by one face every kSpinFaceMs.
    static constexpr std::int32_t kSpinFaceMs = 125;

    // A new duel: Betting, no stake, every die 1, no outcome. A step of 0 or
    // less becomes kDefaultStakeStep; a negative silver becomes 0.
    void reset(std::int32_t silver, std::int32_t bankerSilver, std::int32_t step);

    // Adds one step to the stake, never beyond the duel's silver: a round can
    // never cost more than the player holds. Only in Betting and only while
    // the stake is below the silver; false (nothing changed) otherwise.
    bool raiseStake();
    // Betting with a stake -> Shaking, clearing the last round's outcome.
    bool closeCup();
    // Shaking -> Opening with the thrown dice; refused (state kept) unless
    // all six lie in 1 to 6. The round lasts until the player's third die
    // stops, so a third die of 1 settles on the next advance, even of 0 ms.
    bool open(const DiceHand::Dice& playerDice, const DiceHand::Dice& opponentDice);
    // Moves the round's clock on (a negative elapsed counts as 0); true when
    // this settled the round.
    bool advance(std::int32_t elapsedMs);
    // Pays the round out: lastNet = +stake, -stake or 0 by the outcome, then
    // Betting with no stake. The silver stays within 0 .. int32 max, the
    // banker's within the int32 range (it may go below 0).
    void settle();
    // The player leaves in the middle of a round. An Opening round has its
    // dice thrown and its outcome fixed, so it is settled now (true). A
    // Shaking round or a raised stake is cancelled: nothing was thrown and
    // nothing is paid (lastNet 0), Betting with no stake. Nothing happens in
    // Betting without a stake.
    bool abandonRound();
    // The outcome, both patterns and both talk lines of the stored dice.
    void evaluate();

    // The face a die shows now: 1 before the first round, the thrown face
    // once it has stopped (and after the round), else the spinning face. A
    // die index outside 0..2 shows 1.
    std::int32_t shownFace(DiceSide side, std::int32_t die) const;

    // Time in ms after opening at which a die with `face` stops: faceDelay
    // (0, 625, 500, 375, 250, 125 for faces 1 to 6; 0 for any other face)
    // times the die's multiplier (player 1, 2, 5; opponent 1, 2, 3).
    static std::int32_t faceDelay(std::int32_t face);
    static std::int32_t stopDelay(DiceSide side, std::int32_t die, std::int32_t face);

    State state() const { return state_; }
    std::int32_t stake() const { return stake_; }
    std::int32_t stakeStep() const { return stakeStep_; }
    std::int32_t silver() const { return silver_; }
    std::int32_t bankerSilver() const { return bankerSilver_; }
    std::int32_t lastNet() const { return lastNet_; }
    std::int32_t shakeMs() const { return shakeMs_; }
    std::int32_t openMs() const { return openMs_; }
    std::int32_t openDurationMs() const { return openDurationMs_; }
    const DiceHand::Dice& playerDice() const { return playerDice_; }
    const DiceHand::Dice& opponentDice() const { return opponentDice_; }
    DiceOutcome outcome() const { return outcome_; }
    DicePattern playerPattern() const { return playerPattern_; }
    DicePattern opponentPattern() const { return opponentPattern_; }
    const std::string& playerLine() const { return playerLine_; }
    const std::string& opponentLine() const { return opponentLine_; }

private:
    void clearRoundResult();

    State state_ = Betting;
    std::int32_t stake_ = 0;
    std::int32_t stakeStep_ = kDefaultStakeStep;
    std::int32_t silver_ = 0;
    std::int32_t bankerSilver_ = 0;
    std::int32_t lastNet_ = 0;
    std::int32_t shakeMs_ = 0;
    std::int32_t openMs_ = 0;
    std::int32_t openDurationMs_ = 0;
    DiceHand::Dice playerDice_ = {1, 1, 1};
    DiceHand::Dice opponentDice_ = {1, 1, 1};
    DiceOutcome outcome_ = kDiceNoOutcome;
    DicePattern playerPattern_ = kDiceNoPattern;
    DicePattern opponentPattern_ = kDiceNoPattern;
    std::string playerLine_;
    std::string opponentLine_;
};
