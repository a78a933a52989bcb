// The summoning itself: the character read from the magic's NpcFile, placed
// on walkable ground, put on its caster's side, crediting the first caster,
// and counted per magic against MaxCount (the oldest dismissed first).
#include "CarryFixture.h"

#include "TempDir.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launch/EffectSpawn.h"
#include "npc/summons/SummonQueue.h"
#include "platform/routing/RoutingState.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Most tests call Effect::summonNpc directly through the summon helper, with character files read
// from a temporary pack; the last one goes through Magic::use and the frames instead. Life serves
// as the marker throughout: 100 as in the file for a summon left alone, 0 for one that was
// dismissed.
class SummonNpcTest : public CarryTest::CarryWorldTest {
protected:
    void SetUp() override
    {
        // The base builds the world that addCharacter needs below, so it has to run first.
        CarryWorldTest::SetUp();
        File::setActivePackRoot(pack.path().string());
        // The magic names just "imp.ini"; the file is found because it lies under ini/npc in the
        // active pack.
        pack.writeFile("ini/npc/imp.ini", "[Init]\r\nName=Imp\r\nKind=3\r\nRelation=2\r\nLife=100\r\nLifeMax=100\r\n");
        caster = addCharacter({10, 20}, NPCRelation::Enemy);
    }
    // The root is set through a static call and so outlives the fixture. It has to change here,
    // before the member holding the temporary directory is destroyed.
    void TearDown() override { File::setActivePackRoot(""); }

    // The file name doubles as the queue key: two Magic objects made with the same name share one
    // queue, even when their NpcFile differs.
    static std::shared_ptr<Magic> summonMagic(const std::string& file, std::int32_t maxCount,
                                              const std::string& npcFile = "imp.ini")
    {
        auto magic = EffectTest::magicWithLevels([](MagicLevelData& data) { data.MoveKind = 22; });
        magic->fileName = file;
        magic->NpcFile = npcFile;
        magic->MaxCount = maxCount;
        return magic;
    }

    // One summoning effect of the magic for `user` and its summon at the tile.
    std::shared_ptr<NPC> summon(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                                TileCoord tile = {12, 24}, std::shared_ptr<Effect>* made = nullptr)
    {
        // The helper keeps no hold on the effect after it returns. An effect that is merely
        // destroyed lets its summon go without killing it, so the summons of earlier calls stay
        // alive and countable.
        std::shared_ptr<Effect> effect = makeEffect();
        effect->User = user;
        effect->Level = 1;
        effect->setMagic(magic, nullptr);
        // Handed out before the attempt, so that a caller can also inspect the effect of a refused
        // summoning.
        if (made)
            *made = effect;
        if (!Effect::summonNpc(effect, tile))
            return nullptr;
        return effect->summonedNpc.lock();
    }

    std::vector<std::shared_ptr<NPC>> queueOf(NPC& owner, const Magic& magic)
    {
        std::vector<std::shared_ptr<NPC>> live;
        // The entries are weak and are not filtered: a summon that no longer exists would appear
        // as null and make the comparison fail.
        for (const auto& entry : owner.summonsByMagic[summonQueueKey(magic)])
            live.push_back(entry.lock());
        return live;
    }

    TestSupport::TempDir pack;
    std::shared_ptr<TestSupport::RecordingNpc> caster;
};

TEST_F(SummonNpcTest, AFourthSummonDismissesTheOldest)
{
    auto magic = summonMagic("imps.ini", 3);
    const auto first = summon(magic, caster);
    const auto second = summon(magic, caster);
    const auto third = summon(magic, caster);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(caster->countSummons(*magic), 3);
    // The queue is full at 3 of 3, so the fourth summoning first dismisses the front entry;
    // second, third and fourth remain, in that order.
    const auto fourth = summon(magic, caster);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(first->Life, 0) << "the oldest died";
    EXPECT_EQ(second->Life, 100);
    EXPECT_EQ(queueOf(*caster, *magic), (std::vector<std::shared_ptr<NPC>>{second, third, fourth}));
}

TEST_F(SummonNpcTest, DeadSummonsAreNotCounted)
{
    auto magic = summonMagic("imps.ini", 2);
    const auto first = summon(magic, caster);
    const auto second = summon(magic, caster);
    // Only the action changes while Life stays at 100, so the count must go by the action. One of
    // the two places is then free, and the next summon fits without dismissing the second.
    first->actionKind = NPCActionKind::Death;
    ASSERT_NE(summon(magic, caster), nullptr);
    EXPECT_EQ(second->Life, 100) << "nobody dismissed";
    EXPECT_EQ(caster->countSummons(*magic), 2);
}

TEST_F(SummonNpcTest, QueuesArePerMagicAndMaxCountZeroKeepsOne)
{
    auto imps = summonMagic("imps.ini", 1);
    auto more = summonMagic("more.ini", 1);
    // Each magic allows one summon, yet both live, because different file names lead to different
    // queues.
    const auto a = summon(imps, caster);
    const auto b = summon(more, caster);
    EXPECT_EQ(a->Life, 100);
    EXPECT_EQ(b->Life, 100);

    // No file name: the magic's Name is the key.
    auto unnamed = summonMagic("", 0);
    unnamed->Name = "Swarm";
    const auto c = summon(unnamed, caster);
    // A MaxCount of 0 behaves like 1: the second summon dismisses the first and is then alone in
    // the queue.
    const auto d = summon(unnamed, caster);
    ASSERT_TRUE(c && d);
    EXPECT_EQ(c->Life, 0);
    EXPECT_EQ(queueOf(*caster, *unnamed), std::vector<std::shared_ptr<NPC>>{d});
}

