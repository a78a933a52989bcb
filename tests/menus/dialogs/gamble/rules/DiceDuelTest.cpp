/*
 * Plays rounds of the dice duel and checks its states, timing, payments and talk lines. A round
 * runs from Betting through raiseStake() and closeCup() to Shaking, then through open() to
 * Opening, and back to Betting once advance() has used up the opening time. These steps refuse to
 * run in the wrong state and return false without changing it. The outcome and the lines are known
 * as soon as the dice are opened, but silver moves when the round settles. abandonRound() ends a
 * round early from any of the three states.
 */
#include "menus/dialogs/gamble/rules/DiceDuel.h"
#include "menus/dialogs/gamble/rules/DiceDuelTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using DiceHand::Dice;

// A duel with one raised stake, its cups closed after `shakeMs` and opened
// with the given dice.
DiceDuel duelOpenedWith(const Dice& player, const Dice& opponent, std::int32_t shakeMs = 0)
{
    // Both sides start with 1000 and the stake is 50, so a won duel ends at 1050 to 950. The duel
    // is returned in Opening and not settled, even if the third die needs no time. EXPECT is used
    // because ASSERT can't be used in a function that returns a value.
    DiceDuel duel;
    duel.reset(1000, 1000, 50);
    EXPECT_TRUE(duel.raiseStake());
    EXPECT_TRUE(duel.closeCup());
    duel.advance(shakeMs);
    EXPECT_TRUE(duel.open(player, opponent));
    return duel;
}

TEST(DiceDuel, ResetStartsAFreshDuel)
{
    struct Case {
        std::int32_t silver, banker, step;
        std::int32_t expectedSilver, expectedStep;
    };
    // A step of 0 or below becomes 50, and negative silver becomes 0. The banker's silver is taken
    // as it is, even below 0.
    const Case cases[] = {
        {500, 50, 0, 500, 50},
        {500, -20, -7, 500, 50},
        {0, 50, 100, 0, 100},
        {-5, 50, 30, 0, 30},
    };
    for (const Case& c : cases) {
        DiceDuel duel = duelOpenedWith({6, 6, 6}, {1, 2, 4});  // leftovers to be cleared
        // The third die of 6 needs 125 * 5 = 625 ms, so this settles the round and leaves a net
        // win of 50 behind. reset() must clear that along with the dice, the lines and the clocks.
        duel.advance(5000);
        duel.reset(c.silver, c.banker, c.step);
        EXPECT_EQ(duel.state(), DiceDuel::Betting);
        EXPECT_EQ(duel.stake(), 0);
        EXPECT_EQ(duel.stakeStep(), c.expectedStep);
        EXPECT_EQ(duel.silver(), c.expectedSilver);
        EXPECT_EQ(duel.bankerSilver(), c.banker);
        EXPECT_EQ(duel.lastNet(), 0);
        EXPECT_EQ(duel.shakeMs(), 0);
        EXPECT_EQ(duel.openMs(), 0);
        EXPECT_EQ(duel.openDurationMs(), 0);
        // Cleared dice show 1, a real face, and not 0.
        EXPECT_EQ(duel.playerDice(), (Dice{1, 1, 1}));
        EXPECT_EQ(duel.opponentDice(), (Dice{1, 1, 1}));
        EXPECT_EQ(duel.outcome(), kDiceNoOutcome);
        EXPECT_EQ(duel.playerPattern(), kDiceNoPattern);
        EXPECT_TRUE(duel.playerLine().empty());
        EXPECT_TRUE(duel.opponentLine().empty());
    }
}

