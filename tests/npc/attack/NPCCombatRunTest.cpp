// Two characters of opposite sides on a walled map, with the real states,
// the real think of their Stand state (every 80 ms of game time) and the
// effect manager's collision pass: they plan, walk round the wall to a
// stand tile and strike, and the other loses life.
#include "../movement/MovementFixture.h"

#include "actors/actions/NPCActionController.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "npc/magicuse/MagicReach.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace CombatRunTest {
namespace {

constexpr std::uint64_t kRunStart = 100000;
constexpr std::uint64_t kFrameMs = 16;

// A blow on the target's tile: a melee reach of one tile.
AttackOption meleeOption()
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = "blow.ini";
    magic->rootFileName = "blow.ini";
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 1;
        level.LifeFrame = 10;
        level.Speed = 8;
    }
    AttackOption option;
    option.magic = magic;
    option.distance = 1;
    option.distanceGiven = true;
    option.moveKind = 1;
    option.regionReach = magicReachByLevel(1, 0, 1);
    option.notSelfCast = true;
    return option;
}

class CombatRunFixture : public testing::Test {
protected:
    CombatRunFixture()
    {
        // A block that nobody walks through but everybody sees across.
        MoveTest::Layout layout(40, 80);
        for (std::int32_t y = 33; y <= 35; ++y)
            for (std::int32_t x = 12; x <= 28; ++x)
                layout.barrier[static_cast<std::size_t>(y * layout.columns + x)] = 0x40;
        world.map->commitPreparedMap(MoveTest::prepared(layout), {}, {});
        world.manager->global()->npcAIEnabled = true;
    }

    std::shared_ptr<NPC> fighter(TileCoord tile, std::int32_t relation)
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = NPCKind::Fighter;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->PathFinder = 1;
        npc->VisionRadius = 10;
        npc->AttackRadius = 0;
        npc->AttackLevel = 1;
        npc->Attack = 50;
        npc->LifeMax = 1000;
        npc->Life = 1000;
        MoveTest::dress(*npc);
        npc->attackOptions = {meleeOption()};
        npc->setTime(kRunStart);
        world.npcs->add(npc);
        npc->refreshOccupancy();
        return npc;
    }

    // One frame of game time: the characters, then the effects and their
    // collision pass.
    void frame(std::uint64_t now, const std::vector<std::shared_ptr<NPC>>& npcs)
    {
        for (const std::shared_ptr<NPC>& npc : npcs) {
            npc->frameDeltaMs = now - npc->time();
            npc->setTime(now);
            npc->update();
        }
        const std::shared_ptr<EffectManager> effects = world.manager->effectManager();
        effects->childDelta = kFrameMs;
        for (const auto& child : effects->children)
            if (effects->acceptsChild(child))
                child->updateTime();
        effects->afterTimeUpdate();
        const auto updated = effects->children;
        for (const auto& child : updated)
            if (effects->acceptsChild(child))
                child->update();
        effects->update();
    }

    TestSupport::GameWorld world;
};

TEST_F(CombatRunFixture, FoesWalkRoundTheWallAndStrikeThroughTheEffects)
{
    auto a = fighter({20, 29}, NPCRelation::Enemy);
    auto b = fighter({20, 39}, NPCRelation::Friend);
    ASSERT_TRUE(a->canSeeTile(b->tile()));
    std::set<std::int32_t> kindsOfA;
    bool passedTheWall = false;
    bool effectFlew = false;
    std::uint64_t now = kRunStart;
    for (int n = 0; n < 1500 && a->Life == a->LifeMax && b->Life == b->LifeMax; ++n) {
        now += kFrameMs;
        frame(now, {a, b});
        kindsOfA.insert(a->actionController->currentKind());
        effectFlew = effectFlew || !world.manager->effectManager()->children.empty();
        // The wall's rows can only be crossed beside it.
        for (const auto& npc : {a, b})
            passedTheWall = passedTheWall || (npc->tileY >= 33 && npc->tileY <= 35);
    }
    EXPECT_TRUE(a->Life < a->LifeMax || b->Life < b->LifeMax) << "nobody was struck";
    EXPECT_TRUE(effectFlew) << "the blow came as an effect";
    EXPECT_TRUE(passedTheWall);
    EXPECT_TRUE(kindsOfA.count(NPCActionKind::Walk) || kindsOfA.count(NPCActionKind::FightWalk)
                || kindsOfA.count(NPCActionKind::Run) || kindsOfA.count(NPCActionKind::FightRun))
        << "walked round the wall";
    EXPECT_LE(tileStepDistance(a->tile(), b->tile()), 2) << "they met beside the wall";
}

}  // namespace
}  // namespace CombatRunTest
