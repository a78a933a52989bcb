/*
 * Ranks hands in ever finer steps: identical hands, then the pattern, then the dice that decide
 * within that pattern. All tests rely on ascending order, which puts equal faces side by side;
 * each function sorts its own copy, so callers may pass dice as thrown.
 */
#include "menus/dialogs/gamble/rules/DiceHand.h"

#include <algorithm>

namespace DiceHand {

namespace {

DiceOutcome playerWinsWhenHigher(std::int32_t player, std::int32_t opponent)
{
    return player > opponent ? kDicePlayerWins : kDicePlayerLoses;
}

}  // namespace

Dice sorted(Dice dice)
{
    std::sort(dice.begin(), dice.end());
    return dice;
}

DicePattern pattern(const Dice& dice)
{
    const Dice s = sorted(dice);
    // In sorted order equal ends imply an equal middle. This must precede the pair test, which a
    // triple would also pass.
    if (s[0] == s[2])
        return kDiceTriple;
    // Differences in 64 bits: the ranking takes any int32 values safely.
    if (std::int64_t{s[1]} - s[0] == 1 && std::int64_t{s[2]} - s[0] == 2)
        return kDiceStraight;
    if (s[0] == s[1] || s[1] == s[2])
        return kDicePair;
    return kDiceNoPattern;
}

PairAndKicker pairAndKicker(const Dice& dice)
{
    const Dice s = sorted(dice);
    if (s[0] == s[1])
        return {s[0], s[2]};
    if (s[1] == s[2])
        return {s[1], s[0]};
    return {0, s[2]};
}

DiceOutcome compare(const Dice& player, const Dice& opponent)
{
    const Dice mine = sorted(player);
    const Dice theirs = sorted(opponent);
    if (mine == theirs)
        return kDiceTie;
    const DicePattern minePattern = pattern(mine);
    const DicePattern theirPattern = pattern(theirs);
    // Relies on the enum values rising with rank: 1-2-3 (2) beats 6-6-5 (1).
    if (minePattern != theirPattern)
        return playerWinsWhenHigher(minePattern, theirPattern);
    switch (minePattern) {
    case kDiceTriple:
    case kDiceStraight:
        // Equal top dice would mean identical hands here, and those have already tied.
        return playerWinsWhenHigher(mine[2], theirs[2]);
    case kDicePair: {
        const PairAndKicker a = pairAndKicker(mine);
        const PairAndKicker b = pairAndKicker(theirs);
        // 4-4-1 beats 3-3-6: the kicker counts only between equal pairs.
        if (a.pair != b.pair)
            return playerWinsWhenHigher(a.pair, b.pair);
        return playerWinsWhenHigher(a.kicker, b.kicker);
    }
    case kDiceNoPattern:
        break;
    }
    // Top die first; the hands differ, so some die decides.
    for (std::size_t i = mine.size(); i-- > 0;) {
        // 6-4-1 against 6-3-2: the sixes match, then 4 beats 3.
        if (mine[i] != theirs[i])
            return playerWinsWhenHigher(mine[i], theirs[i]);
    }
    return kDicePlayerLoses;
}

}  // namespace DiceHand
