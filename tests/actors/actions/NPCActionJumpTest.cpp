/*
 * Starts jumps in a live test world, sets the element time frame by frame and checks the
 * character's position, state and tile claims. The animation length is split into thirds: a crouch
 * on the start tile, the flight, and a landed rest on the target. The sprite has to be assigned
 * before the jump starts, because the request fixes duration, speed and vector. A request also
 * reserves the target in the map's index, and finishing or leaving the jump turns that reservation
 * into a standing claim. The player's landing additionally passes through a shared event log,
 * which shows the order of its effects.
 */
#include "MovedStateWorld.h"

#include "actors/actions/NPCActionJump.h"
#include "actors/actions/NPCActionKind.h"
#include "platform/config/Config.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

using MovedStateTest::MovedWorld;

// Four rows of 16 px in the same column make the 64 px, so a correct flight changes only the
// vertical position.
constexpr TileCoord kJumpStart{10, 20};
constexpr TileCoord kJumpTarget{10, 24};  // 64 px straight down
// A start time other than zero exposes code that takes the element time itself for the time since
// the jump began.
constexpr std::uint64_t kJumpBegin = 1000;

// A jump animation of 9 frames of 100 ms: 900 ms.
void giveJumpSprite(NPC& npc)
{
    npc.actionResources[ActionResourceIndex::Jump].image = MovedStateTest::movedSprite(9, 100);
}

// Starts a jump toward `target` at the begin time, the way jumpTo leaves it.
void startJump(NPC& npc, TileCoord target)
{
    // The time is set before the request because the phases count from the moment the jump starts.
    // The path is replaced by the single target, which the request reads, and empties if it finds
    // it blocked.
    npc.elementTime = kJumpBegin;
    npc.path.assign(1, target);
    npc.actionController->request(NPCActionKind::Jump, false);
}

// The character's pixel position relative to `origin`'s tile.
PointF positionFrom(const NPC& npc, TileCoord origin)
{
    // Tile and offset both jump when the character crosses a tile border, but their sum does not.
    // Comparing the sum keeps the flight checks independent of where the border lies.
    const PointF tilePixel = tileToPixelOffset(npc.tile(), origin, {}, {});
    return {tilePixel.x + npc.offsetX, tilePixel.y + npc.offsetY};
}

// The character stands `share` of the way from the start to the target,
// on the tile that position normalizes to.
void expectShareOfFlight(const NPC& npc, float share)
{
    // The vector is (0, 64), so a share of 0.5 expects (0, 32), which is tile (10, 22). The
    // position is compared with a small tolerance for float sums, the tile exactly.
    const PointI vector = tileToPixelOffsetRounded(kJumpTarget, kJumpStart, {}, {});
    const PointF expected{static_cast<float>(vector.x) * share, static_cast<float>(vector.y) * share};
    const PointF position = positionFrom(npc, kJumpStart);
    EXPECT_NEAR(position.x, expected.x, 1e-3);
    EXPECT_NEAR(position.y, expected.y, 1e-3);
    TileCoord tile;
    GameElement::normalizePosition(expected, kJumpStart, &tile, nullptr);
    EXPECT_EQ(npc.tile(), tile);
}

TEST(NPCActionJumpTest, PhasesOverTheAnimation)
{
    struct Row {
        std::uint64_t t;
        std::int32_t phase;  // -1: finished, back in Stand
        float share;         // of the flight covered
        bool logicalIsTarget;
    };
    // With 900 ms the borders lie at 300, 600 and 900, and each border still belongs to the phase
    // before it. At 301 one of 300 flight milliseconds has passed, hence the share 1/300. The
    // logical tile switches to the target as soon as the flight begins, long before the character
    // stands there.
    const Row rows[] = {
        {0, 0, 0.0f, false},     {150, 0, 0.0f, false},   {300, 0, 0.0f, false},  {301, 1, 1.0f / 300, true},
        {450, 1, 0.5f, true},    {600, 1, 1.0f, true},    {601, 2, 1.0f, true},   {750, 2, 1.0f, true},
        {900, 2, 1.0f, true},    {901, -1, 1.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.t);
        MovedWorld world;
        auto npc = world.addNpc(kJumpStart);
        giveJumpSprite(*npc);
        startJump(*npc, kJumpTarget);
        ASSERT_EQ(npc->GameElement::actionDuration, 900u);
        MovedWorld::frame(*npc, kJumpBegin);
        // One frame covers the whole time since the start, so later rows also check that an update
        // can pass over entire phases: at 750 the crouch and the flight end in the same call, and
        // the character still lands exactly.
        MovedWorld::frame(*npc, kJumpBegin + row.t);
        if (row.phase < 0) {
            EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
        } else {
            EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Jump);
            EXPECT_EQ(npc->jumpPhase, row.phase);
        }
        expectShareOfFlight(*npc, row.share);
        if (row.phase == 2 || row.phase < 0) {
            EXPECT_EQ(npc->offset(), (PointF{})) << "landed on the tile";
        }
        EXPECT_EQ(npc->currentOrJumpTargetTile(), row.logicalIsTarget ? kJumpTarget : kJumpStart);
    }
}