TEST_F(SummonNpcTest, PlacedOnWalkableGroundAndTheEffectStandsThere)
{
    blockWalking({12, 24});
    std::shared_ptr<Effect> effect;
    const auto imp = summon(summonMagic("imps.ini", 3), caster, {12, 24}, &effect);
    ASSERT_NE(imp, nullptr);
    EXPECT_NE(imp->tile(), (TileCoord{12, 24}));
    // The requested tile is blocked, so the summon lands one step away, and the effect takes over
    // that tile and direction instead of keeping the requested ones.
    EXPECT_EQ(tileStepDistance(imp->tile(), {12, 24}), 1);
    EXPECT_EQ(effect->tile(), imp->tile());
    EXPECT_EQ(effect->direction, imp->direction);
    EXPECT_TRUE(imp->isSummoned);
    EXPECT_EQ(imp->summoningEffect.lock(), effect);
    EXPECT_TRUE(world->manager->npcManager()->isActiveNpc(imp));
}

TEST_F(SummonNpcTest, TheSummonTakesItsCastersSide)
{
    const auto enemys = summon(summonMagic("imps.ini", 3), caster);
    // The same file gives different results: for an enemy caster its Kind is replaced by Fighter,
    // while the player's summon keeps Partner.
    EXPECT_EQ(enemys->Kind, NPCKind::Fighter);
    EXPECT_EQ(enemys->Relation, NPCRelation::Enemy);
    const auto players = summon(summonMagic("imps.ini", 3), world->player);
    EXPECT_EQ(players->Kind, NPCKind::Partner) << "its file's Kind";
    EXPECT_EQ(players->Relation, NPCRelation::Friend);
    // A summon's summon earns for the first caster.
    const auto grandchild = summon(summonMagic("imps.ini", 3), players);
    ASSERT_NE(grandchild, nullptr);
    // The credit passes through the chain: the player summons a partner, the partner summons this
    // one, and the owner is the player rather than the partner.
    EXPECT_EQ(grandchild->summonExperienceOwner, world->player);
}

TEST_F(SummonNpcTest, Refusals)
{
    auto magic = summonMagic("imps.ini", 3);
    EXPECT_EQ(summon(magic, std::make_shared<GameElement>()), nullptr) << "no character casts";
    EXPECT_EQ(summon(summonMagic("imps.ini", 3, ""), caster), nullptr) << "no NpcFile";
    EXPECT_EQ(summon(summonMagic("imps.ini", 3, "../../outside.ini"), caster), nullptr) << "leaves the pack";
    // All three refused magics share the key "imps.ini", so this one queue shows that a refusal
    // leaves no entry behind.
    EXPECT_TRUE(caster->summonsByMagic[summonQueueKey(*magic)].empty());

    // Kept: a missing file still dismisses the oldest at MaxCount.
    auto single = summonMagic("one.ini", 1);
    const auto kept = summon(single, caster);
    // Another Magic object with the same key "one.ini" and a limit of 1. The dismissal comes
    // before the character file is read, so the kept summon dies although no new one appears.
    EXPECT_EQ(summon(summonMagic("one.ini", 1, "missing.ini"), caster), nullptr);
    EXPECT_EQ(kept->Life, 0);
}

TEST_F(SummonNpcTest, AFullListSummonsNobodyAndDismissesNobody)
{
    auto single = summonMagic("one.ini", 1);
    const auto kept = summon(single, caster);
    ASSERT_NE(kept, nullptr);
    auto& list = *world->npcs;
    // The loop tops up whatever the world already holds, so the list ends exactly at its limit.
    while (list.npcs().size() < NPCManager::kMaxNpcs)
        list.add(std::make_shared<NPC>());
    testing::internal::CaptureStderr();
    std::shared_ptr<Effect> effect;
    // The check for room comes before the dismissal, unlike the missing file above. With the order
    // reversed the caster would lose its summon and get none in return.
    EXPECT_EQ(summon(single, caster, {12, 24}, &effect), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no room"), std::string::npos) << log;
    EXPECT_EQ(kept->Life, 100) << "the oldest stays";
    EXPECT_TRUE(effect->summonedNpc.expired());
    EXPECT_EQ(caster->countSummons(*single), 1);
}

TEST_F(SummonNpcTest, TheSummoningsEndKillsTheSummonThroughTheLaunch)
{
    auto magic = summonMagic("imps.ini", 3);
    magic->KeepMilliseconds = 48;
    std::shared_ptr<MagicDispatchContext> context;
    // The whole launch runs here, so the references between effect and summon are those the real
    // path sets.
    const auto effects = Magic::use(magic, caster, caster->tile(), {12, 24}, 1, 0, 0, 0, nullptr, context);
    ASSERT_EQ(effects.size(), 1u);
    const auto imp = effects[0]->summonedNpc.lock();
    ASSERT_NE(imp, nullptr);
    // Ten frames of 16 make 160 milliseconds, well past the 48 the summoning is kept.
    for (int i = 0; i < 10; ++i)
        frame(16);
    EXPECT_EQ(imp->Life, 0);
    EXPECT_TRUE(imp->summoningEffect.expired());
}

}  // namespace
