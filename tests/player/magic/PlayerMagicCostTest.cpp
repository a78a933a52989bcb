/*
 * Checks what a cast costs the player and which magic a replaced slot resolves to. The cost tests
 * set the pools, a magic's costs and the switches, call payMagicCost, then compare its result, the
 * notices the game recorded and the pools left over. The replacement tests fill the magic cache
 * and the player's replacement map before calling resolveMagicReplacement, and compare pointers to
 * tell a copy, the cached entry and the original apart. State lasts for a whole test, so a loop
 * over rows has to set again whatever the row before it changed.
 */
#include "CheatSwitches.h"
#include "MagicUseFixture.h"

#include <climits>

namespace PlayerMagicTest {

namespace {

// One payment attempt at level 1 with its expected outcome. `free` is passed to payMagicCost as
// its last argument, while `cheat` is switched on in the world beforehand.
struct CostRow {
    const char* name;
    std::int32_t mana, thew, life, rage;               // the player's pools
    std::int32_t manaCost, thewCost, lifeCost, rageCost;
    bool canUseMana, rageSystem, free, cheat, withGoods;  // goods: one "pill.ini" needed, none held
    bool paid;
    const char* notice;  // "" for none
};

// In the order of the checks: each row fails exactly one of them (or none).
const CostRow kCostRows[] = {
    {"mana use off, nothing to pay", 50, 50, 50, 50, 0, 0, 0, 0, false, false, false, false, false, false, "内力不足!"},
    {"mana use off, free", 50, 50, 50, 50, 0, 0, 0, 0, false, false, true, false, false, false, "内力不足!"},
    {"mana short", 9, 50, 50, 0, 10, 0, 0, 0, true, false, false, false, false, false, "内力不足!"},
    {"thew short", 50, 9, 50, 0, 10, 10, 0, 0, true, false, false, false, false, false, "体力不足!"},
    {"free skips mana and thew", 0, 0, 50, 0, 10, 10, 0, 0, true, false, true, false, false, true, ""},
    {"cheat skips mana and thew", 0, 0, 50, 0, 10, 10, 0, 0, true, false, false, true, false, true, ""},
    {"rage short", 50, 50, 50, 4, 0, 0, 0, 5, true, true, false, false, false, false, "怒气不足!"},
    {"rage short even when free", 50, 50, 50, 4, 0, 0, 0, 5, true, true, true, false, false, false, "怒气不足!"},
    {"rage ignored without the rage system", 50, 50, 50, 4, 0, 0, 0, 5, true, false, false, false, false, true, ""},
    {"life short", 50, 50, 29, 0, 0, 0, 30, 0, true, false, false, false, false, false, "生命不足!"},
    {"life short even when free", 50, 50, 29, 0, 0, 0, 30, 0, true, false, true, false, false, false, "生命不足!"},
    {"goods missing", 50, 50, 50, 0, 0, 0, 0, 0, true, false, false, false, true, false, "物品不足!"},
    {"exact amounts are enough", 10, 10, 30, 5, 10, 10, 30, 5, true, true, false, false, false, true, ""},
};

}  // namespace

TEST_F(MagicUseFixture, CostChecksInOrderAndRefusalsChangeNothing)
{
    for (const CostRow& row : kCostRows) {
        SCOPED_TRACE(row.name);
        // Clearing per row matters because the notices are compared as a whole list below; one
        // left from an earlier refusal would fail the next row.
        game->notices.clear();
        player->CanUseMana = row.canUseMana;
        world.manager->global()->rageSystem = row.rageSystem;
        TestSupport::setCheats(*world.manager, row.cheat);
        player->Mana = row.mana;
        player->Thew = row.thew;
        player->Life = row.life;
        player->Rage = row.rage;
        auto magic = costMagic("cost.ini", row.manaCost, row.thewCost, row.lifeCost, row.rageCost);
        if (row.withGoods)
            magic->GoodsName = "pill.ini";

        EXPECT_EQ(player->payMagicCost(magic, 1, true, row.free), row.paid);

        // An empty notice becomes an empty list, not a list holding an empty string. Comparing
        // whole lists also catches a second notice after the first refusal.
        const std::vector<std::string> expected =
            *row.notice ? std::vector<std::string>{row.notice} : std::vector<std::string>{};
        EXPECT_EQ(game->notices, expected);
        EXPECT_EQ(player->Rage, row.rage);  // rage is never taken here
        // Paying must wait until the checks have passed. In "thew short" the mana check succeeds
        // with 50 against 10 and thew then fails with 9 against 10, so mana must still read 50.
        if (!row.paid) {
            EXPECT_EQ(player->Mana, row.mana);
            EXPECT_EQ(player->Thew, row.thew);
            EXPECT_EQ(player->Life, row.life);
        } else {
            // Free casts and the cheat waive mana and thew but not life. With 0 mana and a cost of
            // 10, the free row stays at 0 instead of reaching -10.
            const bool poolsFree = row.free || row.cheat;
            EXPECT_EQ(player->Mana, poolsFree ? row.mana : row.mana - row.manaCost);
            EXPECT_EQ(player->Thew, poolsFree ? row.thew : row.thew - row.thewCost);
            EXPECT_EQ(player->Life, row.life - row.lifeCost);
        }
    }
}

TEST_F(MagicUseFixture, NoMagicOrALevelOutOfRangeIsRefusedSilently)
{
    auto magic = costMagic("cost.ini");
    player->CanUseMana = false;  // would show a notice if it were reached
    EXPECT_FALSE(player->payMagicCost(nullptr, 1, true, false));
    EXPECT_FALSE(player->payMagicCost(magic, 0, true, false));
    EXPECT_FALSE(player->payMagicCost(magic, 11, true, false));
    EXPECT_TRUE(game->notices.empty());
}

// The same shortage as "mana short" in the table, but with the third argument false: the refusal
// stays and the notice goes.
TEST_F(MagicUseFixture, RefusalWithoutNoticesShowsNothing)
{
    player->Mana = 0;
    EXPECT_FALSE(player->payMagicCost(costMagic("cost.ini", 10), 1, false, false));
    EXPECT_TRUE(game->notices.empty());
}

// The life check refuses only when life is below the cost, so 30 against 30 passes and leaves 0.
// Passing free as true shows that life is charged even then.
TEST_F(MagicUseFixture, LifeCostEqualToLifeIsPaidDownToZero)
{
    player->Life = 30;
    EXPECT_TRUE(player->payMagicCost(costMagic("cost.ini", 0, 0, 30), 1, true, true));
    EXPECT_EQ(player->Life, 0);
}

// A negative cost adds to the pool. 90 - INT_MIN is 2147483738, beyond a 32-bit int, so the
// difference needs a wider type before it is clamped to the maximum of 100.
TEST_F(MagicUseFixture, NegativeCostsAreFormedWithoutOverflowAndClamped)
{
    player->Mana = 90;
    player->Life = 90;
    EXPECT_TRUE(player->payMagicCost(costMagic("cost.ini", INT_MIN, 0, INT_MIN), 1, true, false));
    EXPECT_EQ(player->Mana, 100);
    EXPECT_EQ(player->Life, 100);
}

TEST_F(MagicUseFixture, GoodsCostTakesOnePieceOrRefuses)
{
    auto magic = costMagic("cost.ini", 10);
    magic->GoodsName = "pill.ini";
    holdGoods("pill.ini", 2);
    EXPECT_TRUE(player->payMagicCost(magic, 1, true, false));
    EXPECT_EQ(goodsCount("pill.ini"), 1);
    // A free cast still uses up a piece of goods; mana stays at the 90 left by the first, paid
    // cast.
    EXPECT_TRUE(player->payMagicCost(magic, 1, true, true));
    EXPECT_EQ(goodsCount("pill.ini"), 0);
    EXPECT_EQ(player->Mana, 90);

    EXPECT_FALSE(player->payMagicCost(magic, 1, true, false));
    EXPECT_EQ(game->notices, std::vector<std::string>{"物品不足!"});
    EXPECT_EQ(player->Mana, 90);  // nothing was taken for the refused cast
}

// ---- Replacement by equipment ----

TEST_F(MagicUseFixture, ReplacementLaunchesACopyOfTheCachedMagic)
{
    auto slotMagic = costMagic("a.ini");
    auto cached = costMagic("b.ini");
    cached->Name = "cached";
    magics.magicCache["b.ini"] = cached;
    player->magicReplacements["a.ini"] = "b.ini";

    const std::shared_ptr<Magic> used = player->resolveMagicReplacement(slotMagic);
    ASSERT_TRUE(used);
    EXPECT_NE(used, cached);
    EXPECT_EQ(used->fileName, "b.ini");
    EXPECT_EQ(used->Name, "cached");
    // The copy's hits earn the replaced magic's experience; the cached entry keeps its own.
    EXPECT_EQ(used->experienceOwner.definition.lock(), slotMagic);
    EXPECT_EQ(cached->experienceOwner.definition.lock(), cached);
    EXPECT_EQ(magics.magicCache["b.ini"], cached);
}

TEST_F(MagicUseFixture, ReplacementFallsBackToTheMagicItself)
{
    auto slotMagic = costMagic("a.ini");
    // The pointer is not null although nothing was loaded, so finding a cache entry is not enough
    // to accept a replacement.
    auto broken = std::make_shared<Magic>();  // a cached failed load
    magics.magicCache["broken.ini"] = broken;
    struct Row {
        const char* name;
        std::string key, replacement;
    };
    const Row rows[] = {
        {"replacement does not load", "a.ini", "broken.ini"},
        {"key differs in case", "A.ini", "b.ini"},
        {"empty replacement name", "a.ini", ""},
    };
    // With a usable "b.ini" in the cache, the row with key "A.ini" can fall back only because the
    // key does not match "a.ini".
    magics.magicCache["b.ini"] = costMagic("b.ini");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        player->magicReplacements = {{row.key, row.replacement}};
        EXPECT_EQ(player->resolveMagicReplacement(slotMagic), slotMagic);
    }
    EXPECT_EQ(player->resolveMagicReplacement(nullptr), nullptr);
}

}  // namespace PlayerMagicTest