TEST(NPCActionJumpTest, TheFlightAdvancesWithTheFrameTimeAndStopsAtTheTarget)
{
    MovedWorld world;
    auto npc = world.addNpc(kJumpStart);
    giveJumpSprite(*npc);
    startJump(*npc, kJumpTarget);
    const PointI vector = tileToPixelOffsetRounded(kJumpTarget, kJumpStart, {}, {});
    EXPECT_EQ(npc->jumpVector, vector);
    // The flight third lasts 300 ms, so the 64 px need 64 / 300 px per millisecond. The stored
    // speed is divided by the global speed factor, so that factor has to be applied again when the
    // character moves.
    EXPECT_FLOAT_EQ(npc->jumpSpeed, 64.0f / 300.0f / Config::getSpeedFactor());

    // The first flight frame counts from the end of the crouch, later ones
    // their own delta.
    for (const std::uint64_t t : {250u, 330u, 346u, 400u, 517u, 600u}) {
        MovedWorld::frame(*npc, kJumpBegin + t);
        SCOPED_TRACE(t);
        // At 330 the frame's delta is 80 ms, but only the 30 ms after the crouch count: 30 / 300
        // of the way, or 6.4 px.
        expectShareOfFlight(*npc, t > 300 ? static_cast<float>(t - 300) / 300.0f : 0.0f);
    }
    EXPECT_EQ(npc->tile(), kJumpTarget);
    MovedWorld::frame(*npc, kJumpBegin + 601);
    EXPECT_EQ(npc->tile(), kJumpTarget);
    EXPECT_EQ(npc->offset(), (PointF{}));
}

TEST(NPCActionJumpTest, AFirstFlightFrameLongerThanTheFlightMovesTheWholeVector)
{
    // 902 ms: the crouch ends at 300, the flight at 601, and a speed of one
    // vector per 300 ms would carry a 301 ms first frame past the target.
    MovedWorld world;
    const TileCoord farTarget{10, 30};
    auto npc = world.addNpc(kJumpStart);
    // Ten rows make 160 px, so an unlimited first frame would travel 160 * 301 / 300 = 160.5 px.
    // The half pixel too much would show in the offset check below.
    npc->actionResources[ActionResourceIndex::Jump].image = MovedStateTest::movedSprite(2, 451);
    startJump(*npc, farTarget);
    MovedWorld::frame(*npc, kJumpBegin + 601);
    ASSERT_EQ(npc->jumpPhase, 1);
    EXPECT_EQ(npc->tile(), farTarget);
    EXPECT_EQ(npc->offset(), (PointF{}));
}

TEST(NPCActionJumpTest, AnAcceptedTargetIsReservedAndABlockedOneMakesAJumpInPlace)
{
    const TileCoord wall{10, 26};
    MovedWorld world({{wall}, {}});
    auto npc = world.addNpc(kJumpStart);
    giveJumpSprite(*npc);
    startJump(*npc, kJumpTarget);
    EXPECT_EQ(npc->actionController->destination(), kJumpTarget);
    // The flag true counts reservations and false counts characters standing on the tile, as the
    // checks after landing show.
    EXPECT_EQ(world.index().countNpcsAt(kJumpTarget, true), 1) << "reserved in the index";

    const TileCoord held{12, 20};
    auto holder = world.addNpc(held);
    // A wall and a tile held by another character have the same effect: the path, vector, speed
    // and destination are cleared, yet the animation runs its full 900 ms. The logical tile also
    // has to stay the character's own through the whole jump.
    for (const TileCoord blocked : {wall, held}) {
        SCOPED_TRACE(blocked.x);
        auto jumper = world.addNpc({14, 30});
        giveJumpSprite(*jumper);
        startJump(*jumper, blocked);
        EXPECT_TRUE(jumper->path.empty());
        EXPECT_EQ(jumper->jumpSpeed, 0.0f);
        EXPECT_EQ(jumper->jumpVector, (PointI{}));
        EXPECT_FALSE(jumper->actionController->destination().has_value());
        for (const std::uint64_t t : {0u, 301u, 450u, 600u, 750u, 900u}) {
            MovedWorld::frame(*jumper, kJumpBegin + t);
            EXPECT_EQ(jumper->tile(), (TileCoord{14, 30}));
            EXPECT_EQ(jumper->offset(), (PointF{}));
            EXPECT_EQ(jumper->currentOrJumpTargetTile(), (TileCoord{14, 30}));
        }
        MovedWorld::frame(*jumper, kJumpBegin + 901);
        EXPECT_EQ(jumper->actionController->currentKind(), NPCActionKind::Stand);
        EXPECT_EQ(jumper->tile(), (TileCoord{14, 30}));
        // Removing the jumper frees tile (14, 30) for the next round's character.
        world.npcs->remove(jumper);
    }
}

