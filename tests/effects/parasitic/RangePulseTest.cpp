// When a range effect pulses, and the support half of a pulse: who gets it
// by radius and side, what it gives, and that it all comes before harm.
#include "RepeatedHitsFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

namespace {

// Drives applyRangeEffect to see when a range effect pulses and whom the pulse supports. Each
// effect has a clock that starts at the full interval; an update adds the elapsed time, and once
// the interval is reached the pulse takes the interval off and runs support first, then harm.
// Tests read the clock from RangeElapsedMilliseconds, the gifts from each character's change lists
// and the order from the shared log. Interval 0 is used where every call should pulse.
class RangePulse : public RepeatedHitsTest::RepeatedHitsWorld {
protected:
    void SetUp() override
    {
        RepeatedHitsWorld::SetUp();
        // A partner on the player's side casts.
        caster = addTarget("caster", {10, 20}, NPCRelation::Friend, NPCKind::Partner);
    }

    std::shared_ptr<Effect> rangeEffect(std::int32_t radius, std::int64_t interval,
                                        const std::function<void(MagicLevelData&)>& level,
                                        const std::function<void(Magic&)>& adjust = {})
    {
        // The caster is the user and stands on the effect's own tile. adjust runs last, so a test
        // can switch RangeEffect off again.
        return addEffect(caster, 0, {10, 20}, [&](Magic& magic) {
            magic.RangeEffect = 1;
            magic.RangeRadius = radius;
            magic.RangeTimeInterval = interval;
            if (adjust)
                adjust(magic);
        }, level);
    }

