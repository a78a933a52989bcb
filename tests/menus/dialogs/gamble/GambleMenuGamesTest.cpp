// The gamble menu's frame around its games: what each start sets, the show
// entries' answers, the money duel's leave rule and the end of each game.
#include "GambleWorld.h"

#include "menus/dialogs/gamble/rules/DiceDuelTexts.h"

#include <gtest/gtest.h>

namespace GambleMenuGamesTest {

using GambleMenuTest::Frame;
using GambleMenuTest::GambleWorld;
using EngineTest::ScriptedRandom;

TEST(GambleMenuGames, ADuelStartsFromThePlayersMoneyWithTwoRandomTaunts)
{
    GambleWorld table;
    table.player().Money = 640;
    GambleMenu& menu = table.menu();
    // A big-or-small game with a bet of 1 is left standing on purpose, so that the zero bet and
    // principal below prove a reset and not just untouched defaults.
    menu.startBigSmall(10, 1);
    menu.raiseBet();
    // Must exist before startDiceDuel, which draws twice: the first number picks the player's
    // taunt, the second the opponent's.
    ScriptedRandom random({2, 4});
    menu.startDiceDuel("老孙");
    EXPECT_EQ(menu.mode, GambleMenu::kDiceDuelMode);
    EXPECT_EQ(menu.opponentName, "老孙");
    EXPECT_FALSE(menu.moneyDuel);
    EXPECT_EQ(menu.bet, 0) << "nothing of the earlier game stays";
    EXPECT_EQ(menu.principal, 0);
    EXPECT_EQ(menu.duel.silver(), 640);
    EXPECT_EQ(menu.duel.bankerSilver(), 50);
    EXPECT_EQ(menu.duel.stakeStep(), 50);
    EXPECT_EQ(menu.duelLastUpdateMs, menu.time());
    EXPECT_EQ(menu.playerTalkText, DiceDuelTexts::kTaunts[2]);
    EXPECT_EQ(menu.npcTalkText, DiceDuelTexts::kTaunts[4]);

    // A leftover result is planted here, since the money duel has to clear it at its start;
    // otherwise an old outcome would be handed back for the new game.
    table.player().miniGameResult = 2;
    menu.startMoneyDiceDuel(300, 1, "老孙");
    EXPECT_TRUE(menu.moneyDuel);
    EXPECT_EQ(menu.variant, 1);
    EXPECT_EQ(menu.duel.bankerSilver(), 300);
    EXPECT_EQ(menu.duel.stakeStep(), 100);
    EXPECT_EQ(table.player().miniGameResult, 0);

    // Comes straight after a money duel, so the flag checked below was true and has to be cleared
    // by this start.
    menu.startFishing();
    EXPECT_EQ(menu.mode, GambleMenu::kFishingMode);
    EXPECT_FALSE(menu.moneyDuel);
    EXPECT_TRUE(menu.fishing.isIdle());
    EXPECT_EQ(menu.fishStartMs, menu.time());
    EXPECT_EQ(menu.floatLandedAtMs, 0u);
    EXPECT_TRUE(menu.fishMessage.empty());
}

TEST(GambleMenuGames, AMoneyDuelOfRuleOneKeepsAPlayerWithMoreThanAHundred)
{
    struct Row {
        std::int32_t rule;
        std::int32_t money;
        std::int32_t bankerSilver;
        bool leaves;
    };
    // Rule 1 holds the player back only when both conditions are met: more than 100 in hand and a
    // banker with silver left. At exactly 100 he may go, and at 101 he may go once the banker is
    // empty.
    const Row rows[] = {
        {1, 100, 300, true},
        {1, 101, 300, false},
        {1, 101, 0, true},
        {0, 5000, 300, true},
    };
    GambleWorld table;
    GambleMenu& menu = table.menu();
    for (const Row& row : rows) {
        table.player().Money = row.money;
        menu.startMoneyDiceDuel(row.bankerSilver, row.rule, "老孙");
        // The taunt is chosen at random by the start, so it is read afterwards. A permitted leave
        // must keep it, while a refusal replaces it.
        const std::string before = menu.npcTalkText;
        // No play loop runs here, so the flag is raised by hand to give requestLeave something to
        // clear.
        menu.running = 1;
        menu.requestLeave();
        SCOPED_TRACE(::testing::Message() << "rule " << row.rule << ", money " << row.money);
        EXPECT_EQ(menu.running == 0, row.leaves);
        EXPECT_EQ(menu.finished, row.leaves);
        EXPECT_EQ(menu.npcTalkText, row.leaves ? before : std::string("想走？你身上还有银两呢！"));
        // A refused leave keeps the flag set; it is lowered so that no row leaves the menu marked
        // as running.
        menu.running = 0;
    }
}

TEST(GambleMenuGames, TheMoneyDuelHandsBackTheOutcomeAndRuleZeroAlwaysZero)
{
    GambleWorld table;
    // Below the limit of 100, so Escape can end the rule 1 duel as well.
    table.player().Money = 50;
    // Neither outcome is -1, so an answer that was never written cannot pass for a real one.
    std::int32_t returned = -1;
    // A round won, as the duel will record it.
    std::vector<Frame> frames{{.check = [&] { table.player().miniGameResult = 1; }}};
    for (Frame& frame : GambleWorld::keyPress(SDL_SCANCODE_ESCAPE))
        frames.push_back(std::move(frame));
    table.play([&](GambleMenu& menu) { returned = menu.showMoneyDiceGame(300, 1, "老孙"); }, frames);
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(table.menu().result);

    // The same recorded win under rule 0 must not reach the caller: the answer is 0 and result
    // stays false.
    frames = {{.check = [&] { table.player().miniGameResult = 1; }}};
    for (Frame& frame : GambleWorld::keyPress(SDL_SCANCODE_ESCAPE))
        frames.push_back(std::move(frame));
    table.play([&](GambleMenu& menu) { returned = menu.showMoneyDiceGame(300, 0, "老孙"); }, frames);
    EXPECT_EQ(returned, 0);
    EXPECT_FALSE(table.menu().result);
    EXPECT_EQ(table.player().Money, 50) << "leaving moves no money";
}

TEST(GambleMenuGames, TheFreeDuelAndFishingAnswerByTheirOwnRecords)
{
    GambleWorld table;
    // Both flags start true, so a false afterwards can only have come from the game's own answer.
    bool duelWon = true;
    bool caught = true;
    table.play([&](GambleMenu& menu) { duelWon = menu.showDiceGame(""); }, GambleWorld::keyPress(SDL_SCANCODE_ESCAPE));
    table.play([&](GambleMenu& menu) { caught = menu.showFishGame(); }, table.click("leave"));
    EXPECT_FALSE(duelWon);
    EXPECT_FALSE(caught);
    EXPECT_TRUE(table.messages().empty()) << "only big-or-small tells the player its result";
}

TEST(GambleMenuGames, OpeningLetsGoOfThePickUpAndTheTooltip)
{
    GambleWorld table;
    table.world.toolTip()->visible = 1;
    // Cleared after the tooltip is shown, so the count below holds only calls made from the
    // opening on.
    table.world.log.clear();
    table.play([](GambleMenu& menu) { menu.showGamble(10, 1); }, {{.check = [&] {
                                                                  EXPECT_FALSE(table.world.toolTip()->visible);
                                                                  EXPECT_TRUE(table.world.controller().isAnyMenuOpen());
                                                              }}});
    EXPECT_GE(table.world.log.count("toolTip.hideUnlessPinned"), 1);
    // The counterpart of the check inside the frame: once the game has closed, the controller must
    // no longer report an open menu.
    EXPECT_FALSE(table.world.controller().isAnyMenuOpen());
}

}  // namespace GambleMenuGamesTest
