// A carrying effect takes its user along each frame: onto its own tile and
// offset, facing its way, unless a wall for walking lies on this frame's
// path; then the user stays where it stood and the effect vanishes there or
// flies on alone. Whatever ends the user's part (death, hiding, leaving the
// world, the effect's end) lets it go.
#include "CarryFixture.h"

#include "actors/actions/NPCActionKind.h"

#include <gtest/gtest.h>

namespace {

using CarryTest::CarryingEffect;

// Except for the last one, the tests set the effect's tile, offset and passed tiles by hand with
// moveTo and call placeCarriedUser directly, so each frame's path is exactly known. A vanish is
// only recorded and sets Doing to 1, unless realVanish is on.
class CarryingTest : public CarryTest::CarryWorldTest {
protected:
    // An effect on (5, 10) carrying the player, who now stands on it.
    std::shared_ptr<CarryingEffect> carryingPlayer(const std::function<void(Magic&)>& adjust,
                                                   std::int32_t moveKind = 1)
    {
        // CarryUser is set first so that adjust can overwrite it, as the CarryUser 1 case does.
        // Capturing adjust by reference works because carrier runs the lambda before it returns.
        auto effect = carrier({5, 10}, [&](Magic& m) {
            m.CarryUser = 2;
            if (adjust)
                adjust(m);
        }, moveKind);
        // Starting the carry already moves the player, so (5, 10) is the known place where a
        // dropped user has to be found later.
        effect->beginCarryingUser(world->player);
        EXPECT_EQ(world->player->tile(), (TileCoord{5, 10}));
        return effect;
    }
};

TEST_F(CarryingTest, AWallForWalkingOnTheFramesPathDropsTheUser)
{
    struct Case {
        const char* name;
        std::function<void(Magic&)> adjust;
        std::int32_t moveKind = 1;
        std::int32_t doing = 0;
        TileCoord reached;
        std::vector<TileCoord> passed;
        bool follows = false;
        bool vanishes = false;
    };
    const TileCoord wall{6, 10};
    // In the third row the effect ends on free ground, yet the wall among its passed tiles drops
    // the user: the path decides, not the last tile. MoveKind 999, PassThroughWall and Doing 4
    // carry the user over the same wall.
    const std::vector<Case> cases = {
        {"CarryUser 2 vanishes where it stopped", {}, 1, 0, wall, {wall}, false, true},
        {"CarryUser 1 flies on alone", [](Magic& m) { m.CarryUser = 1; }, 1, 0, wall, {wall}, false, false},
        {"a wall and then free ground in one frame", {}, 1, 0, {7, 10}, {wall, {7, 10}}, false, true},
        {"free ground", {}, 1, 0, {7, 10}, {{6, 11}, {7, 10}}, true, false},
        {"MoveKind 999", {}, 999, 0, wall, {wall}, true, false},
        {"PassThroughWall", [](Magic& m) { m.PassThroughWall = 1; }, 1, 0, wall, {wall}, true, false},
        {"on a path", {}, 1, 4, wall, {wall}, true, false},
    };
    blockWalking(wall);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new carry each round puts the player back on (5, 10), wherever the previous case left
        // him.
        auto effect = carryingPlayer(c.adjust, c.moveKind);
        effect->Doing = c.doing;
        effect->direction = 5;
        moveTo(*effect, c.reached, {3.0f, 1.0f}, c.passed);
        effect->placeCarriedUser();

        EXPECT_EQ(effect->CarryUserActive, c.follows);
        if (c.follows) {
            EXPECT_EQ(world->player->tile(), c.reached);
            EXPECT_EQ(world->player->offset(), (PointF{3.0f, 1.0f}));
            EXPECT_EQ(world->player->direction, 5);
        } else {
            EXPECT_EQ(world->player->tile(), (TileCoord{5, 10}));
            EXPECT_TRUE(world->player->attachedEffects.empty());
            EXPECT_EQ(effect->CarriedUser.lock(), nullptr);
        }
        // ASSERT leaves the test on a wrong count, so vanishes[0] is read only when it exists.
        ASSERT_EQ(effect->vanishes.size(), c.vanishes ? 1u : 0u);
        if (c.vanishes) {
            EXPECT_EQ(effect->vanishes[0].tile, c.reached);
            EXPECT_TRUE(effect->vanishes[0].hasOffset);
            EXPECT_EQ(effect->vanishes[0].offset, (PointF{3.0f, 1.0f}));
        }
        // In the cases that still follow, the player would otherwise stay held by this effect when
        // the next round starts another carry.
        effect->releaseAll();
    }
}

