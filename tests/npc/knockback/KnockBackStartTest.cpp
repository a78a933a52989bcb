// How blows start a knock-back (adding to a running one) and a bounce flight.
#include "KnockBackFixture.h"

#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/knockback/KnockBackRules.h"

namespace {

using KnockBackTest::ImposedMoveTest;
using KnockBackTest::pushingEffect;

// Blows are built as effects and handed to startBounceFromHit for a slide or startBounceFlyFromHit
// for a flight, and the tests read the record each one fills. A slide adds to a push still
// running, so tests that want a fresh one call endBounce first. The push follows the effect's
// flight, and without one it falls back to tile positions.
class KnockBackStartTest : public ImposedMoveTest {
protected:
    std::shared_ptr<NPC> npc = character({10, 20});
    std::shared_ptr<NPC> attacker = character({10, 30});
};

TEST_F(KnockBackStartTest, ABlowFillsTheRecordAndEntersBounce)
{
    // Stale results and an active plan are planted so that the test can see the new push clear
    // them.
    npc->knockBack.lastBounceBlockedByCharacter = true;
    npc->knockBack.lastBounceBlockedTile = {4, 4};
    npc->actionPlan.active = true;
    std::shared_ptr<Effect> blow = pushingEffect(attacker, 100, 1, 0);
    // A negative hurt is stored as 0, so a bump cannot heal its victim.
    blow->magic.BounceHurt = -5;
    blow->Launcher = 0;
    npc->startBounceFromHit(blow);
    EXPECT_FLOAT_EQ(npc->knockBack.bounceDistance, 100.0f);
    // The direction is scaled so that its length is 1 with x halved: (64, 0) counts as 32 long,
    // and 64 / 32 gives 2.
    EXPECT_FLOAT_EQ(npc->knockBack.bounceDirection.x, 2.0f) << "x counts half";
    EXPECT_FLOAT_EQ(npc->knockBack.bounceDirection.y, 0.0f);
    EXPECT_EQ(npc->knockBack.bounceHurt, 0);
    EXPECT_EQ(npc->knockBack.bounceLauncher, 0);
    EXPECT_EQ(npc->knockBack.bounceSource.lock(), attacker);
    EXPECT_FALSE(npc->knockBack.lastBounceBlockedByCharacter);
    EXPECT_EQ(npc->knockBack.lastBounceBlockedTile, TileCoord{});
    EXPECT_EQ(npc->knockBack.lastBounceEndTile, npc->tile());
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Bounce);
}

// Two pushes add as vectors of direction times strength, and the sum is split again into a length,
// with x halved, and a direction.
TEST_F(KnockBackStartTest, BlowsAddUpAndEqualOppositeOnesCancel)
{
    npc->startBounceFromHit(pushingEffect(attacker, 100, 1, 0));
    npc->startBounceFromHit(pushingEffect(attacker, 100, 1, 0));
    EXPECT_FLOAT_EQ(npc->knockBack.bounceDistance, 200.0f);

    // Without this the next blow would add to the 200 still in the record.
    npc->endBounce();
    npc->startBounceFromHit(pushingEffect(attacker, 100, 1, 0));
    npc->startBounceFromHit(pushingEffect(attacker, 100, 0, 1));  // down: (0, 32), unit (0, 1)
    // (200, 0) + (0, 100) = (200, 100). With x halved that is (100, 100), whose length is 141.421,
    // and dividing the sum by it gives the direction.
    EXPECT_NEAR(npc->knockBack.bounceDistance, 141.421f, 0.01f);
    EXPECT_NEAR(npc->knockBack.bounceDirection.x, 200.0f / 141.421f, 0.001f);
    EXPECT_NEAR(npc->knockBack.bounceDirection.y, 100.0f / 141.421f, 0.001f);

    npc->endBounce();
    npc->startBounceFromHit(pushingEffect(attacker, 100, 1, 0));
    npc->actionPlan.active = true;
    // (200, 0) + (-200, 0) leaves nothing, so the push ends at once: the character returns to
    // Stand and its plan is dropped.
    npc->startBounceFromHit(pushingEffect(attacker, 100, -1, 0));
    EXPECT_FALSE(npc->isBouncing());
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
}

