// What scripts learn about the characters an effect holds: only characters
// still in play count, and a sticky target that is also attached counts once.
#include "EffectFixture.h"
#include "RecordingNpc.h"

#include "actors/actions/NPCActionKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sets an effect's sticky target and attached list by hand, asks it the five questions about held
// characters, and compares the answers with a table row. heldNpc and entryFor build the characters
// and list entries, and askHeld gathers the answers into one aggregate, so a row can spell its
// expectation in the same field order. A second part asks again with expired references and then
// checks that asking changed neither the list nor the characters' actions.
struct HeldAnswers {
    std::int32_t held;
    bool any;
    std::int32_t moved;
    bool anyMoved;
    bool sticky;
};

// Takes the effect as const, so a query that alters the effect's own members would not compile
// here. The initializers must keep the field order of HeldAnswers, since two swapped counts or two
// swapped bools would compile unnoticed.
HeldAnswers askHeld(const Effect& effect)
{
    return {effect.heldCharacterCount(), effect.holdsAnyCharacter(), effect.movedAttachedCount(),
            effect.hasMovedAttached(), effect.hasLiveStickyTarget()};
}

std::shared_ptr<TestSupport::RecordingNpc> heldNpc(std::int32_t actionKind = 0)
{
    auto npc = TestSupport::recordingNpc(1, 0);
    npc->actionKind = actionKind;
    return npc;
}

AttachedCharacter entryFor(const std::shared_ptr<NPC>& npc, bool moved)
{
    AttachedCharacter entry;
    entry.character = npc;
    entry.HasMoved = moved;
    return entry;
}

TEST(EffectHeldCharacters, AnswersByWhoIsHeld)
{
    auto a = heldNpc();
    auto b = heldNpc();
    auto dying = heldNpc(NPCActionKind::Death);
    auto hidden = heldNpc(NPCActionKind::Hide);
    auto stranger = heldNpc();
    auto gone = heldNpc();
    // The weak reference is taken while the character still has an owner; the reset then drops the
    // last one, so locking it gives null from here on.
    std::weak_ptr<NPC> expired = gone;
    gone.reset();

    struct Case {
        const char* name;
        std::shared_ptr<NPC> sticky;
        std::vector<AttachedCharacter> attached;
        HeldAnswers expected;
    };
    // The five expected values are held, any, moved, anyMoved and sticky. In the row of moved
    // entries, a and b are in play, so held is 2; of the three entries marked moved only a's
    // character is in play, so moved is 1.
    const Case cases[] = {
        {"nothing held", nullptr, {}, {0, false, 0, false, false}},
        {"three attached, one dying", nullptr,
         {entryFor(a, false), entryFor(b, false), entryFor(dying, false)}, {2, true, 0, false, false}},
        {"a sticky target also attached counts once", a, {entryFor(a, false), entryFor(b, false)},
         {2, true, 0, false, true}},
        {"a sticky target alone", stranger, {entryFor(a, false)}, {2, true, 0, false, true}},
        {"a hidden sticky target", hidden, {entryFor(a, false)}, {1, true, 0, false, false}},
        {"a dying sticky target", dying, {}, {0, false, 0, false, false}},
        {"moved entries: live only", nullptr,
         {entryFor(a, true), entryFor(b, false), entryFor(dying, true), entryFor(hidden, true)},
         {2, true, 1, true, false}},
        {"hidden and dying only", nullptr, {entryFor(hidden, true), entryFor(dying, false)},
         {0, false, 0, false, false}},
    };
    for (const Case& row : cases) {
        auto effect = EffectTest::effectOf(EffectTest::magicWithLevels([](MagicLevelData&) {}));
        effect->StickyTarget = row.sticky;
        effect->AttachedNPC = row.attached;
        const HeldAnswers got = askHeld(*effect);
        EXPECT_EQ(got.held, row.expected.held) << row.name;
        EXPECT_EQ(got.any, row.expected.any) << row.name;
        EXPECT_EQ(got.moved, row.expected.moved) << row.name;
        EXPECT_EQ(got.anyMoved, row.expected.anyMoved) << row.name;
        EXPECT_EQ(got.sticky, row.expected.sticky) << row.name;
        EXPECT_EQ(effect->AttachedNPC.size(), row.attached.size()) << row.name << ": the list is left as it was";
    }

    // Expired references count for nothing and stay in the list: a query
    // prunes nothing.
    auto effect = EffectTest::effectOf(EffectTest::magicWithLevels([](MagicLevelData&) {}));
    effect->StickyTarget = expired;
    AttachedCharacter old;
    old.character = expired;
    old.HasMoved = true;
    // The expired entry is marked moved as well, so the moved count of 1 can come from b alone.
    effect->AttachedNPC = {old, entryFor(b, true)};
    const HeldAnswers got = askHeld(*effect);
    EXPECT_EQ(got.held, 1);
    EXPECT_EQ(got.moved, 1);
    EXPECT_FALSE(got.sticky);
    EXPECT_EQ(effect->AttachedNPC.size(), 2u);
    EXPECT_EQ(a->actionKind, 0);
    EXPECT_EQ(hidden->actionKind, NPCActionKind::Hide);
}

}  // namespace
