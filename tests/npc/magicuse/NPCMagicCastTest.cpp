// The prepared magic, the Magic action's start toward a tile, the launch
// with the caster's values, and the hit-count orbit dissolving on a
// magic change.
#include "RecordingLaunchers.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/draw/NPCDrawing.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds a blank sprite of two frames per direction at an interval of 50, so castSprite(8) holds
// 16 frames. The direction count is the part the casts below depend on; the frames carry no
// picture.
IMPImagePtr castSprite(std::int32_t directions)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = 50;
    image->frames.resize(static_cast<std::size_t>(directions) * 2);
    return image;
}

// Gives every level the same MoveKind and LifeFrame, so a launch does not depend on which level is
// picked. The name matters: the hit counts and orbits below are keyed by fileName, so a test must
// use the same string for both.
std::shared_ptr<Magic> castableMagic(const std::string& name)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = name;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 1;
        level.LifeFrame = 10;
    }
    return magic;
}

// The neighbour of (10, 10) in direction `dir`.
TileCoord castTargetIn(std::int32_t dir)
{
    return neighborTile(TileCoord{10, 10}, dir);
}

// Members are built in the order they are declared, and that order matters here. The action
// factory is in place before the world creates its first character, and the world exists before
// addNpc is called on it. The factory's callback holds `this` and counts into magicStarts, which
// is declared ahead of it and so outlives it.
class MagicCastTest : public testing::Test {
protected:
    void SetUp() override
    {
        npc->Relation = NPCRelation::Enemy;
        // Both the magic and the character get a sprite of all eight directions, so no direction
        // is refused unless a test swaps one of them.
        spell->sprites.action = castSprite(8);
        npc->actionResources[ActionResourceIndex::Magic].image = castSprite(8);
        // Prepared at level 4 with no target element and slot -1. The cast tests need a prepared
        // magic, since castMagic itself receives only a tile, a target and a flag.
        npc->setPendingMagic(spell, {3, 3}, 4, {}, -1);
    }

    std::int32_t magicStarts = 0;
    // Every action the controller asks for becomes a TestActionState, and the ones of kind Magic
    // are counted. magicStarts therefore tells whether a cast got as far as creating its action.
    TestSupport::ScopedActionFactory actions{[this](NPC& owner, std::int32_t kind) -> std::shared_ptr<NPCActionBase> {
        if (kind == NPCActionKind::Magic)
            ++magicStarts;
        return std::make_shared<TestSupport::TestActionState>(&owner, kind);
    }};
    TestSupport::GameWorld world;
    std::shared_ptr<NPC> npc = world.addNpc({10, 10}, NPCKind::Fighter);
    std::shared_ptr<GameElement> foe = world.addNpc({12, 12}, NPCKind::Fighter);
    std::shared_ptr<Magic> spell = castableMagic("spell.ini");
};

// The level is held to 1..10 on storing: 15 becomes 10 and -4 becomes 1. Clearing goes back to
// level 1, tile (0, 0) and slot -1.
TEST_F(MagicCastTest, PendingMagicIsStoredClampedAndClearedToItsRestState)
{
    npc->setPendingMagic(spell, {7, 8}, 15, foe, 3);
    // A reference, so the checks after the second set and after the clear read the live record.
    const PreparedMagicRecord& prepared = npc->preparedMagic;
    EXPECT_EQ(prepared.pendingMagic, spell);
    EXPECT_EQ(prepared.pendingSourceMagic, spell);
    EXPECT_EQ(prepared.pendingTargetTile, (TileCoord{7, 8}));
    EXPECT_EQ(prepared.pendingLevel, 10);
    EXPECT_EQ(prepared.pendingSlotIndex, 3);
    EXPECT_EQ(prepared.pendingTarget.lock(), foe);
    npc->setPendingMagic(spell, {7, 8}, -4, foe, 3);
    EXPECT_EQ(prepared.pendingLevel, 1);

    npc->clearPendingMagic();
    EXPECT_FALSE(prepared.pendingMagic || prepared.pendingSourceMagic);
    EXPECT_EQ(prepared.pendingTargetTile, (TileCoord{0, 0}));
    EXPECT_EQ(prepared.pendingLevel, 1);
    EXPECT_EQ(prepared.pendingSlotIndex, -1);
    EXPECT_TRUE(prepared.pendingTarget.expired());
}

