/*
 * Checks how a character behaves while something else moves it: a push (Bounce), whose strength
 * sits in knockBack, or a throw (MagicForcedMove), kept in forcedMove. This data belongs to the
 * character and not to the state, so the tests write it first and then set the state; a Bounce
 * entered without strength ends in its first frame. Frames of 16 ms then advance the character
 * while the tests watch its position, the kind the controller runs and the kind the character
 * shows. An ended movement is expected to hand over to the other if that is still going, and
 * otherwise to Stand.
 */
#include "MovedStateWorld.h"

#include "TestActionState.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/actions/NPCActionMovedByForce.h"
#include "platform/config/Config.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MovedStateTest::MovedWorld;

constexpr TileCoord kPushedFrom{10, 20};
// At 16 ms a push loses 3.2 of its strength per frame, so a push of 10 has 0.4 left after three
// frames and is used up in the fourth.
constexpr std::uint64_t kFrameMs = 16;

// A push along the pixel direction with the remaining strength, as a blow
// leaves it on the character.
void setPush(NPC& npc, PointF direction, float strength)
{
    npc.knockBack.bounceDirection = direction;
    npc.knockBack.bounceDistance = strength;
}

// A forced move of `speed` to the tile, started the way a magic starts it
// (it switches the character to the forced-move state).
void startThrow(NPC& npc, TileCoord destination, float speed)
{
    // The state switch happens inside this call, so a test that wants to begin in Bounce has to
    // set that kind afterwards.
    npc.startForcedMove(destination, {}, nullptr, 1, 1, speed, {}, 0, 0, 0, 0, false, nullptr);
}

PointF worldPixel(const NPC& npc)
{
    // Tile base plus offset: the sum stays comparable even when the movement carries the character
    // into another tile and the offset is counted from there.
    const PointF base = tileToPixelOffset(npc.tile(), {0, 0}, {}, {});
    return {base.x + npc.offsetX, base.y + npc.offsetY};
}

// Enters both kinds out of a walk that is under way, so the checks cover what the entry clears as
// well as what it shows. FightStand is expected where the character is in stance and also has that
// sprite; if either is lacking, the plain Stand is shown.
TEST(NPCActionMovedByForceTest, EnterStandsStillSilentlyAndDropsThePath)
{
    struct Row {
        const char* name;
        std::int32_t kind;
        bool fighting;
        bool fightSprite;
        std::int32_t shown;
    };
    const Row rows[] = {
        {"bounce", NPCActionKind::Bounce, false, true, NPCActionKind::Stand},
        {"bounce in stance", NPCActionKind::Bounce, true, true, NPCActionKind::FightStand},
        {"bounce in stance without the sprite", NPCActionKind::Bounce, true, false, NPCActionKind::Stand},
        {"forced move", NPCActionKind::MagicForcedMove, false, true, NPCActionKind::Stand},
        {"forced move in stance", NPCActionKind::MagicForcedMove, true, true, NPCActionKind::FightStand},
        {"forced move in stance without the sprite", NPCActionKind::MagicForcedMove, true, false, NPCActionKind::Stand},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MovedWorld world;
        auto npc = world.addNpc(kPushedFrom);
        const IMPImagePtr stand = MovedStateTest::movedSprite(4, 50);
        const IMPImagePtr fight = MovedStateTest::movedSprite(6, 50);
        npc->actionResources[ActionResourceIndex::Stand].image = stand;
        if (row.fightSprite)
            npc->actionResources[ActionResourceIndex::FightStand].image = fight;
        npc->fighting = row.fighting;
        // A walk into the next tile, reserved in the index.
        const TileCoord next = neighborTile(kPushedFrom, 0);
        // The test state supplies a kind and a target; refreshOccupancy then has to carry the
        // target into the index, and the assertion after it makes sure there is a reservation to
        // lose.
        auto walk = std::make_shared<TestSupport::TestActionState>(npc.get(), NPCActionKind::Walk);
        walk->target = next;
        npc->actionController->installAction(walk, false);
        npc->path = {next, neighborTile(next, 0)};
        npc->refreshOccupancy();
        ASSERT_EQ(world.index().countNpcsAt(next, true), 1);

        // Set before the switch, because the entry is expected to stamp actionStartTime with it.
        npc->elementTime = 5000;
        setPush(*npc, {0.0f, 1.0f}, 50.0f);
        npc->forcedMove.forcedMoveActive = true;
        npc->actionController->setActionUnlessFinal(row.kind);
        EXPECT_EQ(npc->actionController->currentKind(), row.kind);
        // currentKind names the running state, while actionKind holds the stand kind whose picture
        // is shown; code that asks whether a character is being pushed cannot rely on the latter.
        EXPECT_EQ(npc->actionKind, row.shown);
        EXPECT_TRUE(npc->sounds.empty());
        EXPECT_TRUE(npc->path.empty());
        EXPECT_EQ(world.index().countNpcsAt(next, true), 0);
        EXPECT_EQ(npc->actionStartTime, 5000u);
        const bool showsFight = row.shown == NPCActionKind::FightStand;
        // Four frames of 50 ms make 200, six make 300: the length follows the sprite shown and not
        // how long the movement lasts.
        EXPECT_EQ(npc->GameElement::actionDuration, showsFight ? 300u : 200u);
        EXPECT_EQ(npc->actionController->animationLength(), showsFight ? 300u : 200u);
        EXPECT_TRUE(npc->isIdleOrForcedMoving());
        EXPECT_TRUE(npc->actionController->isIdleOrForcedMoving());

        // The stand animation plays once and holds its last frame.
        npc->elementTime = 9000;
        std::int32_t x = 0;
        std::int32_t y = 0;
        // The clock is 4000 ms past the start. A looping animation would be back at frame 0 of the
        // 200 ms stand, or at frame 2 of the 300 ms fight stand, so indices 3 and 5 prove that the
        // last frame is held.
        const ActionFrame shown = npc->actionController->draw(x, y);
        EXPECT_EQ(shown.image, showsFight ? fight : stand);
        EXPECT_EQ(shown.index, showsFight ? 5 : 3);
    }
}

