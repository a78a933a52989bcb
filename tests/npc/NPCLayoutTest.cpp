// Where the fields every frame reads lie in a character.
#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// The cache line of an address.
std::uintptr_t lineOf(const void* field)
{
    return reinterpret_cast<std::uintptr_t>(field) / 64;
}

TEST(CharacterLayoutTest, TheScanFieldsShareTheTilesLine)
{
    // Every character starts a cache line, so the lines below are the same
    // for all of them: the combat scan reads the tile, kind, relation,
    // group and action of each candidate near a fighter, then its presence;
    // an effect's collision search the presence and the collision snapshot.
    const std::shared_ptr<NPC> characters[] = {std::make_shared<NPC>(), std::make_shared<Player>()};
    for (const std::shared_ptr<NPC>& npc : characters) {
        const std::string name = dynamic_cast<Player*>(npc.get()) ? "player" : "character";
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(npc.get()) % 64, 0u) << name;
        const std::uintptr_t tileLine = lineOf(&npc->tileX);
        EXPECT_EQ(lineOf(&npc->tileY), tileLine) << name;
        for (const void* field : {static_cast<const void*>(&npc->Kind), static_cast<const void*>(&npc->Relation),
                                  static_cast<const void*>(&npc->Group), static_cast<const void*>(&npc->actionKind),
                                  static_cast<const void*>(&npc->isPresent),
                                  static_cast<const void*>(&npc->isWithdrawn)})
            EXPECT_EQ(lineOf(field), tileLine) << name;
        for (const void* field : {static_cast<const void*>(&npc->specialStateRemaining),
                                  static_cast<const void*>(&npc->holderEffect),
                                  static_cast<const void*>(&npc->collisionSnapshot),
                                  static_cast<const void*>(&npc->collisionSnapshot.valid)})
            EXPECT_LE(lineOf(field), tileLine + 1) << name;
    }
}

}  // namespace