TEST_F(KnockBackStartTest, DirectionFallsBackToTheEffectThenItsUser)
{
    // Without a flight the push points from the effect's tile to the character.
    std::shared_ptr<Effect> standing = pushingEffect(attacker, 50, 0, 0);
    standing->tileX = 10;
    standing->tileY = 22;
    EXPECT_EQ(npc->knockBackVector(*standing), (PointF{0.0f, -32.0f}));
    // Now the effect shares the character's tile and gives no direction either, so the user's
    // position decides: ten tile rows of 16 pixels make 160.
    standing->tileX = 10;
    standing->tileY = 20;
    EXPECT_EQ(npc->knockBackVector(*standing), (PointF{0.0f, -160.0f})) << "from the user five rows down";
    standing->User = nullptr;
    EXPECT_EQ(npc->knockBackVector(*standing), PointF{});
    npc->startBounceFromHit(standing);
    EXPECT_FALSE(npc->isBouncing()) << "no direction: no push";
    // Here the direction is valid and the strength is zero, the reverse of the check before.
    npc->startBounceFromHit(pushingEffect(attacker, 0, 1, 0));
    EXPECT_FALSE(npc->isBouncing()) << "no Bounce: no push";
}

// The attacker stands below at (10, 30), yet the throw goes left: the effect's flight to the right
// decides, not where the attacker is.
TEST_F(KnockBackStartTest, BounceFlyThrowsAlongTheBlow)
{
    auto endMagic = std::make_shared<Magic>();
    endMagic->fileName = "quake.ini";
    endMagic->loaded = true;
    // A Bounce of 0 shows that the flight does not depend on the sliding push.
    std::shared_ptr<Effect> blow = pushingEffect(attacker, 0, 1, 0);
    blow->Level = 0;  // reads the record of level 1
    blow->Launcher = 0;
    blow->dispatchContext = makeMagicDispatchContext(std::make_shared<Magic>());
    MagicLevelLinks& record = blow->magic.links[1];
    record.BounceFly = 3;
    record.BounceFlySpeed = 40;
    record.BounceFlyEndHurt = 7;
    record.BounceFlyTouchHurt = 4;
    record.MagicDirectionWhenBounceFlyEnd = 2;
    record.bounceFlyEndMagic = endMagic;
    npc->startBounceFlyFromHit(blow);

    ASSERT_TRUE(npc->isMagicForcedMoving());
    const ForcedMoveRecord& move = npc->forcedMove;
    EXPECT_EQ(move.forcedMoveDestination, (TileCoord{7, 20})) << "three steps toward where the blow came from";
    EXPECT_EQ(move.forcedMoveSource.lock(), attacker);
    EXPECT_EQ(move.forcedMoveEndMagic, endMagic);
    EXPECT_NE(move.forcedMoveDispatchContext, nullptr);
    EXPECT_EQ(move.forcedMoveLevel, 1);
    EXPECT_EQ(move.forcedMoveLauncher, 0);
    EXPECT_FLOAT_EQ(move.forcedMoveSpeed, 40.0f);
    EXPECT_EQ(move.forcedMoveEndMagicDirection, 2);
    EXPECT_EQ(move.forcedMoveEndHurt, 7);
    EXPECT_EQ(move.forcedMoveTouchHurt, 4);
    // BounceFly serves twice, as the number of steps of this flight and as the distance that
    // touched characters are thrown.
    EXPECT_EQ(move.forcedMoveTouchDistance, 3);
    EXPECT_TRUE(move.forcedMoveBlocksOnCharacters);
    EXPECT_EQ(move.forcedMoveTouchDirection, (PointF{64.0f, 0.0f}));
    EXPECT_EQ(kindOf(*npc), NPCActionKind::MagicForcedMove);

    // An end magic whose file did not load gets no context and is dropped.
    endMagic->loaded = false;
    // A second character takes the same blow, as the first is still in flight. It is thrown all
    // the same, just without an end magic.
    const std::shared_ptr<NPC> other = character({20, 40});
    other->startBounceFlyFromHit(blow);
    ASSERT_TRUE(other->isMagicForcedMoving());
    EXPECT_EQ(other->forcedMove.forcedMoveEndMagic, nullptr);
}

}  // namespace