// A sprite of n directions serves the directions that are multiples of 8 / n. With 4 that is 0, 2,
// 4 and 6, so 6 starts and 3 does not; with 2 it is 0 and 4; with 1 only 0. The magic's own sprite
// decides when it has one, which is why {8, 4, 3} starts and {4, 8, 3} does not; otherwise the
// character's Magic sprite decides.
TEST_F(MagicCastTest, DirectionsTheCastSpriteAllows)
{
    struct Case {
        std::int32_t magicSprite;  // 0: the magic brings none
        std::int32_t ownSprite;    // the character's own Magic sprite
        std::int32_t dir;
        bool starts;
    };
    const Case cases[] = {
        {8, 4, 3, true},  {4, 8, 3, false}, {4, 8, 6, true},  {2, 8, 4, true}, {2, 8, 2, false},
        {1, 8, 0, true},  {1, 8, 1, false}, {0, 8, 5, true},  {0, 4, 5, false}, {0, 1, 0, true},
    };
    for (const Case& c : cases) {
        // Puts a fresh action of kind 0 in place, so a Magic action left by the previous case can
        // neither refuse the new one nor pass for it.
        npc->actionController->installAction(std::make_shared<TestSupport::TestActionState>(npc.get(), 0), false);
        spell->sprites.action = c.magicSprite ? castSprite(c.magicSprite) : nullptr;
        npc->actionResources[ActionResourceIndex::Magic].image = castSprite(c.ownSprite);
        // Prepared anew for each case, because a direction that cannot be drawn drops the prepared
        // magic.
        npc->setPendingMagic(spell, castTargetIn(c.dir), 4, foe, -1);
        // No case aims in direction 7, so finding it afterwards proves that the refused cast did
        // not turn the character.
        npc->direction = 7;
        npc->followElement.reset();
        magicStarts = 0;
        npc->castMagic(castTargetIn(c.dir), foe, false);
        const std::string label = std::to_string(c.magicSprite) + "/" + std::to_string(c.ownSprite) + " toward "
                                  + std::to_string(c.dir);
        EXPECT_EQ(magicStarts, c.starts ? 1 : 0) << label;
        EXPECT_EQ(npc->preparedMagic.pendingMagic != nullptr, c.starts) << label;
        if (c.starts) {
            EXPECT_EQ(npc->direction, c.dir) << label;
            EXPECT_EQ(npc->followElement.lock(), foe) << label;
            EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Magic) << label;
        } else {
            EXPECT_EQ(npc->direction, 7) << label;
        }
    }
}

// Being locked, disabled or without a sprite stops the cast before the prepared magic is touched.
// Once the cast has reached the controller and the running action refuses the switch, the prepared
// magic is cleared.
TEST_F(MagicCastTest, RefusedCastsKeepThePreparedMagicARefusedSwitchDropsIt)
{
    const TileCoord target = castTargetIn(2);
    // Each obstacle is lifted before the next one is set, so every cast is stopped by one cause
    // alone.
    npc->immobilized = true;
    npc->castMagic(target, foe, false);
    npc->immobilized = false;
    npc->petrified = true;
    npc->castMagic(target, foe, false);
    npc->petrified = false;
    npc->disableSkillRemaining = 500;  // canPerformAction refuses the Magic action
    npc->castMagic(target, foe, false);
    npc->disableSkillRemaining = 0;
    // The magic still has its eight-way sprite from SetUp, yet the cast is refused: the character
    // needs a Magic image of its own as well.
    npc->actionResources[ActionResourceIndex::Magic].image = nullptr;  // nothing to perform it with
    npc->castMagic(target, foe, false);
    npc->actionResources[ActionResourceIndex::Magic].image = castSprite(8);
    EXPECT_EQ(magicStarts, 0);
    // One check covers all four casts. Nothing in between prepares the magic again, so a drop in
    // any of them would still show here.
    EXPECT_EQ(npc->preparedMagic.pendingMagic, spell);

    auto stubborn = std::make_shared<TestSupport::TestActionState>(npc.get(), NPCActionKind::Stand);
    // Refuses a switch to any kind. The locks are lifted and the image is back, so this refusal is
    // the only thing left in the way.
    stubborn->accepts = [](std::int32_t) { return false; };
    npc->actionController->installAction(stubborn, false);
    npc->castMagic(target, foe, false);
    EXPECT_EQ(magicStarts, 0);
    EXPECT_EQ(npc->preparedMagic.pendingMagic, nullptr);
}

