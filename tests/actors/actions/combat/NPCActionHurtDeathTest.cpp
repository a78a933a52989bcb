// The states that follow damage: the hurt animation and the move it
// interrupted, the death with its special sprites and its one body, and
// the hidden end state.
#include "CombatStateWorld.h"

#include "CharacterSpriteSet.h"
#include "SaveFolderFixture.h"

#include "actors/actions/combat/NPCActionDeath.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CombatStateTest {
namespace {

namespace Index = ActionResourceIndex;

std::int32_t currentKindOf(const NPC& npc)
{
    return npc.actionController->currentKind();
}

class NPCActionHurtTest : public ::testing::Test {
protected:
    // The hurt lasts 2 frames of 100 ms, 200 ms in all. The three moving kinds get sprites as
    // well, so that a resumed move has one to show.
    std::shared_ptr<CombatNpc> hurtable()
    {
        auto npc = world.addNpc({20, 50});
        npc->actionResources[Index::Hurt].image = combatSprite(1, 2, 100);
        for (const std::size_t index : {Index::Walk, Index::Run, Index::FightRun})
            npc->actionResources[index].image = combatSprite(1, 4, 100);
        return npc;
    }

    CombatWorldFixture world;
};

TEST_F(NPCActionHurtTest, AnInterruptedMoveGoesOnWhileItsPathHoldsTiles)
{
    // The test writes the record of an interrupted move by hand instead of walking the character,
    // so each case controls exactly what was interrupted and whether any path is left.
    struct Case {
        std::int32_t interrupted;
        bool pathLeft;
        std::int32_t after;  // the state's kind once the hurt is over
    };
    // An interrupted FightRun goes on as a plain Run, while Run and Walk keep their kind. With no
    // tiles left the kind does not matter and the character stands.
    const Case cases[] = {
        {NPCActionKind::Run, true, NPCActionKind::Run},
        {NPCActionKind::FightRun, true, NPCActionKind::Run},
        {NPCActionKind::Walk, true, NPCActionKind::Walk},
        {NPCActionKind::Run, false, NPCActionKind::Stand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interrupted) + (c.pathLeft ? " with path" : " without path"));
        auto npc = hurtable();
        npc->interruptedMoveActive = true;
        npc->interruptedMoveKind = c.interrupted;
        // The interruption is dated to the current time, so it belongs to the hurt requested below
        // and is not an old one.
        npc->interruptedMoveTime = npc->time();
        npc->interruptedHasReservedTile = true;
        // The reserved tile is the next one on the way from {20, 50}, the same as the first tile
        // of the path.
        npc->interruptedReservedTile = {21, 50};
        if (c.pathLeft)
            npc->path = {{21, 50}, {22, 50}};
        // Values other than zero, so that both keeping and clearing them can be seen.
        npc->offsetX = 8.0f;
        npc->lastActionTime = 77;
        npc->actionController->request(NPCActionKind::Hurt, false);
        // The interrupted move keeps its path and offset.
        EXPECT_EQ(npc->path.size(), c.pathLeft ? 2u : 0u);
        EXPECT_EQ(npc->offsetX, 8.0f);
        EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{NPCActionKind::Hurt});
        // One millisecond before the 200 ms are over the character is still hurt; the update at
        // 200 itself makes the change.
        CombatWorldFixture::frameAt(*npc, 199);
        EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Hurt);
        CombatWorldFixture::frameAt(*npc, 200);
        EXPECT_EQ(currentKindOf(*npc), c.after);
        // The end of the hurt clears the stamp of 77 in every case, whether the move goes on or
        // not.
        EXPECT_EQ(npc->lastActionTime, 0u);
        if (!c.pathLeft) {
            // The step's reserved tile is let go and the character stands centred.
            EXPECT_FALSE(npc->interruptedMoveActive);
            EXPECT_EQ(npc->offsetX, 0.0f);
            // Both values of the second argument are asked and added, so the reservation must be
            // gone from either count.
            const MapOccupancyIndex& index = world.manager->map()->occupancy();
            EXPECT_EQ(index.countNpcsAt({21, 50}, false) + index.countNpcsAt({21, 50}, true), 0);
        }
        world.npcs->remove(npc);
    }
}

