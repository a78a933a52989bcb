// The dice duel played on the menu: raising, closing the cup and the throw,
// the round's clock, paying rounds, the money duel's rules and leaving in
// the middle of a round.
#include "GambleWorld.h"

#include "game/GameManager.h"
#include "menus/dialogs/gamble/rules/DiceDuelTexts.h"

#include <gtest/gtest.h>

namespace GambleDiceDuelTest {

using EngineTest::ScriptedRandom;
using GambleMenuTest::Frame;
using GambleMenuTest::GambleWorld;
using GambleMenuTest::joined;

// One 40 ms frame is also what the menu counts for a 100 ms one, so the duel's clocks read in
// these tests move in steps of 40.
constexpr std::uint64_t kFrameMs = 40;

// The draws of a throw, in the order the menu takes them.
std::vector<int> thrown(const DiceHand::Dice& player, const DiceHand::Dice& opponent)
{
    // Player and opponent alternate die by die. The hands 6 6 1 and 1 1 2 become the draws 6, 1,
    // 6, 1, 1, 2; listing one hand after the other would mix the dice of both sides.
    return {player[0], opponent[0], player[1], opponent[1], player[2], opponent[2]};
}

// A pad trigger pulled in one frame and let go in the next.
std::vector<Frame> pageDown(GambleWorld& table)
{
    // The pad is connected while the frames are being built, before they are played, and an
    // existing pad is reused. The input lambdas hold the table by reference, so the table has to
    // outlive the frames.
    if (!table.world.pad)
        table.world.connectPad();
    // The release needs a frame of its own, so that the trigger is back at rest before the next
    // input of the test.
    return {{.input = [&table] { table.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f); }},
            {.input = [&table] { table.world.pad->setTrigger(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f); }}};
}

// Settled in the throw itself (the player's third die is 1).
const std::vector<int> kWin = thrown({6, 6, 1}, {1, 1, 2});
// The player's 2 3 1 makes 6 points against 12. The third die is 1 here too, so no frames have to
// pass before the loss is booked.
const std::vector<int> kLose = thrown({2, 3, 1}, {4, 4, 4});
// Both hands make 5 points, again with a third die of 1 for the player.
const std::vector<int> kTie = thrown({2, 2, 1}, {1, 2, 2});

// Raises once, closes the cup and throws `dice`.
void playRound(GambleMenu& menu, ScriptedRandom& random, const std::vector<int>& dice)
{
    // The raise draws two taunts, one for each side. Scripting them separately keeps them from
    // using up the dice.
    random.script({0, 0});
    menu.raiseDuelStake();
    // Closing the cup takes no draws, so the dice may be scripted after it, directly before the
    // second main action throws them. The round is settled on return only if the player's third
    // die is 1; otherwise the duel is still opening and the next raise does nothing.
    menu.doMainAction();
    random.script(dice);
    menu.doMainAction();
}

TEST(GambleDiceDuel, ARaiseAddsTheStepWithTwoTauntsUpToTheDuelsSilver)
{
    GambleWorld table;
    table.player().Money = 120;
    GambleMenu& menu = table.menu();
    // The menu is not handed the script but does draw from it, so the script has to exist before
    // the start takes its two opening taunts.
    ScriptedRandom random({0, 0});
    menu.startDiceDuel("老孙");
    // The player's line is drawn first and the opponent's second: 3 picks the player's taunt and 5
    // the opponent's.
    random.script({3, 5});
    const std::size_t before = random.draws();
    menu.raiseDuelStake();
    EXPECT_EQ(menu.duel.stake(), 50);
    EXPECT_EQ(random.draws() - before, 2u);
    EXPECT_EQ(menu.playerTalkText, DiceDuelTexts::kTaunts[3]);
    EXPECT_EQ(menu.npcTalkText, DiceDuelTexts::kTaunts[5]);

    // The step is 50, so the stake goes from 50 to 100 and then to 120, cut to the silver held
    // instead of being refused at 150.
    menu.raiseDuelStake();
    menu.raiseDuelStake();
    EXPECT_EQ(menu.duel.stake(), 120) << "never more than the player holds";
    EXPECT_TRUE(table.messages().empty());
    // Fresh draws of 1 would show up as a changed line if the refused raise took any. The player
    // still says taunt 5 from the last accepted raise.
    random.script({1, 1});
    menu.raiseDuelStake();
    EXPECT_EQ(menu.duel.stake(), 120);
    EXPECT_EQ(menu.playerTalkText, DiceDuelTexts::kTaunts[5]) << "a refused raise keeps the lines";
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"银两不足！"}));
}

