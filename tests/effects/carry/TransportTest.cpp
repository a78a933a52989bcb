// The end of a transport sets its user down on the destination, or on the
// first walkable of its eight neighbours in direction order, never further;
// with nowhere to stand the user stays, and the transport ends either way.
#include "CarryFixture.h"

#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

using CarryTest::CarryingEffect;

class TransportTest : public CarryTest::CarryWorldTest {
protected:
    static constexpr TileCoord kStart{4, 4};
    static constexpr TileCoord kDestination{20, 30};

    // A transport of `user` on its way to the destination.
    std::shared_ptr<CarryingEffect> transportOf(const std::shared_ptr<NPC>& user)
    {
        auto effect = carrier(kStart, {}, Effect::kTransportMoveKind);
        effect->User = user;
        effect->DestX = kDestination.x;
        effect->DestY = kDestination.y;
        user->attachEffect(effect);
        EXPECT_TRUE(user->isInTransport());
        return effect;
    }

    static void expectEnded(const Effect& effect, const NPC& user)
    {
        EXPECT_TRUE(effect.transportFinished);
        EXPECT_FALSE(user.isInTransport());
        EXPECT_TRUE(user.attachedEffects.empty());
    }
};

TEST_F(TransportTest, TheUserLandsOnTheDestinationOrTheNextFreeNeighbour)
{
    // k blocked tiles: the destination, then neighbours 0 .. k-2.
    for (int blocked = 0; blocked <= 9; ++blocked) {
        SCOPED_TRACE(blocked);
        for (int i = 0; i < 9; ++i)
            blockWalls(i == 0 ? kDestination : neighborTile(kDestination, i - 1), i < blocked ? TerrainRules::kWall : 0);
        auto user = mortalAt(kStart, {5.0f, 2.0f});
        auto effect = transportOf(user);
        effect->finishTransportEffect();

        const TileCoord expected = blocked == 0   ? kDestination
                                   : blocked == 9 ? kStart
                                                  : neighborTile(kDestination, blocked - 1);
        EXPECT_EQ(user->tile(), expected);
        EXPECT_EQ(user->offset(), (blocked == 9 ? PointF{5.0f, 2.0f} : PointF{}));
        expectEnded(*effect, *user);
        world->npcs->remove(user);
    }
}

TEST_F(TransportTest, AnOccupiedDestinationLandsTwoRowsDown)
{
    auto standing = mortalAt(kDestination);
    auto user = mortalAt(kStart);
    auto effect = transportOf(user);
    effect->finishTransportEffect();
    EXPECT_EQ(user->tile(), (TileCoord{kDestination.x, kDestination.y + 2}));
    EXPECT_EQ(neighborTile(kDestination, 0), user->tile());
    (void)standing;
}

TEST_F(TransportTest, LandingEndsScriptWaitsAndMovementAndRunsOnce)
{
    auto user = mortalAt(kStart);
    user->path = {{5, 5}, {6, 6}};
    user->destinationWalkActive = true;
    const std::uint64_t generation = user->scriptWaitGeneration;
    auto effect = transportOf(user);
    effect->finishTransportEffect();
    EXPECT_EQ(user->tile(), kDestination);
    EXPECT_GT(user->scriptWaitGeneration, generation);
    EXPECT_TRUE(user->path.empty());
    EXPECT_FALSE(user->destinationWalkActive);

    user->moveToTile(kStart, false, false);
    effect->finishTransportEffect();
    EXPECT_EQ(user->tile(), kStart);
}

TEST_F(TransportTest, AUserOutOfTheWorldLandsNowhereButTheTransportEnds)
{
    auto user = mortalAt(kStart);
    auto effect = transportOf(user);
    world->npcs->remove(user);
    effect->finishTransportEffect();
    EXPECT_EQ(user->tile(), kStart);
    expectEnded(*effect, *user);
}

TEST_F(TransportTest, OnlyATransportLandsItsUser)
{
    auto user = mortalAt(kStart);
    auto effect = carrier(kStart);
    effect->User = user;
    effect->DestX = kDestination.x;
    effect->DestY = kDestination.y;
    effect->finishTransportEffect();
    EXPECT_FALSE(effect->transportFinished);
    EXPECT_EQ(user->tile(), kStart);
}

// Through the manager: the frame in which the transport finishes lands the
// user, and the removal that follows leaves no reference behind.
TEST_F(TransportTest, TheFinishingFrameLandsTheUser)
{
    auto user = mortalAt(kStart);
    auto effect = transportOf(user);
    world->manager->effectManager()->addEffect(effect);
    effect->Doing = 1;
    effect->LifeTime = 0;
    frame();
    EXPECT_EQ(user->tile(), kDestination);
    expectEnded(*effect, *user);
    EXPECT_TRUE(world->manager->effectManager()->effects().empty());
}

}  // namespace
