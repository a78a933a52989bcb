// Which search a character uses, what it limits, which directions its
// sprites allow, and the eight-way direction arithmetic.
#include "MovementFixture.h"

#include "npc/movement/MoveDirections.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace MoveTest;

// Two rows prove the order because two rules compete there. Kind 7 with PathFinder 1 gives 4, not
// 2, and the enemy fighter with PathFinder 1 gives 2, though with PathFinder 2 the same fighter
// gives 0. For kind 4, two fixed points give 0 where a single one still gives 2.
TEST(PathFinderModeTest, RulesApplyInTheirOrder)
{
    struct ModeCase {
        std::int32_t kind;
        std::int32_t relation;
        std::int32_t pathFinder;
        std::size_t fixedPoints;
        std::int32_t expected;
    };
    const ModeCase cases[] = {
        {7, 0, 1, 0, 4},  // terrain-free before everything
        {1, 1, 1, 0, 2},  // PathFinder 1 before the enemy fighter
        {3, 0, 0, 0, 2},  {6, 0, 0, 0, 2}, {0, 0, 0, 0, 3}, {5, 0, 2, 0, 3},
        {1, 1, 2, 0, 0},  // enemy fighter with PathFinder 2
        {1, 0, 0, 0, 0},  {1, 0, 2, 0, 2}, {4, 0, 2, 2, 0}, {4, 0, 2, 1, 2},
    };
    for (const ModeCase& c : cases) {
        auto npc = std::make_shared<NPC>();
        npc->Kind = c.kind;
        npc->Relation = c.relation;
        npc->PathFinder = c.pathFinder;
        npc->fixedPosPoints.resize(c.fixedPoints);
        EXPECT_EQ(npc->pathFinderMode(), c.expected) << "Kind " << c.kind << " Relation " << c.relation
                                                     << " PathFinder " << c.pathFinder;
        // Mode 0 is the one result that counts as walking without a path finder.
        EXPECT_EQ(npc->usesPathFinder(), c.expected != 0);
    }
}

class PathPlanTest : public MovementTest {
protected:
    // A wall of two rows from the map's left edge to `lastColumn`: the
    // route from above to below goes round its end. Column 8 takes the A*
    // about 170 expansions, column 16 about 830.
    void loadWall(std::int32_t lastColumn)
    {
        // The same size as the fixture's world, so tiles chosen for one are valid in the other.
        Layout layout(40, 80);
        // The wall needs both rows. A step in direction 0 moves two rows down, from (5, 5) to (5,
        // 7), so a single walled row could be stepped across.
        layout.wallBlock(0, lastColumn, 30, 31);
        load(layout);
    }
    // Both ends lie in column 4, behind the wall for either width. Without the wall the way down
    // would be five steps; with it, tile (4, 30) is already blocked.
    static constexpr TileCoord kAbove{4, 26};
    static constexpr TileCoord kBelow{4, 36};
};

TEST_F(PathPlanTest, EachTypeSearchesWithinItsLimit)
{
    // About 170 expansions lie between the limit of 100, which must fail, and the limit of 500,
    // which must succeed.
    loadWall(8);
    auto fighter = character(kAbove, 6);  // type 2: 100 expansions
    // Type 5 leaves the choice to the character's own mode, which is 2 for kind 6.
    EXPECT_TRUE(fighter->planPathFromHere(kBelow, 5, false).empty());
    EXPECT_EQ(fighter->planPathFromHere(kBelow, 3, false).back(), kBelow) << "type 3: 500";

    // A scripted move or a walk to the destination of type 0 or 2 searches
    // far.
    fighter->scriptMoveActive = true;
    EXPECT_EQ(fighter->planPathFromHere(kBelow, 5, false).back(), kBelow);
    // Cleared first, so that the destination walk alone explains the results below.
    fighter->scriptMoveActive = false;
    fighter->destinationWalkActive = true;
    fighter->destinationWalkTile = {5, 36};
    const std::deque<TileCoord> stepped = fighter->planPathFromHere(kBelow, 0, false);
    // A step path may end anywhere short of the goal, so only the arrival is ruled out.
    EXPECT_TRUE(stepped.empty() || stepped.back() != kBelow) << "another destination: ten steps";
    fighter->destinationWalkTile = kBelow;
    EXPECT_EQ(fighter->planPathFromHere(kBelow, 0, false).back(), kBelow);
}

