// A parasite fastens on its first victim, hits it again at every interval
// with a one-hit effect of its own, launches its ParasiticMagic from it and
// lets go when the host or the user is gone or its damage reached the
// level's maximum.
#include "RepeatedHitsFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/followup/FollowUpValues.h"
#include "magic/dispatch/MagicDispatchContext.h"

#include <gtest/gtest.h>

namespace {

// Follows a parasitic effect from its attach to its release, with an enemy caster and a friendly
// host. Tests build the effect with parasite(), fasten it with beginParasitic and then drive it
// through frame(), which runs the whole manager, or through applyParasiticMagic for one single
// step. Results are read from the records the host collects: after a clean start, entry 0 of
// host->hits is the attach and later entries are ticks. Caster and host are shared by all cases of
// a loop, so each case clears the hit records first.
class Parasite : public RepeatedHitsTest::RepeatedHitsWorld {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one must be called by hand,
        // and before addTarget uses the world.
        RepeatedHitsWorld::SetUp();
        caster = addTarget("caster", {5, 20}, NPCRelation::Enemy);
        caster->attackValue = 30;
        host = addTarget("host", {10, 20}, NPCRelation::Friend);
        // A non-zero offset makes it visible that the effect and its hits take over the host's
        // offset and not just its tile.
        host->offsetX = 4.0f;
    }

    // A flying parasitic effect of the caster's beside the host.
    std::shared_ptr<Effect> parasite(std::int64_t interval, std::int32_t maxEffect = 0,
                                     const std::function<void(Magic&)>& adjust = {},
                                     const std::function<void(MagicLevelData&)>& level = {})
    {
        // The links of every level get the same values, so the level the effect uses does not
        // matter. adjust runs after these defaults and can override them; it may be empty, and
        // calling an empty std::function throws, hence the check. A maxEffect of 0 sets no limit.
        auto effect = addEffect(caster, 1, {9, 20}, [&](Magic& magic) {
            for (MagicLevelLinks& links : magic.links) {
                links.Parasitic = 1;
                links.ParasiticInterval = interval;
                links.ParasiticMaxEffect = maxEffect;
            }
            if (adjust)
                adjust(magic);
        }, level);
        // This is the damage of the attach hit and the first amount counted in
        // ParasiticTotalEffect.
        effect->Damage = 30;
        // The index is derived from the vector, so the vector has to be set first. Ticks are later
        // expected to repeat both.
        effect->directionVectorX = 64;
        effect->updateDirectionIndex();
        return effect;
    }

    std::shared_ptr<RepeatedHitsTest::HitTarget> caster;
    std::shared_ptr<RepeatedHitsTest::HitTarget> host;
};

TEST_F(Parasite, TheAttachIsTheFirstHitAndTheEffectRidesOnTheHost)
{
    auto effect = parasite(1000);
    ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
    EXPECT_EQ(effect->ParasiticTarget.lock(), host);
    // The attach already counts toward the maximum: the total is 30 before any tick has run.
    EXPECT_EQ(effect->ParasiticTotalEffect, 30);
    EXPECT_EQ(effect->Doing, 1);
    EXPECT_TRUE(effect->Vanishing);
    EXPECT_EQ(effect->flags, 0u) << "neither finished nor drawn as vanishing";
    EXPECT_EQ(effect->tile(), host->tile());
    EXPECT_EQ(effect->offsetX, 4.0f);
    ASSERT_EQ(host->hits.size(), 1u);
    EXPECT_EQ(host->hits[0].damage, 30);
    EXPECT_TRUE(host->hits[0].listed) << "the attach hit is the parasite itself";
    EXPECT_TRUE(host->followUpHits.empty());

    // The effect was created on tile 9 and moved to 10 by the attach; only following the host can
    // bring it to 12.
    host->tileX = 12;
    frame(16);
    EXPECT_EQ(effect->tile(), (TileCoord{12, 20})) << "rides on the host";
}

TEST_F(Parasite, RefusedWithoutAParasiticLevelOrCharacter)
{
    // With an empty adjust callback the links are never marked Parasitic, so the refusal comes
    // from the level. The next call has a parasitic level but a null host, which is refused with
    // false as well.
    auto plain = addEffect(caster, 1, {9, 20}, {});
    EXPECT_FALSE(plain->beginParasitic(host, {10, 20}));
    EXPECT_TRUE(plain->ParasiticTarget.expired());
    EXPECT_FALSE(parasite(1000)->beginParasitic(nullptr, {10, 20}));
    EXPECT_TRUE(host->hits.empty());
}