TEST(DiceDuel, RoundStepsRefuseTheWrongStateOrBadDice)
{
    DiceDuel duel;
    duel.reset(1000, 50, 50);
    EXPECT_FALSE(duel.closeCup()) << "no stake yet";
    EXPECT_FALSE(duel.open({1, 2, 3}, {1, 2, 3})) << "cups not closed";
    ASSERT_TRUE(duel.raiseStake());
    ASSERT_TRUE(duel.closeCup());
    EXPECT_FALSE(duel.raiseStake()) << "no raise while shaking";
    EXPECT_FALSE(duel.closeCup());

    // A face outside 1 to 6 in either hand refuses the whole throw. The duel stays in Shaking, so
    // the valid throw below still works.
    EXPECT_FALSE(duel.open({0, 2, 3}, {1, 2, 3}));
    EXPECT_FALSE(duel.open({1, 2, 3}, {1, 2, 7}));
    EXPECT_EQ(duel.state(), DiceDuel::Shaking);

    ASSERT_TRUE(duel.open({3, 1, 4}, {2, 2, 2}));
    EXPECT_EQ(duel.state(), DiceDuel::Opening);
    // Face 4 has a base delay of 375 ms, and the player's third die takes five times the base:
    // 1875 ms.
    EXPECT_EQ(duel.openDurationMs(), 375 * 5) << "the player's third die (4) fixes the length";
    EXPECT_FALSE(duel.open({1, 1, 1}, {1, 1, 1}));
    EXPECT_FALSE(duel.raiseStake());
}

TEST(DiceDuel, RoundEndsWhenThePlayersThirdDieStops)
{
    // A face of 1 has no delay, so the opening lasts 0 ms. The round still needs a call of
    // advance() to settle, and advance(0) is enough.
    DiceDuel quick = duelOpenedWith({4, 5, 1}, {2, 2, 3});
    EXPECT_EQ(quick.openDurationMs(), 0);
    EXPECT_TRUE(quick.advance(0)) << "a third die of 1 settles at once";
    EXPECT_EQ(quick.state(), DiceDuel::Betting);

    DiceDuel duel = duelOpenedWith({2, 2, 6}, {1, 3, 5});
    // The player's second die would need 625 * 2 = 1250 ms, but the third die, a 6, ends the round
    // after 125 * 5 = 625 ms. One millisecond before that the second die still spins, and settling
    // stops it early.
    EXPECT_EQ(DiceDuel::stopDelay(DiceSide::Player, 1, 2), 1250);
    EXPECT_FALSE(duel.advance(-500)) << "negative time counts as none";
    EXPECT_EQ(duel.openMs(), 0);
    EXPECT_FALSE(duel.advance(624));
    EXPECT_EQ(duel.shownFace(DiceSide::Player, 1), 1) << "still spinning";
    EXPECT_TRUE(duel.advance(1));
    EXPECT_FALSE(duel.advance(10)) << "a settled round does not settle again";
    // After settling, all six dice show their thrown faces, including those whose own delay had
    // not run out.
    for (std::int32_t die = 0; die < 3; ++die) {
        EXPECT_EQ(duel.shownFace(DiceSide::Player, die), duel.playerDice()[static_cast<std::size_t>(die)]);
        EXPECT_EQ(duel.shownFace(DiceSide::Opponent, die), duel.opponentDice()[static_cast<std::size_t>(die)]);
    }
}

TEST(DiceDuel, StopDelaysFollowTheTimingTable)
{
    // Base delay in ms for faces 1 to 6. Face 1 stops at once, face 2 takes longest, and each
    // higher face takes 125 ms less. The base is multiplied by a factor for the side and die: 5
    // for the player's third, 3 for the opponent's third and 2 for the opponent's second.
    const std::int32_t base[] = {0, 625, 500, 375, 250, 125};
    for (std::int32_t face = 1; face <= 6; ++face) {
        EXPECT_EQ(DiceDuel::faceDelay(face), base[face - 1]);
        EXPECT_EQ(DiceDuel::stopDelay(DiceSide::Player, 2, face), base[face - 1] * 5);
        EXPECT_EQ(DiceDuel::stopDelay(DiceSide::Opponent, 2, face), base[face - 1] * 3);
        EXPECT_EQ(DiceDuel::stopDelay(DiceSide::Opponent, 1, face), base[face - 1] * 2);
    }
    // Faces outside 1 to 6 have no entry in the table and give 0, not a read past its ends.
    EXPECT_EQ(DiceDuel::faceDelay(0), 0);
    EXPECT_EQ(DiceDuel::faceDelay(7), 0);
}