TEST(GambleDiceDuel, TheMainActionNeedsAStakeThenThrowsInTurns)
{
    GambleWorld table;
    table.player().Money = 500;
    GambleMenu& menu = table.menu();
    ScriptedRandom random;
    menu.startDiceDuel("");
    // With a stake of 0 the main action closes no cup. It leaves the duel in Betting and posts a
    // message instead.
    menu.doMainAction();
    EXPECT_EQ(menu.duel.state(), DiceDuel::Betting);
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"请先下注！"}));

    menu.raiseDuelStake();
    menu.doMainAction();
    EXPECT_EQ(menu.duel.state(), DiceDuel::Shaking);
    // Six different faces show which draw went where: the player gets the first, third and fifth,
    // the opponent the second, fourth and sixth. The player's third die is 5, so the round stays
    // open after the throw.
    random.script({1, 2, 3, 4, 5, 6});
    const std::size_t before = random.draws();
    menu.doMainAction();
    EXPECT_EQ(random.draws() - before, 6u);
    EXPECT_EQ(menu.duel.playerDice(), (DiceHand::Dice{1, 3, 5}));
    EXPECT_EQ(menu.duel.opponentDice(), (DiceHand::Dice{2, 4, 6}));
    EXPECT_EQ(menu.duel.state(), DiceDuel::Opening);
    // A third main action must neither throw again nor settle early, so the draw count stays at 6.
    // The silver is untouched as well, because no frame has run to move the opening clock.
    menu.doMainAction();
    EXPECT_EQ(menu.duel.state(), DiceDuel::Opening) << "nothing while opening";
    EXPECT_EQ(random.draws() - before, 6u);
    EXPECT_EQ(table.player().Money, 500);
}

TEST(GambleDiceDuel, ConfirmAndPageDownAreTakenInEveryState)
{
    GambleWorld table;
    table.player().Money = 500;
    GambleMenu& menu = table.menu();
    ScriptedRandom random;
    menu.startDiceDuel("");
    // No show call runs the menu in this test, so visible is set by hand and cleared again at the
    // end.
    menu.visible = 1;
    // The return value says that the action was taken, not that it changed anything. Later calls
    // return true while the stake and the state stay as they were.
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::PageDown));
    EXPECT_EQ(menu.duel.stake(), 50);
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(menu.duel.state(), DiceDuel::Shaking);
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::PageDown));
    EXPECT_EQ(menu.duel.stake(), 50) << "no raise while shaking";
    // The third die must not be 1 here. A round settled in the throw would be back in Betting, and
    // the loop below would then raise or complain about a missing stake.
    random.script(thrown({2, 2, 6}, {1, 2, 4}));
    EXPECT_TRUE(menu.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(menu.duel.state(), DiceDuel::Opening);
    for (UIAction action : {UIAction::Confirm, UIAction::PageDown})
        EXPECT_TRUE(menu.onHandleUIAction(action));
    EXPECT_EQ(menu.duel.state(), DiceDuel::Opening);
    EXPECT_EQ(menu.duel.stake(), 50);
    // Up is the counterexample: the duel has no use for it, so it is left to others.
    EXPECT_FALSE(menu.onHandleUIAction(UIAction::Up));
    EXPECT_TRUE(table.messages().empty());
    menu.visible = 0;
}

