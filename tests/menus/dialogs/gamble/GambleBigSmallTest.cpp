// Big-or-small betting: the dice rule, paying the difference when the game
// ends, how long a roll shows, what the buttons do after the end, a quit
// in the middle of a game and the money cap.
#include "GambleWorld.h"

#include "game/GameManager.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace GambleBigSmallTest {

using GambleMenuTest::Frame;
using GambleMenuTest::GambleWorld;
using GambleMenuTest::joined;
using EngineTest::ScriptedRandom;

constexpr std::int32_t kMoneyCap = std::numeric_limits<std::int32_t>::max();

TEST(GambleBigSmall, SumsUpToNineAreSmallAndTriplesHaveNoRuleOfTheirOwn)
{
    struct Row {
        std::array<int, 3> dice;
        bool big;
    };
    // The border lies between 9 and 10: 3 + 3 + 3 is small, 4 + 3 + 3 is big. The triples of 1, 3
    // and 6 follow their sum like the other rows.
    const Row rows[] = {
        {{3, 3, 3}, false}, {{4, 3, 2}, false}, {{4, 3, 3}, true},
        {{6, 6, 6}, true},  {{1, 1, 1}, false}, {{6, 5, 6}, true},
    };
    GambleWorld table;
    GambleMenu& menu = table.menu();
    // Six throws, each bet on both sides, so each throw is won once and lost once. Starting again
    // inside the loop gives each case new pools of 100.
    for (const Row& row : rows) {
        for (const bool betOnBig : {false, true}) {
            menu.startBigSmall(100, 1);
            menu.raiseBet();
            menu.betOnBig = betOnBig;
            ScriptedRandom random({row.dice[0], row.dice[1], row.dice[2]});
            menu.rollBigSmall();
            const bool won = betOnBig == row.big;
            SCOPED_TRACE(::testing::Message() << row.dice[0] << row.dice[1] << row.dice[2] << " on big " << betOnBig);
            EXPECT_EQ(random.draws(), 3u);
            EXPECT_EQ(menu.dice, (std::array<std::int32_t, 3>{row.dice[0], row.dice[1], row.dice[2]}));
            EXPECT_EQ(menu.roundWon, won);
            // The bet has left the pool when the dice fall: 100 - 1 = 99. A win adds 1 to make
            // 100, a loss takes another 1 to make 98, and the banker's 100 moves the other way.
            EXPECT_EQ(menu.playerPool, won ? 100 : 98);
            EXPECT_EQ(menu.bankerPool, won ? 99 : 101);
            EXPECT_EQ(menu.bet, 1) << "the bet stays on the table";
            EXPECT_TRUE(menu.rolled);
            EXPECT_FALSE(menu.finished);
        }
    }
}

TEST(GambleBigSmall, TheWholeStakeLostEndsTheGameAndTheMainButtonThenLeaves)
{
    GambleWorld table;
    table.player().Money = 100;
    ScriptedRandom random({6, 6, 6});
    bool returned = true;
    std::vector<Frame> frames = table.clicks("raiseBet", 10);
    for (Frame& frame : table.click("mainAction"))
        frames.push_back(std::move(frame));
    frames.push_back({.check = [&] {
        GambleMenu& menu = table.menu();
        EXPECT_TRUE(menu.finished);
        // Ten raises put the whole stake on the table and leave 0 in the pool; the loss then takes
        // it to -10. The bet still lying there counts as the player's, so net is -10 + 10 - 10 =
        // -10.
        EXPECT_EQ(menu.playerPool, -10);
        EXPECT_EQ(menu.bankerPool, 20);
        EXPECT_EQ(menu.net, -10);
        EXPECT_EQ(table.player().Money, 90);
        EXPECT_EQ(table.messages(), (std::vector<std::string>{"你输了10两银子"}));
        EXPECT_EQ(table.caption("mainAction"), "确定");
        EXPECT_EQ(table.caption("leave"), "关闭");
        EXPECT_EQ(table.caption("status"), "赌局结束：你输了！");
    }});
    for (Frame& frame : table.click("mainAction"))
        frames.push_back(std::move(frame));
    const auto outcome = table.play([&](GambleMenu& menu) { returned = menu.showGamble(10, 1); }, frames);

    EXPECT_FALSE(outcome.endedOpen) << "the main button leaves a finished game";
    EXPECT_FALSE(returned);
    EXPECT_EQ(table.player().Money, 90) << "paid once";
    EXPECT_EQ(table.messages().size(), 1u);
    EXPECT_FALSE(table.menu().visible);
    EXPECT_TRUE(table.menu().focusScope.entries().empty());
}