TEST(DiceDuel, ShownFacesSpinStopAndStay)
{
    // How far the loop below takes a new duel before it looks at a die. Settled follows the same
    // steps as Opening but lets the clock run to the end.
    enum Phase { Fresh, Shaking, Opening, Settled };
    // A spinning die moves on one face per 125 ms and wraps from 6 to 1. The player's dice start
    // at 1, 3, 5 and the opponent's first and third at 2 and 6. After 375 ms of shaking the
    // player's first die shows 1 + 3 = 4 and the opponent's third goes from 6 to 3. The shaking
    // time counts on while opening: 250 + 250 ms are four steps, so the player's first die shows
    // 5. A die index outside 0 to 2 shows 1.
    struct Case {
        Phase phase;
        std::int32_t shakeMs, openMs;
        DiceSide side;
        std::int32_t die;
        std::int32_t expected;
    };
    // Opened dice: player 2 3 4 (stops at 625, 1000, 1875), opponent 5 6 2
    // (stops at 250, 250, 1875).
    const Case cases[] = {
        {Fresh, 0, 0, DiceSide::Player, 0, 1},
        {Fresh, 0, 0, DiceSide::Opponent, 2, 1},
        {Shaking, 0, 0, DiceSide::Player, 0, 1},
        {Shaking, 0, 0, DiceSide::Player, 1, 3},
        {Shaking, 0, 0, DiceSide::Player, 2, 5},
        {Shaking, 0, 0, DiceSide::Opponent, 0, 2},
        {Shaking, 0, 0, DiceSide::Opponent, 2, 6},
        {Shaking, 124, 0, DiceSide::Player, 0, 1},
        {Shaking, 375, 0, DiceSide::Player, 0, 4},
        {Shaking, 375, 0, DiceSide::Opponent, 2, 3},
        {Opening, 250, 0, DiceSide::Player, 0, 3},
        {Opening, 250, 0, DiceSide::Opponent, 0, 4},
        {Opening, 250, 249, DiceSide::Opponent, 1, 1},
        {Opening, 250, 250, DiceSide::Opponent, 0, 5},
        {Opening, 250, 250, DiceSide::Opponent, 1, 6},
        {Opening, 250, 250, DiceSide::Player, 0, 5},
        {Opening, 250, 625, DiceSide::Player, 0, 2},
        {Opening, 250, 625, DiceSide::Player, 1, 4},
        {Opening, 250, 1000, DiceSide::Player, 1, 3},
        {Settled, 250, 1875, DiceSide::Player, 2, 4},
        {Settled, 250, 1875, DiceSide::Opponent, 2, 2},
        {Shaking, 0, 0, DiceSide::Player, -1, 1},
        {Opening, 250, 0, DiceSide::Opponent, 3, 1},
        {Settled, 250, 1875, DiceSide::Player, 3, 1},
    };
    for (const Case& c : cases) {
        DiceDuel duel;
        duel.reset(1000, 1000, 50);
        if (c.phase != Fresh) {
            ASSERT_TRUE(duel.raiseStake());
            ASSERT_TRUE(duel.closeCup());
            duel.advance(c.shakeMs);
        }
        if (c.phase == Opening || c.phase == Settled) {
            ASSERT_TRUE(duel.open({2, 3, 4}, {5, 6, 2}));
            // advance() returns true just for the call that settles the round. That needs the full
            // 1875 ms of the player's third die, a 4.
            EXPECT_EQ(duel.advance(c.openMs), c.phase == Settled);
        }
        EXPECT_EQ(duel.shownFace(c.side, c.die), c.expected)
            << "phase " << c.phase << " shake " << c.shakeMs << " open " << c.openMs << " side "
            << static_cast<int>(c.side) << " die " << c.die;
    }
}

