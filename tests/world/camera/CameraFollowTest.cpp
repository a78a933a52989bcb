// Following: the snap onto the subject, the trailing after a script placed
// it, the follow target and its fall-back to the player, the recentring
// commands, the reset, and the once-a-frame draw-order request.
#include "CameraFixture.h"

namespace {

using namespace CameraTest;

const TileCoord kPlayerTile{100, 100};

TEST_F(CameraTest, FollowingSnapsOntoThePlayer)
{
    place(*player, kPlayerTile, {3, 4});
    standAt({90, 90});
    camera->followPlayer = true;
    const PointF before = absolute(*camera);
    step();
    EXPECT_EQ(camera->tile(), kPlayerTile);
    EXPECT_EQ(camera->offset(), (PointF{3, 4}));
    const PointF after = absolute(*camera);
    EXPECT_EQ(camera->lastScroll, (PointF{after.x - before.x, after.y - before.y}));
}

TEST_F(CameraTest, AfterARepositionTheViewTrailsOnlyOutward)
{
    place(*player, kPlayerTile);
    camera->followPlayer = true;
    step();
    const PointF centre = absolute(*camera);
    camera->noteRepositioned(player);
    EXPECT_EQ(camera->repositionMarkerPixel, centre);

    // At the centre and moving away down: the view follows down only.
    player->offsetY += 8;
    step();
    EXPECT_EQ(absolute(*camera), (PointF{centre.x, centre.y + 8}));

    // The view ahead on the right: a step right (toward the centre) is not
    // followed, a step left (away, on the left) is.
    camera->offsetX += 30;
    player->offsetX += 5;
    step();
    EXPECT_EQ(absolute(*camera).x, centre.x + 30);
    player->offsetX -= 10;
    step();
    EXPECT_EQ(absolute(*camera).x, centre.x + 20);
    EXPECT_EQ(camera->repositionMarkerPixel, absolute(*player));

    // Someone else than the subject is not marked; a new subject snaps.
    auto other = world->addNpc({110, 110});
    camera->noteRepositioned(other);
    EXPECT_EQ(camera->repositionMarker.lock(), player);
    camera->setFollowPlayer(true);
    EXPECT_TRUE(camera->repositionMarker.expired());
    step();
    EXPECT_EQ(absolute(*camera), absolute(*player));
}

TEST_F(CameraTest, FollowTargetFallsBackToThePlayerInTheSameFrame)
{
    place(*player, kPlayerTile);
    auto npc = world->addNpc({120, 130});
    npcs->active.push_back(npc.get());
    camera->centerOnControlled(npc);
    EXPECT_EQ(camera->tile(), (TileCoord{120, 130})) << "an active target is followed";
    EXPECT_EQ(camera->followSubject(), npc);

    npcs->active.clear();
    step();
    EXPECT_EQ(camera->tile(), kPlayerTile) << "not active any more";
    EXPECT_TRUE(camera->followTarget.expired());

    // An expired target.
    auto passing = std::make_shared<NPC>();
    npcs->active.push_back(passing.get());
    camera->followTarget = passing;
    passing.reset();
    npcs->active.clear();
    EXPECT_EQ(camera->followSubject(), player);

    // Centring on nobody in particular follows the player itself (which the
    // live list counts as active).
    npcs->active.push_back(player.get());
    camera->centerOnControlled(nullptr);
    EXPECT_EQ(camera->followTarget.lock(), player);
    EXPECT_EQ(camera->followSubject(), player);
}

TEST_F(CameraTest, ScrollSwitchesAndReset)
{
    place(*player, kPlayerTile);
    camera->disableMapScroll();
    EXPECT_FALSE(camera->followPlayer);
    standAt({90, 90});
    step();
    EXPECT_EQ(camera->tile(), (TileCoord{90, 90})) << "standing";

    auto npc = world->addNpc({120, 130});
    npcs->active.push_back(npc.get());
    camera->followTarget = npc;
    camera->enableMapScroll();
    EXPECT_TRUE(camera->followPlayer);
    EXPECT_EQ(camera->tile(), (TileCoord{120, 130})) << "the follow target stays";

    camera->shake(5);
    step();
    camera->moveToTile(1, 1, 3);
    camera->resetToPlayer();
    EXPECT_EQ(camera->shakeCount, 0);
    EXPECT_EQ(camera->shakeOffset, (PointF{0, 0}));
    EXPECT_FALSE(camera->moving);
    EXPECT_TRUE(camera->followPlayer);
    EXPECT_TRUE(camera->followTarget.expired());
    EXPECT_EQ(camera->lastScroll, (PointF{0, 0}));
    EXPECT_EQ(absolute(*camera), absolute(*player));
}

TEST_F(CameraTest, SortsTheCharactersOnceAFrameAndForgetsItsTargetWithTheWorld)
{
    camera->onEventsDone();
    EXPECT_EQ(npcs->sorts, 1);
    auto npc = world->addNpc({120, 130});
    camera->followTarget = npc;
    world->manager->freeResource();
    EXPECT_TRUE(camera->followTarget.expired());
}

}  // namespace