TEST_F(CarryingTest, NothingMovesInAFrameThatRunsIntoAnObstacle)
{
    auto effect = carryingPlayer({});
    // Unlike the walls that effects fly over, this one is an obstacle to the effect too. The user
    // sits the frame out: the carry stays active and no vanish begins.
    blockWalls({6, 10}, TerrainRules::kWall);
    moveTo(*effect, {6, 10}, {}, {{6, 10}});
    effect->placeCarriedUser();
    EXPECT_TRUE(effect->CarryUserActive);
    EXPECT_EQ(world->player->tile(), (TileCoord{5, 10}));
    EXPECT_TRUE(effect->vanishes.empty());
}

TEST_F(CarryingTest, AVanishingEffectKeepsOnlyAHiddenUser)
{
    for (const std::int32_t hide : {0, 1}) {
        SCOPED_TRACE(hide);
        auto effect = carryingPlayer([hide](Magic& m) { m.HideUserWhenCarry = hide; });
        // Doing 1 is the state a vanish leaves behind. A visible user is let go at once and stays
        // on (5, 10); a hidden one is taken along to (6, 11) and shown again by releaseAll.
        effect->Doing = 1;
        moveTo(*effect, {6, 11});
        effect->placeCarriedUser();
        EXPECT_EQ(effect->CarryUserActive, hide == 1);
        EXPECT_EQ(world->player->isHiddenByCarrier(), hide == 1);
        EXPECT_EQ(world->player->tile(), (hide == 1 ? TileCoord{6, 11} : TileCoord{5, 10}));
        effect->releaseAll();
        EXPECT_FALSE(world->player->isHiddenByCarrier());
    }
}

