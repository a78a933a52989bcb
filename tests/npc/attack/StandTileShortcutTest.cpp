// The re-plan's stand tiles are the same whether its reachability tests
// take their shortcuts or run every search to its limit: seeded maps with pockets closed by rings of walls or of
// tiles that stop walkers only, open ground, and characters in the way.
#include "../ai/AiFixture.h"

#include "magic/definition/Magic.h"
#include "npc/magicuse/MagicReach.h"
#include "world/pathfinding/PathSearch.h"
#include "world/pathfinding/ReachabilityTests.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks that pickReachableStandTile and findLineAttackTile give the same tile with the
// reachability shortcuts off and on, and that the shortcuts save search work. Each trial loads a
// seeded map, scatters bystanders and places the searcher; six rounds then draw candidates, an
// option and a target and pass both calls to compare. compare runs a call twice on the same map
// and adds the expansions to totals that are checked at the end. One random engine feeds
// everything, so an added or removed draw changes all later inputs.
AttackOption optionOf(std::int32_t moveKind, std::int32_t region)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = "proof.ini";
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.Region = region;
    }
    AttackOption option;
    option.magic = magic;
    option.moveKind = moveKind;
    option.region = region;
    option.regionReach = magicReachByLevel(moveKind, region, 1);
    return option;
}

// The searcher is made once, before any trial map is loaded, and is placed anew on each map.
class StandTileShortcutFixture : public AiTest::AiFixture {
protected:
    static constexpr std::int32_t kColumns = 40;
    static constexpr std::int32_t kRows = 80;

    // The map of one trial and the pocket centres on it.
    std::vector<TileCoord> loadSeededMap(std::mt19937& random, int trial)
    {
        MoveTest::Layout layout(kColumns, kRows);
        // The share of random walls cycles through 0, 5, 10 and 15 % with the trial number, so
        // every fourth trial, from trial 0 on, has open ground around its pockets.
        std::bernoulli_distribution wall(0.05 * (trial % 4));
        for (std::uint8_t& b : layout.barrier)
            b = wall(random) ? MoveTest::kWall : 0;
        std::vector<TileCoord> centres;
        for (int p = 0; p < 4; ++p) {
            const TileCoord centre = anyTile(random);
            // Radii run from 2 to 7 steps.
            const auto radius = static_cast<std::int32_t>(2 + random() % 6);
            const std::uint8_t barrier = random() % 2 ? MoveTest::kWall : 0x40;
            // One pocket in five is left open where its ring crosses the centre's row, so some
            // pockets can be entered and left.
            const bool gap = random() % 5 == 0;
            for (std::int32_t y = 0; y < kRows; ++y)
                for (std::int32_t x = 0; x < kColumns; ++x) {
                    // Tiles inside the ring are cleared and tiles on it set, over whatever was
                    // there. A later pocket can therefore cut an earlier ring open, and the map's
                    // edge can cut a ring short.
                    const std::int32_t distance = tileStepDistance({x, y}, centre);
                    if (distance < radius)
                        layout.barrier[static_cast<std::size_t>(y * kColumns + x)] = 0;
                    else if (distance == radius && !(gap && y == centre.y))
                        layout.barrier[static_cast<std::size_t>(y * kColumns + x)] = barrier;
                }
            // A later ring may run across this tile, so a centre is not certain to be walkable.
            centres.push_back(centre);
        }
        load(layout);
        return centres;
    }

    static TileCoord anyTile(std::mt19937& random)
    {
        // Braces fix the order of the two draws, x before y, which keeps a seed repeatable. The
        // tile may well be a wall.
        return {static_cast<std::int32_t>(random() % kColumns), static_cast<std::int32_t>(random() % kRows)};
    }

    // Near a pocket centre half the time, anywhere else otherwise.
    static TileCoord candidateTile(std::mt19937& random, const std::vector<TileCoord>& centres)
    {
        if (random() % 2)
            return anyTile(random);
        TileCoord tile = centres[random() % centres.size()];
        // Zero to four random steps, so the tile can end up inside the pocket, on its ring or just
        // outside it.
        for (int s = static_cast<int>(random() % 5); s > 0; --s)
            tile = neighborTile(tile, static_cast<int>(random() % 8));
        return tile;
    }

