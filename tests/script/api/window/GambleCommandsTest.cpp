// ShowGamble, Gamble, ShowDiceGame, ShowFishGame and ShowMiniGame on the
// real gamble menu, played with keys from the frames of its loop.
#include "WindowCommandFixture.h"

#include "npc/core/NPC.h"

namespace WindowCommandTest {
namespace {

// Raise the bet by one (the focus starts on the raise button), go down to
// the roll and roll; the dice the scripted random source gives decide.
const std::deque<SDL_Scancode> kBetOneAndRoll = {SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN};

TEST_F(WindowCommandsTest, ShowGambleChecksTheStakeBeforeTheTable)
{
    // A stake of 0 is turned away in silence: no window, no message box, just 0 as the answer.
    const auto zero = run("r = showgamble(0)");
    EXPECT_EQ(world->globalInteger("r"), 0);
    EXPECT_EQ(zero.frames, 0) << "nothing opens";
    // run() empties games before each chunk but leaves messages alone, so this check has to come
    // before the next call, which adds one.
    EXPECT_TRUE(menus().messages.empty());

    // SetUp gives the player 100, so a stake of 101 is one more than they own; the table in the
    // second argument plays no part in the refusal.
    const auto poor = run("r = showgamble(101, 1)");
    EXPECT_EQ(world->globalInteger("r"), 0);
    EXPECT_EQ(poor.frames, 0);
    EXPECT_TRUE(menus().said(kNotEnoughMoney));
    EXPECT_EQ(player().Money, 100);
}

TEST_F(WindowCommandsTest, ShowGambleAnswersWhetherThePlayerKeptTheMoney)
{
    // Leaving at once: an even game counts as not lost.
    run("r = showgamble(10, 1)");
    // No keys were queued, so drive() sends Escape in the first frame and the money stays at 100.
    EXPECT_EQ(world->globalInteger("r"), 1);
    // The type matters to scripts: in Lua a boolean true does not equal 1, so a test such as r ==
    // 1 needs a real integer.
    EXPECT_TRUE(world->isInteger("r"));
    EXPECT_EQ(player().Money, 100);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].mode, GambleMenu::kBigSmallMode);
    EXPECT_EQ(games[0].variant, 1);

    // The whole stake of one bet on small and lost to 6, 6, 6.
    EngineTest::ScriptedRandom dice({6, 6, 6});
    // The queue raises the bet from 0 to 1, moves to the roll and rolls; drive() then sends Escape
    // in a later frame, once the queue is empty, and the command returns.
    run("r = showgamble(1)", kBetOneAndRoll);
    EXPECT_EQ(world->globalInteger("r"), 0);
    // 100 - 1 = 99. If the command took the stake as well as the game, 98 would be left.
    EXPECT_EQ(player().Money, 99) << "the game paid the loss itself";
    EXPECT_TRUE(menus().said("你输了1两银子"));
    EXPECT_FALSE(gambleMenu()->visible);
}

TEST_F(WindowCommandsTest, GambleStoresTheOutcomeAndReturnsNothing)
{
    run("r = gamble(10, 0, \"won\")");
    EXPECT_EQ(variable("won"), 1);
    // The outcome goes only into the named variable, so assigning the call to r leaves r nil.
    EXPECT_EQ(world->globalType("r"), "nil");

    EngineTest::ScriptedRandom dice({6, 6, 6});
    run("gamble(1, 0, \"won\")", kBetOneAndRoll);
    // The first game left 1 in the variable, so 0 here can only come from a new write.
    EXPECT_EQ(variable("won"), 0);

    // 7 is neither of the outcomes 0 and 1, so a write by one of the refused calls below would
    // show.
    game().variableList()->setInt("won", 7);
    const auto refused = run("gamble(10, 0) gamble(10, 0, {}) gamble(10, 0, nil)");
    EXPECT_EQ(refused.frames, 0) << "no game without a variable name";
    EXPECT_EQ(variable("won"), 7);
}

TEST_F(WindowCommandsTest, DiceAndFishingRunTillTheyAreLeft)
{
    // The assignment to went runs only once the command has returned, which shows that the script
    // goes on after the player leaves the game.
    run("r = showdicegame(\"Old Wang\") went = 1");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].mode, GambleMenu::kDiceDuelMode);
    EXPECT_EQ(games[0].opponent, "Old Wang");
    EXPECT_EQ(world->globalType("r"), "nil");
    EXPECT_EQ(world->globalInteger("went"), 1);

    run("showdicegame()");
    // run() cleared the list, so the size is 1 again and index 0 is the game just played.
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].opponent, "");

    run("r = showfishgame(\"ignored\")");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].mode, GambleMenu::kFishingMode);
    EXPECT_EQ(world->globalType("r"), "nil");
    EXPECT_FALSE(gambleMenu()->visible);
}

// One call and the games that drive() should record for it; an empty list means that no game loop
// opens.
struct MiniGameRow {
    const char* name;
    const char* chunk;
    std::vector<GameSeen> games;  // the mode, opponent, rule and bank of each game
};