TEST(NPCActionJumpTest, WithoutAJumpSpriteTheFirstElapsedUpdateLands)
{
    MovedWorld world;
    auto npc = world.addNpc(kJumpStart);
    startJump(*npc, kJumpTarget);
    // A duration of zero leaves no flight time to divide by, so the speed stays 0 and the target
    // is reached by the landing alone. Zero elapsed time does not yet exceed the duration; one
    // millisecond does.
    EXPECT_EQ(npc->GameElement::actionDuration, 0u);
    EXPECT_EQ(npc->jumpSpeed, 0.0f);
    MovedWorld::frame(*npc, kJumpBegin);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Jump) << "no time has passed";
    MovedWorld::frame(*npc, kJumpBegin + 1);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
    EXPECT_EQ(npc->tile(), kJumpTarget);
    EXPECT_EQ(world.index().countNpcsAt(kJumpTarget, false), 1);
    EXPECT_EQ(world.index().countNpcsAt(kJumpStart, false), 0);
}

TEST(NPCActionJumpTest, RequestsAreRefusedOnlyInTheAirAndTheExitLands)
{
    struct Row {
        const char* name;
        std::uint64_t t;
        bool accepted;
        TileCoord landing;
    };
    // An accepted request in the crouch leaves the character on the start tile, and one after the
    // landing leaves it on the target. The landing tile of the refused row is not compared.
    const Row rows[] = {
        {"crouch", 200, true, kJumpStart},
        {"air", 450, false, kJumpStart},
        {"landed", 700, true, kJumpTarget},
    };
    for (const Row& row : rows) {
        for (const std::int32_t kind : {NPCActionKind::Hurt, NPCActionKind::Death, NPCActionKind::Hide}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(kind));
            MovedWorld world;
            auto npc = world.addNpc(kJumpStart);
            giveJumpSprite(*npc);
            startJump(*npc, kJumpTarget);
            MovedWorld::frame(*npc, kJumpBegin + row.t);
            const auto changes = npc->actionController->changeCounter();
            npc->actionController->request(kind, false);
            EXPECT_EQ(npc->actionController->changeCounter() != changes, row.accepted);
            if (row.accepted) {
                EXPECT_EQ(npc->tile(), row.landing);
                EXPECT_EQ(npc->offset(), (PointF{}));
            }
        }
    }
    // Walking, standing or another jump are never taken by request.
    MovedWorld world;
    auto npc = world.addNpc(kJumpStart);
    giveJumpSprite(*npc);
    startJump(*npc, kJumpTarget);
    // No frame has run, so the jump is still in its crouch, where the kinds above are accepted.
    // The refusal here therefore depends on the requested kind and not on the phase.
    for (const std::int32_t kind : {0, 2, 3, 4, 5, 8, 23, 25, 26})
        EXPECT_FALSE(npc->actionController->current()->canSwitchTo(kind)) << kind;
}

