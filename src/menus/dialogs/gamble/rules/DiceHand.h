#pragma once

#include <array>
#include <cstdint>

// Ranking of three-dice hands in the dice duel. A hand is ranked on its
// values sorted ascending, so the order in which the dice were thrown never
// matters: 5-5-3 and 3-5-5 are the same hand.

// Hand patterns, lowest first; their numbers are what the duel records.
enum DicePattern : std::int32_t {
    kDiceNoPattern = 0,
    kDicePair = 1,
    kDiceStraight = 2,
    kDiceTriple = 3,
};

// Round outcomes, always from the player's side; 0 until a round is played.
enum DiceOutcome : std::int32_t {
    kDiceNoOutcome = 0,
    kDiceTie = 1,
    kDicePlayerWins = 2,
    kDicePlayerLoses = 3,
};

namespace DiceHand {

using Dice = std::array<std::int32_t, 3>;

// The face that occurs twice and the remaining face of a pair hand.
struct PairAndKicker {
    std::int32_t pair = 0;
    std::int32_t kicker = 0;
};

Dice sorted(Dice dice);

// Triple when all three match, straight for three consecutive faces, pair
// when two match, else no pattern.
DicePattern pattern(const Dice& dice);

// Meaningful for a pair hand; a hand without a pair gives pair 0 and its top
// die as the kicker.
PairAndKicker pairAndKicker(const Dice& dice);

// The player's hand against the opponent's: kDiceTie only for identical
// sorted hands. Otherwise the higher pattern wins; equal patterns are decided
// by the top die (triples, straights), the pair face then the kicker (pairs),
// or the dice from the top down (no pattern). Every undecided comparison
// goes to the opponent, so the player wins only when strictly higher.
DiceOutcome compare(const Dice& player, const Dice& opponent);

}  // namespace DiceHand