TEST(GambleDiceDuel, AThirdDieOfOnePaysTheRoundInTheThrowItself)
{
    GambleWorld table;
    table.player().Money = 500;
    GambleMenu& menu = table.menu();
    ScriptedRandom random;
    menu.startDiceDuel("");
    menu.raiseDuelStake();
    menu.doMainAction();
    // The player has 13 points against 4 and wins the stake of 50, so 500 becomes 550 without a
    // single frame being played.
    random.script(thrown({6, 6, 1}, {1, 1, 2}));
    menu.doMainAction();
    EXPECT_EQ(menu.duel.state(), DiceDuel::Betting);
    EXPECT_EQ(table.player().Money, 550);
    EXPECT_EQ(menu.net, 50);
    EXPECT_TRUE(menu.result);
    // Settling replaces the taunts with the duel's own result lines, and the status caption
    // repeats the player's one.
    EXPECT_EQ(menu.playerTalkText, menu.duel.playerLine());
    EXPECT_EQ(menu.npcTalkText, menu.duel.opponentLine());
    EXPECT_EQ(table.caption("status"), menu.duel.playerLine());
}

TEST(GambleDiceDuel, KeysAndPadPlayARoundThatPaysOnceTheThirdDieStops)
{
    GambleWorld table;
    table.player().Money = 500;
    ScriptedRandom random;
    std::vector<std::int32_t> openMsSeen;
    // Zero means that no settled frame has been seen yet, which works because the player's silver
    // never gets down to 0 in this round.
    std::int32_t moneyWhenSettled = 0;
    bool won = false;
    // Watched from the throw's own frame on: its update already counts.
    const auto watch = [&] {
        GambleMenu& menu = table.menu();
        if (menu.duel.state() == DiceDuel::Opening) {
            openMsSeen.push_back(menu.duel.openMs());
            EXPECT_EQ(table.player().Money, 500) << "paid before the third die stopped";
        } else if (moneyWhenSettled == 0) {
            moneyWhenSettled = table.player().Money;
            for (std::int32_t die = 0; die < 3; ++die) {
                EXPECT_EQ(menu.duel.shownFace(DiceSide::Player, die), menu.duel.playerDice()[die]);
                EXPECT_EQ(menu.duel.shownFace(DiceSide::Opponent, die), menu.duel.opponentDice()[die]);
            }
            EXPECT_EQ(table.caption("dice"), "你:2 2 6  对手:1 2 4");
        }
    };
    // The first Return closes the cup and the second throws. With the throw's two frames and the
    // 18 after them, watch runs 20 times; the round needs 16, so the settled state is seen before
    // Escape leaves.
    const auto frames = joined({pageDown(table),
                                GambleWorld::keyPress(SDL_SCANCODE_RETURN),
                                {{.input =
                                      [&] {
                                          // The dice are scripted in the frame that throws them,
                                          // after the start and the raise have taken their taunts.
                                          random.script(thrown({2, 2, 6}, {1, 2, 4}));
                                          TestSupport::pushKey(SDL_SCANCODE_RETURN, true);
                                      },
                                  .check = watch},
                                 {.input = [] { TestSupport::pushKey(SDL_SCANCODE_RETURN, false); }, .check = watch}},
                                std::vector<Frame>(18, Frame{.check = watch}),
                                GambleWorld::keyPress(SDL_SCANCODE_ESCAPE)});
    table.play([&](GambleMenu& menu) { won = menu.showDiceGame("老孙"); }, frames, kFrameMs);
    ASSERT_FALSE(openMsSeen.empty());
    EXPECT_EQ(openMsSeen.front(), 40) << "the throw's frame counts";
    // Fifteen frames of 40 ms make 600, still short of 625. The sixteenth would reach 640, so that
    // frame settles the round.
    EXPECT_EQ(openMsSeen.back(), 600) << "the round lasts 625 ms, the third die's stop";
    EXPECT_EQ(moneyWhenSettled, 550);
    EXPECT_EQ(table.player().Money, 550);
    EXPECT_TRUE(won);
}

