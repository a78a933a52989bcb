// The attack state: its timing, which animation it picks, the one blow it
// lands (prepared magic first, plain attack otherwise, the player's special
// attack), what ends it early, and the sprites it shows.
#include "CombatStateWorld.h"

#include "MagicListBuilder.h"
#include "RecordingLaunchers.h"
#include "ScriptedRandom.h"

#include "actors/actions/combat/NPCActionAttack.h"
#include "magic/manager/MagicManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CombatStateTest {
namespace {

namespace Index = ActionResourceIndex;

// Googletest builds a fresh fixture for each test, so the world is new per test but shared by the
// cases a test loops over. That is why the loops remove their characters at the end of a pass: the
// next case puts another one on the same tile and must not meet the old one.
class NPCActionAttackTest : public ::testing::Test {
protected:
    // An enemy fighter west of the target, with an attack sprite of 6
    // frames of 100 ms in one direction.
    std::shared_ptr<CombatNpc> attacker(TileCoord tile = {20, 50})
    {
        // Six frames of 100 ms make 600 ms at the default speed. Tests that need another length
        // replace this image before they request the attack.
        auto npc = world.addNpc(tile);
        npc->actionResources[Index::Attack].image = combatSprite(1, 6, 100);
        return npc;
    }

    // Asks the controller and not the character's actionKind field, so a test can check that the
    // two agree.
    static std::int32_t kindOf(const NPC& npc) { return npc.actionController->currentKind(); }

    CombatWorldFixture world;
};

// ---- Timing ----

TEST_F(NPCActionAttackTest, TheBlowLandsAtTheReleaseFrameOfTheShortenedAnimation)
{
    // Both times are milliseconds after the attack starts. At AttackSpeed 2 the 600 ms sprite
    // lasts 300 ms; the ratio is then taken of the shortened length, so 2/3 gives 200. The ratio
    // 4/3 would give 400 and is held at the end, 300. Without frames both values are 0.
    struct Case {
        const char* label;
        std::int32_t frames;  // per direction, 100 ms each
        FrameRatio ratio;
        std::uint64_t duration;
        std::uint64_t hit;
    };
    const Case cases[] = {
        {"2 of 3 at double speed", 6, {2, 3}, 300, 200},
        {"a ratio above one: at the end", 6, {4, 3}, 300, 300},
        {"no frames: at once", 0, {2, 3}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The ratio, the speed and the sprite are all in place before the request, because the
        // duration and the hit time are read from the state right after it.
        world.global().attackReleaseFrameRatio = c.ratio;
        auto npc = attacker();
        npc->AttackSpeed = 2;
        npc->actionResources[Index::Attack].image = combatSprite(1, c.frames, 100);
        npc->actionController->request(NPCActionKind::Attack, false);
        // hitTime belongs to the attack state, so the controller's current state is cast down to
        // it; the result is null if another state is active. The raw pointer does not own the
        // state and is read only before the first frame, as a later update may replace the state.
        auto* state = dynamic_cast<NPCActionAttack*>(npc->actionController->current().get());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(npc->GameElement::actionDuration, c.duration);
        EXPECT_EQ(state->hitTime(), c.hit);
        EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{NPCActionKind::Attack});
        // The times are unsigned, so c.hit - 1 would wrap round to a huge value in the case
        // without frames. That case has no moment before the blow to look at.
        if (c.hit > 0) {
            CombatWorldFixture::frameAt(*npc, c.hit - 1);
            EXPECT_TRUE(npc->plainAttacks.empty());
        }
        CombatWorldFixture::frameAt(*npc, c.hit);
        // The update at exactly the hit time already lands the blow. With the ratio above one this
        // is also the end, so one update at 300 both hits and returns to Stand; with 2/3 the
        // character is still attacking at 200.
        ASSERT_EQ(npc->plainAttacks.size(), 1u);
        // The blow comes before the end in the same update.
        EXPECT_EQ(kindOf(*npc), c.hit == c.duration ? NPCActionKind::Stand : NPCActionKind::Attack);
        // The end of the animation must not hit a second time. Where the hit time equals the
        // duration, this repeats an update at the same time, which must change nothing either.
        CombatWorldFixture::frameAt(*npc, c.duration);
        EXPECT_EQ(kindOf(*npc), NPCActionKind::Stand);
        EXPECT_EQ(npc->plainAttacks.size(), 1u);
        world.npcs->remove(npc);
    }
}

// The speed shortens the state, and the sprite is played faster to fit: elapsed time is scaled by
// 600/300 before a frame is picked.
TEST_F(NPCActionAttackTest, TheAnimationIsStretchedOverTheDuration)
{
    auto npc = attacker();
    npc->AttackSpeed = 2;
    npc->actionController->request(NPCActionKind::Attack, false);
    std::int32_t x = 0;
    std::int32_t y = 0;
    CombatWorldFixture::frameAt(*npc, 150);  // 300 ms into the 600 ms sprite
    EXPECT_EQ(npc->currentBodyFrame(x, y).index, 3);
    // 299 ms scale to 598 ms of the sprite, which is still inside its last frame, index 5, so the
    // picture does not wrap to the first frame before the state ends.
    CombatWorldFixture::frameAt(*npc, 299);
    EXPECT_EQ(npc->currentBodyFrame(x, y).index, 5);
    // The controller reports the shortened length, not the sprite's own 600 ms.
    EXPECT_EQ(npc->actionController->animationLength(), 300u);
}

// ---- Which attack ----

TEST_F(NPCActionAttackTest, ACharacterDrawsEvenlyAmongItsAttacks)
{
    // The field draws counts the random numbers used up, which shows whether a choice was made at
    // all.
    struct Case {
        bool attack1;
        bool attack2;
        int draw;
        std::int32_t kind;
        std::size_t draws;
    };
    // The draw indexes the list of attacks that have a sprite, not a fixed set of three. With only
    // Attack2 added the list is Attack, Attack2, so draw 1 means Attack2; with both added, draw 1
    // means Attack1 and draw 2 Attack2. With Attack alone there is nothing to choose and no number
    // is drawn.
    const Case cases[] = {
        {false, false, 2, NPCActionKind::Attack, 0},  {true, false, 0, NPCActionKind::Attack, 1},
        {true, false, 1, NPCActionKind::Attack1, 1},  {false, true, 1, NPCActionKind::Attack2, 1},
        {true, true, 0, NPCActionKind::Attack, 1},    {true, true, 1, NPCActionKind::Attack1, 1},
        {true, true, 2, NPCActionKind::Attack2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attack1) + std::to_string(c.attack2) + " draw " + std::to_string(c.draw));
        // The scripted source is not handed to anything; it works by existing, so it has to be
        // alive when the request makes its choice.
        EngineTest::ScriptedRandom random({c.draw});
        auto npc = attacker();
        if (c.attack1)
            npc->actionResources[Index::Attack1].image = combatSprite(1, 2, 100);
        if (c.attack2)
            npc->actionResources[Index::Attack2].image = combatSprite(1, 3, 100);
        // Each case requests Attack2, yet the outcome follows the draw: in the first row the state
        // becomes Attack. The requested kind only says that an attack is wanted.
        npc->actionController->request(NPCActionKind::Attack2, false);
        EXPECT_EQ(kindOf(*npc), c.kind);
        EXPECT_EQ(npc->actionKind, c.kind);
        // The sound belongs to the chosen kind and is played once; none is played for the kind
        // that was requested.
        EXPECT_EQ(npc->sounds, std::vector<std::int32_t>{c.kind});
        EXPECT_EQ(random.draws(), c.draws);
        world.npcs->remove(npc);
    }
}