// No interrupted move is recorded here, so the same request that keeps path and offset in the test
// above clears them.
TEST_F(NPCActionHurtTest, AHurtOutOfPlaceStopsTheCharacterAndEndsWithItsAnimation)
{
    auto npc = hurtable();
    auto foe = world.addNpc({22, 50});
    npc->targetRef = foe;
    npc->path = {{21, 50}};
    npc->offsetY = 4.0f;
    npc->actionController->request(NPCActionKind::Hurt, false);
    EXPECT_TRUE(npc->path.empty());
    EXPECT_EQ(npc->offsetY, 0.0f);
    // The reference is weak, but foe is still held by this test, so an expired reference means
    // that the hurt dropped the target and not that the target is gone.
    EXPECT_TRUE(npc->targetRef.expired());
    // Being hurt puts the character into fighting and gives it the full fighting time, though it
    // has struck no blow.
    EXPECT_TRUE(npc->fighting);
    EXPECT_EQ(npc->fightingTimeLeft, 10000u);
    const auto state = npc->actionController->current();
    // A running hurt refuses even another Hurt, so repeated hits cannot restart the animation.
    // Apart from Hide, only Death gets through.
    for (std::int32_t kind = -1; kind <= 26; ++kind)
        EXPECT_EQ(state->canSwitchTo(kind), kind == NPCActionKind::Death) << kind;
    EXPECT_TRUE(state->canSwitchTo(NPCActionKind::Hide));

    // Without a hurt sprite it lasts nothing.
    npc->actionResources[Index::Hurt].image.reset();
    // The character is still in Hurt and would refuse a request for it, so the state is forced.
    npc->actionController->forceAction(NPCActionKind::Hurt);
    EXPECT_EQ(npc->GameElement::actionDuration, 0u);
    // An update with no time passed is enough to end a state of zero length.
    CombatWorldFixture::frameAt(*npc, 0);
    EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Stand);
}

// ---- Death ----

TEST(NPCActionDeathChoice, TheFirstMatchingStateNamesTheSpecialSprite)
{
    // Each state has three flags: whether the character has it, whether the character shows its
    // effect, and whether the world shows that effect at all.
    struct Case {
        const char* label;
        bool frozen, frozenShown, freezeSwitch;
        bool poisoned, poisonedShown, poisonSwitch;
        bool petrified, petrifiedShown, petrifySwitch;
        std::string sprite;
    };
    const std::string ice = "asf\\interlude\\die-冰.asf";
    const std::string poison = "asf\\interlude\\die-毒.asf";
    const std::string stone = "asf\\interlude\\die-石.asf";
    // A state counts only if all three of its flags are set. They are tried in the order frozen,
    // poisoned, petrified, and the first that counts wins. One that fails does not block the next:
    // frozen with the world switch off, together with a visible poison, gives the poison sprite.
    // An empty name means an ordinary death.
    const Case cases[] = {
        {"none", false, true, true, false, true, true, false, true, true, ""},
        {"frozen", true, true, true, false, true, true, false, true, true, ice},
        {"frozen, its effect off", true, false, true, false, true, true, false, true, true, ""},
        {"frozen, the world switch off", true, true, false, false, true, true, false, true, true, ""},
        {"frozen and poisoned", true, true, true, true, true, true, false, true, true, ice},
        {"frozen unseen, poisoned", true, true, false, true, true, true, false, true, true, poison},
        {"poisoned and petrified", false, true, true, true, true, true, true, true, true, poison},
        {"poisoned unseen, petrified", false, true, true, true, false, true, true, true, true, stone},
        {"petrified, the world switch off", false, true, true, false, true, true, true, true, false, ""},
    };
    // The world is needed for its global switches only; the characters below are never added to
    // it.
    CombatWorldFixture world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NPC npc;
        npc.frozen = c.frozen;
        npc.IsFronzenVisualEffect = c.frozenShown;
        npc.poisoned = c.poisoned;
        npc.IsPoisionVisualEffect = c.poisonedShown;
        npc.petrified = c.petrified;
        npc.IsPetrifiedVisualEffect = c.petrifiedShown;
        world.global().freezeVisualEffect = c.freezeSwitch;
        world.global().poisonVisualEffect = c.poisonSwitch;
        world.global().petrifyVisualEffect = c.petrifySwitch;
        EXPECT_EQ(NPCActionDeath::specialDeathSprite(npc), c.sprite);
    }
}