TEST(GambleDiceDuel, TheTextButtonsPlayTheDuelAndALongFrameCountsFortyMs)
{
    GambleWorld table;
    table.player().Money = 500;
    // Taunts at the start and at the raise, then a throw lost at once.
    ScriptedRandom random({0, 0, 0, 0, 2, 3, 2, 3, 1, 3});
    std::int32_t shakeAtClose = -1;
    std::int32_t shakeNextFrame = -1;
    // The empty frames after the two main action clicks give the duel time between inputs: the
    // first lets the cup shake, the second follows the throw.
    auto frames = joined({table.click("raiseBet"), table.click("mainAction"), {{}}, table.click("mainAction"),
                          {{}}, table.click("leave")});
    // Indexes 3 and 4 pick two neighbouring frames while the cup is closed. Adding or removing
    // frames before them means moving these indexes too.
    frames[3].check = [&] { shakeAtClose = table.menu().duel.shakeMs(); };
    frames[4].check = [&] { shakeNextFrame = table.menu().duel.shakeMs(); };
    bool won = true;
    const auto outcome = table.play([&](GambleMenu& menu) { won = menu.showDiceGame(""); }, frames, 100);
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_EQ(shakeNextFrame - shakeAtClose, 40) << "a 100 ms frame moves the cup by 40 ms";
    // The opponent's three draws are all 3, so the player loses 5 to 9 and the stake of 50,
    // leaving 450.
    EXPECT_EQ(table.menu().duel.playerDice(), (DiceHand::Dice{2, 2, 1}));
    EXPECT_EQ(table.player().Money, 450);
    EXPECT_FALSE(won);
}

TEST(GambleDiceDuel, MoneyDuelRulesDecideTheEndAndWhatTheScriptReads)
{
    // The answer is 1 when the last decided round was won, 2 when it was lost and 0 when there was
    // none, while rule 0 answers 0 whatever happened. A money duel's raise is 100, which puts the
    // 200 and 199 rows at 100 and 99 after one loss.
    struct Row {
        const char* name;
        std::int32_t rule;
        std::int32_t money;
        std::int32_t bankerSilver;
        std::vector<std::vector<int>> rounds;
        bool endedByRule;  // the last round ended the duel
        std::int32_t answer;
    };
    const Row rows[] = {
        {"rule 0 answers 0 after a win", 0, 500, 300, {kWin}, false, 0},
        {"rule 0 answers 0 after a loss", 0, 500, 300, {kLose}, false, 0},
        {"rule 1 goes on at exactly 100", 1, 200, 300, {kLose}, false, 2},
        {"rule 1 ends at 99 with 2", 1, 199, 300, {kLose}, true, 2},
        {"rule 1 ends with 1 when the banker is broke", 1, 500, 100, {kWin}, true, 1},
        {"rule 2 leaves after a win", 2, 500, 300, {kWin}, true, 1},
        {"rule 2 leaves after a tie with 0", 2, 500, 300, {kTie}, true, 0},
        {"another rule reads the last decided round", 7, 500, 300, {kWin, kLose, kTie}, false, 2},
        {"another rule without rounds reads 0", 7, 500, 300, {}, false, 0},
    };
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        table.player().Money = row.money;
        menu.startMoneyDiceDuel(row.bankerSilver, row.rule, "老孙");
        // The menu is started without its show loop, so running is set by hand; a rule that ends
        // the duel clears it.
        menu.running = 1;
        for (std::size_t round = 0; round < row.rounds.size(); ++round) {
            ASSERT_EQ(menu.running, 1) << "ended before round " << round;
            playRound(menu, random, row.rounds[round]);
        }
        EXPECT_EQ(menu.running == 0, row.endedByRule);
        EXPECT_EQ(menu.finished, row.endedByRule);
        // Rows not ended by their rule are left on request, and the answer is read after that. The
        // rule 1 row can leave because the player holds exactly 100, which is not above the limit.
        if (menu.running) {
            menu.requestLeave();
            EXPECT_EQ(menu.running, 0) << "the leave was refused";
        }
        EXPECT_EQ(table.player().miniGameResult, row.answer);
        // The menu's own result is a plain yes or no, so a loss with answer 2 and an undecided
        // duel with answer 0 both read as false.
        EXPECT_EQ(menu.result, row.answer == 1);
        menu.running = 0;
    }
}