// The requested level 17 is launched as 10, and the effect value has to be worked out from that
// held level, not from the 17.
TEST_F(MagicCastTest, UseLaunchesWithTheCastersValuesAndCountsAsCombat)
{
    // Has to exist before the magic is used, since it collects the launches that the checks read.
    TestSupport::RecordingLaunchers launchers;
    npc->Evade = 23;
    npc->outOfCombatTime = 4000;
    // Three values other than zero, so a carry that was not reset would show in any of its places.
    npc->regenCarry = {0.5, 0.25, 0.75};
    npc->useMagicAt(spell, {14, 10}, 17, foe);
    EXPECT_EQ(npc->outOfCombatTime, 0u);
    EXPECT_EQ(npc->regenCarry, (std::array<double, 3>{}));
    ASSERT_EQ(launchers.launches.size(), 1u);
    const MagicLaunchArguments& launch = launchers.launches[0].arguments;
    EXPECT_EQ(launch.user, npc);
    EXPECT_EQ(launch.origin, (TileCoord{10, 10}));
    EXPECT_EQ(launch.level, 10);
    EXPECT_EQ(launch.evade, npc->evade());
    EXPECT_EQ(launch.launcher, 0);  // an enemy
    EXPECT_EQ(launch.effectValue, npc->magicEffectValue(spell, 10, npc));

    // Without a magic only the regeneration state starts over.
    npc->outOfCombatTime = 10;
    npc->useMagicAt(nullptr, {14, 10}, 1, foe);
    EXPECT_EQ(npc->outOfCombatTime, 0u);
    EXPECT_EQ(launchers.launches.size(), 1u);
}

// The count is compared with the link of the level in use: the casts are at level 2, so links[2]
// holds the threshold 3 and the magic to change to. A count of 2 launches the spell, and a count
// of 3 launches burst and uses up the count.
TEST_F(MagicCastTest, ACountedMagicCastsItsChangeMagicAndItsOrbitVanishes)
{
    TestSupport::RecordingLaunchers launchers;
    const std::shared_ptr<Magic> burst = castableMagic("burst.ini");
    spell->links[2].HitCountToChangeMagic = 3;
    spell->links[2].changeMagic = burst;
    HitCountOrbit orbit;
    orbit.flyingImage = castSprite(8);
    orbit.vanishImage = castSprite(8);
    // Two entries, so the check on the vanishing orbit can tell that they were carried over.
    orbit.entries.resize(2);

    // Two counted hits are not enough: the magic itself goes out.
    npc->magicHitCounts["spell.ini"] = 2;
    npc->hitCountOrbits["spell.ini"] = orbit;
    npc->useMagicAt(spell, {14, 10}, 2, foe);
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.magic, spell);
    EXPECT_TRUE(npc->hitCountOrbits.contains("spell.ini"));
    EXPECT_TRUE(npc->vanishingHitCountOrbits.empty());

    npc->magicHitCounts["spell.ini"] = 3;
    npc->useMagicAt(spell, {14, 10}, 2, foe);
    ASSERT_EQ(launchers.launches.size(), 2u);
    EXPECT_EQ(launchers.launches[1].arguments.magic, burst);
    EXPECT_FALSE(npc->magicHitCounts.contains("spell.ini")) << "the count starts again";
    EXPECT_FALSE(npc->hitCountOrbits.contains("spell.ini"));
    ASSERT_TRUE(npc->vanishingHitCountOrbits.contains("spell.ini"));
    // The orbit moves from one map to the other under the same key and keeps its entries, so each
    // sprite can play its vanishing.
    EXPECT_EQ(npc->vanishingHitCountOrbits["spell.ini"].entries.size(), 2u);

    // Back at one hit the magic itself goes out again.
    npc->magicHitCounts["spell.ini"] = 1;
    npc->useMagicAt(spell, {14, 10}, 2, foe);
    ASSERT_EQ(launchers.launches.size(), 3u);
    EXPECT_EQ(launchers.launches[2].arguments.magic, spell);
}