class NPCActionDeathTest : public TestSupport::SaveFolderFixture {
protected:
    // The order matters: the base class prepares the folder, the sprite file is written into it,
    // and then the world is built, so the file is there before a death asks for it. Only the ice
    // sprite is written, which leaves the other two unable to load.
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        // Four directions of two 250 ms frames: 500 ms.
        writePack("asf/interlude/die-冰.asf", TestSupport::characterAsfText(4, 2, 250));
        world.emplace();
    }
    void TearDown() override
    {
        // Torn down in reverse, so that the world is gone before the folder it may read from.
        world.reset();
        SaveFolderFixture::TearDown();
    }

    // A listed character of `kind` with a 300 ms death sprite, facing 3.
    std::shared_ptr<CombatNpc> dying(std::int32_t kind = NPCKind::Fighter)
    {
        auto npc = world->addNpc({20, 50}, kind);
        // Eight directions of three frames: direction 3 starts at index 9.
        npc->actionResources[Index::Death].image = combatSprite(8, 3, 100);
        npc->actionResources[Index::Death].shadow = combatSprite(8, 3, 100);
        npc->direction = 3;
        npc->BodyIni = "body.ini";
        return npc;
    }

    // Optional because a plain member would be built before SetUp runs, and so before the sprite
    // file exists.
    std::optional<CombatWorldFixture> world;
};

TEST_F(NPCActionDeathTest, AFrozenDeathShowsItsOwnSpriteForTheOrdinaryDeathsLength)
{
    // The player kind would leave a body object after an ordinary death, so the empty list at the
    // end is due to the special sprite.
    auto npc = dying(NPCKind::Player);
    npc->frozen = true;
    npc->frozenRemaining = 5000;
    npc->actionController->request(NPCActionKind::Death, false);
    EXPECT_EQ(npc->SpecialDeathAction, "asf\\interlude\\die-冰.asf");
    EXPECT_TRUE(npc->UseSpecialDeath);
    EXPECT_TRUE(npc->IsNodAddBody);
    // The state that chose the sprite is cleared on entering the death; the choice lives on in
    // SpecialDeathAction.
    EXPECT_FALSE(npc->frozen);
    EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{NPCActionKind::Death});
    // Two lengths are at work: the state ends after the ordinary death's 3 frames of 100 ms, while
    // the animation shown is the special one, 2 frames of 250 ms.
    EXPECT_EQ(npc->GameElement::actionDuration, 300u);
    EXPECT_EQ(npc->actionController->animationLength(), 500u);
    std::int32_t x = 0;
    std::int32_t y = 0;
    const ActionFrame body = npc->currentBodyFrame(x, y);
    EXPECT_EQ(body.image, npc->actionResources[Index::Special].image);
    // With two frames per direction, direction 3 would give index 6 or 7.
    EXPECT_LT(body.index, 2);  // direction 0, whatever the character faces

    CombatWorldFixture::frameAt(*npc, 299);
    EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Death);
    CombatWorldFixture::frameAt(*npc, 300);
    EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Hide);
    // The special sprite shows the remains: no body object.
    EXPECT_TRUE(world->objects->bodies.empty());
}

TEST_F(NPCActionDeathTest, ASpecialSpriteThatDoesNotLoadFallsBackToTheDeathSprite)
{
    auto npc = dying();
    // No poison sprite exists in the test folder, so the name is chosen but its loading fails.
    npc->poisoned = true;
    npc->actionController->request(NPCActionKind::Death, false);
    // The failure undoes the whole choice, name and flags, so that the remains are not taken to be
    // shown by a sprite that is not there. The poison is cleared all the same.
    EXPECT_TRUE(npc->SpecialDeathAction.empty());
    EXPECT_FALSE(npc->UseSpecialDeath);
    EXPECT_FALSE(npc->IsNodAddBody);
    EXPECT_FALSE(npc->poisoned);
    std::int32_t x = 0;
    std::int32_t y = 0;
    const ActionFrame body = npc->currentBodyFrame(x, y);
    EXPECT_EQ(body.image, npc->actionResources[Index::Death].image);
    EXPECT_EQ(body.index, 9);  // the first frame of direction 3
    EXPECT_EQ(npc->currentShadowFrame(x, y).image, npc->actionResources[Index::Death].shadow);
}

