// The cast state: when it releases its magic, the player's price and
// experience at that moment, the live-target test of a self magic, the
// bottom-bar magic cast without a stored one, and what may interrupt it.
#include "CombatStateWorld.h"

#include "MagicListBuilder.h"

#include "actors/actions/combat/NPCActionMagic.h"
#include "magic/manager/MagicManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CombatStateTest {
namespace {

namespace Index = ActionResourceIndex;

// A support magic that acts on the caster's ally.
std::shared_ptr<Magic> supportMagic(const std::string& file)
{
    auto magic = combatMagic(file);
    // Each level gets both values, so the magic behaves the same whichever level is cast.
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 13;
        level.SpecialKind = 3;
    }
    return magic;
}

class NPCActionMagicTest : public ::testing::Test {
protected:
    static constexpr TileCoord kAim{24, 50};

    // A caster with a casting sprite of 10 frames of 100 ms.
    std::shared_ptr<CombatNpc> caster()
    {
        auto npc = world.addNpc({20, 50});
        // The sprite lasts 1000 ms, and the release falls at 800.
        npc->actionResources[Index::Magic].image = combatSprite(1, 10, 100);
        return npc;
    }

    static std::int32_t kindOf(const NPC& npc) { return npc.actionController->currentKind(); }

    CombatWorldFixture world;
};

TEST_F(NPCActionMagicTest, TheMagicIsReleasedOnceAtItsFrameAndTheCastEndsInStand)
{
    struct Case {
        const char* label;
        std::int32_t frames;
        std::int32_t interval;
        bool ownSprite;  // the magic brings its own casting sprite
        std::uint64_t release;
    };
    // All three rows last 1000 ms, so only the release differs. In the last row the character's
    // own sprite would release at 800; the 250 shows that frame count and interval come from the
    // magic's sprite when it has one, here 4 frames of 250 ms released after the first.
    const Case cases[] = {
        {"10 frames: 8 of 10", 10, 100, false, 800},
        {"4 frames: k raised to 1", 4, 250, false, 250},
        {"the magic's own sprite", 10, 100, true, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto npc = caster();
        npc->actionResources[Index::Magic].image = combatSprite(1, c.frames, c.interval);
        auto magic = combatMagic("fire.ini");
        if (c.ownSprite)
            magic->sprites.action = combatSprite(1, 4, 250);
        // The arguments after the magic are the aimed tile, the level, the target and the slot
        // index; -1 says that the magic comes from no slot.
        npc->setPendingMagic(magic, kAim, 3, {}, -1);
        npc->actionController->request(NPCActionKind::Magic, false);
        ASSERT_EQ(kindOf(*npc), NPCActionKind::Magic);
        EXPECT_EQ(npc->GameElement::actionDuration, 1000u);
        EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{NPCActionKind::Magic});
        std::int32_t x = 0;
        std::int32_t y = 0;
        EXPECT_EQ(npc->currentBodyFrame(x, y).image,
                  c.ownSprite ? magic->sprites.action : npc->actionResources[Index::Magic].image);
        // The release is pinned to the millisecond: nothing is cast one before it, and the update
        // at the release time casts.
        CombatWorldFixture::frameAt(*npc, c.release - 1);
        EXPECT_TRUE(npc->casts.empty());
        CombatWorldFixture::frameAt(*npc, c.release);
        ASSERT_EQ(npc->casts.size(), 1u);
        EXPECT_EQ(npc->casts[0].tile, kAim);
        EXPECT_EQ(npc->casts[0].modeOrLevel, 3);
        EXPECT_EQ(npc->castMagics[0], magic);
        CombatWorldFixture::frameAt(*npc, 999);
        EXPECT_EQ(kindOf(*npc), NPCActionKind::Magic);
        // The time is stamped when the cast ends, not when the magic is released, so it is still 0
        // here although the magic went out long ago.
        EXPECT_EQ(npc->lastActionTime, 0u);
        CombatWorldFixture::frameAt(*npc, 1000);
        EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
        // Neither the updates after the release nor the end cast again, and the stored magic is
        // dropped with the end of the state.
        EXPECT_EQ(npc->casts.size(), 1u);
        EXPECT_EQ(npc->lastActionTime, CombatWorldFixture::kStart + 1000);
        EXPECT_EQ(npc->preparedMagic.pendingMagic, nullptr);
        world.npcs->remove(npc);
    }
}