TEST(NPCActionMovedByForceTest, BothAcceptOnlyHurtDeathHideAndEachOther)
{
    for (const std::int32_t kind : {NPCActionKind::Bounce, NPCActionKind::MagicForcedMove}) {
        MovedWorld world;
        auto npc = world.addNpc(kPushedFrom);
        npc->actionController->setActionUnlessFinal(kind);
        const auto& state = npc->actionController->current();
        // Both kinds must be served by this class; without the check, another state that gives the
        // same answers would pass unnoticed.
        ASSERT_NE(dynamic_cast<NPCActionMovedByForce*>(state.get()), nullptr);
        // The state is asked directly and no request is made, so the same state answers for the
        // whole range of 258 values, a negative one included.
        for (std::int32_t requested = -1; requested <= 256; ++requested) {
            const bool expected = requested == NPCActionKind::Hurt || requested == NPCActionKind::Death
                                  || requested == NPCActionKind::Bounce || requested == NPCActionKind::MagicForcedMove
                                  || requested == NPCActionKind::Hide;
            EXPECT_EQ(state->canSwitchTo(requested), expected) << kind << " asked for " << requested;
        }
    }
}

// Runs whole character frames until the state kind changes (at most
// `limit`), checking that no Stand comes between; the frames it took.
int framesUntilSwitch(NPC& npc, int limit)
{
    // The kind is compared and not the state object, so a replacement by a state of the same kind
    // goes unnoticed here; the caller's changeCounter check covers that.
    const std::int32_t before = npc.actionController->currentKind();
    for (int frame = 1; frame <= limit; ++frame) {
        MovedWorld::characterFrame(npc, kFrameMs);
        if (npc.actionController->currentKind() != before)
            return frame;
    }
    // Out of frames: -1 fails the caller's check for a positive count, while a state that ends in
    // its first frame gives 1.
    return -1;
}