// Rule 1 ends on the round that leaves the banker nothing; a banker left
// with a single piece of silver plays on.
TEST(GambleDiceDuel, RuleOneEndsWhenTheBankerIsBrokeAndNotWhileItHoldsOne)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random;
    // A win costs the banker one step: 100 leaves 0 and ends the duel, 101 leaves 1 and goes on.
    // The player holds 600 afterwards, so a shortage on that side cannot be what ends it.
    for (const std::int32_t banker : {GambleMenu::kMoneyDuelStakeStep, GambleMenu::kMoneyDuelStakeStep + 1}) {
        SCOPED_TRACE(banker);
        table.player().Money = 500;
        menu.startMoneyDiceDuel(banker, 1, "老孙");
        menu.running = 1;
        playRound(menu, random, kWin);
        const std::int32_t left = banker - GambleMenu::kMoneyDuelStakeStep;
        EXPECT_EQ(menu.duel.bankerSilver(), left);
        EXPECT_EQ(menu.running == 0, left == 0);
        EXPECT_EQ(menu.finished, left == 0);
        EXPECT_EQ(table.player().Money, 600);
        menu.running = 0;
    }
}

TEST(GambleDiceDuel, CancelIsRefusedAboveAHundredAgainstASolventBanker)
{
    // The limit is checked from both sides: at 101 Escape is refused and the frames run out with
    // the menu open, at 100 the same key leaves.
    for (const std::int32_t money : {101, 100}) {
        SCOPED_TRACE(money);
        GambleWorld table;
        table.player().Money = money;
        std::int32_t returned = -1;
        const auto outcome = table.play([&](GambleMenu& menu) { returned = menu.showMoneyDiceGame(300, 1, "老孙"); },
                                        joined({GambleWorld::keyPress(SDL_SCANCODE_ESCAPE), {{}}}), kFrameMs);
        EXPECT_EQ(outcome.endedOpen, money > 100);
        EXPECT_EQ(table.menu().npcTalkText == "想走？你身上还有银两呢！", money > 100);
        // No round was played, so the script reads 0 whether the leave was refused or granted.
        EXPECT_EQ(returned, 0);
        EXPECT_EQ(table.player().Money, money);
    }
}