TEST(DiceDuel, SettlingPaysTheStakeWithinTheRanges)
{
    struct Case {
        const char* name;
        std::int32_t silver, banker;
        Dice player, opponent;
        std::int32_t expectedNet, expectedSilver, expectedBanker;
    };
    // The net amount is the stake with its sign, and the two balances move in opposite directions.
    // A balance that would leave the 32-bit range stops at its limit: the winner stays at INT_MAX
    // and the banker at INT_MIN, while lastNet() still tells the whole stake. In the last row the
    // banker gains INT_MAX on INT_MIN, which is exactly -1.
    const Case cases[] = {
        {"won", 1000, 1000, {6, 6, 6}, {1, 2, 4}, 50, 1050, 950},
        {"lost", 1000, 1000, {1, 2, 4}, {6, 6, 6}, -50, 950, 1050},
        {"tie", 1000, 1000, {1, 2, 4}, {4, 2, 1}, 0, 1000, 1000},
        {"banker goes below 0", 1000, 20, {6, 6, 6}, {1, 2, 4}, 50, 1050, -30},
        {"all silver won against the lowest banker", INT_MAX, INT_MIN, {6, 6, 6}, {1, 2, 4}, INT_MAX, INT_MAX,
         INT_MIN},
        {"all silver lost", INT_MAX, INT_MIN, {1, 2, 4}, {6, 6, 6}, -INT_MAX, 0, -1},
    };
    for (const Case& c : cases) {
        DiceDuel duel;
        // With INT_MAX silver the step is INT_MAX too, so a single raise stakes everything.
        duel.reset(c.silver, c.banker, c.silver == INT_MAX ? INT_MAX : 50);
        ASSERT_TRUE(duel.raiseStake());
        ASSERT_TRUE(duel.closeCup());
        ASSERT_TRUE(duel.open(c.player, c.opponent));
        // Longer than any opening, which lasts at most 625 * 5 = 3125 ms. It also checks that the
        // opening clock copes with the largest step.
        ASSERT_TRUE(duel.advance(INT_MAX)) << c.name;
        EXPECT_EQ(duel.lastNet(), c.expectedNet) << c.name;
        EXPECT_EQ(duel.silver(), c.expectedSilver) << c.name;
        EXPECT_EQ(duel.bankerSilver(), c.expectedBanker) << c.name;
        EXPECT_EQ(duel.state(), DiceDuel::Betting);
        EXPECT_EQ(duel.stake(), 0) << "each round needs a new raise";
    }
}

TEST(DiceDuel, StakeNeverExceedsTheSilver)
{
    DiceDuel duel;
    // Steps of 50 reach 50 and 100. The third raise would give 150 and is cut to the 120 held. A
    // fourth can add nothing and returns false.
    duel.reset(120, 500, 50);
    EXPECT_TRUE(duel.raiseStake());
    EXPECT_EQ(duel.stake(), 50);
    EXPECT_TRUE(duel.raiseStake());
    EXPECT_EQ(duel.stake(), 100);
    EXPECT_TRUE(duel.raiseStake());
    EXPECT_EQ(duel.stake(), 120);
    EXPECT_FALSE(duel.raiseStake());
    EXPECT_EQ(duel.stake(), 120);

    ASSERT_TRUE(duel.closeCup());
    // The weaker hand loses the capped stake, so the player ends at exactly 0 and can't start
    // another round.
    ASSERT_TRUE(duel.open({1, 2, 4}, {6, 6, 6}));
    ASSERT_TRUE(duel.advance(INT_MAX));
    EXPECT_EQ(duel.lastNet(), -120) << "a round costs at most what the player held";
    EXPECT_EQ(duel.silver(), 0);
    EXPECT_FALSE(duel.raiseStake()) << "no silver, no stake";
    EXPECT_EQ(duel.stake(), 0);
}