TEST_F(NPCActionDeathTest, TheDeathIsFinishedBeforeTheCharacterHides)
{
    auto npc = dying();
    npc->actionResources[Index::Death].image.reset();
    npc->actionController->request(NPCActionKind::Death, false);
    EXPECT_EQ(npc->GameElement::actionDuration, 0u);
    // Even a death of zero length is not finished on entry; it takes an update to finish it.
    EXPECT_EQ(npc->flags & NPCFlags::DeathFinished, 0u);
    CombatWorldFixture::frameAt(*npc, 0);
    EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Hide);
    // Guards the back() below, which must not be called on an empty vector.
    ASSERT_FALSE(npc->tileReleases.empty());
    // The Hide state's enter saw the death finished already.
    EXPECT_EQ(npc->tileReleases.back(), std::make_pair(NPCActionKind::Death, true));
}

TEST_F(NPCActionDeathTest, APlayerKindCharacterLeavesExactlyOneBody)
{
    for (const std::int32_t kind : {NPCKind::Player, NPCKind::Fighter}) {
        SCOPED_TRACE(kind);
        world->objects->bodies.clear();
        auto npc = dying(kind);
        npc->actionController->request(NPCActionKind::Death, false);
        // 299 and 300 lie on either side of the end; the later updates, already in Hide, would
        // show a body added again.
        for (const std::uint64_t at : {299u, 300u, 400u, 500u})
            CombatWorldFixture::frameAt(*npc, at);
        EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Hide);
        EXPECT_NE(npc->flags & NPCFlags::DeathFinished, 0u);
        if (kind == NPCKind::Player) {
            ASSERT_EQ(world->objects->bodies.size(), 1u);
            // The body takes its file from BodyIni and its tile and direction from the character
            // as it died.
            EXPECT_EQ(world->objects->bodies[0].file, "body.ini");
            EXPECT_EQ(world->objects->bodies[0].tile, (TileCoord{20, 50}));
            EXPECT_EQ(world->objects->bodies[0].direction, 3);
            // The NPC manager's death pass leaves no second one.
            EXPECT_TRUE(npc->IsNodAddBody);
        } else {
            // For a fighter the death state adds no body and leaves the flag unset.
            EXPECT_TRUE(world->objects->bodies.empty());
            EXPECT_FALSE(npc->IsNodAddBody);
        }
        world->npcs->remove(npc);
    }
}

// ---- Hide ----

TEST(NPCActionHideState, RefusesEveryRequestShowsNothingAndYieldsToSetAction)
{
    CombatWorldFixture world;
    auto npc = world.addNpc({20, 50});
    npc->actionResources[Index::Stand].image = combatSprite(1, 2, 100);
    npc->path = {{21, 50}};
    npc->actionController->request(NPCActionKind::Hide, false);
    EXPECT_EQ(npc->actionKind, NPCActionKind::Hide);
    EXPECT_TRUE(npc->path.empty());
    EXPECT_EQ(npc->GameElement::actionDuration, 0u);
    // The range takes in invalid kinds and every kind up to 300, and both ways of asking are
    // tried, the request with its second argument true. None may bring the character out of
    // hiding.
    for (std::int32_t kind = -1; kind <= 300; ++kind) {
        npc->actionController->request(kind, true);
        npc->actionController->setActionUnlessFinal(kind);
    }
    EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Hide);
    // A zero duration ends the other states at the next update, but Hide has no end of its own,
    // however much time passes.
    CombatWorldFixture::frameAt(*npc, 10000);
    EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Hide);
    std::int32_t x = 0;
    std::int32_t y = 0;
    EXPECT_TRUE(npc->currentBodyFrame(x, y).isEmpty());
    EXPECT_TRUE(npc->currentShadowFrame(x, y).isEmpty());
    EXPECT_EQ(npc->actionController->animationLength(), 0u);
    // Only a plain setAction leaves Hide; it does not ask the current state for leave as the two
    // calls in the loop do.
    npc->actionController->setAction(NPCActionKind::Stand);
    EXPECT_EQ(currentKindOf(*npc), NPCActionKind::Stand);
}

}  // namespace
}  // namespace CombatStateTest
