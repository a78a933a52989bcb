// A summoning stands where its summon stands; the end of its life kills the
// summon once, the summon dying first makes it vanish where the summon fell,
// and only an effect's normal end kills: freeing the world only lets go.
#include "CarryFixture.h"

#include "actors/actions/NPCActionKind.h"

#include <gtest/gtest.h>

namespace {

using CarryTest::CarryingEffect;
using CarryTest::MortalNpc;

// Builds the pair of effect and summon by hand, without reading a character file, so that each way
// of ending it can be tried alone. MortalNpc counts its deaths, which tells one kill from two
// where Life would read 0 in both cases.
class SummonTest : public CarryTest::CarryWorldTest {
protected:
    static constexpr std::int32_t kSummonKind = 22;

    // A summoning of `summoned` with a life of `lifeMs` from now, both
    // references set as the summon launch sets them.
    std::shared_ptr<CarryingEffect> summoningOf(const std::shared_ptr<NPC>& summoned, std::uint64_t lifeMs = 100)
    {
        // The effect starts at {3, 3}, away from the tiles where the tests put their summons, so
        // finding it on a summon's tile proves that it moved there.
        auto effect = carrier({3, 3}, {}, kSummonKind);
        effect->realVanish = true;
        effect->summonedNpc = summoned;
        summoned->summoningEffect = effect;
        // The life is counted from the effect's present time, so lifeMs is what remains from this
        // call on.
        effect->BeginTime = effect->time();
        effect->LifeTime = lifeMs;
        return effect;
    }

    std::shared_ptr<CarryingEffect> managedSummoningOf(const std::shared_ptr<NPC>& summoned, std::uint64_t lifeMs = 100)
    {
        auto effect = summoningOf(summoned, lifeMs);
        world->manager->effectManager()->addEffect(effect);
        // Taken again once the manager has the effect, so the life runs from what the effect's
        // time reads then.
        effect->BeginTime = effect->time();
        return effect;
    }

    // Both directions are checked because each side holds its own reference and either could be
    // left behind.
    static void expectNoReferences(const Effect& effect, const NPC& summoned)
    {
        EXPECT_EQ(effect.summonedNpc.lock(), nullptr);
        EXPECT_EQ(summoned.summoningEffect.lock(), nullptr);
    }
};

TEST_F(SummonTest, TheLifeEndKillsTheSummonOnce)
{
    auto summon = mortalAt({8, 9}, {4.0f, 2.0f});
    auto effect = managedSummoningOf(summon);
    frame();
    EXPECT_EQ(effect->tile(), (TileCoord{8, 9}));
    EXPECT_EQ(effect->offset(), (PointF{4.0f, 2.0f}));
    // Moving the summon between two frames shows that the effect follows it in each frame and does
    // not just take its place once.
    summon->moveToTile({9, 12}, false, false);
    frame();
    EXPECT_EQ(effect->tile(), (TileCoord{9, 12}));
    EXPECT_EQ(summon->deaths, 0);

    // Stops at the first vanishing frame, so the state right at the life's end can be checked; the
    // bound of 20 keeps a life that never ends from hanging the test.
    for (int i = 0; i < 20 && !effect->Vanishing; ++i)
        frame();
    ASSERT_TRUE(effect->Vanishing);
    ASSERT_EQ(effect->vanishes.size(), 1u);
    EXPECT_EQ(effect->tile(), (TileCoord{9, 12}));
    EXPECT_EQ(summon->Life, 0);
    EXPECT_EQ(summon->deaths, 1);
    expectNoReferences(*effect, *summon);
    // These frames let the vanish run out and the manager remove the effect. The removal releases
    // the summon too, but the reference is already gone, so the deaths stay at 1.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(world->manager->effectManager()->effects().empty());
    EXPECT_EQ(summon->deaths, 1);
}

TEST_F(SummonTest, ASummonDyingFirstMakesTheEffectVanishWhereItFell)
{
    auto summon = mortalAt({8, 9});
    // A life this long cannot run out here, so the vanish can come only from the summon's death.
    auto effect = managedSummoningOf(summon, 100000);
    frame();
    summon->moveToTile({10, 14}, false, false);
    // What the death does: the summon drops its reference, then tells.
    summon->summoningEffect.reset();
    effect->onSummonedNpcDied(summon);
    EXPECT_TRUE(effect->Vanishing);
    ASSERT_EQ(effect->vanishes.size(), 1u);
    // No frame ran after the move, so the effect last followed the summon to {8, 9}. The vanish
    // must read the summon's present tile, {10, 14}.
    EXPECT_EQ(effect->vanishes[0].tile, (TileCoord{10, 14}));
    EXPECT_EQ(effect->tile(), (TileCoord{10, 14}));
    EXPECT_EQ(effect->summonedNpc.lock(), nullptr);
    // The effect does not kill in return a summon that reported its own death.
    EXPECT_EQ(summon->deaths, 0);
}

TEST_F(SummonTest, AWaitingOrVanishingEffectOnlyTakesTheFallenSummonsPlace)
{
    // Both states take the place and forget the summon but start no vanish: a waiting effect keeps
    // its Doing of 2, and a vanishing one does not begin a second time.
    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting);
        auto summon = mortalAt({8, 9}, {1.0f, 1.0f});
        auto effect = summoningOf(summon);
        if (waiting)
            effect->Doing = 2;
        else
            effect->Vanishing = true;
        summon->summoningEffect.reset();
        effect->onSummonedNpcDied(summon);
        EXPECT_EQ(effect->tile(), (TileCoord{8, 9}));
        EXPECT_EQ(effect->offset(), (PointF{1.0f, 1.0f}));
        EXPECT_EQ(effect->summonedNpc.lock(), nullptr);
        EXPECT_TRUE(effect->vanishes.empty());
        EXPECT_EQ(effect->Doing, waiting ? 2 : 0);
        // Each pass puts a new summon on the same tile, so the old one is taken out first.
        world->npcs->remove(summon);
    }
}