TEST_F(Parasite, TheIntervalDecidesWhenTheHostIsHitAgain)
{
    struct IntervalCase {
        std::int64_t interval;
        std::uint64_t frameMs;
        // Running total of host hits after each frame, the attach included, so a list starting
        // with 1 means that the first frame brought no tick.
        std::vector<int> hitsAfterEachFrame;
    };
    // Interval 0 ticks every frame. With 1000 and frames of 600 the clock reads 600, 1200 (tick,
    // 200 left), 800, 1400 (tick, 400 left) and 1000 (tick). The final 4 shows that the remainder
    // is carried over: a clock reset to 0 at each tick would stand at 600 there and leave the
    // count at 3.
    const std::vector<IntervalCase> cases = {
        {0, 16, {2, 3, 4}},
        {1000, 250, {1, 1, 1, 2, 2, 2, 2, 3}},
        {1000, 600, {1, 2, 2, 3, 4}},
    };
    for (const IntervalCase& c : cases) {
        SCOPED_TRACE(c.interval);
        host->hits.clear();
        auto effect = parasite(c.interval);
        ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.hitsAfterEachFrame.size(); ++i) {
            frame(c.frameMs);
            seen.push_back(static_cast<int>(host->hits.size()));
        }
        EXPECT_EQ(seen, c.hitsAfterEachFrame);
        // frame() updates every listed effect, so a parasite left over from this case would add
        // its hits to the next one.
        manager->removeEffect(effect);
    }
}

TEST_F(Parasite, MaxEffectEndsItAtTheFourthCountedHit)
{
    // With interval 0 each call below is one tick of 30. The attach and two ticks make 90, still
    // under 100; the third tick makes 120 and ends it. The last hit is dealt in full, not cut down
    // to the maximum.
    auto effect = parasite(0, 100);
    ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
    effect->applyParasiticMagic(16);
    effect->applyParasiticMagic(16);
    EXPECT_EQ(effect->ParasiticTotalEffect, 90);
    EXPECT_FALSE(effect->isFinished());
    effect->applyParasiticMagic(16);
    EXPECT_EQ(host->hits.size(), 4u);
    EXPECT_TRUE(effect->isFinished()) << "120 reached 100";
    EXPECT_EQ(effect->Doing, 2);
    EXPECT_FALSE(effect->Vanishing);
    // Ending lets go of the host and zeroes the total at once, while the removal from the manager
    // waits for the next frame.
    EXPECT_TRUE(effect->ParasiticTarget.expired());
    EXPECT_EQ(effect->ParasiticTotalEffect, 0);
    frame(16);
    EXPECT_EQ(host->hits.size(), 4u);
    EXPECT_TRUE(manager->effects().empty()) << "removed with the clean-up";
}

TEST_F(Parasite, AHostThatDiesOrHidesEndsItTheSameFrameATransportedOneKeepsIt)
{
    for (const std::int32_t action : {NPCActionKind::Death, NPCActionKind::Hide}) {
        SCOPED_TRACE(action);
        host->hits.clear();
        // The previous round left the host dying, so it has to be back in play before a new
        // parasite is fastened.
        host->actionKind = 0;
        auto effect = parasite(0);
        ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
        // Changed only after the attach, so the test covers a host lost while carrying the
        // parasite. The single hit left is the attach.
        host->actionKind = action;
        frame(16);
        EXPECT_EQ(host->hits.size(), 1u) << "no tick";
        EXPECT_TRUE(manager->effects().empty());
    }
    host->actionKind = 0;
    host->hits.clear();
    auto transport = addEffect(caster, 1, {3, 3}, {}, [](MagicLevelData& level) { level.MoveKind = 20; });
    host->holderEffect = transport;
    // Guards the setup: without a host that really counts as transported, the tick below would
    // prove nothing.
    ASSERT_TRUE(host->isInTransport());
    auto effect = parasite(0);
    ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
    effect->applyParasiticMagic(16);
    EXPECT_EQ(host->hits.size(), 2u);
    EXPECT_FALSE(effect->isFinished());
}

TEST_F(Parasite, ALostUserOrHostEndsIt)
{
    auto effect = parasite(0);
    ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
    // Only the user is lost here; the host is still in play. The hit count stays at 1, so the user
    // is checked before a tick is dealt.
    effect->User.reset();
    effect->applyParasiticMagic(16);
    EXPECT_TRUE(effect->isFinished());
    EXPECT_EQ(host->hits.size(), 1u);

    auto other = parasite(0);
    auto shortLived = addTarget("short", {12, 20});
    ASSERT_TRUE(other->beginParasitic(shortLived, {12, 20}));
    // ParasiticTarget is a weak reference, so the host expires only when the world's list and the
    // local pointer have both let go of it.
    world->npcs->remove(shortLived);
    shortLived.reset();
    other->applyParasiticMagic(16);
    EXPECT_TRUE(other->isFinished());
}

