// The character's frame, second half: what it does in and for the world
// around it: regeneration, a partner's catch-up with the player, the aura
// that hurts the player, kept attacks, the timer script, the pointer
// rectangle and the life bar.
#include "../NpcStandIns.h"
#include "ScriptRecorder.h"
#include "UpdateFixture.h"
#include "TestActionState.h"

#include "effects/Effect.h"
#include "engine/Engine.h"
#include "npc/core/NPCKinds.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace NpcUpdateTest {
namespace {

namespace Act = NPCActionKind;

// ---- Regeneration ----

class RegenerationTest : public UpdateFixture {
protected:
    // Runs before each test, so the tests below start from Life 100 and can read a gain straight
    // off: one full second brings 110.
    void SetUp() override
    {
        npc->Life = 100;
        npc->lifeRegenRate = 0.01f;  // 10 a second of LifeMax 1000
    }
    // Built with the fixture, before SetUp() runs. This works because the UpdateFixture part,
    // which supplies addNpc(), is constructed first.
    std::shared_ptr<UpdateNpc> npc = addNpc({10, 20});
};

// Time adds up across calls and pays out in whole seconds, with the rest kept. 999 ms gain
// nothing, 1 ms more completes a second and gives 10, and 2500 ms give 20 and leave 500. The last
// call then has 1500 ms to spend, which is one second: 995 + 10 is cut to LifeMax 1000.
TEST_F(RegenerationTest, GainsPerFullSecond)
{
    npc->regenerateLife(999);
    EXPECT_EQ(npc->Life, 100);
    npc->regenerateLife(1);
    EXPECT_EQ(npc->Life, 110);
    npc->regenerateLife(2500);
    EXPECT_EQ(npc->Life, 130);
    EXPECT_EQ(npc->lifeRegenElapsed, 500u);
    npc->Life = 995;
    npc->regenerateLife(1000);
    EXPECT_EQ(npc->Life, 1000);
}

// The loop reuses one character, so life and the elapsed count are put back for each kind.
// Otherwise a gain or a leftover from the kind before would show up in the next one. Plain Run is
// among the kinds that gain nothing.
TEST_F(RegenerationTest, OnlyInStandingWalkingAndImposedMoves)
{
    for (const std::int32_t kind : {Act::Stand, Act::Stand1, Act::FightStand, Act::Bounce, Act::MagicForcedMove,
                                    Act::Walk, Act::FightWalk, Act::Run, Act::Attack, Act::Magic, Act::Sit,
                                    Act::Hurt, Act::Death, Act::Special}) {
        npc->Life = 100;
        npc->lifeRegenElapsed = 0;
        enterAction(*npc, kind);
        npc->regenerateLife(1000);
        const bool allowed = kind == Act::Stand || kind == Act::Stand1 || kind == Act::FightStand
                             || kind == Act::Bounce || kind == Act::MagicForcedMove || kind == Act::Walk
                             || kind == Act::FightWalk;
        EXPECT_EQ(npc->Life, allowed ? 110 : 100) << kind;
    }
}

TEST_F(RegenerationTest, StatusEffectsStopItAndResetTheCount)
{
    // Pointers to members let one loop body switch each flag on and off in turn.
    bool NPC::*states[] = {&NPC::frozen, &NPC::poisoned, &NPC::petrified, &NPC::immobilized};
    for (bool NPC::*state : states) {
        npc->Life = 100;
        npc->lifeRegenElapsed = 0;
        npc->regenerateLife(900);
        (*npc).*state = true;
        // With the 900 ms from before, this call would reach 1800 ms and pay a second. The count
        // must be 0 afterwards: time under the effect is not saved, and the time gathered before
        // it is lost as well.
        npc->regenerateLife(900);
        EXPECT_EQ(npc->lifeRegenElapsed, 0u);
        (*npc).*state = false;
        // Tells a reset from a mere pause. Had the first 900 ms survived, these 900 would complete
        // a second and life would rise to 110.
        npc->regenerateLife(900);
        EXPECT_EQ(npc->Life, 100);
    }
}

// The gain must be limited while it is still a floating-point value, because converting one that
// is out of range, or not a number, to an integer is undefined in C++.
TEST_F(RegenerationTest, ExtremeRatesStayDefined)
{
    // The gain works out near 1e33, far beyond a 32-bit integer, and must end as a full life
    // rather than a wrapped or negative one.
    npc->lifeRegenRate = 1e30f;
    npc->regenerateLife(1000);
    EXPECT_EQ(npc->Life, 1000);

    npc->Life = 100;
    npc->lifeRegenRate = std::numeric_limits<float>::quiet_NaN();
    // A rate that is not a number gives no life, yet the five seconds are still used up: the count
    // is back at 0, so they cannot pay out later under a valid rate.
    npc->regenerateLife(5000);
    EXPECT_EQ(npc->Life, 100);
    EXPECT_EQ(npc->lifeRegenElapsed, 0u);

    // A huge frame gains each of its seconds at once, capped.
    npc->lifeRegenRate = 0.01f;
    // About 9.2e15 seconds at 10 each is too much for 32 bits, so both the number of seconds and
    // the product need a wide type before the cap. Half the maximum also leaves room to add the
    // elapsed count without wrapping.
    npc->regenerateLife(std::numeric_limits<std::uint64_t>::max() / 2);
    EXPECT_EQ(npc->Life, 1000);
}

// ---- Life bar ----

TEST_F(UpdateFixture, TheLifeBarFallsSlowlyAndRisesAtOnce)
{
    auto npc = addNpc({10, 20});
    npc->Life = 400;
    // The true ratio is 400 / 1000 = 0.4, but after half a second the bar has only come down to
    // 0.7. The next, longer frame takes it to 0.4, where it stops instead of running past.
    frame(*npc, 500);
    EXPECT_NEAR(npc->lifeRatio, 0.7f, 1e-5f);
    frame(*npc, 1000);
    EXPECT_NEAR(npc->lifeRatio, 0.4f, 1e-5f);
    // A rise is not eased: a single 16 ms frame brings the bar from 0.4 to 0.9.
    npc->Life = 900;
    frame(*npc, 16);
    EXPECT_NEAR(npc->lifeRatio, 0.9f, 1e-5f);
    // Life above LifeMax must not push the bar past full: 5000 / 1000 shows as 1.
    npc->Life = 5000;
    frame(*npc, 16);
    EXPECT_FLOAT_EQ(npc->lifeRatio, 1.0f);
    // A LifeMax of zero must give an empty bar and not a division by zero.
    npc->LifeMax = 0;
    frame(*npc, 16);
    EXPECT_FLOAT_EQ(npc->lifeRatio, 0.0f);
}

// ---- Partner catch-up ----

class CatchUpTest : public UpdateFixture {
protected:
    // The player's tile is written straight into the fields, so refreshOccupancy() has to follow
    // for the world to know where the player stands. The partner starts 25 steps away, far enough
    // to catch up.
    void SetUp() override
    {
        player->tileX = 20;
        player->tileY = 40;
        player->refreshOccupancy();
        partner = addNpc(tileAtDistance(25), NPCKind::Partner);
        home = partner->tile();
    }