TEST_F(SummonTest, AnotherCharactersDeathIsNotTheSummons)
{
    auto summon = mortalAt({8, 9});
    auto other = mortalAt({12, 9});
    auto effect = summoningOf(summon);
    // The dead character is compared with the effect's own summon; without that, any death
    // reported here would end the summoning.
    effect->onSummonedNpcDied(other);
    EXPECT_EQ(effect->summonedNpc.lock(), summon);
    EXPECT_TRUE(effect->vanishes.empty());
}

TEST_F(SummonTest, ADyingOrHiddenSummonIsNotKilledAgain)
{
    for (const std::int32_t action : {NPCActionKind::Death, NPCActionKind::Hide}) {
        SCOPED_TRACE(action);
        auto summon = mortalAt({8, 9});
        // A value that neither a full life (1000) nor a kill (0) would produce, so any change by
        // the release shows.
        summon->Life = 30;
        summon->actionKind = action;
        auto effect = summoningOf(summon);
        effect->followSummonedNpc();  // it no longer counts as a summon
        EXPECT_TRUE(effect->Vanishing);
        EXPECT_EQ(effect->vanishes.size(), 1u);
        EXPECT_EQ(effect->summonedNpc.lock(), nullptr);

        // The first effect has already let go of the summon, so a second one is needed to try the
        // release directly.
        auto second = summoningOf(summon);
        // Even when called with true, the release spares a summon that is dying or hidden; it
        // still clears both references.
        second->releaseFollowedNpc(true);
        EXPECT_EQ(summon->Life, 30);
        EXPECT_EQ(summon->deaths, 0);
        expectNoReferences(*second, *summon);
        world->npcs->remove(summon);
    }
}

TEST_F(SummonTest, TheVanishTakesTheSummonsPlaceAndKillsItOnce)
{
    for (const bool dying : {false, true}) {
        SCOPED_TRACE(dying);
        auto summon = mortalAt({8, 9}, {4.0f, 2.0f});
        if (dying)
            summon->actionKind = NPCActionKind::Death;
        auto effect = summoningOf(summon);
        // The tile passed in loses to the summon's own: the effect ends up at {8, 9} with offset
        // {4, 2}, not at {1, 1}.
        effect->beginVanish({1, 1}, false, {});
        EXPECT_EQ(effect->tile(), (TileCoord{8, 9}));
        EXPECT_EQ(effect->offset(), (PointF{4.0f, 2.0f}));
        // The first call dropped the reference, so the second finds no summon to kill.
        effect->beginVanish({1, 1}, false, {});
        EXPECT_EQ(summon->deaths, dying ? 0 : 1);
        // A summon already dying keeps the 1000 it was created with, since the effect neither
        // kills it nor touches its Life.
        EXPECT_EQ(summon->Life, dying ? 1000 : 0);
        expectNoReferences(*effect, *summon);
        world->npcs->remove(summon);
    }
}

TEST_F(SummonTest, OnlyANormalEndKillsTheSummon)
{
    struct Case {
        const char* name;
        bool kills;
        // Takes the pointer by reference so that a case can reset the caller's own pointer; a copy
        // would leave the effect alive.
        std::function<void(std::shared_ptr<CarryingEffect>&)> end;
        bool managed = true;
    };
    const std::vector<Case> cases = {
        {"removed by the manager", true,
         [this](std::shared_ptr<CarryingEffect>& e) { world->manager->effectManager()->removeEffect(e); }},
        {"finished and removed", true, [this](std::shared_ptr<CarryingEffect>& e) {
             // The finish only marks the effect; the manager's removal of finished effects follows
             // it and completes the normal end.
             e->finish();
             world->manager->effectManager()->removeFinishedEffects();
         }},
        {"the manager freed", false,
         [this](std::shared_ptr<CarryingEffect>&) { world->manager->effectManager()->freeResource(); }},
        {"the effect freed", false, [](std::shared_ptr<CarryingEffect>& e) { e->freeResource(); }},
        // Never handed to the manager: the destructor is the only release.
        {"the effect destroyed", false, [](std::shared_ptr<CarryingEffect>& e) { e.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto summon = mortalAt({8, 9});
        auto effect = c.managed ? managedSummoningOf(summon) : summoningOf(summon);
        // A weak reference, because some cases destroy the effect and a strong one here would
        // prevent exactly that.
        const std::weak_ptr<Effect> watched = effect;
        c.end(effect);
        EXPECT_EQ(summon->deaths, c.kills ? 1 : 0);
        EXPECT_EQ(summon->Life, c.kills ? 0 : 1000);
        // The summon's side must be cleared in every case, also when it is let live; otherwise it
        // would still point at an effect that has ended.
        EXPECT_EQ(summon->summoningEffect.lock(), nullptr);
        // Where the effect still exists its own reference must be gone as well; where it was
        // destroyed there is nothing left to check.
        if (const std::shared_ptr<Effect> live = watched.lock()) {
            EXPECT_EQ(live->summonedNpc.lock(), nullptr);
        }
        world->npcs->remove(summon);
    }
}

}  // namespace
