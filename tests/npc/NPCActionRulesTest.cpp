// Which actions a character may start, and how long a kind's animation
// lasts: the rules every request and action state reads.
#include "NpcStandIns.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace NpcTest;

// A character with a one-direction sprite of `frames` frames at `interval`
// ms for every record.
std::shared_ptr<NPC> dressedNpc(int frames = 2, int interval = 100)
{
    // With frames in every record, each kind that reads a record passes the sprite condition, so a
    // refusal seen in a test comes from the state that test sets up.
    auto npc = std::make_shared<NPC>();
    for (NPCActionResource& record : npc->actionResources)
        record.image = sprite(frames, 1, interval);
    return npc;
}

// Asks about each kind from 0 to 26 in rising order, so the result comes out sorted and compares
// directly with a sorted expected list.
std::vector<std::int32_t> refusedKinds(const NPC& npc)
{
    std::vector<std::int32_t> refused;
    for (std::int32_t kind = 0; kind <= 26; ++kind)
        if (!npc.canPerformAction(kind))
            refused.push_back(kind);
    return refused;
}

TEST(NPCActionRulesTest, EachConditionRefusesItsKinds)
{
    struct Case {
        const char* name;
        std::function<void(NPC&)> apply;
        std::vector<std::int32_t> refused;
    };
    // 14 to 19 have no sprite and are always refused.
    const std::vector<std::int32_t> plain = {14, 15, 16, 17, 18, 19};
    // Builds the full expected list from the kinds a case adds. The sort is needed because
    // refusedKinds reports in rising order: {2, 3, 21, 22} becomes {2, 3, 14, 15, 16, 17, 18, 19,
    // 21, 22}.
    auto with = [&plain](std::vector<std::int32_t> more) {
        more.insert(more.end(), plain.begin(), plain.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    // attachedEffects does not keep an effect alive, so this variable has to outlive the loop for
    // the last case to see a live one.
    std::shared_ptr<Effect> effect = standInEffect();
    const Case cases[] = {
        {"nothing", [](NPC&) {}, with({})},
        {"hurt", [](NPC& n) { n.actionController->forceAction(9); }, with({2, 3, 21, 22})},
        {"bouncing", [](NPC& n) { n.knockBack.bounceDistance = 1.0f; },
         with({2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 21, 22, 23, 24})},
        {"forced move", [](NPC& n) { n.forcedMove.forcedMoveActive = true; },
         with({2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 21, 22, 23, 24})},
        {"move lock", [](NPC& n) { n.disableMoveRemaining = 5; }, with({2, 3, 4, 21, 22, 23})},
        {"skill lock", [](NPC& n) { n.disableSkillRemaining = 5; }, with({5, 6, 7, 8, 24})},
        {"a live attached effect", [&effect](NPC& n) { n.attachedEffects.push_back(effect); },
         with({2, 3, 4, 21, 22, 23})},
    };
    for (const Case& c : cases) {
        // A new character for each case keeps one condition from adding to the next.
        auto npc = dressedNpc();
        c.apply(*npc);
        EXPECT_EQ(refusedKinds(*npc), c.refused) << c.name;
        // refusedKinds stops at 26, so values beyond the kinds are asked here. They are refused in
        // every case, the unhindered one included.
        EXPECT_FALSE(npc->canPerformAction(255)) << c.name;
        EXPECT_FALSE(npc->canPerformAction(100)) << c.name;
        EXPECT_FALSE(npc->canPerformAction(-1)) << c.name;
    }
}

TEST(NPCActionRulesTest, AnExpiredAttachedEffectLocksNothing)
{
    auto npc = dressedNpc();
    {
        // The inner block holds the owner of the effect. After its closing brace the entry is
        // still in the list but points at nothing, and such an entry must not lock movement.
        auto effect = standInEffect();
        npc->attachedEffects.push_back(effect);
        EXPECT_TRUE(npc->hasLiveAttachedEffect());
    }
    EXPECT_FALSE(npc->hasLiveAttachedEffect());
    EXPECT_TRUE(npc->canPerformAction(2));
}

TEST(NPCActionRulesTest, KindsUseTheirRecords)
{
    struct Case {
        std::int32_t kind;
        std::size_t record;
    };
    // Kind and record agree only up to 9. Kinds 10 and 13 share record 11, 11 reads record 10, and
    // 20 to 23 read 14 to 17. Kinds 25 and 26 are absent because they need no sprite.
    const Case cases[] = {
        {0, 0},  {1, 1},  {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},   {8, 8},
        {9, 9},  {10, 11}, {11, 10}, {12, 12}, {13, 11}, {20, 14}, {21, 15}, {22, 16}, {23, 17}, {24, 13},
    };
    for (const Case& c : cases) {
        auto npc = std::make_shared<NPC>();
        EXPECT_FALSE(npc->canPerformAction(c.kind)) << c.kind;
        // This is the only record filled, so permission can come from no other.
        npc->actionResources[c.record].image = sprite(2, 1, 100);
        EXPECT_TRUE(npc->canPerformAction(c.kind)) << c.kind << " needs record " << c.record;
        npc->actionResources[c.record].image = sprite(0, 1, 100);
        EXPECT_FALSE(npc->canPerformAction(c.kind)) << "a sprite without frames has no animation";
    }
}

TEST(NPCActionRulesTest, AnimationLengthsByKind)
{
    auto npc = std::make_shared<NPC>();
    npc->actionResources[ActionResourceIndex::Stand].image = sprite(3, 1, 100);   // 300 ms
    npc->actionResources[ActionResourceIndex::Attack].image = sprite(2, 1, 100);  // 200 ms
    npc->actionResources[ActionResourceIndex::Attack1].image = sprite(2, 1, 1);   // 2 ms
    npc->actionResources[ActionResourceIndex::Sit].image = sprite(4, 1, 100);
    npc->actionResources[ActionResourceIndex::Walk].image = sprite(16, 8, 50);    // 2 frames a direction

    EXPECT_EQ(npc->actionDuration(0), 300u);
    EXPECT_EQ(npc->actionDuration(25), 300u) << "a bounce lasts a stand";
    EXPECT_EQ(npc->actionDuration(26), 300u);
    EXPECT_EQ(npc->actionDuration(2), 100u) << "the frames of one direction";
    EXPECT_EQ(npc->actionDuration(10), 400u);
    // Kind 13 reads the same record as kind 10, which has just given 400, so the 0 does not come
    // from a missing sprite.
    EXPECT_EQ(npc->actionDuration(13), 0u) << "seated lasts nothing";
    EXPECT_EQ(npc->actionDuration(255), 0u);

    EXPECT_EQ(npc->actionDuration(5), 200u);
    npc->AttackSpeed = 3;
    // 200 ms divided by 3 in whole numbers, the remainder dropped.
    EXPECT_EQ(npc->actionDuration(5), 66u);
    // 2 / 3 is 0 in whole numbers, which would look like a refused kind, so the result is raised
    // to 1.
    EXPECT_EQ(npc->actionDuration(6), 1u) << "shorter than AttackSpeed: 1";
    EXPECT_EQ(npc->actionDuration(0), 300u) << "the stand is never divided";
    npc->disableSkillRemaining = 1;
    EXPECT_EQ(npc->actionDuration(5), 0u) << "a refused kind lasts nothing";
}

TEST(NPCActionRulesTest, SpeedsHaveAFloor)
{
    auto npc = std::make_shared<NPC>();
    EXPECT_EQ(npc->moveSpeedFactor(), 1.0f);
    EXPECT_EQ(npc->effectiveWalkSpeed(), 1.0f);
    EXPECT_EQ(npc->effectiveRunSpeed(), 3.0f);
    npc->AddMoveSpeedPercent = 50;
    npc->equipmentMoveSpeedPercent = 50;
    // The two percentages add up before they are applied: 50 + 50 gives 100 percent on top of 1.
    EXPECT_EQ(npc->moveSpeedFactor(), 2.0f);
    npc->AddMoveSpeedPercent = -200;
    npc->equipmentMoveSpeedPercent = 0;
    EXPECT_FLOAT_EQ(npc->moveSpeedFactor(), 0.1f) << "the sum stops at -90";
    npc->AddMoveSpeedPercent = 0;
    npc->WalkSpeed = 0;
    EXPECT_FLOAT_EQ(npc->effectiveWalkSpeed(), 0.1f);
    npc->AddMoveSpeedPercent = 2147483647;
    npc->equipmentMoveSpeedPercent = 2147483647;
    // The sum is 4294967294 percent, a factor of about 4.29e7. Added as 32-bit ints, the two
    // values would overflow.
    EXPECT_GT(npc->moveSpeedFactor(), 4.0e7f) << "no overflow of the sum";
}

}  // namespace