    // The first tile of the map at exactly `steps` steps from the player.
    TileCoord tileAtDistance(std::int32_t steps) const
    {
        // The scan runs row by row in a fixed order, so two calls with the same distance and
        // player tile return the same tile. Tests rely on this when they compare positions.
        for (std::int32_t y = 0; y < 80; ++y)
            for (std::int32_t x = 0; x < 40; ++x)
                if (tileStepDistance({x, y}, player->tile()) == steps)
                    return {x, y};
        // ADD_FAILURE() marks the test as failed but does not stop it, which is why a default tile
        // still has to be returned.
        ADD_FAILURE() << "no tile at " << steps;
        return {};
    }

    // Walks `ring` steps from the player in one direction. A ring here means eight tiles, one
    // straight out in each direction, not the full band of tiles at that distance.
    TileCoord ringTile(std::int32_t ring, int direction) const
    {
        TileCoord tile = player->tile();
        for (std::int32_t i = 0; i < ring; ++i)
            tile = neighborTile(tile, direction);
        return tile;
    }

    // Fills the eight tiles of a ring with characters. The partner must not be standing on one of
    // them at that moment.
    void blockRing(std::int32_t ring)
    {
        for (int direction = 0; direction < 8; ++direction)
            blockers.push_back(addNpc(ringTile(ring, direction)));
    }