TEST_F(Parasite, TheTickEffectCarriesTheKind2RuleAndTheEffectsValues)
{
    struct DamageCase {
        const char* name;
        std::int32_t userKind;
        std::int32_t levelEffect;
        std::int32_t expected;
    };
    // The level value counts only for a user of kind 2 and only when it is not 0. The other two
    // rows fall back to the caster's attackValue of 30, even where the level offers 77.
    const std::vector<DamageCase> cases = {
        {"kind 2 with a level value", 2, 77, 77},
        {"kind 2 without one", 2, 0, 30},
        {"kind 1 takes its attack", 1, 77, 30},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        caster->Kind = c.userKind;
        host->hits.clear();
        auto effect = parasite(0, 0, [](Magic& magic) { magic.AdditionalEffect = 3; }, [&](MagicLevelData& level) {
            level.Effect = c.levelEffect;
            level.EffectMana = 6;
        });
        effect->Evade = 14;
        ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
        effect->applyParasiticMagic(16);
        ASSERT_EQ(host->hits.size(), 2u);
        const RepeatedHitsTest::HitRecord& tick = host->hits[1];
        EXPECT_EQ(tick.damage, c.expected);
        EXPECT_EQ(tick.damage2, Magic::damage2ForUser(effect->magic, 1, caster));
        EXPECT_EQ(tick.damageMana, 6);
        EXPECT_EQ(tick.evade, 14);
        EXPECT_EQ(tick.launcher, 1);
        EXPECT_EQ(tick.additional, 3);
        EXPECT_EQ(tick.level, 1);
        EXPECT_EQ(tick.vector, (PointI{64, 0}));
        EXPECT_EQ(tick.direction, effect->direction);
        EXPECT_EQ(tick.user, caster.get());
        EXPECT_EQ(tick.target, host.get());
        EXPECT_EQ(tick.tile, host->tile());
        EXPECT_EQ(tick.offset, host->offset());
        EXPECT_EQ(tick.source, effect->tile());
        EXPECT_EQ(tick.destination, host->tile());
        EXPECT_EQ(tick.destinationOffset, host->offset());
        EXPECT_FALSE(tick.listed) << "never registered";
        EXPECT_TRUE(host->parasiticHits[1].effect.expired()) << "lives only for the hit";
        // The attach always adds the effect's own Damage of 30, whatever the user's kind, so the
        // first row ends at 30 + 77 = 107.
        EXPECT_EQ(effect->ParasiticTotalEffect, 30 + c.expected);
        manager->removeEffect(effect);
    }
}

TEST_F(Parasite, ParasiticMagicLaunchesAtTheHostUnderItsOwnContext)
{
    auto link = EffectTest::magicWithLevels([](MagicLevelData& level) { level.MoveKind = 16; }, "leech.ini");
    auto effect = parasite(0, 0, [&](Magic& magic) {
        for (MagicLevelLinks& links : magic.links)
            links.parasiticMagic = link;
    });
    ASSERT_TRUE(effect->beginParasitic(host, {10, 20}));
    effect->applyParasiticMagic(16);
    ASSERT_EQ(launchers.launches.size(), 1u);
    const MagicLaunchArguments& launch = launchers.launches[0].arguments;
    EXPECT_EQ(launch.magic->fileName, "leech.ini");
    EXPECT_EQ(launch.user, caster);
    EXPECT_EQ(launch.origin, host->tile());
    EXPECT_EQ(launch.destination, awayFromUserDestination(*effect, host->tile()));
    EXPECT_EQ(launch.launcher, 1);
    // Asserted before the std::get below, which throws when the variant holds another type.
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<GameElement>>(launch.extra));
    EXPECT_EQ(std::get<std::shared_ptr<GameElement>>(launch.extra), host) << "the host is the target";
    EXPECT_EQ(host->hits.size(), 2u);

    // A link the chain refuses (it is the chain's own magic) skips only
    // the launch; the tick still comes.
    auto looping = parasite(0);
    // Each link gets a copy of the effect's own magic.
    for (MagicLevelLinks& links : looping->magic.links)
        links.parasiticMagic = std::make_shared<Magic>(looping->magic);
    // The context is built from the very object that the link of level 1 would launch, so it must
    // come after the loop that sets the links.
    looping->dispatchContext = makeMagicDispatchContext(looping->magic.links[1].parasiticMagic);
    ASSERT_TRUE(looping->beginParasitic(host, {10, 20}));
    // Cleared after the attach, so what follows belongs to the tick alone: one hit and no launch.
    launchers.launches.clear();
    host->hits.clear();
    looping->applyParasiticMagic(16);
    EXPECT_TRUE(launchers.launches.empty());
    EXPECT_EQ(host->hits.size(), 1u);
}

}  // namespace