TEST(GambleBigSmall, LeavingBeforeAnyRollWinsNothingAndReturnsTrue)
{
    GambleWorld table;
    table.player().Money = 40;
    bool returned = false;
    // Leaving ends the unplayed game with a net of 0, and a net of 0 counts as won: the entry
    // returns true and the message speaks of a win of 0.
    const auto outcome =
        table.play([&](GambleMenu& menu) { returned = menu.showGamble(10, 0); }, table.click("leave"));
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_TRUE(returned);
    EXPECT_EQ(table.player().Money, 40);
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"你赢了0两银子"}));
}

TEST(GambleBigSmall, AGameThatEndsEvenReturnsTrue)
{
    GambleWorld table;
    table.player().Money = 40;
    // Small is chosen: the first roll wins, the second loses.
    ScriptedRandom random({1, 1, 1, 6, 6, 6});
    bool returned = false;
    // Stake 10, bet 1: the pool goes 9, 10, 9, and with the bet back the net is 9 + 1 - 10 = 0.
    // Neither side is broke, so Escape has to end the game.
    const auto outcome = table.play([&](GambleMenu& menu) { returned = menu.showGamble(10, 1); },
                                    joined({table.click("raiseBet"), table.click("mainAction"),
                                            table.click("mainAction"), GambleWorld::keyPress(SDL_SCANCODE_ESCAPE)}));
    EXPECT_FALSE(outcome.endedOpen) << "Escape leaves";
    EXPECT_EQ(random.draws(), 6u);
    EXPECT_TRUE(returned);
    EXPECT_EQ(table.menu().net, 0);
    EXPECT_EQ(table.caption("status"), "赌局结束：没有输赢");
    EXPECT_EQ(table.player().Money, 40);
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"你赢了0两银子"}));
}

TEST(GambleBigSmall, ABetAboveTheBankersPoolEndsTheGameWithTheWholeWinPaid)
{
    GambleWorld table;
    table.player().Money = 7;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({1, 1, 1});
    menu.startBigSmall(3, 1);
    menu.raiseBet();
    menu.raiseBet();
    menu.rollBigSmall();
    ASSERT_FALSE(menu.finished);
    ASSERT_EQ(menu.playerPool, 3);
    ASSERT_EQ(menu.bankerPool, 1);
    menu.raiseBet();  // 3 on the table against a banker holding 1
    EXPECT_EQ(menu.bet, 3);
    menu.rollBigSmall();
    EXPECT_TRUE(menu.finished);
    EXPECT_TRUE(menu.result);
    // The banker's pool may go below 0, since the win is not cut to what the banker holds: 1 - 3 =
    // -2. The player ends with 2 + 3 in the pool and 3 on the table, less the stake of 3, which is
    // a net of 5.
    EXPECT_EQ(menu.bankerPool, -2);
    EXPECT_EQ(menu.net, 5);
    EXPECT_EQ(table.player().Money, 12);
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"你赢了5两银子"}));
}

TEST(GambleBigSmall, TheBetStaysOnTheTableFromRollToRoll)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({1, 1, 1});
    menu.startBigSmall(10, 1);
    for (int i = 0; i < 3; ++i)
        menu.raiseBet();
    // Ten less a bet of 3 leaves 7; two wins of 3 make 13, and the banker falls from 10 to 4. No
    // raise is needed between the rolls.
    menu.rollBigSmall();
    menu.rollBigSmall();
    EXPECT_EQ(menu.bet, 3);
    EXPECT_EQ(menu.playerPool, 13);
    EXPECT_EQ(menu.bankerPool, 4);
    // Lowering takes it back tael by tael, never below 0.
    for (int i = 0; i < 5; ++i)
        menu.lowerBet();
    EXPECT_EQ(menu.bet, 0);
    EXPECT_EQ(menu.playerPool, 16);
}