    std::shared_ptr<UpdateNpc> partner;
    // The starting tile, kept so that tests can send the partner back and check that it did not
    // move.
    TileCoord home;
    std::vector<std::shared_ptr<UpdateNpc>> blockers;
};

TEST_F(CatchUpTest, TakesTheFirstFreeTileOfTheNearestRing)
{
    blockers.push_back(addNpc(ringTile(1, 0)));
    // The target stays alive in `blockers`, so expired() further down can only mean that the
    // partner let go of it while catching up.
    partner->currentCombatTarget = blockers.front();
    frame(*partner, 16);
    EXPECT_EQ(partner->tile(), ringTile(1, 1));
    EXPECT_TRUE(partner->currentCombatTarget.expired());
    // The occupancy has to move with the character: the new tile counts one and the old tile none.
    // A stale count would leave a tile blocked with nobody on it.
    EXPECT_EQ(world.standing(ringTile(1, 1)), 1);
    EXPECT_EQ(world.standing(home), 0);
}

// Each round closes one more ring, and the search moves on to direction 0 of the next. With three
// rings closed there is no fourth to try, so the call returns false and the partner stays at home.
TEST_F(CatchUpTest, GoesOutToRingsTwoAndThree)
{
    blockRing(1);
    EXPECT_TRUE(partner->catchUpWithPlayer());
    EXPECT_EQ(partner->tile(), ringTile(2, 0));

    // Going home comes before blockRing(2), since the partner is standing on the first tile of
    // that ring.
    partner->teleportToTile(home, 2);
    blockRing(2);
    EXPECT_TRUE(partner->catchUpWithPlayer());
    EXPECT_EQ(partner->tile(), ringTile(3, 0));

    partner->teleportToTile(home, 2);
    blockRing(3);
    EXPECT_FALSE(partner->catchUpWithPlayer());
    EXPECT_EQ(partner->tile(), home);
}

// The near side of the distance check: 25 steps make the partner jump, exactly 20 do not.
TEST_F(CatchUpTest, TwentyStepsAreCloseEnough)
{
    partner->teleportToTile(tileAtDistance(20), 2);
    EXPECT_FALSE(partner->catchUpWithPlayer());
    EXPECT_EQ(partner->tile(), tileAtDistance(20));
}

TEST_F(CatchUpTest, EachBlockingConditionAloneKeepsThePartnerWhereItIs)
{
    // One condition and the name to print when its case fails.
    struct Case {
        const char* label;
        std::function<void(UpdateNpc&)> block;
    };
    const std::vector<Case> cases = {
        {"enemy", [](UpdateNpc& n) { n.Relation = NPCRelation::Enemy; }},
        {"neutral", [](UpdateNpc& n) { n.Relation = NPCRelation::Neutral; }},
        {"not a partner", [](UpdateNpc& n) { n.Kind = NPCKind::Fighter; }},
        {"withdrawn", [](UpdateNpc& n) { n.isWithdrawn = true; }},
        {"hidden state", [](UpdateNpc& n) { n.specialStateRemaining = 100; }},
        {"AI disabled", [](UpdateNpc& n) { n.IsAIDisabled = true; }},
        {"follows someone", [](UpdateNpc& n) { n.followTargetName = "Guide"; }},
        {"stays", [](UpdateNpc& n) { n.partnerStays = true; }},
        {"script move", [](UpdateNpc& n) { n.scriptMoveActive = true; }},
        {"overlay", [](UpdateNpc& n) { n.overlayActive = true; }},
        {"destination walk", [](UpdateNpc& n) { n.destinationWalkActive = true; }},
        {"destination", [](UpdateNpc& n) { n.DestinationMapPosX = 3; }},
        {"patrol", [](UpdateNpc& n) { n.fixedPosPoints = {{1, 1}, {2, 2}}; }},
        {"immobilized", [](UpdateNpc& n) { n.immobilized = true; }},
        {"petrified", [](UpdateNpc& n) { n.petrified = true; }},
        {"frozen", [](UpdateNpc& n) { n.frozen = true; }},
        {"move lock", [](UpdateNpc& n) { n.disableMoveRemaining = 100; }},
        {"knock-back", [](UpdateNpc& n) { n.knockBack.bounceDistance = 10.0f; }},
        {"forced move", [](UpdateNpc& n) { n.forcedMove.forcedMoveActive = true; }},
        {"attacking", [](UpdateNpc& n) { enterAction(n, Act::Attack); }},
        {"dead", [](UpdateNpc& n) { n.Life = 0; }},
    };
    // Each case gets a new partner at a distance that would otherwise trigger the jump, with just
    // one thing changed, so a refusal can be put down to that condition. Removing it afterwards
    // keeps the cases from affecting each other.
    for (const Case& c : cases) {
        auto candidate = addNpc(home, NPCKind::Partner);
        c.block(*candidate);
        EXPECT_FALSE(candidate->catchUpWithPlayer()) << c.label;
        EXPECT_EQ(candidate->tile(), home) << c.label;
        world.npcs->remove(candidate);
    }

    auto effect = std::make_shared<Effect>();
    partner->attachedEffects.push_back(effect);
    EXPECT_FALSE(partner->catchUpWithPlayer()) << "held by an effect";
    // Must be undone, because the same partner is used again below and has to succeed at the end.
    partner->attachedEffects.clear();

    // While a script runs, and for the character the player controls.
    bool caughtUp = true;
    TestSupport::ScriptRecorder scripts(*world.manager);
    scripts.script("talk.lua");
    // The call is made from inside the running script, the only moment at which that condition
    // holds. `caughtUp` starts as true, so the test also fails if the callback is never reached.
    scripts.onRun = [&](const std::shared_ptr<NPC>&, const std::string&) { caughtUp = partner->catchUpWithPlayer(); };
    world.manager->runNpcScript(partner, "talk.lua", false);
    EXPECT_FALSE(caughtUp) << "script running";

    // Walking or running partners catch up too.
    enterAction(*partner, Act::FightRun);
    // This success also backs up the refusals above for this partner: once the effect is gone and
    // the script is over, nothing else was holding it.
    EXPECT_TRUE(partner->catchUpWithPlayer());
}

// With the global switch off, isAIEnabled() is false for the partner but canRunAI() is still true.
// Code that decides whether a partner acts has to ask the second; a fighter gets false from it.
TEST_F(CatchUpTest, ThePartnerIgnoresTheCharactersAISwitch)
{
    global().npcAIEnabled = false;
    EXPECT_FALSE(partner->isAIEnabled());
    EXPECT_TRUE(partner->canRunAI());
    EXPECT_TRUE(partner->catchUpWithPlayer());
    auto fighter = addNpc({5, 5}, NPCKind::Fighter);
    EXPECT_FALSE(fighter->canRunAI());
}

// ---- Destination walk ----

TEST_F(UpdateFixture, AnIdleCharacterOutOfCombatWalksToItsDestination)
{
    // The real Stand state runs in the frame too: its idle tick keeps off
    // the destination by the same rule as the frame's own step. The fight
    // timer runs before the action's tick, so a fight that ends in this
    // frame lets the character go at once. The walk started is the real
    // Walk state.
    struct Case {
        const char* label;
        std::function<void(UpdateNpc&, const std::shared_ptr<NPC>&)> block;
        // Whether the character is expected to set off within the single frame the test runs.
        bool walks;
    };
    const std::vector<Case> cases = {
        {"free", [](UpdateNpc&, const std::shared_ptr<NPC>&) {}, true},
        {"fighting",
         [](UpdateNpc& n, const std::shared_ptr<NPC>&) {
             n.fighting = true;
             n.fightingTimeLeft = 10000;
         },
         false},
        {"fight ends this frame",
         [](UpdateNpc& n, const std::shared_ptr<NPC>&) {
             n.fighting = true;
             n.fightingTimeLeft = 16;
         },
         true},
        {"plan",
         [](UpdateNpc& n, const std::shared_ptr<NPC>& foe) {
             n.actionPlan.kind = 1;
             n.actionPlan.target = foe;
             n.actionPlan.createdTime = n.time();
         },
         false},
        // The pursuit drops a plan without a target before the idle tick.
        {"stale plan", [](UpdateNpc& n, const std::shared_ptr<NPC>&) { n.actionPlan.kind = 1; }, true},
        {"live target", [](UpdateNpc& n, const std::shared_ptr<NPC>& foe) { n.currentCombatTarget = foe; }, false},
        {"live last target", [](UpdateNpc& n, const std::shared_ptr<NPC>& foe) { n.lastCombatTarget = foe; },
         false},
        {"attacking", [](UpdateNpc& n, const std::shared_ptr<NPC>&) { enterAction(n, Act::Attack); }, false},
    };
    // In sight of the character, away from its way to the destination.
    auto foe = addNpc({14, 20});
    for (const Case& c : cases) {
        // A new character on the same tile for each case, removed at the end of the loop, so that
        // neither a leftover path nor an occupied tile carries over.
        auto npc = addNpc({10, 20});
        for (NPCActionResource& record : npc->actionResources)
            record.image = NpcTest::sprite(16, 8);
        npc->DestinationMapPosX = 10;
        npc->DestinationMapPosY = 30;
        c.block(*npc, foe);
        frame(*npc, 16);
        // The test for an empty path has to come first, since back() on an empty vector is
        // undefined.
        EXPECT_EQ(!npc->path.empty() && npc->path.back() == (TileCoord{10, 30}), c.walks) << c.label;
        EXPECT_EQ(npc->actionController->isWalking(), c.walks) << c.label;
        // Setting off does not use up the destination; it remains set while the character is on
        // its way.
        EXPECT_EQ(npc->DestinationMapPosY, 30) << c.label;
        world.npcs->remove(npc);
    }
    // An expired target does not count.
    auto npc = addNpc({12, 20});
    for (NPCActionResource& record : npc->actionResources)
        record.image = NpcTest::sprite(16, 8);
    npc->DestinationMapPosX = 12;
    npc->DestinationMapPosY = 30;
    // The temporary is destroyed at the end of this statement, so the target has already expired
    // when the frame runs. It must count as no target, and the walk starts.
    npc->currentCombatTarget = std::make_shared<NPC>();
    frame(*npc, 16);
    EXPECT_FALSE(npc->path.empty());
}

// ---- Aura, kept attack, timer script ----

class WorldActionsTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        player->tileX = 20;
        player->tileY = 40;
    }
};