TEST_F(NPCActionMagicTest, OneLongFrameReleasesBeforeItEnds)
{
    auto npc = caster();
    npc->setPendingMagic(combatMagic("fire.ini"), kAim, 1, {}, -1);
    npc->actionController->request(NPCActionKind::Magic, false);
    // One update passes both the release at 800 and the end at 1000. The magic is released before
    // the state is left, so a long frame does not swallow it.
    CombatWorldFixture::frameAt(*npc, 5000);
    EXPECT_EQ(npc->casts.size(), 1u);
    EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
}

TEST_F(NPCActionMagicTest, ACastCutShortLaunchesAndCostsNothing)
{
    CombatPlayer& player = *world.player;
    player.actionResources[Index::Magic].image = combatSprite(1, 10, 100);
    player.actionResources[Index::Death].image = combatSprite(1, 2, 100);
    player.setPendingMagic(combatMagic("fire.ini"), kAim, 2, {}, -1);
    player.actionController->request(NPCActionKind::Magic, false);
    // 700 is before the release at 800; the update at 900 below lies after it and would show a
    // release that outlived the state.
    CombatWorldFixture::frameAt(player, 700);
    player.actionController->request(NPCActionKind::Death, false);
    EXPECT_EQ(kindOf(player), NPCActionKind::Death);
    CombatWorldFixture::frameAt(player, 900);
    EXPECT_TRUE(player.casts.empty());
    // Payment is taken at the release and not at the start, so a cast broken off before that has
    // cost nothing.
    EXPECT_TRUE(player.payments.empty());
    // Leaving early clears the stored magic and its slot as well, so a later cast does not pick
    // them up.
    EXPECT_EQ(player.preparedMagic.pendingMagic, nullptr);
    EXPECT_EQ(player.preparedMagic.pendingSlotIndex, -1);
}