TEST(GambleBigSmall, ARollWithoutABetIsRefusedAndDrawsNothing)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({6, 6, 6});
    menu.startBigSmall(10, 1);
    // Goes through the button's action, which turns down a bet of 0 with a message before any die
    // is drawn. The dice keep the 1, 1, 1 they start with.
    menu.doMainAction();
    EXPECT_EQ(random.draws(), 0u);
    EXPECT_FALSE(menu.rolled);
    EXPECT_EQ(menu.dice, (std::array<std::int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(menu.playerPool, 10);
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"不下注，开什么开！"}));
}

TEST(GambleBigSmall, ARollShowsForOneAndAHalfSecondsAndABetChangeHidesIt)
{
    GambleWorld table;
    ScriptedRandom random({1, 1, 1});
    GambleMenu& menu = table.menu();
    constexpr std::uint64_t kFrameMs = 40;
    std::uint64_t rolledAt = 0;
    // These show that frames on both sides of the limit were seen; without them the loop below
    // could pass without the result ever being hidden.
    bool sawLastShowingFrame = false;
    bool sawHidingFrame = false;
    std::vector<Frame> frames = joined({table.click("raiseBet"), table.click("mainAction")});
    frames.back().check = [&] {
        ASSERT_TRUE(menu.rolled);
        rolledAt = menu.rollTimeMs;
        EXPECT_EQ(table.caption("dice"), "骰子：1  1  1  押小");
    };
    // A result shows while less than kRollShowMs has passed since the roll. With 1500 ms and 40 ms
    // frames, 1480 would be the last frame showing it and 1520 the first without. Forty frames
    // reach past that.
    for (int i = 0; i < 40; ++i) {
        frames.push_back({.check = [&] {
            const std::uint64_t elapsed = menu.time() - rolledAt;
            EXPECT_EQ(menu.rolled, elapsed < GambleMenu::kRollShowMs) << elapsed;
            if (menu.rolled && elapsed + kFrameMs >= GambleMenu::kRollShowMs)
                sawLastShowingFrame = true;
            if (!menu.rolled && elapsed < GambleMenu::kRollShowMs + kFrameMs) {
                sawHidingFrame = true;
                EXPECT_EQ(table.caption("dice"), "骰子：?  ?  ?  押小");
            }
        }});
    }
    // A second roll, then a bet change hides its result at once.
    for (Frame& frame : joined({table.click("mainAction"), table.click("lowerBet")}))
        frames.push_back(std::move(frame));
    // The first roll was hidden by time; this one is hidden by lowering the bet, well before its
    // time is up. A roll time of 0 goes with no result showing.
    frames.back().check = [&] {
        EXPECT_FALSE(menu.rolled);
        EXPECT_EQ(menu.rollTimeMs, 0u);
        EXPECT_EQ(menu.bet, 0);
    };
    table.play([](GambleMenu& opened) { opened.showGamble(10, 1); }, frames, kFrameMs);
    EXPECT_TRUE(sawLastShowingFrame);
    EXPECT_TRUE(sawHidingFrame);
    EXPECT_EQ(random.draws(), 6u);
}