TEST_F(WorldActionsTest, TheAuraHurtsANearPlayerAtItsInterval)
{
    // Two steps from the player, right at the edge of the radius of 2 set below, so the limit
    // itself still counts as near.
    auto near = addNpc(neighborTile(neighborTile(player->tile(), 0), 0));
    near->HurtPlayerInterval = 300;
    near->HurtPlayerLife = 25;
    near->HurtPlayerRadius = 2;
    auto far = addNpc({20, 60});
    far->HurtPlayerInterval = 300;
    far->HurtPlayerLife = 40;
    // Seven frames make 700 ms. At an interval of 300 the aura strikes twice and 100 ms are left
    // over. The far character, twenty rows away, adds no hit of 40 to the list.
    for (int i = 0; i < 7; ++i) {
        frame(*near, 100);
        frame(*far, 100);
    }
    EXPECT_EQ(player->damage, (std::vector<std::pair<std::int32_t, bool>>{{25, false}, {25, false}}));
    EXPECT_EQ(near->hurtPlayerElapsed, 100u);

    // A dead character hurts nobody.
    enterAction(*near, Act::Death);
    // The 100 ms left over and these 300 would be enough for a third hit if the character were
    // alive.
    for (int i = 0; i < 3; ++i)
        frame(*near, 100);
    EXPECT_EQ(player->damage.size(), 2u);
}

