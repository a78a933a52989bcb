// The end of a control gives the player's controlled character back once
// per effect; a new magic on an effect puts it into its launch state and
// lets go of whatever it held; an ending effect drops the player's bonus
// reference to it.
#include "CarryFixture.h"

#include "effects/EffectManager.h"

#include <gtest/gtest.h>

namespace {

using CarryTest::CarryingEffect;
using CarryTest::ControlRecordingPlayer;

// With this MoveKind endNpcControl marks the effect as finished and may tell the player; a magic
// of kind 1 does neither, as the second test checks.
constexpr std::int32_t kControlKind = 21;

// Runs on a world whose player records each control end it is told of, so the tests can count the
// calls and see which effect made them.
class NpcControlTest : public EffectTest::EffectWorldTest {
protected:
    void SetUp() override
    {
        // The player's factory has to be swapped while the world is being built, because the cast
        // below is unchecked and relies on world->player being a ControlRecordingPlayer.
        world.emplace(40, 80, [](GameManager::ChildFactories& factories) {
            factories.player = [] { return std::make_shared<ControlRecordingPlayer>(); };
        });
        player = std::static_pointer_cast<ControlRecordingPlayer>(world->player);
    }

    // The effect is not handed to the manager here. A caller that drops the returned pointer
    // destroys it, which the teardown case below depends on.
    std::shared_ptr<Effect> controlBy(const std::shared_ptr<GameElement>& user, std::int32_t moveKind = kControlKind)
    {
        auto effect = EffectTest::effectOf(EffectTest::magicOfKind(moveKind));
        effect->User = user;
        return effect;
    }