TEST_F(WindowCommandsTest, ShowMiniGameReadsTheKindAndOnlyTheFullFormReadsMore)
{
    // The opponent is looked up by name among the characters, so the banker has to exist before
    // the rows run. The row with an unknown name still opens a duel and keeps its bank of 300, but
    // without an opponent.
    world->world.addNamedNpc("Banker Li", 0, 0, {3, 3});
    // The fifth argument switches to the full form. With four, the 300, 2 and name are passed over
    // and the duel starts with rule 0 and a bank of 50; with five, the same values give rule 2 and
    // a bank of 300.
    const MiniGameRow rows[] = {
        {"no arguments", "showminigame()", {}},
        {"the kind alone", "showminigame(\"fish\")", {{GambleMenu::kFishingMode, "", 0, 0}}},
        {"four arguments: defaults", "showminigame(\"gamble\", 300, 2, \"Banker Li\")",
         {{GambleMenu::kDiceDuelMode, "", 0, 50}}},
        {"five with fish", "showminigame(\"fish\", 300, 2, \"Banker Li\", \"v\")", {{GambleMenu::kFishingMode, "", 0, 0}}},
        {"five with gamble", "showminigame(\"gamble\", 300, 2, \"Banker Li\", \"v\")",
         {{GambleMenu::kDiceDuelMode, "Banker Li", 2, 300}}},
        {"nobody of that name", "showminigame(\"gamble\", 300, 0, \"Nobody\", \"v\")",
         {{GambleMenu::kDiceDuelMode, "", 0, 300}}},
        {"a capital letter", "showminigame(\"Fish\", 300, 0, \"\", \"v\")", {}},
        {"a number", "showminigame(7)", {}},
    };
    for (const MiniGameRow& row : rows) {
        SCOPED_TRACE(row.name);
        run(row.chunk);
        // A fatal check, because the loop below indexes row.games with the positions of games.
        ASSERT_EQ(games.size(), row.games.size());
        for (std::size_t i = 0; i < games.size(); ++i) {
            EXPECT_EQ(games[i].mode, row.games[i].mode);
            EXPECT_EQ(games[i].opponent, row.games[i].opponent);
            // Rule and bank are compared for duels only; the zeros in the fishing rows are
            // fillers.
            if (row.games[i].mode == GambleMenu::kDiceDuelMode) {
                EXPECT_EQ(games[i].variant, row.games[i].variant);
                EXPECT_EQ(games[i].bankerSilver, row.games[i].bankerSilver);
            }
        }
    }
}

TEST_F(WindowCommandsTest, ShowMiniGameHandsTheOutcomeBeforeAndAfter)
{
    // No game: the variable still receives the outcome (twice).
    player().miniGameResult = 2;
    run("showminigame(\"Fish\", 50, 0, \"\", \"outcome\")");
    EXPECT_EQ(variable("outcome"), 2);
    run("showminigame(7, 50, 0, \"\", \"outcome7\")");
    EXPECT_EQ(variable("outcome7"), 2);

    // A duel left undecided: the old outcome while it runs, 0 after.
    std::vector<std::int32_t> during;
    // The hook runs in each frame of the game and holds a reference to the local vector, so no
    // game may run once this test body has ended.
    onGame = [&](GambleMenu&) { during.push_back(variable("duel")); };
    run("showminigame(\"gamble\", 50, 0, \"\", \"duel\")");
    ASSERT_FALSE(during.empty());
    // The first frame already reads 2, so the variable was written before the game's loop began
    // and not only after it.
    EXPECT_EQ(during.front(), 2);
    EXPECT_EQ(variable("duel"), 0);
    EXPECT_EQ(player().miniGameResult, 0);
}

TEST_F(WindowCommandsWithoutWindowsTest, WithoutTheGambleMenuTheGamesAreLogged)
{
    const auto bet = run("r = showgamble(10)");
    // The stake of 10 is within the player's 100, so the 0 comes from the absent menu and not from
    // the money check.
    EXPECT_EQ(world->globalInteger("r"), 0);
    EXPECT_NE(bet.log.find("GambleMenu is not initialized.\n"), std::string::npos);

    game().variableList()->setInt("won", 5);
    run("gamble(10, 0, \"won\")");
    // The 5 is overwritten: without a menu the outcome is stored as 0, the same as a loss.
    EXPECT_EQ(variable("won"), 0);

    EXPECT_NE(run("showdicegame(\"x\")").log.find("ShowDiceGame requires GambleMenu.\n"), std::string::npos);
    EXPECT_NE(run("showfishgame()").log.find("ShowFishGame requires GambleMenu.\n"), std::string::npos);

    player().miniGameResult = 2;
    const auto duel = run("showminigame(\"gamble\", 50, 0, \"\", \"duel\")");
    EXPECT_NE(duel.log.find("ShowMiniGame requires GambleMenu.\n"), std::string::npos);
    // A duel that cannot open still resets the old result from 2 to 0, and the variable receives
    // that 0.
    EXPECT_EQ(player().miniGameResult, 0);
    EXPECT_EQ(variable("duel"), 0);

    // Fishing without the menu is silent.
    EXPECT_EQ(run("showminigame(\"fish\", 50, 0, \"\", \"duel\")").log.find("requires"), std::string::npos);
}

}  // namespace
}  // namespace WindowCommandTest