TEST_F(WorldActionsTest, AKeptAttackStartsWhenIdle)
{
    auto npc = addNpc({10, 20});
    // Only X is set and Y stays 0, so one coordinate other than zero is enough to ask for the
    // attack, and the target tile is {12, 0}.
    npc->KeepAttackX = 12;
    frame(*npc, 16);
    ASSERT_EQ(npc->attacks.size(), 1u);
    EXPECT_EQ(npc->attacks.front(), (TileCoord{12, 0}));
    EXPECT_EQ(npc->attackElements.front(), nullptr);

    enterAction(*npc, Act::Attack);
    // While an attack is under way the frame must not start another, so the count stays at one.
    frame(*npc, 16);
    EXPECT_EQ(npc->attacks.size(), 1u);
}

TEST_F(WorldActionsTest, TheTimerScriptRunsAtItsInterval)
{
    auto npc = addNpc({10, 20});
    npc->TimerScriptFile = "tick.lua";
    npc->TimerScriptInterval = 250;
    npc->Idle = 2;
    std::vector<std::string> runs;
    TestSupport::ScriptRecorder scripts(*world.manager);
    scripts.script("tick.lua");
    scripts.onRun = [&](const std::shared_ptr<NPC>& who, const std::string& script) {
        EXPECT_EQ(who, npc);
        EXPECT_TRUE(world.manager->isScriptRunning());
        runs.push_back(script);
    };
    // The remainder carries over from run to run. The first run comes at 300 ms and leaves 50, the
    // second at 250 and leaves 0, and the sixth frame brings the count to 100. Starting again from
    // 0 after each run would leave 0 here instead.
    for (int i = 0; i < 6; ++i)
        frame(*npc, 100);
    EXPECT_EQ(runs, (std::vector<std::string>{"tick.lua", "tick.lua"}));
    EXPECT_EQ(npc->timerScriptElapsed, 100u);
    EXPECT_EQ(npc->idleCounter, 2);
    EXPECT_FALSE(world.manager->isScriptRunning());
}