    // The answer with the shortcuts off and on, and the A* expansions of each.
    template <typename Pick>
    void compare(const Pick& pick, const std::string& what)
    {
        // Index 0 holds the run without shortcuts, index 1 the run with them. Both runs must see
        // the same state, so pick may not draw from the test's engine.
        std::optional<TileCoord> answers[2];
        PathFinding::SearchStats stats[2];
        for (const bool proofs : {false, true}) {
            PathFinding::setReachabilityShortcutsForTesting(proofs);
            world_.map->setSearchStats(&stats[proofs]);
            answers[proofs] = pick();
        }
        // The map holds a pointer to the local stats, so it has to be cleared before they go out
        // of scope.
        world_.map->setSearchStats(nullptr);
        // Two empty answers count as equal: finding no tile must also be the same in both runs.
        EXPECT_EQ(answers[0], answers[1]) << what;
        expansions[0] += stats[0].expansions;
        expansions[1] += stats[1].expansions;
    }

    // The switch outlives the fixture, so it is turned back on here, even after a failed test, for
    // the tests that follow.
    ~StandTileShortcutFixture() override { PathFinding::setReachabilityShortcutsForTesting(true); }

    std::shared_ptr<AiTest::AiNpc> searcher = character({20, 40});
    std::int64_t expansions[2] = {0, 0};
};

TEST_F(StandTileShortcutFixture, PicksAreTheSameWithAndWithoutTheShortcuts)
{
    // The engine's numbers are the same everywhere for a given seed, but the standard leaves the
    // algorithm of bernoulli_distribution open, so maps may differ between standard libraries.
    std::mt19937 random(6133);
    std::vector<std::shared_ptr<AiTest::AiNpc>> bystanders;
    for (int n = 0; n < 6; ++n)
        bystanders.push_back(character({0, 0}, NPCKind::Fighter, NPCRelation::Friend));
    searcher->PathFinder = 1;
    searcher->VisionRadius = 12;
    searcher->AttackLevel = 1;
    const AttackOption options[] = {optionOf(11, 2), optionOf(11, 5), optionOf(1, 0)};
    for (int trial = 0; trial < 30; ++trial) {
        const std::vector<TileCoord> centres = loadSeededMap(random, trial);
        for (const auto& bystander : bystanders)
            place(*bystander, candidateTile(random, centres));
        // About a third of the trials start the searcher at the first pocket's centre, where a
        // closed ring keeps it in.
        const TileCoord own = random() % 3 == 0 ? centres[0] : anyTile(random);
        place(*searcher, own);
        for (int round = 0; round < 6; ++round) {
            const std::string what = "trial " + std::to_string(trial) + " round " + std::to_string(round);
            std::vector<ScoredTile> candidates;
            for (int c = 0; c < 10; ++c) {
                // In odd rounds, the ones that skip the own tile, the tenth candidate is the own
                // tile, so there is something to skip.
                const TileCoord tile = c == 9 && round % 2 ? own : candidateTile(random, centres);
                // Few scores, so that ties are common.
                candidates.push_back({tile, static_cast<std::int32_t>(random() % 4)});
            }
            const AttackOption& option = options[random() % 3];
            const TileCoord target = candidateTile(random, centres);
            // Rounds 0 to 3 cover all four pairs of flags: fallback only, skip only, neither,
            // both.
            const bool skipOwn = round % 2;
            const bool fallback = round % 3 == 0;
            compare([&] { return searcher->pickReachableStandTile(candidates, skipOwn, fallback, option, target, 1); },
                    what + " pick");
            compare([&] { return searcher->findLineAttackTile(option, own, target, 1); }, what + " line");
        }
    }
    // Guards the comparison itself: if the switch did nothing, the answers would agree trivially
    // and the totals would be equal.
    EXPECT_LT(expansions[1], expansions[0]) << "the shortcuts saved expansions";
}

}  // namespace