TEST(NPCActionJumpTest, ASwitchInTheAirEndsTheFlightOnTheTarget)
{
    using Switch = void (*)(NPCActionController&);
    // These three calls switch without the refusal a request meets in the air, so leaving the
    // state has to finish the flight itself.
    const Switch switches[] = {
        [](NPCActionController& c) { c.setActionUnlessFinal(NPCActionKind::Stand); },
        [](NPCActionController& c) { c.setAction(NPCActionKind::Stand); },
        [](NPCActionController& c) { c.forceAction(NPCActionKind::Hurt); },
    };
    for (const Switch change : switches) {
        MovedWorld world;
        auto npc = world.addNpc(kJumpStart);
        giveJumpSprite(*npc);
        startJump(*npc, kJumpTarget);
        MovedWorld::frame(*npc, kJumpBegin + 450);
        ASSERT_EQ(npc->jumpPhase, 1);
        change(*npc->actionController);
        EXPECT_NE(npc->actionController->currentKind(), NPCActionKind::Jump);
        // At 450 ms the character was halfway, on tile (10, 22). Leaving the jump moves it the
        // rest of the way, so it never stays between tiles or keeps a stale reservation.
        EXPECT_EQ(npc->tile(), kJumpTarget);
        EXPECT_EQ(npc->offset(), (PointF{}));
        EXPECT_EQ(npc->jumpPhase, 2);
        EXPECT_EQ(world.index().countNpcsAt(kJumpTarget, true), 0) << "the reservation is gone";
        EXPECT_EQ(world.index().countNpcsAt(kJumpTarget, false), 1);
    }
}

TEST(NPCActionJumpTest, ThePlayerLandingOnAnArmedTrapRunsItsScriptAfterStanding)
{
    struct Row {
        const char* name;
        bool armed;
        bool player;
        std::vector<std::string> log;
    };
    const std::vector<std::string> noTrap{"recovery 1901"};
    // Time 1901 is the start at 1000 plus 901. The player's recovery restarts and the queued
    // action is dropped before the script runs, and kind 0 in the last entry shows that the script
    // already finds the player standing. An unarmed trap causes neither the drop nor the script.
    const Row rows[] = {
        {"armed, player", true, true, {"recovery 1901", "drop queued", "trap 7 in kind 0"}},
        {"unarmed, player", false, true, noTrap},
        {"armed, other character", true, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MovedWorld world({{}, {{kJumpTarget, 7}}});
        // The name has to match the map name the world sets, and arming has to follow the world's
        // construction, which resets the traps.
        if (row.armed)
            world.manager->traps()->set("field", 7, "trap.lua");
        NPC* jumper = nullptr;
        if (row.player) {
            jumper = &world.placePlayer(kJumpStart);
        } else {
            // Only a raw pointer is kept here, so the character lives on through the world's NPC
            // manager.
            jumper = world.addNpc(kJumpStart, 1).get();
        }
        giveJumpSprite(*jumper);
        startJump(*jumper, kJumpTarget);
        MovedWorld::frame(*jumper, kJumpBegin + 450);
        // This frame leads from the middle of the flight past the end of the animation, so
        // landing, standing and the trap all fall into one update.
        MovedWorld::frame(*jumper, kJumpBegin + 901);
        EXPECT_EQ(jumper->actionController->currentKind(), NPCActionKind::Stand);
        EXPECT_EQ(jumper->tile(), kJumpTarget);
        EXPECT_EQ(*world.manager->log, row.log);
        MovedWorld::frame(*jumper, kJumpBegin + 950);
        EXPECT_EQ(*world.manager->log, row.log) << "the trap runs once";
    }
}

TEST(NPCActionJumpTest, TheCombatStanceShowsTheFightJump)
{
    struct Row {
        bool fighting;
        bool fightSprite;
        std::int32_t shown;
    };
    // The fight jump needs both the stance and its own sprite; with either missing, the plain jump
    // is shown.
    const Row rows[] = {
        {true, true, NPCActionKind::FightJump},
        {true, false, NPCActionKind::Jump},
        {false, true, NPCActionKind::Jump},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        MovedWorld world;
        auto npc = world.addNpc(kJumpStart);
        giveJumpSprite(*npc);
        const IMPImagePtr fight = MovedStateTest::movedSprite(6, 100);
        if (row.fightSprite)
            npc->actionResources[ActionResourceIndex::FightJump].image = fight;
        npc->fighting = row.fighting;
        startJump(*npc, kJumpTarget);
        EXPECT_EQ(npc->actionKind, row.shown);
        // The state stays a plain jump even when the fight version is shown. Only the shown kind,
        // the sound, the sprite and the duration change, here from 900 to 600 ms, so code that
        // asks for the current kind need not know the variant.
        EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Jump);
        EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{row.shown});
        const bool showsFight = row.shown == NPCActionKind::FightJump;
        EXPECT_EQ(npc->GameElement::actionDuration, showsFight ? 600u : 900u);
        EXPECT_EQ(npc->actionController->animationLength(), showsFight ? 600u : 900u);
        std::int32_t x = 0;
        std::int32_t y = 0;
        EXPECT_EQ(npc->actionController->draw(x, y).image,
                  showsFight ? fight : npc->actionResources[ActionResourceIndex::Jump].image);
    }
}

}  // namespace