TEST(GambleDiceDuel, LeavingWhileOpeningPaysTheRoundOnce)
{
    struct Row {
        const char* name;
        // Wrapping each way in gives one return type; the free duel's bool becomes 1 or 0 to match
        // the money duel's answer.
        std::function<std::int32_t(GambleMenu&)> entry;
        std::int32_t paid;
        std::int32_t answer;
    };
    const Row rows[] = {
        {"free duel", [](GambleMenu& menu) { return menu.showDiceGame("") ? 1 : 0; }, 50, 1},
        {"rule 1", [](GambleMenu& menu) { return menu.showMoneyDiceGame(300, 1, ""); }, 100, 1},
        {"rule 2 asks to leave itself", [](GambleMenu& menu) { return menu.showMoneyDiceGame(300, 2, ""); }, 100, 1},
        {"rule 0", [](GambleMenu& menu) { return menu.showMoneyDiceGame(300, 0, ""); }, 100, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GambleWorld table;
        // A silver of 100 covers the money duel's step and is not above the limit at which rule 1
        // refuses to leave.
        table.player().Money = 100;
        // Taunts, the raise's taunts, then 2-2-6 against 1-2-4: a win that
        // takes 625 ms to open.
        ScriptedRandom random({0, 0, 0, 0, 2, 1, 2, 2, 6, 4});
        std::int32_t answer = -1;
        const auto outcome =
            table.play([&](GambleMenu& menu) { answer = row.entry(menu); },
                       joined({pageDown(table), GambleWorld::keyPress(SDL_SCANCODE_RETURN),
                               GambleWorld::keyPress(SDL_SCANCODE_RETURN),
                               {{.check = [&] { EXPECT_EQ(table.menu().duel.state(), DiceDuel::Opening); }}},
                               GambleWorld::keyPress(SDL_SCANCODE_ESCAPE), {{}}}),
                       kFrameMs);
        EXPECT_FALSE(outcome.endedOpen);
        // A second payment would show here as 200 for the free duel or 300 for the money duels.
        // Rule 2 is the delicate row, since settling asks for the leave that is already under way.
        EXPECT_EQ(table.player().Money, 100 + row.paid);
        EXPECT_EQ(answer, row.answer);
        EXPECT_TRUE(table.menu().finished);
    }
}

TEST(GambleDiceDuel, LeavingWhileShakingPaysNothing)
{
    GambleWorld table;
    table.player().Money = 100;
    ScriptedRandom random;
    bool won = true;
    const auto outcome = table.play([&](GambleMenu& menu) { won = menu.showDiceGame(""); },
                                    joined({pageDown(table), GambleWorld::keyPress(SDL_SCANCODE_RETURN),
                                            {{.check = [&] {
                                                EXPECT_EQ(table.menu().duel.state(), DiceDuel::Shaking);
                                            }}},
                                            table.click("leave"), {{}}}),
                                    kFrameMs);
    EXPECT_FALSE(outcome.endedOpen);
    EXPECT_EQ(table.player().Money, 100);
    // The raise only set the stake and took no silver from the player, so dropping the stake to 0
    // is all that leaving has to undo.
    EXPECT_EQ(table.menu().duel.stake(), 0);
    EXPECT_FALSE(won);
}

TEST(GambleDiceDuel, NoRoundsCostMoreThanThePlayerBrought)
{
    const std::vector<std::vector<std::vector<int>>> sequences = {
        {kLose},
        {kWin, kLose, kLose},
        {kTie, kLose, kLose},
    };
    GambleWorld table;
    GambleMenu& menu = table.menu();
    ScriptedRandom random;
    for (const auto& rounds : sequences) {
        // With everything staked, the second sequence goes from 120 to 240 and then to 0, so its
        // last round has nothing left to bet. Six raises of 50 ask for 300, enough to reach the
        // 240.
        table.player().Money = 120;
        menu.startDiceDuel("");
        for (const auto& round : rounds) {
            // Everything the player holds on the table.
            for (int raise = 0; raise < 6; ++raise)
                menu.raiseDuelStake();
            EXPECT_LE(menu.duel.stake(), menu.duel.silver());
            menu.doMainAction();
            random.script(round);
            menu.doMainAction();
            // The duel keeps its own count of the silver beside the player's, and the two have to
            // agree after each round.
            EXPECT_EQ(table.player().Money, menu.duel.silver());
        }
        EXPECT_EQ(table.player().Money, 0);
    }
}

TEST(GambleDiceDuel, WithoutAPlayerTheDuelHasNoSilverAndPaysNothing)
{
    GambleWorld table({.makeManager = [](GameManager::ChildFactories factories) {
        // Clearing the player factory makes the game come up without a player, which the assertion
        // below confirms before the duel is tried.
        factories.player = nullptr;
        return std::make_shared<TestSupport::BuiltGameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    }});
    ASSERT_EQ(table.world.game().player(), nullptr);
    std::int32_t returned = -1;
    table.play([&](GambleMenu& menu) { returned = menu.showMoneyDiceGame(300, 1, "老孙"); },
               joined({table.click("raiseBet"), GambleWorld::keyPress(SDL_SCANCODE_ESCAPE)}), kFrameMs);
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(table.menu().duel.silver(), 0);
    // The banker's 300 is not taken over when there is no player, and the raise is refused because
    // the duel's silver is 0.
    EXPECT_EQ(table.menu().duel.bankerSilver(), 50) << "the plain duel's reset stays";
    EXPECT_EQ(table.messages(), (std::vector<std::string>{"银两不足！"}));
}

}  // namespace GambleDiceDuelTest