TEST_F(NPCActionMagicTest, ThePlayerPaysAndLearnsAtTheRelease)
{
    MagicManager& magics = *world.manager->magicManager();
    world.global().supportMagicExperienceMode = 2;
    // The 20 points expected below equal this 4 times the player's Level 5.
    magics.hitMagicExp = 4;
    CombatPlayer& player = *world.player;
    player.Level = 5;
    player.actionResources[Index::Magic].image = combatSprite(1, 10, 100);
    const std::int32_t slotIndex = magics.bottomSlotToIndex(0);

    // Each flag sets up one condition or names one expected effect, because the release goes
    // through several steps and may stop at any of them.
    struct Case {
        const char* label;
        bool scripted;
        bool targetDies;
        bool pays;
        bool fromSlot;
        bool launched;
        bool paid;  // a payment was asked for
        std::int32_t experience;
        bool current;
        bool notice;
    };
    // The target is tested first, then the price: a dead target stops the cast with a notice and
    // no payment is asked, while a failed payment is asked for and stops the launch. A scripted
    // cast skips the target test and asks for a free payment, so it launches at a dead ally but
    // earns no experience. Without a slot index the listed magic still gains experience and
    // cooldown, but does not become the current one.
    const Case cases[] = {
        {"ordinary", false, false, true, true, true, true, 20, true, false},
        {"target died", false, true, true, true, false, false, 0, false, true},
        {"cannot pay", false, false, false, true, false, true, 0, false, false},
        {"scripted: free, no test, no experience", true, true, true, true, true, true, 0, true, false},
        {"not from a slot", false, false, true, false, true, true, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto ally = world.addNpc({22, 40}, NPCKind::Partner, NPCRelation::Friend);
        auto shield = supportMagic("shield.ini");
        shield->ColdMilliSeconds = 1500;
        // The magic is put into the slot anew for each case; the expected experience and cooldown
        // are totals that count from zero.
        MagicSlot& slot = TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(slotIndex), shield);
        // Cleared so that the magic made current by one case does not pass for the result of the
        // next.
        magics.currentMagic.reset();
        world.manager->notices.clear();
        player.payments.clear();
        player.casts.clear();
        player.pays = c.pays;
        // The clock is set back because the case before ended at 1000 ms, and the release is
        // counted from the start of the cast.
        player.setTime(CombatWorldFixture::kStart);
        player.actionController->forceAction(NPCActionKind::Stand);

        player.setPendingMagic(shield, kAim, 1, ally, c.fromSlot ? slotIndex : -1);
        // The second argument marks the request as scripted, which is what turns off the target
        // test and makes the payment free.
        player.actionController->request(NPCActionKind::Magic, c.scripted);
        const auto* state = dynamic_cast<const NPCActionMagic*>(player.actionController->current().get());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->needsLiveTarget(), !c.scripted);
        // The ally dies after the cast has begun, so it is the test at the release that must
        // notice, not one made at the request.
        if (c.targetDies)
            ally->Life = 0;
        CombatWorldFixture::frameAt(player, 800);
        EXPECT_EQ(player.casts.size(), c.launched ? 1u : 0u);
        if (c.launched) {
            EXPECT_EQ(player.casts[0].target, ally);
        }
        ASSERT_EQ(player.payments.size(), c.paid ? 1u : 0u);
        if (c.paid) {
            EXPECT_TRUE(player.payments[0].showNotices);
            EXPECT_EQ(player.payments[0].free, c.scripted);
        }
        EXPECT_EQ(slot.Exp, c.experience);
        // The comparison is by pointer with this case's own magic, so an equal one from another
        // case would not count.
        EXPECT_EQ(magics.currentMagicDefinition() == shield, c.current);
        // The cooldown of 1500 starts only with a launch; a cast that stops at the target or the
        // price leaves the slot ready.
        EXPECT_EQ(slot.cooldownMs, c.launched ? 1500u : 0u);
        EXPECT_EQ(world.manager->notices, c.notice ? std::vector<std::string>{"施法目标已失效"}
                                                   : std::vector<std::string>{});
        // Whatever happened at the release, the animation runs to its end.
        CombatWorldFixture::frameAt(player, 1000);
        EXPECT_EQ(kindOf(player), NPCActionKind::Stand);
        world.npcs->remove(ally);
    }
}

TEST_F(NPCActionMagicTest, ALevelOutOfRangeOnlyPlaysTheAnimation)
{
    for (const std::int32_t level : {0, 11}) {
        SCOPED_TRACE(level);
        CombatPlayer& player = *world.player;
        player.payments.clear();
        player.actionResources[Index::Magic].image = combatSprite(1, 10, 100);
        player.setTime(CombatWorldFixture::kStart);
        player.setPendingMagic(combatMagic("fire.ini"), kAim, 1, {}, -1);
        // The level is written directly into the stored cast, after the setter was given a valid
        // one, so the state itself has to deal with the bad value.
        player.preparedMagic.pendingLevel = level;
        player.actionController->request(NPCActionKind::Magic, false);
        CombatWorldFixture::frameAt(player, 800);
        EXPECT_TRUE(player.casts.empty());
        EXPECT_TRUE(player.payments.empty());
        // The bad level stops the release before any payment, but not the state, which runs on to
        // its normal end at 1000.
        EXPECT_EQ(kindOf(player), NPCActionKind::Magic);
        CombatWorldFixture::frameAt(player, 1000);
        EXPECT_EQ(kindOf(player), NPCActionKind::Stand);
    }
}

