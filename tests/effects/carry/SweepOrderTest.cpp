// A carried group sweeps up the characters around it in a fixed order:
// cell by cell (those standing on a cell, then those stepping into it), then
// the listed characters beside the group that no cell shows, then the
// player; each once, over the frames the effect manager runs.
#include "CarryFixture.h"

#include <gtest/gtest.h>

namespace {

class SweepOrderTest : public CarryTest::CarryWorldTest {};

TEST_F(SweepOrderTest, CellsThenTheListThenThePlayerEachOnce)
{
    const TileCoord centre{10, 20};
    auto caster = addCharacter(centre);
    caster->Group = 1;
    auto effect = carrier(centre, [](Magic& m) { m.CarryUser = 4; });
    effect->User = caster;
    effect->Launcher = 1;
    effect->CarryUserActive = true;
    effect->CarriedUser = caster;
    caster->addAttachedEffect(effect);

    // Cells are read rows outer, columns inner, from the corner above left.
    auto standing = addCharacter({9, 19}, NPCRelation::Friend);
    auto stepping = addCharacter({9, 18}, NPCRelation::Friend);
    stepping->interruptedMoveActive = true;
    stepping->interruptedHasReservedTile = true;
    stepping->interruptedReservedTile = {9, 19};
    stepping->refreshOccupancy();
    ASSERT_EQ(world->stepping({9, 19}), 1);
    auto later = addCharacter({11, 19}, NPCRelation::Friend);
    auto unindexed = addCharacter({10, 21}, NPCRelation::Friend);
    unindexed->removeFromOccupancy();
    world->player->tileX = 11;
    world->player->tileY = 21;
    world->player->removeFromOccupancy();

    world->manager->effectManager()->addEffect(effect);
    effect->BeginTime = effect->time();
    effect->LifeTime = 100000;
    for (int i = 0; i < 2; ++i)
        frame();

    const std::vector<std::shared_ptr<NPC>> expected = {standing, stepping, later, unindexed, world->player};
    ASSERT_EQ(effect->AttachedNPC.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(effect->AttachedNPC[i].character.lock(), expected[i]) << i;
    for (const auto& swept : {standing, stepping, later, unindexed})
        EXPECT_EQ(hitsOn(*swept), 1u);
}

}  // namespace