// A row starts in one movement, with or without the other running beside it. The push of 100 needs
// 32 frames to run out, so the fast throw over two tiles ends first; the push of 10 is gone in the
// fourth frame, while the slow throw over twenty tiles is still going.
TEST(NPCActionMovedByForceTest, AnEndedMovementHandsOverOrStands)
{
    struct Row {
        const char* name;
        std::int32_t from;
        bool forcedMoveFar;    // a slow throw that outlasts the push
        bool forcedMoveNear;   // a fast throw the push outlasts
        float push;            // 0: none
        std::int32_t to;
    };
    const Row rows[] = {
        {"push ends during a throw", NPCActionKind::Bounce, true, false, 10.0f, NPCActionKind::MagicForcedMove},
        {"throw ends during a push", NPCActionKind::MagicForcedMove, false, true, 100.0f, NPCActionKind::Bounce},
        {"push alone ends", NPCActionKind::Bounce, false, false, 10.0f, NPCActionKind::Stand},
        {"throw alone ends", NPCActionKind::MagicForcedMove, false, true, 0.0f, NPCActionKind::Stand},
        {"no push at all", NPCActionKind::Bounce, false, false, 0.0f, NPCActionKind::Stand},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MovedWorld world;
        auto npc = world.addNpc(kPushedFrom);
        npc->actionResources[ActionResourceIndex::Stand].image = MovedStateTest::movedSprite(4, 50);
        if (row.forcedMoveFar)
            startThrow(*npc, {10, 40}, 32.0f);
        if (row.forcedMoveNear)
            startThrow(*npc, {10, 22}, 320.0f);
        if (row.push > 0.0f)
            setPush(*npc, {0.0f, 1.0f}, row.push);
        // Comes after startThrow, which has already switched the state; in the first row this
        // replaces the forced-move state with Bounce while the throw itself goes on.
        npc->actionController->setActionUnlessFinal(row.from);
        ASSERT_EQ(npc->actionController->currentKind(), row.from);
        // Read after the setup, whose own switches would otherwise be counted.
        const auto changes = npc->actionController->changeCounter();

        const int took = framesUntilSwitch(*npc, 40);
        ASSERT_GT(took, 0) << "the state did not end";
        EXPECT_EQ(npc->actionController->currentKind(), row.to);
        EXPECT_EQ(npc->actionController->changeCounter(), changes + 1) << "one switch, no Stand between";
        if (row.push == 0.0f && row.from == NPCActionKind::Bounce) {
            EXPECT_EQ(took, 1) << "nothing to wait for";
        }
        // After a handover the ended movement must no longer report itself, and in the Stand rows
        // both answers must be false.
        EXPECT_EQ(npc->isBouncing(), row.to == NPCActionKind::Bounce);
        EXPECT_EQ(npc->isMagicForcedMoving(), row.to == NPCActionKind::MagicForcedMove);
    }
}

// Two characters get the same push, and one of them leaves Bounce for Hurt on the way. Equal
// strength after each frame and equal distance at the end show that the change of state neither
// skips a step of the push nor runs one twice.
TEST(NPCActionMovedByForceTest, APushAdvancesOncePerFrameWhateverStateIsCurrent)
{
    MovedWorld world;
    auto bounced = world.addNpc(kPushedFrom);
    auto hurt = world.addNpc({20, 20});
    for (const auto& npc : {bounced, hurt}) {
        setPush(*npc, {0.0f, 1.0f}, 100.0f);
        npc->actionController->setActionUnlessFinal(NPCActionKind::Bounce);
    }
    // A hurt animation that outlasts the ten frames.
    hurt->actionResources[ActionResourceIndex::Hurt].image = MovedStateTest::movedSprite(10, 100);
    const PointF bouncedStart = worldPixel(*bounced);
    const PointF hurtStart = worldPixel(*hurt);

    // Ten frames in which one stays in Bounce and the other is hurt half way.
    for (int frame = 1; frame <= 10; ++frame) {
        if (frame == 5) {
            // Taken right before the request: four frames have brought it to about 87.2, and the
            // switch must neither use up nor reset any of that.
            const float left = hurt->knockBack.bounceDistance;
            hurt->actionController->request(NPCActionKind::Hurt, false);
            ASSERT_EQ(hurt->actionController->currentKind(), NPCActionKind::Hurt);
            EXPECT_EQ(hurt->knockBack.bounceDistance, left) << "the push goes on where it was";
        }
        MovedWorld::characterFrame(*bounced, kFrameMs);
        MovedWorld::characterFrame(*hurt, kFrameMs);
        EXPECT_FLOAT_EQ(bounced->knockBack.bounceDistance, hurt->knockBack.bounceDistance) << frame;
    }
    EXPECT_EQ(bounced->actionController->currentKind(), NPCActionKind::Bounce);
    // 0.004 x strength x 16 ms a frame, the strength falling by 3.2 a frame.
    float expected = 0.0f;
    // A frame moves by the strength it starts with and lowers it afterwards. The ten strengths,
    // 100 down to 71.2, add up to 856, which times 0.064 gives about 54.8 pixels.
    for (int frame = 0; frame < 10; ++frame)
        expected += Config::getSpeedFactor() * (100.0f - 3.2f * static_cast<float>(frame)) * kFrameMs;
    const PointF bouncedNow = worldPixel(*bounced);
    const PointF hurtNow = worldPixel(*hurt);
    EXPECT_NEAR(bouncedNow.y - bouncedStart.y, expected, 0.01f);
    EXPECT_NEAR(hurtNow.y - hurtStart.y, expected, 0.01f);
    EXPECT_FLOAT_EQ(bouncedNow.x, bouncedStart.x);
}

}  // namespace