TEST_F(NPCActionMagicTest, WithNothingStoredThePlayerCastsTheSelectedBottomMagic)
{
    MagicManager& magics = *world.manager->magicManager();
    CombatPlayer& player = *world.player;
    player.actionResources[Index::Magic].image = combatSprite(1, 10, 100);
    const std::int32_t index = magics.bottomSlotToIndex(2);
    auto held = combatMagic("held.ini");
    held->ColdMilliSeconds = 700;
    // The slot holds the magic at level 4, which is the level the cast is expected to use.
    MagicSlot& slot = TestSupport::MagicListBuilder(magics).active(static_cast<std::size_t>(index), held, 4);
    // The player swaps the slot's magic for this one when casting. Only the launched magic
    // changes: cooldown and current magic stay with the one held in the slot.
    player.replacement = combatMagic("replaced.ini");
    player.bottomPosition = 2;
    // No magic was stored beforehand, so the state falls back to the selected bottom slot and aims
    // at the player's targetTile.
    player.actionController->request(NPCActionKind::Magic, false);
    CombatWorldFixture::frameAt(player, 800);
    ASSERT_EQ(player.casts.size(), 1u);
    EXPECT_EQ(player.castMagics[0], player.replacement);
    EXPECT_EQ(player.casts[0].tile, player.targetTile);
    EXPECT_EQ(player.casts[0].modeOrLevel, 4);
    EXPECT_EQ(player.payments.size(), 1u);
    // The slot's own magic carries the cooldown and becomes the current one.
    EXPECT_EQ(slot.cooldownMs, 700u);
    EXPECT_EQ(magics.currentMagicDefinition(), held);

    // An empty selected slot or no selection casts nothing.
    for (const std::int32_t position : {-1, 3}) {
        player.casts.clear();
        player.bottomPosition = position;
        player.setTime(CombatWorldFixture::kStart);
        // The state is forced so that it runs even though there is nothing to cast.
        player.actionController->forceAction(NPCActionKind::Magic);
        CombatWorldFixture::frameAt(player, 800);
        EXPECT_TRUE(player.casts.empty()) << position;
    }
}

TEST_F(NPCActionMagicTest, AnUninterruptibleMagicRefusesHurtButNotDeath)
{
    struct Case {
        const char* label;
        bool withMagic;
        std::int32_t noInterruption;
        bool hurtTaken;
    };
    // The flag counts only through the magic that is stored for the cast. In the last row the
    // magic has it set but is never stored, so the hurt is taken.
    const Case cases[] = {
        {"NoInterruption 1", true, 1, false},
        {"NoInterruption 0", true, 0, true},
        {"no magic", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto npc = caster();
        npc->actionResources[Index::Hurt].image = combatSprite(1, 2, 100);
        npc->actionResources[Index::Death].image = combatSprite(1, 2, 100);
        auto magic = combatMagic("steady.ini");
        magic->NoInterruption = c.noInterruption;
        if (c.withMagic)
            npc->setPendingMagic(magic, kAim, 1, {}, -1);
        npc->actionController->request(NPCActionKind::Magic, false);
        const auto state = npc->actionController->current();
        for (std::int32_t kind = -1; kind <= 26; ++kind) {
            // Hurt depends on the case and Death is always let through, so both are left out of
            // the refusals and tried for real below.
            if (kind != NPCActionKind::Hurt && kind != NPCActionKind::Death) {
                EXPECT_FALSE(state->canSwitchTo(kind)) << kind;
            }
        }
        EXPECT_TRUE(state->canSwitchTo(NPCActionKind::Hide));
        // Goes through the character's own way into the hurt state, which must respect the refusal
        // just as a request does.
        npc->enterHurtAction();
        EXPECT_EQ(kindOf(*npc), c.hurtTaken ? NPCActionKind::Hurt : NPCActionKind::Magic);
        // By now the character is either still casting or already hurt, and Death must be taken
        // from both.
        npc->actionController->request(NPCActionKind::Death, false);
        EXPECT_EQ(kindOf(*npc), NPCActionKind::Death);
        // The stored magic is gone whichever way the cast was left, by the hurt or directly by the
        // death.
        EXPECT_EQ(npc->preparedMagic.pendingMagic, nullptr);
        world.npcs->remove(npc);
    }
}

}  // namespace
}  // namespace CombatStateTest