    std::shared_ptr<ControlRecordingPlayer> player;
};

TEST_F(NpcControlTest, TheControlEndsOncePerEffectAndTheReleaseIgnoresThat)
{
    auto effect = controlBy(player);
    effect->endNpcControl();
    // The second call finds controlFinished set and reports nothing, so the count stays at 1.
    effect->endNpcControl();
    ASSERT_EQ(player->controlEnds.size(), 1u);
    EXPECT_EQ(player->controlEnds[0].lock(), effect);
    EXPECT_TRUE(effect->controlFinished);
    // The release does not look at controlFinished: it reports again although the control has
    // already ended, taking the count from 1 to 2.
    effect->releaseControlledNpc();
    EXPECT_EQ(player->controlEnds.size(), 2u);
}

TEST_F(NpcControlTest, OnlyAControlOfThePlayerEnds)
{
    // Same user, but a move kind that controls nobody: neither the end nor the release reaches the
    // player, and the flag stays false.
    auto other = controlBy(player, 1);
    other->endNpcControl();
    other->releaseControlledNpc();
    EXPECT_FALSE(other->controlFinished);
    // When the user is a plain NPC the flag is still set but the player hears nothing.
    // controlFinished therefore says that this effect is done with its control, not that the
    // player was told.
    auto npc = std::make_shared<NPC>();
    auto byNpc = controlBy(npc);
    byNpc->endNpcControl();
    EXPECT_TRUE(byNpc->controlFinished);
    EXPECT_TRUE(player->controlEnds.empty());
}

TEST_F(NpcControlTest, TheFinishingFrameEndsTheControlAndATeardownLeavesItAlone)
{
    const std::shared_ptr<EffectManager> manager = world->manager->effectManager();
    auto effect = EffectTest::actingEffect(EffectTest::magicOfKind(kControlKind));
    effect->User = player;
    // The finish is made before the qualified call runs Effect's own update, so that one update
    // already sees a finished effect and ends the control itself.
    effect->onUpdate = [](EffectTest::ActingEffect& e) {
        e.finish();
        e.Effect::update();
    };
    manager->addEffect(effect);
    // The steps of a frame are run by hand up to the effect's own update, which leaves a point
    // between the control's end (count 1) and the removal by the manager (count 2) where both can
    // be checked apart.
    manager->childDelta = 16;
    effect->updateTime();
    manager->afterTimeUpdate();
    effect->update();
    ASSERT_EQ(player->controlEnds.size(), 1u);
    EXPECT_TRUE(effect->controlFinished);
    manager->update();  // the removal releases the control once more
    EXPECT_EQ(player->controlEnds.size(), 2u);

    // Destroyed without an owner, the effect cannot name itself: ending
    // whatever control runs could end another effect's.
    { auto dropped = controlBy(player); }
    EXPECT_EQ(player->controlEnds.size(), 2u);
}

class ResetAndBonusTest : public CarryTest::CarryWorldTest {};

TEST_F(ResetAndBonusTest, ANewMagicLetsGoOfEveryHold)
{
    auto pinned = addCharacter({6, 6});
    auto swept = addCharacter({5, 6});
    // With both settings on, beginCarryingUser also hides the player, so the reset has one more
    // state to undo.
    auto effect = carrier({5, 5}, [](Magic& m) {
        m.CarryUser = 4;
        m.HideUserWhenCarry = 1;
    });
    // Three different holds are set up: the carried user, a member of the carried group and a
    // sticky target. A reset that forgot one of them would leave that character attached.
    effect->beginCarryingUser(world->player);
    effect->attachCharacter(swept, false, true);
    effect->StickyTarget = pinned;
    // StickyTarget is assigned directly, so the character's side of the link has to be added by
    // hand; otherwise its empty list at the end would prove nothing.
    pinned->addAttachedEffect(effect);
    // Checked first because the matching expectation after setMagic would also hold for a player
    // who was never hidden.
    ASSERT_TRUE(world->player->isHiddenByCarrier());

    effect->setMagic(EffectTest::magicOfKind(1), nullptr);
    EXPECT_FALSE(effect->CarryUserActive);
    EXPECT_EQ(effect->CarriedUser.lock(), nullptr);
    EXPECT_EQ(effect->StickyTarget.lock(), nullptr);
    EXPECT_TRUE(effect->AttachedNPC.empty());
    EXPECT_FALSE(world->player->isHiddenByCarrier());
    // Each hold has two sides, so besides the effect's own fields the characters' lists must be
    // empty too. The casts give the initializer list a single element type.
    for (const auto& character : {std::static_pointer_cast<NPC>(world->player), std::static_pointer_cast<NPC>(pinned),
                                  std::static_pointer_cast<NPC>(swept)})
        EXPECT_TRUE(character->attachedEffects.empty());
}

TEST_F(ResetAndBonusTest, ANewMagicRestartsTheCountersOfItsLaunch)
{
    auto summon = addCharacter({9, 9});
    auto effect = carrier({5, 5});
    effect->summonedNpc = summon;
    summon->summoningEffect = effect;
    // Values left over from an earlier flight. They are stale only for the first pass of the loop;
    // the second pass starts from what the first one reset.
    effect->LeapHitTarget.push_back(summon);
    effect->PassThroughHitTarget.push_back(summon);
    effect->LeapFlying = true;
    world->player->tileX = 7;
    world->player->tileY = 8;
    world->player->offsetX = 2.0f;

    // The same effect takes both magics in turn, first without and then with MoveImitateUser, so
    // the second pass must turn userPositionKnown from false to true.
    for (const std::int32_t imitate : {0, 1}) {
        SCOPED_TRACE(imitate);
        auto magic = EffectTest::magicWithLevels([](MagicLevelData& l) {
            l.MoveKind = 1;
            l.LeapTimes = 4;
        });
        magic->RangeTimeInterval = 250;
        magic->MoveImitateUser = imitate;
        effect->setMagic(magic, nullptr);
        // The elapsed time starts at the whole interval, 250 of 250, and not at 0.
        EXPECT_EQ(effect->RangeElapsedMilliseconds, 250u);
        EXPECT_EQ(effect->LeapTimesRemaining, 4);
        EXPECT_FALSE(effect->LeapFlying);
        EXPECT_TRUE(effect->LeapHitTarget.empty());
        EXPECT_TRUE(effect->PassThroughHitTarget.empty());
        // Only the imitating magic records where the player stands, tile {7, 8} and offset {2, 0};
        // otherwise the position stays at its defaults and is marked unknown.
        EXPECT_EQ(effect->userPositionKnown, imitate == 1);
        EXPECT_EQ(effect->lastUserTile, (imitate == 1 ? TileCoord{7, 8} : TileCoord{}));
        EXPECT_EQ(effect->lastUserOffset, (imitate == 1 ? PointF{2.0f, 0.0f} : PointF{}));
        // The summon is forgotten; the character keeps its own reference.
        EXPECT_EQ(effect->summonedNpc.lock(), nullptr);
        EXPECT_EQ(summon->summoningEffect.lock(), effect);
    }
}

TEST_F(ResetAndBonusTest, AnEndingEffectDropsOnlyItsOwnBonusReference)
{
    auto bonus = carrier({5, 5});
    auto other = carrier({5, 5});
    world->player->criticalBonusEffect = bonus;
    // The other effect is released first to show that the reference is compared with the effect
    // that ends and not cleared by whichever effect ends next.
    other->releaseAll();
    EXPECT_EQ(world->player->criticalBonusEffect.lock(), bonus);
    bonus->releaseAll();
    EXPECT_EQ(world->player->criticalBonusEffect.lock(), nullptr);
}

}  // namespace