// A character whose magic replacement turns everything into nothing.
class NothingReplacingNpc : public NPC {
public:
    // Stands for a replacement that resolves to no magic although a real one was passed in.
    // useMagicAt has to test the result again, not just its own argument.
    std::shared_ptr<Magic> resolveMagicReplacement(const std::shared_ptr<Magic>&) override { return nullptr; }
};

// The time out of combat goes back to 0 even though nothing is launched, so the reset does not
// depend on what the replacement yields.
TEST(MagicUseReplacementTest, AnEmptyReplacementLaunchesNothing)
{
    TestSupport::RecordingLaunchers launchers;
    auto npc = std::make_shared<NothingReplacingNpc>();
    npc->outOfCombatTime = 99;
    npc->useMagicAt(castableMagic("x.ini"), {3, 3}, 2, nullptr);
    EXPECT_EQ(npc->outOfCombatTime, 0u);
    EXPECT_TRUE(launchers.launches.empty());
}

// The orbit has turned 500 ms * 90 / 1000 = 45 degrees and its three entries stand 120 degrees
// apart, at 45, 165 and 285. Each angle is turned into radians and then into the direction that
// the vanishing sprite keeps.
TEST(HitCountOrbitDissolveTest, TheOrbitVanishesWhereItsSpritesStoodAndTheCountRestarts)
{
    auto npc = std::make_shared<NPC>();
    const std::shared_ptr<Magic> magic = castableMagic("orb.ini");
    npc->setTime(2000);
    const std::uint64_t now = npc->time();
    // The fixed elapsed time of 500 below is 2000 - 1500, so the rest makes sense only if the
    // clock really reads 2000.
    ASSERT_EQ(now, 2000u);
    HitCountOrbit orbit;
    orbit.flyingImage = castSprite(8);
    orbit.vanishImage = castSprite(8);
    orbit.startTime = 1500;  // 500 ms at 90 degrees a second: turned 45 degrees
    orbit.angleSpeed = 90;
    orbit.entries.resize(3);
    npc->hitCountOrbits["orb.ini"] = orbit;
    npc->magicHitCounts["orb.ini"] = 3;

    npc->dissolveHitCountOrbit(*magic);

    EXPECT_FALSE(npc->hitCountOrbits.contains("orb.ini"));
    EXPECT_FALSE(npc->magicHitCounts.contains("orb.ini"));
    ASSERT_TRUE(npc->vanishingHitCountOrbits.contains("orb.ini"));
    const HitCountOrbit& vanishing = npc->vanishingHitCountOrbits["orb.ini"];
    const std::uint64_t elapsed = 500;
    // The vanishing orbit starts its own clock now, while each entry still remembers the 500 ms it
    // had been flying.
    EXPECT_EQ(vanishing.startTime, now);
    ASSERT_EQ(vanishing.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const double degrees = 90.0 * static_cast<double>(elapsed) / 1000.0 + static_cast<double>(i * 120);
        EXPECT_EQ(vanishing.entries[i].direction, directionOfAngle(degrees * 3.1415927 / 180.0)) << i;
        EXPECT_EQ(vanishing.entries[i].elapsed, elapsed);
        EXPECT_EQ(vanishing.entries[i].vanishStartTime, now);
    }

    // Without a vanish sprite the orbit simply goes.
    orbit.vanishImage = nullptr;
    // `vanishing` refers to an entry of this map and dangles from here on, so it must not be read
    // below.
    npc->vanishingHitCountOrbits.clear();
    npc->hitCountOrbits["orb.ini"] = orbit;
    npc->magicHitCounts["orb.ini"] = 2;
    npc->dissolveHitCountOrbit(*magic);
    EXPECT_TRUE(npc->hitCountOrbits.empty());
    EXPECT_TRUE(npc->vanishingHitCountOrbits.empty());
    EXPECT_TRUE(npc->magicHitCounts.empty());
}

}  // namespace
