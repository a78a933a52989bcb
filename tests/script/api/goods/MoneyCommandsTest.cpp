// The money commands as scripts call them: the money kept within 0 and
// 2147483647, the notices that name the requested amount (the most negative
// one included), random amounts from scripted draws, setting the money
// without a notice, and reading it back.
#include "GoodsCommandFixture.h"
#include "ScriptedRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace GoodsCommandTest {
namespace {

// Runs the money commands as script chunks and checks the player's balance, the messages shown and
// the number of money label refreshes after each. Tests set a starting balance, clear what the
// menus recorded, run a chunk and compare. Random amounts come from a scripted source, except in
// one test that uses the engine's own generator. A second fixture builds a world without a player
// to cover the commands' behaviour there.
class MoneyCommandsTest : public GoodsCommandsTest {};

TEST_F(MoneyCommandsTest, AddMoneyKeepsTheRangeAndNamesTheRequestedAmount)
{
    // The balance is clamped but the message is not: taking 50 from 20 leaves 0 and still names
    // 50. The extremes guard the arithmetic, since 20 + 2147483647 does not fit in 32 bits and
    // neither does the magnitude of -2147483648. A missing or non-numeric argument behaves like 0,
    // with no message.
    const struct {
        std::int32_t before;
        const char* chunk;
        std::int32_t after;
        const char* notice;  // "" for none
    } cases[] = {
        {20, "addmoney(0)", 20, ""},
        {20, "addmoney(30)", 50, "获得30两银子！"},
        {20, "addmoney(-5)", 15, "失去5两银子！"},
        {20, "addmoney(-50)", 0, "失去50两银子！"},
        {20, "addmoney(-2147483648)", 0, "失去2147483648两银子！"},
        {20, "addmoney(2147483647)", 2147483647, "获得2147483647两银子！"},
        {2147483647, "addmoney(1)", 2147483647, "获得1两银子！"},
        {20, "addmoney()", 20, ""},
        {20, "addmoney('x')", 20, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        player().Money = c.before;
        // Messages and refresh counts add up across runs, so without this the exact comparisons
        // below would see the previous case's entries.
        menus().forget();
        run(c.chunk);
        EXPECT_EQ(player().Money, c.after);
        if (*c.notice) {
            EXPECT_EQ(menus().messages, std::vector<std::string>{c.notice});
            EXPECT_EQ(menus().moneyRefreshes, 1);
        } else {
            EXPECT_TRUE(menus().messages.empty());
        }
        EXPECT_TRUE(menus().notices.empty());
    }
}

TEST_F(MoneyCommandsTest, AddRandMoneyDrawsBetweenTheBoundsInEitherOrder)
{
    EngineTest::ScriptedRandom random;
    // The scripted source clamps into the range it is asked for, so the
    // draws of 0 and 99 show both ends of it.
    for (const int draw : {0, 99, 3}) {
        SCOPED_TRACE(draw);
        random.script({draw});
        player().Money = 100;
        menus().forget();
        run("addrandmoney(5, 2)");
        // Repeats the source's clamping for the range 2 to 5: the draws 0, 99 and 3 become 2, 5
        // and 3, leaving 102, 105 and 103.
        const std::int32_t drawn = draw < 2 ? 2 : (draw > 5 ? 5 : draw);
        EXPECT_EQ(player().Money, 100 + drawn);
        EXPECT_EQ(menus().messages, std::vector<std::string>{"获得" + std::to_string(drawn) + "两银子！"});
    }

    // With negative bounds the larger one comes first here, and the drawn -7 is taken away from
    // 100.
    random.script({-7});
    player().Money = 100;
    run("addrandmoney(-3, -7)");
    EXPECT_EQ(player().Money, 93);

    // One bound draws nothing.
    const std::size_t draws = random.draws();
    run("addrandmoney(5) addrandmoney()");
    EXPECT_EQ(random.draws(), draws);
    EXPECT_EQ(player().Money, 93);
}

TEST_F(MoneyCommandsTest, AddRandMoneyOverTheWholeIntegerRangeStaysInRange)
{
    EngineTest::ScriptedRandom random;
    // The lowest draw takes 10 far below zero, so the balance stops at 0 while the message still
    // names the full amount.
    random.script({std::numeric_limits<int>::min()});
    player().Money = 10;
    menus().forget();
    run("addrandmoney(-2147483648, 2147483647)");
    EXPECT_EQ(player().Money, 0);
    EXPECT_EQ(menus().messages, std::vector<std::string>{"失去2147483648两银子！"});

    // This starts from the 0 left above, so the highest draw lands exactly on the upper limit,
    // with the bounds now given in reverse.
    random.script({std::numeric_limits<int>::max()});
    run("addrandmoney(2147483647, -2147483648)");
    EXPECT_EQ(player().Money, 2147483647);
}

TEST_F(MoneyCommandsTest, AddRandMoneyFromTheEngineOverTheWholeRange)
{
    // No scripted source is installed, so the amounts are unpredictable and only the lower limit
    // can be checked. That is where a wrapped sum would show: 1000 + 2147483647 in 32 bits would
    // come out as -2147482649.
    for (int i = 0; i < 50; ++i) {
        player().Money = 1000;
        run("addrandmoney(-2147483648, 2147483647)");
        ASSERT_GE(player().Money, 0);
    }
}

TEST_F(MoneyCommandsTest, SetMoneyClampsRefreshesTheLabelAndShowsNothing)
{
    const struct {
        const char* chunk;
        std::int32_t money;
    } cases[] = {
        {"setmoneynum(250)", 250},
        {"setmoney(7)", 7},
        {"setmoneynum(-1)", 0},
        {"setmoneynum(-2147483648)", 0},
        {"setmoneynum(2147483647)", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // 40 is none of the expected results, so a command that did nothing cannot pass.
        player().Money = 40;
        menus().forget();
        run(c.chunk);
        EXPECT_EQ(player().Money, c.money);
        EXPECT_EQ(menus().moneyRefreshes, 1);
        EXPECT_TRUE(menus().messages.empty());
        EXPECT_TRUE(menus().notices.empty());
    }
    player().Money = 40;
    menus().forget();
    // A missing amount is not read as 0, which would empty the player's purse; the command leaves
    // balance and label alone.
    run("setmoneynum()");
    EXPECT_EQ(player().Money, 40);
    EXPECT_EQ(menus().moneyRefreshes, 0);
}

TEST_F(MoneyCommandsTest, GetMoneyAnswersAndGetMoneyNumStores)
{
    player().Money = 321;
    // Wrapping the call in a table and taking its length counts the returned values, which must be
    // exactly one. An empty name and no name both fall back to "MoneyNum".
    run("m = getmoney() n = #{getmoney()}"
        " getmoneynum('cash') getmoneynum('') getmoneynum()");
    EXPECT_EQ(integer("m"), 321);
    EXPECT_TRUE(world->isInteger("m"));
    EXPECT_EQ(integer("n"), 1);
    EXPECT_EQ(variables().getInt("cash"), 321);
    EXPECT_EQ(variables().getInt("MoneyNum"), 321);

    // The balance changes first so that a fresh store under "MoneyNum" can be told from the 321
    // already there.
    player().Money = 5;
    run("getmoneynum(nil)");
    EXPECT_EQ(variables().getInt("MoneyNum"), 5);
}

// A world without a player: the money reads 0 and nothing is stored.
class MoneyWithoutPlayerTest : public TestSupport::ScriptWorldTest {
protected:
    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        // Clearing the factory keeps the world from creating a player; the test asserts that
        // before it runs anything.
        options.adjust = [](GameManager::ChildFactories& factories) { factories.player = nullptr; };
        return options;
    }
};

TEST_F(MoneyWithoutPlayerTest, MoneyCommandsDoNothingAndGetMoneyAnswersZero)
{
    ASSERT_EQ(world->game().player(), nullptr);
    // All commands share one chunk, so a status of 0 shows that none of them stopped the script.
    const auto outcome = world->run("m = getmoney() addmoney(5) addrandmoney(1, 3) setmoneynum(9) getmoneynum('cash')");
    EXPECT_EQ(outcome.status, 0) << outcome.log;
    EXPECT_EQ(world->globalInteger("m"), 0);
    EXPECT_FALSE(world->game().variableList()->has("cash"));
}

}  // namespace
}  // namespace GoodsCommandTest
