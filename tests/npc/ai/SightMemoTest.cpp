// The kept lines of sight of a combat think: inside a scope canSeeTile
// answers as it does without one, whoever asks from wherever, and the
// scopes nest.
#include "AiFixture.h"

#include "npc/ai/SightMemo.h"

#include <gtest/gtest.h>

#include <vector>

namespace AiTest {
namespace {

class SightMemoTest : public AiFixture {
protected:
    static constexpr TileCoord kOwn{20, 40};

    // Targets all round the own tile, more of them than the memo keeps.
    static std::vector<TileCoord> targets()
    {
        std::vector<TileCoord> all;
        for (std::int32_t y = 34; y <= 48; y += 2)
            for (std::int32_t x = 17; x <= 23; x += 3)
                all.push_back({x, y});
        return all;
    }
};

TEST_F(SightMemoTest, AnswersAsWithoutAScopeWhateverIsAskedInWhatOrder)
{
    struct Case {
        const char* name;
        MoveTest::Layout layout;
    };
    const Case cases[] = {
        {"open ground", MoveTest::Layout(40, 80)},
        {"a wall below", MoveTest::Layout(40, 80).wall(below(kOwn, 2)).wall({20, 41}).wall({19, 41})},
        {"a wall block to the side", MoveTest::Layout(40, 80).wallBlock(21, 22, 36, 44)},
        {"a wall row with a gap", MoveTest::Layout(40, 80).wallBlock(17, 19, 43, 43).wallBlock(21, 23, 43, 43)},
        {"walled in", MoveTest::Layout(40, 80).ring(kOwn)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.layout);
        auto npc = character(kOwn);
        auto other = character({19, 44});
        npc->VisionRadius = 6;
        other->VisionRadius = 6;
        const std::vector<TileCoord> all = targets();
        // The plain answers: the seeker at two tiles, another character.
        std::vector<bool> fromOwn, fromMoved, fromOther;
        for (const TileCoord t : all)
            fromOwn.push_back(npc->canSeeTile(t));
        place(*npc, {21, 42});
        for (const TileCoord t : all)
            fromMoved.push_back(npc->canSeeTile(t));
        place(*npc, kOwn);
        for (const TileCoord t : all)
            fromOther.push_back(other->canSeeTile(t));

        const SightMemoScope scope;
        // Twice over, forward then backward, so that later asks overwrite
        // earlier looks and repeat ones may be answered from the memo.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < all.size(); ++i) {
                const std::size_t k = round == 0 ? i : all.size() - 1 - i;
                EXPECT_EQ(npc->canSeeTile(all[k]), fromOwn[k]) << all[k].x << "," << all[k].y;
                EXPECT_EQ(npc->canSeeTile(all[k]), fromOwn[k]) << "asked again";
                EXPECT_EQ(other->canSeeTile(all[k]), fromOther[k]) << "another character";
            }
        }
        // The seeker moves within the think: its looks start from the new tile.
        place(*npc, {21, 42});
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(npc->canSeeTile(all[i]), fromMoved[i]) << "moved, " << all[i].x << "," << all[i].y;
        place(*npc, kOwn);
        // Blindness and the radius are tested before the memo is asked.
        npc->VisionRadius = 2;
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(npc->canSeeTile(all[i]), fromOwn[i] && tileStepDistance(kOwn, all[i]) <= 2) << "short sight";
        npc->VisionRadius = 6;
        npc->blindRemaining = 1;
        for (const TileCoord t : all)
            EXPECT_FALSE(npc->canSeeTile(t)) << "blind";
    }
}

// Within a scope a line is followed once: a wall that appears afterwards
// (which no think does) is not noticed until the scope closes. An inner
// scope starts empty, and the outer one's looks are back when it closes.
TEST_F(SightMemoTest, KeepsItsLooksUntilTheScopeClosesAndScopesNest)
{
    const TileCoord target = below(kOwn, 4);
    auto npc = character(kOwn);
    const MoveTest::Layout open(40, 80);
    const MoveTest::Layout walled =
        MoveTest::Layout(40, 80).wall(below(kOwn, 2)).wall({20, 41}).wall({19, 41}).wall({19, 43}).wall({20, 43});
    load(walled);
    ASSERT_FALSE(npc->canSeeTile(target));
    load(open);
    ASSERT_TRUE(npc->canSeeTile(target));
    {
        const SightMemoScope outer;
        EXPECT_TRUE(npc->canSeeTile(target));
        load(walled);
        EXPECT_TRUE(npc->canSeeTile(target)) << "kept";
        {
            const SightMemoScope inner;
            EXPECT_FALSE(npc->canSeeTile(target)) << "an inner scope starts empty";
            load(open);
            EXPECT_FALSE(npc->canSeeTile(target)) << "kept in the inner scope";
        }
        load(walled);
        EXPECT_TRUE(npc->canSeeTile(target)) << "the outer scope's look is back";
    }
    EXPECT_EQ(SightMemo::active(), nullptr);
    EXPECT_FALSE(npc->canSeeTile(target)) << "without a scope every look follows the line";
}

// The steps of a think share the memo of the think around them, so that
// it keeps what they looked at; alone they keep their looks while they run.
TEST_F(SightMemoTest, ASharedScopeJoinsTheOpenMemoOrKeepsItsOwn)
{
    const TileCoord target = below(kOwn, 4);
    const TileCoord aside{20, 32};  // four steps up
    auto npc = character(kOwn);
    const MoveTest::Layout open(40, 80);
    const MoveTest::Layout walled = MoveTest::Layout(40, 80)
                                        .wall(below(kOwn, 2)).wall({20, 41}).wall({19, 41}).wall({19, 43}).wall({20, 43})
                                        .wall({20, 36}).wall({20, 39}).wall({19, 39}).wall({19, 37}).wall({20, 37});
    load(walled);
    ASSERT_FALSE(npc->canSeeTile(target));
    ASSERT_FALSE(npc->canSeeTile(aside));
    load(open);
    ASSERT_TRUE(npc->canSeeTile(aside));
    {
        const SharedSightMemoScope alone;
        ASSERT_NE(SightMemo::active(), nullptr);
        EXPECT_TRUE(npc->canSeeTile(target));
        load(walled);
        EXPECT_TRUE(npc->canSeeTile(target)) << "kept while the scope is open";
    }
    EXPECT_EQ(SightMemo::active(), nullptr);
    EXPECT_FALSE(npc->canSeeTile(target)) << "closed with the scope";
    {
        const SightMemoScope think;
        SightMemo* const memo = SightMemo::active();
        EXPECT_FALSE(npc->canSeeTile(target));
        load(open);
        {
            const SharedSightMemoScope step;
            EXPECT_EQ(SightMemo::active(), memo);
            EXPECT_FALSE(npc->canSeeTile(target)) << "the think's look";
            EXPECT_TRUE(npc->canSeeTile(aside));
        }
        EXPECT_EQ(SightMemo::active(), memo);
        load(walled);
        EXPECT_TRUE(npc->canSeeTile(aside)) << "the step's look stays with the think";
    }
    EXPECT_EQ(SightMemo::active(), nullptr);
}

}  // namespace
}  // namespace AiTest