TEST_F(WorldActionsTest, ATimerScriptThatRemovesItsCharacterEndsTheFrame)
{
    auto npc = addNpc({10, 20});
    npc->TimerScriptFile = "leave.lua";
    npc->TimerScriptInterval = 100;
    TestSupport::ScriptRecorder scripts(*world.manager);
    scripts.script("leave.lua");
    scripts.onRun = [&](const std::shared_ptr<NPC>& who, const std::string&) { world.npcs->remove(who); };
    // Only the list holds the character: the script's removal frees it
    // once the frame lets go of it.
    std::weak_ptr<UpdateNpc> watch = npc;
    // Does not own the character. Once the frame returns, this pointer is dangling, so the check
    // afterwards goes through the weak pointer alone.
    UpdateNpc* raw = npc.get();
    npc.reset();
    frame(*raw, 100);
    EXPECT_TRUE(watch.expired());
}

// ---- Pointer rectangle ----

// A state that shows one frame of a given size and draw offset.
class FramedState : public TestSupport::TestActionState {
public:
    FramedState(NPC* owner, IMPImagePtr image) : TestActionState(owner, Act::Stand), image_(std::move(image)) {}
    // The arguments are fixed, so each call yields the same frame however much time has passed.
    // The two offsets are results, handed on to atTime() to fill in.
    ActionFrame draw(std::int32_t& offsetX, std::int32_t& offsetY) override
    {
        return ActionFrame::atTime(image_, 0, 0, offsetX, offsetY, false);
    }

private:
    IMPImagePtr image_;
};

// Builds an image of one frame in a single colour. The pixel count has to match the size, 1500 for
// 30 by 50, and both factors are widened before the multiplication so that it is not done in 32
// bits.
IMPImagePtr pixelSprite(std::int32_t width, std::int32_t height, std::int32_t offsetX, std::int32_t offsetY)
{
    auto image = std::make_shared<IMPImage>();
    image->interval = 100;
    IMPFrame frame;
    frame.width = width;
    frame.height = height;
    frame.offsetX = offsetX;
    frame.offsetY = offsetY;
    frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF336699u);
    image->frames.push_back(std::move(frame));
    return image;
}

class RectangleTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        // The frame sizes come from textures: an offscreen engine makes them.
        ASSERT_EQ(engine.init("npc rectangle test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        // The expected positions are worked out from the size the engine reports, not from the
        // size asked for in init().
        engine.getLogicalSize(width, height);
        camera = world.manager->camera();
        camera->tileX = 20;
        camera->tileY = 40;
    }
    // The sprite belongs to the fixture and outlives this method, so its textures would still be
    // held at shutdown() if they were not let go by hand.
    void TearDown() override
    {
        // The textures go before the renderer that made them.
        for (IMPFrame& made : sprite->frames)
            made.image.reset();
        engine.shutdown();
    }

    // An enemy by default, so a fighter made here can be clicked without further setup. The
    // installed state keeps a plain pointer to its owner and shares the fixture's one sprite.
    std::shared_ptr<UpdateNpc> framedNpc(TileCoord tile, std::int32_t kind)
    {
        auto npc = addNpc(tile, kind);
        npc->Relation = NPCRelation::Enemy;
        npc->actionController->installAction(std::make_shared<FramedState>(npc.get(), sprite), false);
        return npc;
    }

    Engine& engine = Engine::getInstance();
    IMPImagePtr sprite = pixelSprite(30, 50, 15, 45);

    int width = 0;
    int height = 0;
    std::shared_ptr<Camera> camera;
};