TEST_F(PathPlanTest, AStayingPartnerSearchesWithoutLimit)
{
    // About 830 expansions exceed even the limit of 500, so only a search without a limit gets
    // round this wall.
    loadWall(16);
    auto partner = character(kAbove, 3);
    EXPECT_TRUE(partner->planPathFromHere(kBelow, 3, false).empty()) << "500 is not enough";
    EXPECT_TRUE(partner->planPathFromHere(kBelow, 5, true).empty()) << "type 2 has its limit";
    // Staying alone does not lift the limit: the third argument must be true as well, and the call
    // must use the partner's own mode. The checks before and after switch one condition at a time.
    partner->partnerStays = true;
    EXPECT_TRUE(partner->planPathFromHere(kBelow, 5, false).empty());
    EXPECT_EQ(partner->planPathFromHere(kBelow, 5, true).back(), kBelow);
}

TEST_F(PathPlanTest, StepAndStraightPaths)
{
    auto npc = character({10, 20}, 1);
    // The goal is 40 rows down, which is 20 steps at two rows each, so the path has to break off
    // halfway.
    const std::deque<TileCoord> steps = npc->planPathFromHere({10, 60}, 0, false);
    EXPECT_EQ(steps.size(), 10u) << "at most ten steps";
    EXPECT_EQ(npc->planPathFromHere({10, 30}, 4, false).back(), (TileCoord{10, 30}));
}

TEST(PathPlanNoMapTest, NothingWithoutAGame)
{
    auto npc = std::make_shared<NPC>();
    // Dressed with eight directions, so a missing sprite cannot be the reason for the empty paths.
    dress(*npc);
    for (std::int32_t type = 0; type <= 5; ++type)
        EXPECT_TRUE(npc->planPath({1, 1}, {3, 9}, type, true).empty()) << type;
    EXPECT_FALSE(npc->canEnterTile({1, 1}));
    EXPECT_FALSE(npc->isDestinationHeld());
}

TEST_F(PathPlanTest, DirectionCountsComeFromTheMoveSprites)
{
    auto npc = character({10, 20});
    namespace R = ActionResourceIndex;
    // Replaces one record and leaves the others as character() dressed them, with eight
    // directions.
    auto set = [&](std::size_t record, int directions) { npc->actionResources[record].image = NpcTest::sprite(8, directions); };
    set(R::Walk, 8);
    set(R::FightWalk, 4);
    set(R::Run, 8);
    set(R::FightRun, 8);
    set(R::Stand, 1);  // not a move sprite
    // The smallest count among the four walk and run records decides: 4 from FightWalk. The 1 of
    // Stand must not lower it.
    EXPECT_EQ(npc->moveDirectionCount(), 4);
    set(R::Run, 0);
    EXPECT_EQ(npc->moveDirectionCount(), 1) << "0 counts as 1";
    set(R::Jump, 2);
    // A record without an image is left out of the minimum, so Jump alone decides.
    npc->actionResources[R::FightJump].image.reset();
    EXPECT_EQ(npc->jumpDirectionCount(), 2);

    for (std::size_t record : {R::Walk, R::FightWalk, R::Run, R::FightRun})
        npc->actionResources[record].image.reset();
    // With no image left there is no minimum, and -1 allows no direction at all, so the searches
    // below come back empty.
    EXPECT_EQ(npc->moveDirectionCount(), -1);
    EXPECT_TRUE(npc->planPathFromHere({10, 30}, 3, false).empty());
    EXPECT_TRUE(npc->planPathFromHere({10, 30}, 0, false).empty());
    EXPECT_FALSE(npc->planPathFromHere({10, 30}, 4, false).empty()) << "the straight line needs no sprite";
}