// Unlike other characters, the player draws one of three whatever sprites are there, and a missing
// sprite is dealt with after the draw.
TEST_F(NPCActionAttackTest, ThePlayerDrawsOneOfThreeAndMaySpecialAttack)
{
    MagicManager& magics = *world.manager->magicManager();
    const std::int32_t practiceIndex = magics.xiuLianIndex();
    // The index is cast to an unsigned size below, where a negative value would become a huge
    // position, so the test stops here instead.
    ASSERT_GE(practiceIndex, 0);
    struct Case {
        const char* label;
        int draw;
        bool attack1;
        bool attack2;
        bool practiceSprite;  // the practised magic has its own casting sprite
        bool specialMagic;    // the player has a practice attack magic
        std::int32_t kind;
    };
    // A draw whose sprite is missing falls back to Attack, even when everything for the special
    // attack is present, as in the fifth row's neighbour "draw 2 without attack2". The special
    // attack needs draw 2, the Attack2 sprite, a casting sprite on the practised magic and a
    // practice attack magic; lacking either of the last two, draw 2 stays Attack2.
    const Case cases[] = {
        {"draw 0", 0, true, true, true, true, NPCActionKind::Attack},
        {"draw 1", 1, true, true, true, true, NPCActionKind::Attack1},
        {"draw 1 without attack1", 1, false, true, true, true, NPCActionKind::Attack},
        {"draw 2 without attack2", 2, true, false, true, true, NPCActionKind::Attack},
        {"draw 2 special", 2, true, true, true, true, NPCActionKind::SpecialAttack},
        {"draw 2, no practice sprite", 2, true, true, false, true, NPCActionKind::Attack2},
        {"draw 2, no practice attack magic", 2, true, true, true, false, NPCActionKind::Attack2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EngineTest::ScriptedRandom random({c.draw});
        CombatPlayer& player = *world.player;
        // All cases use the same player, who is still attacking from the case before. An attack
        // refuses a new attack request, so Stand is forced first.
        player.actionController->forceAction(NPCActionKind::Stand);
        player.actionResources[Index::Attack].image = combatSprite(1, 6, 100);
        // Missing sprites are set to null explicitly, since the player would otherwise keep those
        // of an earlier case.
        player.actionResources[Index::Attack1].image = c.attack1 ? combatSprite(1, 2, 100) : nullptr;
        player.actionResources[Index::Attack2].image = c.attack2 ? combatSprite(1, 3, 100) : nullptr;
        auto practised = combatMagic("practice.ini");
        if (c.practiceSprite)
            practised->sprites.action = combatSprite(1, 4, 100);
        TestSupport::MagicListBuilder::put(magics.activeSlots, static_cast<std::size_t>(practiceIndex), practised);
        player.practiceAttack = c.specialMagic ? combatMagic("special.ini") : nullptr;
        player.actionController->request(NPCActionKind::Attack, false);
        EXPECT_EQ(kindOf(player), c.kind);
        // One number is used even where the result falls back to Attack: there is no second draw.
        EXPECT_EQ(random.draws(), 1u);
    }
}

// ---- The blow ----

TEST_F(NPCActionAttackTest, APreparedMagicIsLaunchedInsteadOfThePlainAttack)
{
    // The recorder is set up before the attack so that it sees the launch made during the update.
    TestSupport::RecordingLaunchers launchers;
    auto npc = attacker();
    auto foe = world.addNpc({22, 50}, NPCKind::Fighter, NPCRelation::Friend);
    npc->attackLaunch.attackTile = foe->tile();
    npc->attackLaunch.attackTargetMode = 2;
    npc->followElement = foe;
    npc->setPreparedAttackMagic(combatMagic("blade.ini"), 0);
    npc->actionController->request(NPCActionKind::Attack, false);
    // A single update jumps from the start to 600 ms, past the release at 400 and onto the end.
    // The blow must not be lost in such a long frame.
    CombatWorldFixture::frameAt(*npc, 600);
    EXPECT_EQ(launchers.launches.size(), 1u);
    EXPECT_TRUE(npc->plainAttacks.empty());
    // The launch uses the prepared magic up.
    EXPECT_FALSE(npc->attackLaunch.hasPreparedAttackMagic);
    // The stamp is the time of the update that made the blow, 600, and not the release time it
    // passed.
    EXPECT_EQ(npc->lastActionTime, CombatWorldFixture::kStart + 600);
}

TEST_F(NPCActionAttackTest, WithoutAPreparedMagicThePlainAttackHitsTheStoredTarget)
{
    for (const bool lands : {true, false}) {
        SCOPED_TRACE(lands ? "landed" : "missed");
        auto npc = attacker();
        auto foe = world.addNpc({22, 50}, NPCKind::Fighter, NPCRelation::Friend);
        // Sets what the recorded plain attack reports back, which decides whether the blow counts
        // as landed.
        npc->plainAttackLands = lands;
        npc->attackLaunch.attackTile = foe->tile();
        npc->attackLaunch.attackTargetMode = 2;
        npc->followElement = foe;
        npc->actionController->request(NPCActionKind::Attack, false);
        // Set after the request so that the start of the attack cannot overwrite it; 50 is easily
        // told apart from the 10000 a landed blow renews it to.
        npc->fightingTimeLeft = 50;
        CombatWorldFixture::frameAt(*npc, 400);
        // A second update after the release, with the attack still running, would show a repeated
        // blow.
        CombatWorldFixture::frameAt(*npc, 500);
        ASSERT_EQ(npc->plainAttacks.size(), 1u);
        EXPECT_EQ(npc->plainAttacks[0].tile, foe->tile());
        EXPECT_EQ(npc->plainAttacks[0].target, foe);
        EXPECT_EQ(npc->plainAttacks[0].modeOrLevel, 2);
        // Only a landed blow stamps the time and renews the fighting time. After a miss both keep
        // the values they had.
        EXPECT_EQ(npc->lastActionTime, lands ? CombatWorldFixture::kStart + 400 : 0u);
        EXPECT_EQ(npc->fightingTimeLeft, lands ? 10000u : 50u);
        world.npcs->remove(npc);
        world.npcs->remove(foe);
    }
}

TEST_F(NPCActionAttackTest, AnEarlyEndCancelsTheBlowAndDropsThePreparedMagic)
{
    // Hurt and Death are given sprites below, while Hide is entered without any.
    for (const std::int32_t next : {NPCActionKind::Hurt, NPCActionKind::Death, NPCActionKind::Hide}) {
        SCOPED_TRACE(next);
        auto npc = attacker();
        npc->actionResources[Index::Hurt].image = combatSprite(1, 2, 100);
        npc->actionResources[Index::Death].image = combatSprite(1, 2, 100);
        npc->setPreparedAttackMagic(combatMagic("blade.ini"), 1);
        npc->actionController->request(NPCActionKind::Attack, false);
        // The release is at 2/3 of 600 ms, so 399 is the last millisecond at which the blow can
        // still be cancelled.
        CombatWorldFixture::frameAt(*npc, 399);
        npc->actionController->request(next, false);
        EXPECT_EQ(kindOf(*npc), next);
        // Leaving the state clears both the flag and the pointer, so the unused magic cannot be
        // released by a later attack.
        EXPECT_FALSE(npc->attackLaunch.hasPreparedAttackMagic);
        EXPECT_EQ(npc->attackLaunch.preparedAttackMagic, nullptr);
        EXPECT_TRUE(npc->plainAttacks.empty());
        world.npcs->remove(npc);
    }
}

TEST_F(NPCActionAttackTest, OnlyHurtDeathAndHideMayInterrupt)
{
    auto npc = attacker();
    npc->actionController->request(NPCActionKind::Attack, false);
    const auto state = npc->actionController->current();
    // The state is only asked here, so nothing changes between the kinds. The range starts at -1
    // to include an invalid kind, and it covers the attack kinds too: an attack does not restart
    // itself. Hide lies outside it and is asked separately.
    for (std::int32_t kind = -1; kind <= 26; ++kind) {
        const bool accepted = kind == NPCActionKind::Hurt || kind == NPCActionKind::Death;
        EXPECT_EQ(state->canSwitchTo(kind), accepted) << kind;
    }
    EXPECT_TRUE(state->canSwitchTo(NPCActionKind::Hide));
}

TEST_F(NPCActionAttackTest, ARegroupingPartnerLeavesWithoutHitting)
{
    world.global().partnerCombat = true;
    auto partner = world.addNpc({20, 70}, NPCKind::Partner, NPCRelation::Friend);
    partner->actionResources[Index::Attack].image = combatSprite(1, 6, 100);
    partner->actionController->request(NPCActionKind::Attack, false);
    // The update is at the very end, past the 400 ms release, so a blow would have been recorded
    // if the partner had not left first.
    CombatWorldFixture::frameAt(*partner, 600);
    EXPECT_EQ(kindOf(*partner), NPCActionKind::Stand);
    EXPECT_TRUE(partner->plainAttacks.empty());
    // Nothing in the test sets this flag; it is raised by the attack giving way to the regrouping.
    EXPECT_TRUE(partner->regrouping);
}

TEST_F(NPCActionAttackTest, ThePlayersSpecialAttackLaunchesThePracticeAttackMagic)
{
    MagicManager& magics = *world.manager->magicManager();
    CombatPlayer& player = *world.player;
    player.actionResources[Index::Attack].image = combatSprite(1, 6, 100);
    player.actionResources[Index::Attack2].image = combatSprite(1, 3, 100);
    auto practised = combatMagic("practice.ini");
    practised->sprites.action = combatSprite(1, 9, 100);
    TestSupport::MagicListBuilder::put(magics.activeSlots, static_cast<std::size_t>(magics.xiuLianIndex()),
                                       practised);
    player.practiceAttack = combatMagic("special.ini");
    // The special attack has a release ratio of its own. 1/3 differs from the 2/3 of the ordinary
    // attack, so a mix-up would show in the hit time: 300 and not 600 of 900 ms.
    world.global().specialAttackReleaseFrameRatio = {1, 3};
    for (const bool lands : {false, true}) {
        SCOPED_TRACE(lands ? "landed" : "missed");
        EngineTest::ScriptedRandom random({2});
        // The plain attack is made to miss in both passes, so a stamped lastActionTime can only
        // come from the magic's launch.
        player.plainAttackLands = false;
        player.preparedLaunchLands = lands;
        player.preparedLaunches.clear();
        player.lastActionTime = 0;
        // The clock goes back before the new attack starts, because the pass before moved it to
        // 300 ms.
        player.setTime(CombatWorldFixture::kStart);
        player.actionController->forceAction(NPCActionKind::Stand);
        player.actionController->request(NPCActionKind::Attack, false);
        ASSERT_EQ(kindOf(player), NPCActionKind::SpecialAttack);
        // The practised magic's sprite: 9 frames, released at 3 of 9.
        EXPECT_EQ(player.GameElement::actionDuration, 900u);
        EXPECT_EQ(dynamic_cast<NPCActionAttack&>(*player.actionController->current()).hitTime(), 300u);
        CombatWorldFixture::frameAt(player, 300);
        ASSERT_EQ(player.preparedLaunches.size(), 1u);
        // Two magics take part: the practised one lends only its sprite and timing, and the
        // practice attack magic is what gets launched, at the player's targetTile.
        EXPECT_EQ(player.preparedLaunches[0].first, player.practiceAttack);
        EXPECT_EQ(player.preparedLaunches[0].second, player.targetTile);
        EXPECT_EQ(player.lastActionTime, lands ? CombatWorldFixture::kStart + 300 : 0u);
    }
}

// ---- What is shown ----

TEST_F(NPCActionAttackTest, SpriteAndShadowFollowTheChosenKind)
{
    // Index::Count is no real record here; as the sprite it marks that the magic's own image is
    // expected.
    struct Case {
        int draw;
        bool magicImage;  // the prepared attack magic has its own sprite
        std::size_t sprite;
        std::size_t shadow;
    };
    // In the last row the prepared magic replaces the body sprite only. The shadow still comes
    // from the drawn Attack2 record, although the magic has a shadow sprite too.
    const Case cases[] = {
        {0, false, Index::Attack, Index::Attack},    {1, false, Index::Attack1, Index::Attack1},
        {2, false, Index::Attack2, Index::Attack2},  {2, true, Index::Count, Index::Attack2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        EngineTest::ScriptedRandom random({c.draw});
        auto npc = attacker();
        for (const std::size_t index : {Index::Attack, Index::Attack1, Index::Attack2}) {
            npc->actionResources[index].image = combatSprite(1, 2, 100);
            npc->actionResources[index].shadow = combatSprite(1, 2, 100);
        }
        auto blade = combatMagic("blade.ini");
        blade->sprites.action = combatSprite(1, 2, 100);
        blade->sprites.actionShadow = combatSprite(1, 2, 100);
        if (c.magicImage)
            npc->setPreparedAttackMagic(blade, 0);
        npc->actionController->request(NPCActionKind::Attack, false);
        std::int32_t x = 0;
        std::int32_t y = 0;
        // Images are compared by pointer, so sprites of the same size and timing are not taken for
        // each other.
        const IMPImagePtr expected = c.sprite == Index::Count ? blade->sprites.action
                                                              : npc->actionResources[c.sprite].image;
        EXPECT_EQ(npc->currentBodyFrame(x, y).image, expected);
        EXPECT_EQ(npc->currentShadowFrame(x, y).image, npc->actionResources[c.shadow].shadow);
        world.npcs->remove(npc);
    }
}

TEST_F(NPCActionAttackTest, TheSpecialAttackShowsThePractisedMagic)
{
    EngineTest::ScriptedRandom random({2});
    MagicManager& magics = *world.manager->magicManager();
    CombatPlayer& player = *world.player;
    player.actionResources[Index::Attack].image = combatSprite(1, 6, 100);
    player.actionResources[Index::Attack2].image = combatSprite(1, 3, 100);
    player.actionResources[Index::SpecialAttack].shadow = combatSprite(1, 2, 100);
    auto practised = combatMagic("practice.ini");
    practised->sprites.action = combatSprite(1, 9, 100);
    TestSupport::MagicListBuilder::put(magics.activeSlots, static_cast<std::size_t>(magics.xiuLianIndex()),
                                       practised);
    player.practiceAttack = combatMagic("special.ini");
    player.actionController->request(NPCActionKind::Attack, false);
    ASSERT_EQ(kindOf(player), NPCActionKind::SpecialAttack);
    std::int32_t x = 0;
    std::int32_t y = 0;
    EXPECT_EQ(player.currentBodyFrame(x, y).image, practised->sprites.action);
    // Without a shadow of its own the special attack record's shadow shows.
    EXPECT_EQ(player.currentShadowFrame(x, y).image, player.actionResources[Index::SpecialAttack].shadow);
    // The shadow is added while the attack is running and shows at once, so it is looked up at
    // each call and not kept from the start of the state.
    practised->sprites.actionShadow = combatSprite(1, 9, 100);
    EXPECT_EQ(player.currentShadowFrame(x, y).image, practised->sprites.actionShadow);
}

}  // namespace
}  // namespace CombatStateTest
