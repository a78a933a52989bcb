// Partners placed round a tile, standing everybody, and the two list
// replacements that keep or drop the partners and reload the sprites.
#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include "ManagerWorld.h"
#include "TestActionState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ManagerTest::ManagerWorld;

// The state looks back at its character through a raw pointer while the controller receives a
// shared one, so the character has to outlive its state.
void startAction(const std::shared_ptr<NPC>& npc, std::int32_t kind)
{
    npc->actionController->installAction(std::make_shared<TestSupport::TestActionState>(npc.get(), kind), false);
}

// Notes in a shared log when it reloads its sprites.
class ReloadingNpc : public NPC {
public:
    // The log is borrowed, so it must live longer than the character that writes to it.
    explicit ReloadingNpc(std::vector<std::string>* log) : log_(log) {}
    // The base loader is not called, so a reload leaves just a name in the log and touches no
    // sprite files.
    void loadAllActionSprites() override { log_->push_back(Name); }

private:
    std::vector<std::string>* log_;
};

// The tile behind lies opposite the direction given: for 6 it is (6 + 4) mod 8 = 2, and for 1 it
// is 5. A partner placed in front gets the opposite direction, so both face the centre.
TEST(NPCManagerPlacementTest, PartnersStandAlternatelyBehindAndInFront)
{
    ManagerWorld world;
    const TileCoord centre{10, 20};
    const auto first = world.join({1, 1}, NPCKind::Partner);
    // Joined between two partners on purpose: if the alternation went by list position, the second
    // partner would sit at index 2 and land behind, like the first.
    const auto bystander = world.join({2, 1}, NPCKind::Plain);
    const auto second = world.join({3, 1}, NPCKind::Partner);
    const auto third = world.join({4, 1}, NPCKind::Partner);
    // Neither 6 nor 2, the directions handed out below, so an unwanted write to the bystander
    // would show.
    bystander->direction = 1;

    world.list().placePartnersAround(centre.x, centre.y, 6);

    EXPECT_EQ(first->direction, 6);
    EXPECT_EQ(first->tile(), neighborTile(centre, 2));
    EXPECT_EQ(second->direction, 2);
    EXPECT_EQ(second->tile(), neighborTile(centre, 6));
    EXPECT_EQ(third->direction, 6);
    EXPECT_EQ(third->tile(), neighborTile(centre, 2)) << "partners may share a tile";
    EXPECT_EQ(bystander->tile(), (TileCoord{2, 1}));
    EXPECT_EQ(bystander->direction, 1);

    // Three partners were placed before, so a side carried over between calls would now put the
    // first one in front. It stands behind again, which shows that each call starts afresh.
    world.list().placePartnersAround(centre.x, centre.y, 1);
    EXPECT_EQ(first->direction, 1);
    EXPECT_EQ(first->tile(), neighborTile(centre, 5));
    EXPECT_EQ(second->direction, 5);
    EXPECT_EQ(second->tile(), neighborTile(centre, 1));
}

TEST(NPCManagerPlacementTest, StandAllLeavesAPlayerInTheAir)
{
    // With phase 1 the player keeps its jump, while with phase 0 the same jump is replaced by
    // standing.
    for (const std::int32_t phase : {0, 1}) {
        SCOPED_TRACE(phase);
        ManagerWorld world;
        const auto walker = world.join({1, 1});
        const auto absent = world.join({2, 1});
        startAction(walker, NPCActionKind::Walk);
        startAction(absent, NPCActionKind::Walk);
        absent->isPresent = false;
        startAction(world.player, NPCActionKind::Jump);
        world.player->jumpPhase = phase;

        world.list().standAll();

        EXPECT_EQ(world.player->actionController->currentKind(),
                  phase == 1 ? NPCActionKind::Jump : NPCActionKind::Stand);
        EXPECT_EQ(walker->actionController->currentKind(), NPCActionKind::Stand);
        EXPECT_EQ(absent->actionController->currentKind(), NPCActionKind::Walk) << "only shown characters";
    }
}

TEST(NPCManagerPlacementTest, ClearingKeepsThePartnersWithTheirActions)
{
    // Declared before the world, and so destroyed after it, because the characters keep a pointer
    // to this log.
    std::vector<std::string> reloads;
    ManagerWorld world;
    // Kind and tile are filled in before the character is added, so the manager registers it with
    // its final values.
    const auto make = [&](const std::string& name, std::int32_t kind, TileCoord tile) {
        auto npc = std::make_shared<ReloadingNpc>(&reloads);
        npc->Name = name;
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world.list().addNpc(npc, false);
        return npc;
    };
    // Partners and others are mixed in the list, so the survivors must close up from positions 1
    // and 3 without changing their order.
    const auto other = make("other", NPCKind::Fighter, {1, 1});
    const auto first = make("first", NPCKind::Partner, {2, 1});
    make("plain", NPCKind::Plain, {3, 1});
    const auto second = make("second", NPCKind::Partner, {4, 1});
    startAction(first, NPCActionKind::Walk);
    // Uses the image cache, and the next line adds an alarm; both containers must be empty after
    // the clearing.
    world.list().loadImageByPath("asf/none/missing.asf");
    world.list().deathAlarms.push_back({});

    world.list().clearKeepingPartners(false);

    EXPECT_EQ(world.list().npcs(), (NPCManager::NpcList{first, second}));
    EXPECT_EQ(first->actionController->currentKind(), NPCActionKind::Walk) << "kept its action";
    EXPECT_EQ(first->ownerManager.lock(), world.npcs);
    EXPECT_EQ(first->parent, &world.list());
    // Exactly one: a kept partner is neither lost from its tile nor counted there twice.
    EXPECT_EQ(world.standing({4, 1}), 1);
    EXPECT_EQ(world.standing({1, 1}), 0);
    // The test still holds this character and the manager is still alive, so an expired owner
    // means that the link itself was cut.
    EXPECT_TRUE(other->ownerManager.expired());
    EXPECT_TRUE(world.list().imageCache().empty());
    EXPECT_TRUE(world.list().deathAlarms.empty());
    // The player does not write to this log, and the dropped characters are missing from it
    // because they are not reloaded.
    EXPECT_EQ(reloads, (std::vector<std::string>{"first", "second"})) << "after the player, in list order";
}

TEST(NPCManagerPlacementTest, ReloadsRebuildTheIndexOnRequest)
{
    for (const bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild);
        ManagerWorld world;
        world.join({2, 1}, NPCKind::Partner);
        world.join({3, 1}, NPCKind::Plain);
        // Lost from the index, as after a map change.
        world.player->removeFromOccupancy();
        world.index().removeNpc(world.player.get());
        // Confirms the starting point, since a player still counted here would make the check for
        // a rebuild meaningless.
        ASSERT_EQ(world.standing(world.player->tile()), 0);

        // The partner counts once on its tile with or without a rebuild, but the lost player comes
        // back just when one is asked for.
        world.list().clearKeepingPartners(rebuild);
        EXPECT_EQ(world.standing(world.player->tile()), rebuild ? 1 : 0);
        EXPECT_EQ(world.standing({2, 1}), 1);

        // In the rebuilding round the player is already back in the index from the call before,
        // and the count of 1 shows that a second rebuild does not add it twice.
        world.list().clearAndReloadPlayer(rebuild);
        EXPECT_TRUE(world.list().npcs().empty()) << "the partners go too";
        EXPECT_EQ(world.standing({2, 1}), 0);
        EXPECT_EQ(world.standing(world.player->tile()), rebuild ? 1 : 0);
    }
}

}  // namespace