TEST(DiceDuel, AbandoningARoundSettlesThrownDiceAndCancelsTheRest)
{
    // The dice are already thrown, so leaving now can't avoid the result: the round settles at
    // once as if its time had run out. True means that a round was settled, and the second call
    // finds the duel back in Betting.
    DiceDuel opening = duelOpenedWith({6, 6, 6}, {1, 2, 4});
    EXPECT_TRUE(opening.abandonRound());
    EXPECT_EQ(opening.lastNet(), 50);
    EXPECT_EQ(opening.silver(), 1050);
    EXPECT_EQ(opening.bankerSilver(), 950);
    EXPECT_EQ(opening.state(), DiceDuel::Betting);
    EXPECT_FALSE(opening.abandonRound()) << "a second leave request changes nothing";
    EXPECT_EQ(opening.lastNet(), 50);
    EXPECT_EQ(opening.silver(), 1050);

    // A Shaking round after a won one: nothing thrown, nothing paid.
    DiceDuel shaking = opening;
    ASSERT_TRUE(shaking.raiseStake());
    ASSERT_TRUE(shaking.closeCup());
    shaking.advance(300);
    // Without thrown dice there is no result. The stake is dropped, and lastNet() goes from the 50
    // of the round before to 0, so that an old win is not reported again.
    EXPECT_FALSE(shaking.abandonRound());
    EXPECT_EQ(shaking.state(), DiceDuel::Betting);
    EXPECT_EQ(shaking.stake(), 0);
    EXPECT_EQ(shaking.lastNet(), 0);
    EXPECT_EQ(shaking.silver(), 1050);
    EXPECT_EQ(shaking.bankerSilver(), 950);
    // The cancelled round must leave nothing behind that a later step could settle.
    EXPECT_FALSE(shaking.advance(5000));

    DiceDuel betting;
    betting.reset(1000, 1000, 50);
    // A stake that was raised but not played is dropped too, and the player still holds the full
    // 1000.
    ASSERT_TRUE(betting.raiseStake());
    EXPECT_FALSE(betting.abandonRound());
    EXPECT_EQ(betting.stake(), 0);
    EXPECT_EQ(betting.lastNet(), 0);
    EXPECT_EQ(betting.silver(), 1000);
}

TEST(DiceDuel, OpeningWritesTheTalkLinesOfBothHands)
{
    struct Case {
        Dice player, opponent;
        DiceOutcome outcome;
        DicePattern playerPattern, opponentPattern;
        std::string playerLine, opponentLine;
    };
    // The parts of the lines that depend on who won. A hand with a pattern puts its own words in
    // front of them, and the player's and the opponent's words for the same pattern differ.
    const std::string winPlayer = "在命运的赌桌上，不在乎输赢的人，运气总不会太差！";
    const std::string winOpponent = "辛辛苦苦二十年，一赌回到解放前！";
    const std::string losePlayer = "一时的输赢并不重要，重要的是在重重的博弈中，不要迷失自己。";
    const std::string loseOpponent = "没银两了我这有，再来一局怎么样";
    // A line is the pattern's words followed by those for winning or losing. A hand without a
    // pattern has just the second part, as for 1 3 5 against 4 5 6. A tie has a line of its own
    // for each side.
    const Case cases[] = {
        {{3, 3, 1}, {1, 2, 4}, kDicePlayerWins, kDicePair, kDiceNoPattern, "好运连连，对子……" + winPlayer,
         winOpponent},
        {{1, 2, 3}, {2, 2, 2}, kDicePlayerLoses, kDiceStraight, kDiceTriple, "顺水顺风，顺子……" + losePlayer,
         "豹子……" + loseOpponent},
        {{6, 6, 6}, {5, 5, 1}, kDicePlayerWins, kDiceTriple, kDicePair, "鸿运当头，豹子……" + winPlayer,
         "对子……" + winOpponent},
        {{1, 3, 5}, {4, 5, 6}, kDicePlayerLoses, kDiceNoPattern, kDiceStraight, losePlayer, "顺子……" + loseOpponent},
        {{1, 2, 4}, {4, 1, 2}, kDiceTie, kDiceNoPattern, kDiceNoPattern, "来，决战到天亮", "太可惜了，再来一局"},
    };
    for (const Case& c : cases) {
        // The clock is not advanced after opening, which shows that open() itself sets the
        // outcome, the patterns and the lines.
        const DiceDuel duel = duelOpenedWith(c.player, c.opponent);
        EXPECT_EQ(duel.outcome(), c.outcome);
        EXPECT_EQ(duel.playerPattern(), c.playerPattern);
        EXPECT_EQ(duel.opponentPattern(), c.opponentPattern);
        EXPECT_EQ(duel.playerLine(), c.playerLine);
        EXPECT_EQ(duel.opponentLine(), c.opponentLine);
    }

    // Valid taunts are numbered 0 to 5. The numbers just outside on either side give an empty
    // text.
    EXPECT_EQ(DiceDuelTexts::taunt(0), "不要走，决战到天亮。");
    EXPECT_EQ(DiceDuelTexts::taunt(5), "弱，便是你犯下的罪！");
    EXPECT_TRUE(DiceDuelTexts::taunt(-1).empty());
    EXPECT_TRUE(DiceDuelTexts::taunt(6).empty());
}

}  // namespace