TEST_F(PathPlanTest, AFourDirectionWalkerStepsOnEvenDirections)
{
    auto npc = character({10, 20}, 0, 4);
    // Even directions keep the row parity.
    npc->walkTo({16, 31});
    // Even directions change the row by 0 or 2. From row 20 they can never reach row 31, while row
    // 32 is six steps down.
    EXPECT_TRUE(npc->path.empty());
    npc->setTime(2000);  // past the failure gate
    npc->walkTo({16, 32});
    ASSERT_FALSE(npc->path.empty());
    EXPECT_EQ(npc->path.back(), (TileCoord{16, 32}));
    // Starting from the character's own tile includes the first step in the check.
    TileCoord from = npc->tile();
    for (const TileCoord next : npc->path) {
        EXPECT_EQ(directionBetweenTiles(from, next) % 2, 0);
        from = next;
    }
}

TEST(DirectionTest, AnglesAndTiles)
{
    // Equal tiles have no direction and give 0, the same value as straight down. From there the
    // numbers run clockwise on the screen: 2 is left, 4 is up, 6 is right.
    EXPECT_EQ(directionBetweenTiles({5, 5}, {5, 5}), 0);
    EXPECT_EQ(directionBetweenTiles({5, 5}, {5, 7}), 0);
    EXPECT_EQ(directionBetweenTiles({5, 5}, {4, 5}), 2);
    EXPECT_EQ(directionBetweenTiles({5, 5}, {5, 3}), 4);
    EXPECT_EQ(directionBetweenTiles({5, 5}, {6, 5}), 6);
    const float pi = std::numbers::pi_v<float>;
    // Each direction covers 45 degrees around its centre, so -22.5 degrees still belongs to 0.
    // Just below a full turn the nearest centre is the eighth, which has to wrap to 0.
    EXPECT_EQ(directionIndexFromAngle(-pi / 8.0f), 0);
    EXPECT_EQ(directionIndexFromAngle(std::nextafter(2.0f * pi, 0.0f)), 0);
    EXPECT_EQ(directionIndexFromAngle(pi / 2.0f), 2);

    // The remainder operator of C++ keeps the sign, so -1 % 8 is -1; a negative value needs a
    // further step to become 7.
    for (const auto& [value, expected] : {std::pair{9, 1}, {-1, 7}, {-8, 0}, {7, 7}, {16, 0}}) {
        std::int32_t direction = value;
        normalizeDirection(&direction);
        EXPECT_EQ(direction, expected) << value;
    }
    // A null pointer must be accepted; the check is that the call returns.
    normalizeDirection(nullptr);
}

TEST(DirectionTest, AllowedDirectionsByCount)
{
    // The leftmost character stands for direction 0, so "10001000" means down and up.
    auto allowed = [](std::int32_t count) {
        std::string out;
        for (std::int32_t d = 0; d < 8; ++d)
            out += MoveDirections::isDirectionAllowed(d, count) ? '1' : '0';
        return out;
    };
    EXPECT_EQ(allowed(-1), "00000000");
    EXPECT_EQ(allowed(0), "00000000");
    EXPECT_EQ(allowed(1), "10000000");
    EXPECT_EQ(allowed(2), "10001000");
    // A count that does not divide eight evenly is not spread round the circle: 3 allows just the
    // directions 0, 1 and 2.
    EXPECT_EQ(allowed(3), "11100000");
    EXPECT_EQ(allowed(4), "10101010");
    EXPECT_EQ(allowed(8), "11111111");
    EXPECT_EQ(allowed(16), "11111111");
}

}  // namespace
