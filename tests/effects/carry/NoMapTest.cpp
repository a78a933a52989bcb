// Without a loaded map nothing can be in the way: a carried user and a
// carried group follow their effect wherever it goes.
#include "CarryFixture.h"

#include <gtest/gtest.h>

namespace {

using CarryTest::CarryingEffect;

// A game without a map element; its NPC manager lists what it is given.
class NoMapWorld {
public:
    NoMapWorld()
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = {};
        factories.npcManager = [] { return std::make_shared<TestSupport::ListingNPCManager>(); };
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        npcs = std::static_pointer_cast<TestSupport::ListingNPCManager>(manager->npcManager());
    }
    ~NoMapWorld() { manager.reset(); }
    NoMapWorld(const NoMapWorld&) = delete;
    NoMapWorld& operator=(const NoMapWorld&) = delete;

    std::shared_ptr<GameManager> manager;
    std::shared_ptr<TestSupport::ListingNPCManager> npcs;
};

TEST(NoMapCarryTest, TheCarriedUserAndTheCarriedGroupFollowUnconditionally)
{
    EffectTest::SpeedFactorGuard speed;
    NoMapWorld world;
    ASSERT_EQ(world.manager->map(), nullptr);
    auto user = std::make_shared<TestSupport::RecordingNpc>();
    auto swept = std::make_shared<TestSupport::RecordingNpc>();
    swept->tileX = 1;
    world.npcs->add(user);
    world.npcs->add(swept);

    auto magic = EffectTest::magicWithLevels([](MagicLevelData& l) { l.MoveKind = 1; });
    magic->CarryUser = 4;
    auto effect = std::make_shared<CarryingEffect>();
    effect->Level = 1;
    effect->setMagic(magic, nullptr);
    effect->User = user;
    effect->Doing = 0;
    effect->beginCarryingUser(user);
    effect->attachCharacter(swept, false, true);
    ASSERT_TRUE(effect->CarryUserActive);

    // Far outside any map, crossing tiles no map could tell about.
    effect->tileX = 500;
    effect->tileY = -7;
    effect->passedTiles = {{499, -7}, {500, -7}};
    effect->placeCarriedUser();
    effect->moveAttachedCharacters();
    EXPECT_TRUE(effect->CarryUserActive);
    EXPECT_EQ(user->tile(), (TileCoord{500, -7}));
    ASSERT_EQ(effect->AttachedNPC.size(), 1u);
    EXPECT_EQ(swept->tile(), (TileCoord{500, -7}));
    EXPECT_TRUE(effect->vanishes.empty());
    effect->releaseAll();
}

}  // namespace