TEST_F(CarryingTest, AUserThatIsGoneOrAFinishedEffectEndsTheCarry)
{
    // Each entry ends the carry in another way between two placings. A finished effect lets go
    // even of a hidden user, whom a vanishing one keeps.
    const std::vector<std::pair<const char*, std::function<void(NPC&, Effect&)>>> ends = {
        {"dying", [](NPC& user, Effect&) { user.actionKind = NPCActionKind::Death; }},
        {"hidden", [](NPC& user, Effect&) { user.actionKind = NPCActionKind::Hide; }},
        {"finished effect", [](NPC&, Effect& effect) { effect.finish(); }},
        {"out of the world", [this](NPC& user, Effect&) {
             world->npcs->remove(std::static_pointer_cast<NPC>(user.shared_from_this()));
         }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        // Each round needs a fresh character, because the ends leave the old one dying, hidden or
        // out of the world.
        auto user = mortalAt({4, 10});
        auto effect = carrier({5, 10}, [](Magic& m) {
            m.CarryUser = 2;
            m.HideUserWhenCarry = 1;
        });
        effect->beginCarryingUser(user);
        ASSERT_TRUE(user->isHiddenByCarrier());
        end(*user, *effect);
        // The effect moves on after the end, so a user still on (5, 10) shows that the release
        // happens instead of another placing.
        moveTo(*effect, {6, 11});
        effect->placeCarriedUser();
        EXPECT_FALSE(effect->CarryUserActive);
        EXPECT_EQ(effect->CarriedUser.lock(), nullptr);
        EXPECT_TRUE(user->attachedEffects.empty());
        EXPECT_FALSE(user->isHiddenByCarrier());
        EXPECT_EQ(user->tile(), (TileCoord{5, 10}));
        EXPECT_TRUE(effect->vanishes.empty());
        if (user->isInWorld())
            world->npcs->remove(user);
    }
}

TEST_F(CarryingTest, TheCarriedMotionKeepsTheFrameStartRecord)
{
    auto effect = carryingPlayer({});
    const std::uint64_t serial = 41;
    // The record is taken after the carry began, so it holds (5, 10), and before the move. Placing
    // the user changes the current tile but must not rewrite the start stored under this serial.
    world->player->snapshotFrameStart(serial);
    moveTo(*effect, {6, 11}, {2.0f, 0.0f}, {{6, 11}});
    effect->placeCarriedUser();
    TileCoord start;
    PointF startOffset;
    ASSERT_TRUE(world->player->frameStartPosition(serial, start, startOffset));
    EXPECT_EQ(start, (TileCoord{5, 10}));
    EXPECT_EQ(world->player->tile(), (TileCoord{6, 11}));
}

TEST_F(CarryingTest, ACharacterCarriedAndAttachedKeepsItsEntryUntilTheSecondHoldEnds)
{
    auto user = mortalAt({4, 10});
    auto effect = carrier({5, 10}, [](Magic& m) { m.CarryUser = 2; });
    effect->beginCarryingUser(user);
    // The same effect now holds the character twice. When the wall ends the carry, the entry in
    // attachedEffects has to stay, or the character would lose track of an effect that still holds
    // it.
    effect->attachCharacter(user, false, false);
    blockWalking({6, 10});
    moveTo(*effect, {6, 10}, {}, {{6, 10}});
    effect->placeCarriedUser();  // the wall ends the carry
    ASSERT_FALSE(effect->CarryUserActive);
    EXPECT_EQ(user->attachedEffects.size(), 1u);
    effect->releaseHeldCharacters();
    EXPECT_TRUE(user->attachedEffects.empty());
}

// Through the frames of the effect manager: the effect flies right with the
// player until a wall for walking; the player is left before the wall and
// the effect vanishes beyond it.
TEST_F(CarryingTest, AFlightCarriesItsUserUntilAWallForWalking)
{
    const std::shared_ptr<EffectManager> manager = world->manager->effectManager();
    auto effect = carrier({5, 10}, [](Magic& m) { m.CarryUser = 2; });
    effect->realVanish = true;
    effect->directionVectorX = 10;
    // The loop below covers at most 200 x 16 = 3200 ms, so this life cannot run out before the
    // wall is reached.
    effect->LifeTime = 100000;
    manager->addEffect(effect);
    effect->beginCarryingUser(world->player);
    blockWalking({8, 10});

    TileCoord lastFree = effect->tile();
    for (int frame = 0; frame < 200 && effect->vanishes.empty(); ++frame) {
        // Taken before the frame runs, so after the loop it is the player's tile from just before
        // the frame in which the effect vanished.
        lastFree = world->player->tile();
        // These are the steps of the fixture's frame() for this one effect, without the manager's
        // closing pass of collisions and removals.
        manager->childDelta = 16;
        effect->updateTime();
        manager->afterTimeUpdate();
        effect->update();
        if (effect->vanishes.empty()) {
            EXPECT_EQ(world->player->tile(), effect->tile());
        }
    }
    // This also fails when 200 frames pass without the wall ending the flight.
    ASSERT_EQ(effect->vanishes.size(), 1u);
    EXPECT_EQ(world->player->tile(), lastFree);
    // The check above would also hold if the player had stepped onto the wall a frame earlier;
    // this one rules that out.
    EXPECT_NE(lastFree, (TileCoord{8, 10}));
    EXPECT_EQ(effect->Doing, 1);
    EXPECT_FALSE(effect->CarryUserActive);
    EXPECT_TRUE(world->player->attachedEffects.empty());
}

}  // namespace