    // A tile `steps` single-tile steps from (10, 20).
    static TileCoord tileAtSteps(std::int32_t steps)
    {
        // Scans row by row and returns the first match, so the result is the same on every run. If
        // no tile in the 40 by 60 area fits, the default coordinate comes back.
        for (std::int32_t y = 0; y < 60; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                if (tileStepDistance({10, 20}, {x, y}) == steps)
                    return {x, y};
        return {};
    }

    std::shared_ptr<RepeatedHitsTest::HitTarget> caster;
};

void addLife(MagicLevelData& level)
{
    // The smallest level that has something to give; without any gift or harm the clock would not
    // move at all.
    level.RangeAddLife = 3;
}

TEST_F(RangePulse, TheFirstPulseComesWithTheFirstUpdateForAnyInterval)
{
    for (const std::int64_t interval : {0, 1000, 60000}) {
        SCOPED_TRACE(interval);
        caster->lifeChanges.clear();
        auto effect = rangeEffect(0, interval, addLife);
        // Even at 60000 the first update pulses, because the clock starts full. The second call
        // adds just 16 ms, which is enough for another pulse only at interval 0.
        effect->applyRangeEffect(16);
        EXPECT_EQ(caster->lifeChanges.size(), 1u);
        effect->applyRangeEffect(16);
        EXPECT_EQ(caster->lifeChanges.size(), interval == 0 ? 2u : 1u);
        // The manager's frames below update every listed effect, so leftovers from this loop would
        // add to the count.
        manager->removeEffect(effect);
    }
    // The same through the manager's frame.
    caster->lifeChanges.clear();
    auto effect = rangeEffect(0, 1000, addLife);
    frame(16);
    EXPECT_EQ(caster->lifeChanges, (std::vector<std::int32_t>{3}));
    // The first frame left 16 ms. 61 more frames add 976 and make 992, just short of 1000; the
    // next one reaches 1008 and pulses.
    for (int i = 0; i < 61; ++i)
        frame(16);
    EXPECT_EQ(caster->lifeChanges.size(), 1u) << "992 ms on the clock";
    frame(16);
    EXPECT_EQ(caster->lifeChanges.size(), 2u);
}

TEST_F(RangePulse, APulseComesWhenTheClockMeetsTheInterval)
{
    struct Meeting {
        std::uint64_t elapsed;
        std::size_t pulses;
        std::uint64_t left;
    };
    // On top of the 16 ms left by the first pulse, 983 makes 999 and waits, 984 makes exactly 1000
    // and pulses with 0 left, 985 pulses with 1 left. Equality is enough, and the surplus is kept
    // for the next interval.
    for (const Meeting m : {Meeting{983, 1, 999}, Meeting{984, 2, 0}, Meeting{985, 2, 1}}) {
        SCOPED_TRACE(m.elapsed);
        caster->lifeChanges.clear();
        auto effect = rangeEffect(0, 1000, addLife);
        effect->applyRangeEffect(16);  // the first pulse leaves 16 ms on the clock
        effect->applyRangeEffect(m.elapsed);
        EXPECT_EQ(caster->lifeChanges.size(), m.pulses);
        EXPECT_EQ(effect->RangeElapsedMilliseconds, m.left);
        manager->removeEffect(effect);
    }
}

TEST_F(RangePulse, NothingToGiveOrTakeLeavesTheClockStill)
{
    auto idle = rangeEffect(0, 1000, {});
    // Five times the interval passes and the clock still reads its starting 1000, so an idle
    // effect neither gathers nor loses time.
    idle->applyRangeEffect(5000);
    EXPECT_EQ(idle->RangeElapsedMilliseconds, 1000u);
    // Rage alone counts only with the rage system.
    auto rage = rangeEffect(0, 1000, [](MagicLevelData& level) { level.RangeAddRage = 5; });
    rage->applyRangeEffect(5000);
    EXPECT_EQ(rage->RangeElapsedMilliseconds, 1000u);
    global().rageSystem = true;
    // Now that rage counts, 1000 + 16 - 1000 leaves 16: the pulse waited in full through the idle
    // update.
    rage->applyRangeEffect(16);
    EXPECT_EQ(rage->RangeElapsedMilliseconds, 16u);

    // Not a range magic, or a level outside 1..10: nothing.
    auto notRange = rangeEffect(0, 0, addLife, [](Magic& magic) { magic.RangeEffect = 0; });
    notRange->applyRangeEffect(16);
    auto levelZero = rangeEffect(0, 0, addLife);
    // The level is changed after creation, so magic and links are the same as for a working effect
    // and only the level check can stop it.
    levelZero->Level = 0;
    levelZero->applyRangeEffect(16);
    EXPECT_TRUE(caster->lifeChanges.empty());

    // A user that is no character: the clock runs, nothing is given.
    auto unowned = rangeEffect(0, 0, addLife);
    // An effect can be the user of another effect, as both are game elements, but it has no side
    // and cannot be supported.
    unowned->User = idle;
    unowned->applyRangeEffect(16);
    EXPECT_TRUE(caster->lifeChanges.empty());
}

TEST_F(RangePulse, AllSupportComesBeforeAnyHarm)
{
    // The sides alternate in the list, so a single pass over the characters would log hit:A before
    // life:B. The expected order needs two passes, with the caster served first.
    addTarget("A", {12, 20}, NPCRelation::Enemy);
    addTarget("B", {13, 20}, NPCRelation::Friend);
    addTarget("C", {14, 20}, NPCRelation::Enemy);
    addTarget("D", {15, 20}, NPCRelation::Friend);
    auto effect = rangeEffect(-1, 0, [](MagicLevelData& level) {
        level.RangeAddLife = 2;
        level.RangeDamage = 5;
    });
    effect->applyRangeEffect(16);
    EXPECT_EQ(log, (std::vector<std::string>{"life:caster", "life:B", "life:D", "hit:A", "hit:C"}));
}

TEST_F(RangePulse, TheRadiusDecidesWhoIsSupportedAndHarmed)
{
    // Tiles at exactly 3 and 4 steps test the edge of a radius of 3: the near pair is still inside
    // and the far ally is just outside.
    const TileCoord near = tileAtSteps(3);
    const TileCoord far = tileAtSteps(4);
    auto allyNear = addTarget("allyNear", near, NPCRelation::Friend);
    auto allyFar = addTarget("allyFar", far, NPCRelation::Friend);
    auto enemyNear = addTarget("enemyNear", near, NPCRelation::Enemy);
    auto enemyFar = addTarget("enemyFar", {35, 70}, NPCRelation::Enemy);
    struct RadiusCase {
        std::int32_t radius;
        std::vector<std::string> expected;
    };
    // Radius 0 differs between the halves: support goes to the caster alone, while harm has no
    // distance limit and reaches even the enemy at (35, 70). With -1 neither half has a limit, and
    // a positive radius bounds both.
    const std::vector<RadiusCase> cases = {
        {0, {"life:caster", "hit:enemyNear", "hit:enemyFar"}},
        {-1, {"life:caster", "life:allyNear", "life:allyFar", "hit:enemyNear", "hit:enemyFar"}},
        {3, {"life:caster", "life:allyNear", "hit:enemyNear"}},
    };
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(c.radius);
        log.clear();
        auto effect = rangeEffect(c.radius, 0, [](MagicLevelData& level) {
            level.RangeAddLife = 2;
            level.RangeDamage = 5;
        });
        effect->applyRangeEffect(16);
        EXPECT_EQ(log, c.expected);
        manager->removeEffect(effect);
    }
}

TEST_F(RangePulse, SidesCountThePlayerAsZero)
{
    global().rageSystem = true;
    // A relation that matches no side used here: the player is still supported by the partner's
    // pulse, so the side is not read from Relation.
    world->player->Relation = 5;
    world->player->Rage = 50;
    auto ofThePlayersSide = rangeEffect(-1, 0, [](MagicLevelData& level) { level.RangeAddRage = 5; });
    ofThePlayersSide->applyRangeEffect(16);
    // RangeAddRage is taken off, not added: 50 - 5 = 45.
    EXPECT_EQ(world->player->Rage, 45);

    // An enemy caster's pulse reaches its own side, never the player.
    world->player->Relation = NPCRelation::Enemy;
    auto enemyCaster = addTarget("enemyCaster", {20, 20}, NPCRelation::Enemy);
    auto enemyFriend = addTarget("enemyFriend", {21, 20}, NPCRelation::Enemy);
    auto hostile = addEffect(enemyCaster, 1, {20, 20}, [](Magic& magic) {
        magic.RangeEffect = 1;
        magic.RangeRadius = -1;
    }, [](MagicLevelData& level) {
        level.RangeAddRage = 5;
        level.RangeAddMana = 4;
    });
    hostile->applyRangeEffect(16);
    EXPECT_EQ(world->player->Rage, 45);
    EXPECT_EQ(enemyFriend->manaChanges, (std::vector<std::int32_t>{4}));
    // The partner on the player's side gets nothing from the enemy's pulse, although the radius
    // has no limit.
    EXPECT_TRUE(caster->manaChanges.empty());
}

TEST_F(RangePulse, RangeAddRageLowersThePlayersRageOnlyWithTheRageSystem)
{
    world->player->Rage = 7;
    auto effect = rangeEffect(-1, 0, [](MagicLevelData& level) {
        level.RangeAddRage = 5;
        // Life keeps the pulse running while the rage system is off. With rage alone the clock
        // would stand still, and the unchanged 7 would come from a pulse that never happened.
        level.RangeAddLife = 1;
    });
    effect->applyRangeEffect(16);
    EXPECT_EQ(world->player->Rage, 7) << "rage system off";
    global().rageSystem = true;
    effect->applyRangeEffect(16);
    EXPECT_EQ(world->player->Rage, 2);
    // 7 - 5 leaves 2, and 2 - 5 would be -3, which is held at 0.
    effect->applyRangeEffect(16);
    EXPECT_EQ(world->player->Rage, 0) << "never below 0";
}

TEST_F(RangePulse, LifeManaAndThewGoToEachSupportedCharacter)
{
    auto ally = addTarget("ally", {11, 20}, NPCRelation::Friend);
    auto effect = rangeEffect(-1, 0, [](MagicLevelData& level) {
        // Three different amounts, so a mix-up between life, mana and thew would show.
        level.RangeAddLife = 3;
        level.RangeAddMana = 4;
        level.RangeAddThew = 5;
    });
    effect->applyRangeEffect(16);
    EXPECT_EQ(ally->lifeChanges, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(ally->manaChanges, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(ally->thewChanges, (std::vector<std::int32_t>{5}));
}

TEST_F(RangePulse, TheFirstSpeedUpSourceIsKept)
{
    auto ally = addTarget("ally", {11, 20}, NPCRelation::Friend);
    const auto speedUp = [](Magic& magic) { magic.RangeSpeedUp = 20; };
    // The level gives nothing, so this also shows that a speed-up alone is enough to let an effect
    // pulse.
    auto first = rangeEffect(-1, 0, {}, speedUp);
    auto second = rangeEffect(-1, 0, {}, speedUp);
    first->applyRangeEffect(16);
    // The second source pulses between two pulses of the first and neither replaces it nor adds to
    // it: the percentage stays at 20, not 40.
    second->applyRangeEffect(16);
    first->applyRangeEffect(16);
    EXPECT_EQ(ally->rangeSpeedUpSource.lock(), first);
    EXPECT_EQ(ally->rangeSpeedUpPercent(), 20);
}

TEST_F(RangePulse, CharactersOutOfPlayGetNothing)
{
    struct OutCase {
        const char* name;
        std::function<void(NPC&)> apply;
    };
    auto transport = addEffect(caster, 0, {3, 3}, {}, [](MagicLevelData& level) { level.MoveKind = 20; });
    // Each change is applied to an ally and to an enemy, so one pulse shows that the state blocks
    // support and harm alike. Transport matters here, whereas a parasite already fastened keeps
    // hitting a transported host.
    const std::vector<OutCase> cases = {
        {"taken out by a script", [](NPC& c) { c.isWithdrawn = true; }},
        {"invisible", [](NPC& c) { c.isPresent = false; }},
        {"in a transport", [&](NPC& c) { c.holderEffect = transport; }},
        {"dying", [](NPC& c) { c.actionKind = NPCActionKind::Death; }},
        {"hidden", [](NPC& c) { c.actionKind = NPCActionKind::Hide; }},
    };
    // Interval 0 makes every call below a real pulse, so one effect serves all cases.
    auto effect = rangeEffect(-1, 0, [](MagicLevelData& level) {
        level.RangeAddMana = 2;
        level.RangeDamage = 5;
    });
    for (const OutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto ally = addTarget("ally", {11, 20}, NPCRelation::Friend);
        auto enemy = addTarget("enemy", {12, 20}, NPCRelation::Enemy);
        c.apply(*ally);
        c.apply(*enemy);
        effect->applyRangeEffect(16);
        EXPECT_TRUE(ally->manaChanges.empty());
        EXPECT_TRUE(enemy->hits.empty());
        // Both are taken out of the world, so each case starts with a fresh pair in play.
        world->npcs->remove(ally);
        world->npcs->remove(enemy);
    }
}

}  // namespace