TEST(GambleBigSmall, AfterTheEndOnlyTheMainButtonAndLeaveAct)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({6, 6, 6});
    menu.startBigSmall(1, 1);
    menu.raiseBet();
    menu.rollBigSmall();
    ASSERT_TRUE(menu.finished);
    ASSERT_FALSE(menu.result);
    const std::int64_t pool = menu.playerPool;
    for (const char* name : {"lowerBet", "raiseBet", "betSmall", "betBig"}) {
        EXPECT_FALSE(menu.handleButton(table.button(name))) << name;
    }
    EXPECT_FALSE(menu.betOnBig);
    EXPECT_EQ(menu.bet, 1);
    EXPECT_EQ(menu.playerPool, pool);
    // Neither a new roll nor a second payment.
    menu.doMainAction();
    menu.finishIfRunning();
    EXPECT_EQ(random.draws(), 3u);
    EXPECT_EQ(table.messages().size(), 1u);

    // In the loop: Cancel leaves, and the finished game keeps its result.
    const auto outcome = table.play(
        [](GambleMenu& opened) {
            // Opens the menu by hand, because showGamble would start a new game and wipe the
            // result.
            opened.prepareOpen();
            opened.visible = 1;
            opened.run();
            opened.visible = 0;
        },
        GambleWorld::keyPress(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_TRUE(menu.finished);
    EXPECT_FALSE(menu.result);
    EXPECT_EQ(table.messages().size(), 1u);
}

TEST(GambleBigSmall, AQuitDuringAGamePaysItOnceAndTheEntryReturns)
{
    GambleWorld table;
    table.player().Money = 50;
    ScriptedRandom random({1, 1, 1});
    bool returned = false;
    std::vector<Frame> frames = joined({table.clicks("raiseBet", 2), table.click("mainAction")});
    // The quit arrives through SDL, as when a window is closed, in the middle of a running game.
    // The game is still settled: two raises and a win give 8 + 2 + 2 - 10 = 2.
    frames.push_back({.input = [] {
        SDL_Event quit = TestSupport::sdlEvent(SDL_EVENT_QUIT);
        SDL_PushEvent(&quit);
    }});
    frames.push_back({});
    const auto outcome = table.play([&](GambleMenu& menu) { returned = menu.showGamble(10, 1); }, frames);
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_TRUE(table.menu().finished);
    EXPECT_TRUE(returned);
    EXPECT_EQ(table.menu().net, 2);
    EXPECT_EQ(table.player().Money, 52);
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"你赢了2两银子"}));
    EXPECT_FALSE(table.menu().visible);
}

TEST(GambleBigSmall, AQuitEventHandedToTheMenuEndsTheGameAndTheWorld)
{
    GambleWorld table;
    table.player().Money = 50;
    ScriptedRandom random({6, 6, 6});
    std::vector<Frame> frames = joined({table.clicks("raiseBet", 3), table.click("mainAction")});
    // Hands the quit straight to the menu, so that the payment can be seen at once: 10 - 3 - 3 + 3
    // - 10 = -3 takes 50 to 47. The loop ending afterwards must not pay again.
    frames.back().check = [&] {
        AEvent quit;
        quit.type = AEventType::Quit;
        EXPECT_TRUE(table.menu().onEvent(quit));
        EXPECT_EQ(table.player().Money, 47);
    };
    frames.push_back({});
    const auto outcome = table.play([](GambleMenu& menu) { menu.showGamble(10, 1); }, frames);
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_EQ(table.player().Money, 47) << "paid once";
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"你输了3两银子"}));
    EXPECT_EQ(table.menu().flags, ElementFlags::kQuit);
    // Other bits may be set in the world's flags, so the masked part is compared and not the whole
    // value.
    EXPECT_EQ(table.world.game().flags & GameManager::kQuitResult, GameManager::kQuitResult);
}

TEST(GambleBigSmall, MoneyAtTheCapStakedWholeAndWonStaysAtTheCap)
{
    GambleWorld table;
    table.player().Money = kMoneyCap;
    GambleMenu& menu = table.menu();
    ScriptedRandom random({1, 1, 1});
    menu.startBigSmall(kMoneyCap, 1);
    // Every tael on the table (one press each would take a while).
    menu.bet = menu.playerPool;
    menu.playerPool = 0;
    menu.rollBigSmall();
    EXPECT_TRUE(menu.finished);
    // The win is paid into a pool of 0, so bet and pool together hold twice the cap, which needs
    // more than 32 bits. Less the stake the net is the cap, and the full wallet stays where it is.
    EXPECT_EQ(menu.net, std::int64_t{kMoneyCap});
    EXPECT_EQ(table.player().Money, kMoneyCap);
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"你赢了2147483647两银子"}));

    // The whole of it lost: the money stops at 0.
    table.player().Money = 5;
    menu.startBigSmall(kMoneyCap, 1);
    menu.bet = menu.playerPool;
    menu.playerPool = 0;
    random.script({6, 6, 6});
    menu.rollBigSmall();
    // A loss larger than what the player owns: 5 minus the cap would be far below 0, so the money
    // stops at 0 while net keeps the full loss.
    EXPECT_EQ(menu.net, -std::int64_t{kMoneyCap});
    EXPECT_EQ(table.player().Money, 0);
}

}  // namespace GambleBigSmallTest
