/*
 * Checks the ranking of three-dice hands against a second ranking written just for the test. Every
 * throw meets every other, 216 * 216 = 46656 pairs, and each pair is compared in both directions.
 * Fixed totals guard against a mistake that both rankings might share, and a short list of named
 * hands spells out the rules one by one.
 */
#include "menus/dialogs/gamble/rules/DiceHand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

using DiceHand::Dice;

// The ranking written independently of the code under test: a hand becomes
// a tuple (pattern, deciding faces...) compared lexicographically.
std::vector<int> referenceDiceRank(Dice dice)
{
    // `dice` is a copy, so sorting leaves the caller's hand alone. From here on a <= b <= c, which
    // the tests below rely on.
    std::sort(dice.begin(), dice.end());
    const auto [a, b, c] = std::tuple{dice[0], dice[1], dice[2]};
    const std::size_t distinct = std::set<int>{a, b, c}.size();
    // The first number is the pattern and matches the values of DicePattern: 3 triple, 2 straight,
    // 1 pair, 0 none. Lists of different lengths can be compared, since they differ in this first
    // number already.
    if (distinct == 1)
        return {3, c};
    // Three different faces that span just 2 must follow each other, as in 3, 4, 5.
    if (distinct == 3 && c - a == 2)
        return {2, c};
    // In a sorted pair the middle die belongs to the pair. If it equals the lowest, the highest is
    // the kicker: 2 2 6 gives {1, 2, 6}. Otherwise the lowest is: 3 5 5 gives {1, 5, 3}.
    if (distinct == 2)
        return a == b ? std::vector<int>{1, a, c} : std::vector<int>{1, b, a};
    return {0, c, b, a};
}

int referenceDiceOutcome(const Dice& player, const Dice& opponent)
{
    const auto mine = referenceDiceRank(player);
    const auto theirs = referenceDiceRank(opponent);
    // Equal ranks mean the same faces in any order. The throws themselves may differ, as 1 2 4 and
    // 4 1 2 do.
    if (mine == theirs)
        return kDiceTie;
    return mine > theirs ? kDicePlayerWins : kDicePlayerLoses;
}

std::vector<Dice> everyDiceThrow()
{
    std::vector<Dice> hands;
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            for (int c = 1; c <= 6; ++c)
                hands.push_back({a, b, c});
    return hands;
}

TEST(DiceHand, EveryPairOfThrowsRanksLikeTheReference)
{
    const std::vector<Dice> hands = everyDiceThrow();
    ASSERT_EQ(hands.size(), 216u);

    int patternCounts[4] = {};
    for (const Dice& hand : hands) {
        const DicePattern p = DiceHand::pattern(hand);
        // `p` is used as an index below, so a value outside 0 to 3 has to stop the test here.
        ASSERT_GE(p, 0);
        ASSERT_LE(p, 3);
        EXPECT_EQ(p, referenceDiceRank(hand)[0]) << hand[0] << hand[1] << hand[2];
        ++patternCounts[p];
    }
    // There are 6 triples. The four straights can each be thrown in 6 orders, giving 24. Pairs
    // have 6 faces, 5 kickers and 3 places for the kicker, giving 90. The remaining 216 - 120 = 96
    // have no pattern.
    EXPECT_EQ(patternCounts[kDiceNoPattern], 96);
    EXPECT_EQ(patternCounts[kDicePair], 90);
    EXPECT_EQ(patternCounts[kDiceStraight], 24);
    EXPECT_EQ(patternCounts[kDiceTriple], 6);

    int won = 0, lost = 0, ties = 0, mismatches = 0, asymmetric = 0;
    for (const Dice& player : hands) {
        for (const Dice& opponent : hands) {
            const DiceOutcome forward = DiceHand::compare(player, opponent);
            const DiceOutcome backward = DiceHand::compare(opponent, player);
            // Counts every mismatch but prints just the first five, so that a broken rule does not
            // flood the log with thousands of lines.
            if (forward != referenceDiceOutcome(player, opponent) && ++mismatches <= 5)
                ADD_FAILURE() << player[0] << player[1] << player[2] << " vs " << opponent[0] << opponent[1]
                              << opponent[2] << " gave " << forward;
            const bool symmetric = (forward == kDiceTie && backward == kDiceTie) ||
                                   (forward == kDicePlayerWins && backward == kDicePlayerLoses) ||
                                   (forward == kDicePlayerLoses && backward == kDicePlayerWins);
            // Swapping the seats must turn a win into a loss and leave a tie a tie.
            asymmetric += symmetric ? 0 : 1;
            won += forward == kDicePlayerWins;
            lost += forward == kDicePlayerLoses;
            ties += forward == kDiceTie;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(asymmetric, 0);
    // By symmetry wins and losses are equal. Ties are pairs of orders of the same faces: 6 for
    // triples, 4 * 36 for straights, 30 * 9 for pairs and 16 * 36 for the rest, together 996. The
    // three totals add up to 46656.
    EXPECT_EQ(won, 22830);
    EXPECT_EQ(lost, 22830);
    EXPECT_EQ(ties, 996);
}

TEST(DiceHand, NamedHandsCompareAsTheRulesSay)
{
    struct Case {
        const char* name;
        Dice player;
        Dice opponent;
        DiceOutcome expected;
    };
    const Case cases[] = {
        {"straights: the higher top die wins", {1, 2, 3}, {4, 5, 6}, kDicePlayerLoses},
        {"equal pairs: the kicker decides", {5, 5, 2}, {5, 5, 3}, kDicePlayerLoses},
        {"the same hand in another order ties", {5, 5, 3}, {3, 5, 5}, kDiceTie},
        {"a triple of 1s beats the best straight", {1, 1, 1}, {4, 5, 6}, kDicePlayerWins},
        {"a pair of 1s beats a high hand without a pattern", {1, 1, 2}, {6, 5, 3}, kDicePlayerWins},
        {"the pair face counts before the kicker", {2, 2, 6}, {3, 3, 1}, kDicePlayerLoses},
        {"no pattern: the middle die decides after the top", {6, 4, 1}, {6, 3, 2}, kDicePlayerWins},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiceHand::compare(c.player, c.opponent), c.expected) << c.name;

    // The pair is found wherever its dice lie, and the kicker may be lower or higher than the
    // pair.
    EXPECT_EQ(DiceHand::pairAndKicker({3, 5, 5}).pair, 5);
    EXPECT_EQ(DiceHand::pairAndKicker({3, 5, 5}).kicker, 3);
    EXPECT_EQ(DiceHand::pairAndKicker({2, 2, 6}).kicker, 6);
}

}  // namespace