TEST_F(RectangleTest, ACharacterThatCannotBeClickedStaysOffScreen)
{
    auto plain = framedNpc({20, 40}, NPCKind::Plain);
    // Set by hand because a rectangle moved off screen keeps its size and is placed by it: -100 -
    // 44 = -144 and -100 - 80 = -180.
    plain->w = 44;
    plain->h = 80;
    frame(*plain, 16);
    EXPECT_EQ(plain->x, -144);
    EXPECT_EQ(plain->y, -180);

    auto friendFighter = framedNpc({20, 40}, NPCKind::Fighter);
    friendFighter->Relation = NPCRelation::Friend;
    frame(*friendFighter, 16);
    EXPECT_LT(friendFighter->x, 0);

    auto talker = framedNpc({20, 40}, NPCKind::Plain);
    // A right-click script is enough to make even a plain character clickable, and the rectangle
    // then takes the sprite's width of 30.
    talker->ScriptFileRight = "talk.lua";
    frame(*talker, 16);
    EXPECT_EQ(talker->w, 30);
}

TEST_F(RectangleTest, SitsOnTheSpriteNearTheCamera)
{
    auto npc = framedNpc({20, 40}, NPCKind::Fighter);
    npc->offsetX = 4.0f;
    camera->offsetX = 10.0f;
    frame(*npc, 16);
    // The camera's tile is drawn at the screen centre, less its offset.
    EXPECT_EQ(npc->x, width / 2 - 6 - 15);
    EXPECT_EQ(npc->y, height / 2 - 45);
    EXPECT_EQ(npc->w, 30);
    EXPECT_EQ(npc->h, 50);
}

TEST_F(RectangleTest, TheWindowAroundTheCameraBoundsIt)
{
    // Whole-number division matters here. For 640 by 480 the span is 5 + 3 = 8 columns, with 2 * 7
    // + 2 = 16 rows above and 2 * 7 + 12 = 26 below; multiplying by 2 before dividing would give
    // 15 instead of 14.
    const std::int32_t spanX = width / 128 + 3;
    const std::int32_t above = 2 * (height / 64) + 2;
    const std::int32_t below = 2 * (height / 64) + 12;
    struct Case {
        TileCoord tile;
        bool onScreen;
    };
    // The pairs sit on both sides of each edge. The near edge is included and the far edge is not:
    // at 640 by 480, columns 12 to 27 and rows 24 to 65 are on screen, while 11, 28, 23 and 66 are
    // off.
    const Case cases[] = {
        {{20 - spanX, 40}, true},         {{20 - spanX - 1, 40}, false}, {{20 + spanX - 1, 40}, true},
        {{20 + spanX, 40}, false},        {{20, 40 - above}, true},      {{20, 40 - above - 1}, false},
        {{20, 40 + below - 1}, true},     {{20, 40 + below}, false},
    };
    for (const Case& c : cases) {
        auto npc = framedNpc(c.tile, NPCKind::Fighter);
        frame(*npc, 16);
        // Placed on the sprite it takes the frame's size; off screen it keeps its own.
        EXPECT_EQ(npc->w == 30, c.onScreen) << c.tile.x << "," << c.tile.y;
        if (!c.onScreen) {
            // The position follows from the character's own size, so the whole rectangle ends 100
            // to the left of and above the screen's corner, however large it is.
            EXPECT_EQ(npc->x, -100 - npc->w);
            EXPECT_EQ(npc->y, -100 - npc->h);
        }
        world.npcs->remove(npc);
    }
}

}  // namespace
}  // namespace NpcUpdateTest
