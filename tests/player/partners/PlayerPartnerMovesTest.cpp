/*
 * Checks what a click on a tile does to the partners when the player itself cannot get there. The
 * player is walled in by characters, so its path search fails and the partners are sent to the
 * target in its place, with their stay flags set. The next path the player does find clears those
 * flags again. If no partner can set out, the flags are left as they were.
 */
#include "../nextaction/NextActionFixture.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

namespace PlayerNextActionTest {

// The player at home, two partners on open ground farther down.
class PartnerSendingTest : public NextActionFixture {
protected:
    PartnerSendingTest()
    {
        // The two stand two tiles apart, and the second one's tile is the target of both tests.
        runner = addPartner({10, 40});
        idleHere = addPartner({12, 40});
    }

    std::shared_ptr<NPC> addPartner(TileCoord tile)
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = NPCKind::Partner;
        npc->Name = "partner";
        for (std::size_t i : {ActionResourceIndex::Stand, ActionResourceIndex::Walk, ActionResourceIndex::Run})
            npc->actionResources[i].image = nextActionSprite(8);
        npc->setTime(100000);
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world.npcs->add(npc);
        return npc;
    }

    // Characters on the eight tiles around the player: it cannot step off.
    void wallInThePlayer()
    {
        // Blocking all eight directions makes a failed path certain; the characters are remembered
        // so that they can be taken away again.
        for (std::int32_t direction = 0; direction < 8; ++direction)
            walls.push_back(world.addNpc(neighborTile(kHome, direction)));
    }
    void removeTheWall()
    {
        for (const std::shared_ptr<NPC>& wall : walls)
            world.npcs->remove(wall);
        walls.clear();
    }

    std::shared_ptr<NPC> runner;
    std::shared_ptr<NPC> idleHere;
    std::vector<std::shared_ptr<NPC>> walls;
};

TEST_F(PartnerSendingTest, AnUnreachableClickSendsIdlePartnersAndTheNextPathReleasesThem)
{
    wallInThePlayer();
    // The second partner stands on the target: it stays idle, yet all stay.
    const TileCoord target{12, 40};
    // The call returns false because the player did not move, although a partner did set out.
    EXPECT_FALSE(player->pathMoveToTile(target, false, false, false, false));
    EXPECT_FALSE(runner->isIdleOrForcedMoving());
    EXPECT_TRUE(runner->partnerStays);
    // One partner on its way is enough to set the flag for every partner, including the one
    // already standing there.
    EXPECT_TRUE(idleHere->partnerStays);
    EXPECT_TRUE(player->isIdleOrForcedMoving());

    removeTheWall();
    EXPECT_TRUE(player->pathMoveToTile(ahead(3), false, false, false, false));
    EXPECT_FALSE(runner->partnerStays);
    EXPECT_FALSE(idleHere->partnerStays);
}

TEST_F(PartnerSendingTest, PartnersThatCannotSetOutKeepTheirFlags)
{
    wallInThePlayer();
    // One partner may not move and the other is already on the target, so neither can set out.
    runner->disableMoveRemaining = 1000;
    // The flags start out different, so setting both or clearing both would show.
    runner->partnerStays = false;
    idleHere->partnerStays = true;
    EXPECT_FALSE(player->pathMoveToTile({12, 40}, false, false, false, false));
    EXPECT_FALSE(runner->partnerStays);
    EXPECT_TRUE(idleHere->partnerStays);
}

}  // namespace PlayerNextActionTest
