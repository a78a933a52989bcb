// Moving and aiming effects: the step along the direction, arriving at a
// point, the steering modes, the meteor's fall, leaps, the flight line and
// probes, the crossed tiles and where a vanish is shown.

#include "update/EffectUpdateFixture.h"

#include "ScriptedRandom.h"

#include "player/core/Player.h"
#include "platform/config/Config.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/MapFileFormat.h"
#include "world/passability/LineGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace {

using EffectUpdateTest::EffectUpdateWorld;
using EffectUpdateTest::pixelOf;
using EffectUpdateTest::updateMagic;

class EffectMovement : public EffectUpdateWorld {
protected:
    void block(TileCoord tile) { world->map->mapData()->tiles[static_cast<std::size_t>(tile.y)][tile.x].barrier = 0x80; }

    // The user stands on the tile.
    void userAt(TileCoord tile, PointF offset = {})
    {
        world->player->tileX = tile.x;
        world->player->tileY = tile.y;
        world->player->offsetX = offset.x;
        world->player->offsetY = offset.y;
    }
};

TEST_F(EffectMovement, StepAlongTheDirectionByKindMetric)
{
    struct Case {
        std::int32_t kind;
        PointI vector;
        PointF expected;
    };
    const Case cases[] = {
        {1, {10, 0}, {16.0f, 0.0f}},
        {2, {10, 0}, {8.0f, 0.0f}},
        {1, {0, 20}, {0.0f, 8.0f}},
        {2, {0, 20}, {0.0f, 8.0f}},
        {1, {0, 0}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " (" << c.vector.x << ", " << c.vector.y << ")");
        auto effect = place(updateMagic(c.kind));
        effect->directionVectorX = c.vector.x;
        effect->directionVectorY = c.vector.y;
        const PointF before = pixelOf(*effect);
        effect->moveAlongDirection(1.0, 8.0f);
        EXPECT_NEAR(pixelOf(*effect).x - before.x, c.expected.x, 1e-4);
        EXPECT_NEAR(pixelOf(*effect).y - before.y, c.expected.y, 1e-4);
    }
}

TEST_F(EffectMovement, AimingArrivesWithinTheStopRadius)
{
    auto effect = place(updateMagic(2));
    effect->directionVectorX = 500;
    EXPECT_TRUE(effect->aimAtPoint({10, 20}, {20.0f, 0.0f}, 25.0f));
    EXPECT_EQ(effect->directionVectorX, 0);
    EXPECT_EQ(effect->directionVectorY, 0);
    EXPECT_EQ(effect->DestX, 10);

    EXPECT_TRUE(effect->aimAtPoint({10, 20}, {20.0f, 0.0f}, 5.0f));
    EXPECT_EQ(effect->directionVectorX, 20);
    EXPECT_FALSE(effect->aimAtPoint({10, 20}, {0.0f, 0.0f}, 0.0f)) << "the point it stands on";
    EXPECT_FALSE(effect->aimAt(nullptr));
}

TEST_F(EffectMovement, RandomTurnsByTheScriptedMultiplier)
{
    struct Case {
        std::int32_t degree;
        std::vector<int> draws;  // side, then the multiplier
        PointI expected;
    };
    const Case cases[] = {
        {1, {1}, {1000, 0}},
        {1, {0}, {1000, 0}},
        {2, {1, 0}, {1000, 0}},
        {2, {1, 1}, {707, 707}},
        {2, {0, 1}, {707, -707}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degree << " side " << c.draws[0]);
        EngineTest::ScriptedRandom random(c.draws);
        auto magic = updateMagic(2);
        magic->RandomMoveDegree = c.degree;
        auto effect = place(magic);
        effect->directionVectorX = 1000;
        effect->applyRandomMoveDegree();
        EXPECT_EQ(effect->directionVectorX, c.expected.x);
        EXPECT_EQ(effect->directionVectorY, c.expected.y);
    }
}

TEST_F(EffectMovement, FollowMouseWithoutAPointerLeavesTheRandomTurn)
{
    EngineTest::ScriptedRandom random({1, 1});
    auto magic = updateMagic(2, 100, 0);
    magic->FollowMouse = 1;
    magic->RandomMoveDegree = 2;
    auto effect = launch(magic, {1000, 0});
    EXPECT_FALSE(effect->followMouse());
    step(16);
    EXPECT_EQ(effect->directionVectorX, 707) << "the random turn steered instead";
}

TEST_F(EffectMovement, CirclingKeepsItsBaseDirection)
{
    userAt({10, 20});
    auto magic = updateMagic(2, 100, 4);
    magic->CircleMoveClockwise = 1;
    auto effect = launch(magic, {1000, 0}, {10, 22}, world->player);
    std::set<std::pair<int, int>> headings;
    for (int i = 0; i < 5; ++i) {
        step(16);
        EXPECT_TRUE(effect->CircleMoveBaseDirectionInitialized);
        EXPECT_EQ(effect->CircleMoveBaseDirectionX, 1000);
        EXPECT_EQ(effect->CircleMoveBaseDirectionY, 0);
        headings.insert({effect->directionVectorX, effect->directionVectorY});
    }
    EXPECT_GT(headings.size(), 1u) << "the tangent turns as the effect goes round";
    // Below the user the clockwise tangent points left, against the base.
    const PointI first = effect->circleMoveDirection({1000, 0});
    EXPECT_LT(first.x, 1000);
}

TEST_F(EffectMovement, RoundMoveAdvancesByItsDegreeSpeedPerFrame)
{
    userAt({10, 20});
    auto magic = updateMagic(2, 100, 4);
    magic->RoundMoveClockwise = 1;
    magic->RoundMoveCount = 4;
    magic->RoundRadius = 32;
    magic->RoundMoveDegreeSpeed = 500;
    auto effect = launch(magic, {0, 0}, {10, 20}, world->player);
    effect->beginRoundMove(0);
    step(16);  // 16 steps of 0.5 degrees
    EXPECT_NEAR(effect->RoundMoveDegree, 8.0f, 1e-4);
    const PointF centre = Effect::worldPixel({10, 20}, {});
    const PointF at = pixelOf(*effect);
    EXPECT_NEAR(std::hypot(at.x - centre.x, at.y - centre.y), 32.0f, 1e-3) << "on the circle, not moved along";

    effect->User.reset();
    step(16);
    EXPECT_FALSE(effect->RoundMoveActive) << "without a user the round move ends";
}

TEST_F(EffectMovement, ImitationAddsTheUsersDisplacement)
{
    userAt({10, 20});
    auto magic = updateMagic(2, 100, 0);
    magic->MoveImitateUser = 1;
    auto effect = launch(magic, {1000, 0}, {12, 30}, world->player);
    const PointF before = pixelOf(*effect);
    userAt({11, 20}, {3.0f, -2.0f});  // 64 + 3 right, 2 up
    step(16);
    EXPECT_NEAR(pixelOf(*effect).x - before.x, 67.0f, 1e-3);
    EXPECT_NEAR(pixelOf(*effect).y - before.y, -2.0f, 1e-3);
    step(16);
    EXPECT_NEAR(pixelOf(*effect).x - before.x, 67.0f, 1e-3) << "only new displacement counts";
}

TEST_F(EffectMovement, MeteorWalksItsPathThenArrives)
{
    auto magic = updateMagic(2, 10, 0);
    magic->MeteorMove = 2;
    magic->MeteorMoveDir = 4;
    auto effect = launch(magic, {0, 0}, {10, 40});
    ASSERT_TRUE(effect->MeteorMoveActive);
    const TileCoord expected[] = {{10, 38}, {10, 36}, {10, 34}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(effect->MeteorArrivalPending);
        step(16);
        EXPECT_EQ(effect->tile(), expected[i]) << "one point per frame without speed";
    }
    EXPECT_TRUE(effect->MeteorArrivalPending);
    EXPECT_FALSE(effect->MeteorMoveActive);
    EXPECT_EQ(effect->Doing, 0) << "the collision pass settles the arrival";

    EngineTest::ScriptedRandom random({40});
    auto delayed = launch(updateMagic(2, 10, 4), {0, 0}, {10, 40});
    delayed->magic.MeteorMove = 1;
    delayed->magic.MeteorMoveDir = 4;
    delayed->buildMeteorPath();
    delayed->WaitTime = 40;
    step(16);
    step(16);
    EXPECT_EQ(delayed->tile(), (TileCoord{10, 40}));
    EXPECT_EQ(delayed->WaitTime, 8u);
    step(16);
    EXPECT_EQ(delayed->WaitTime, 0u);
    EXPECT_NE(pixelOf(*delayed).y, Effect::worldPixel({10, 40}, {}).y) << "moves in the frame the delay ends";
}

TEST_F(EffectMovement, LeapReducesItsValuesAndJumpsOrFinishes)
{
    auto magic = updateMagic(2, 10, 4);
    magic->levels[1].EffectReducePercentage = 30;
    magic->levels[1].LeapFrame = 5;
    auto struck = enemyAt({12, 24});
    struck->offsetX = 4.0f;
    auto effect = launch(magic, {1000, 0});
    effect->LeapTimesRemaining = 2;
    effect->Damage = 100;
    effect->Damage2 = 1;
    effect->Damage3 = 0;
    effect->DamageMana = -5;
    auto next = enemyAt({20, 24});
    effect->nextLeapTarget = next;
    EXPECT_TRUE(effect->leapToNextTarget(struck));
    EXPECT_EQ(effect->Damage, 70);
    EXPECT_EQ(effect->Damage2, 1);
    EXPECT_EQ(effect->Damage3, 0);
    EXPECT_EQ(effect->DamageMana, 0);
    EXPECT_EQ(effect->tile(), (TileCoord{12, 24}));
    EXPECT_FLOAT_EQ(effect->offsetX, 4.0f);
    EXPECT_EQ(effect->SrcX, 12);
    EXPECT_EQ(effect->Target.lock(), next);
    EXPECT_GT(effect->directionVectorX, 0) << "aimed at the next target";
    EXPECT_TRUE(effect->LeapFlying);
    EXPECT_EQ(effect->LifeTime, 100u);
    EXPECT_EQ(effect->Doing, 0);
    EXPECT_EQ(effect->LeapHitTarget.size(), 1u);

    effect->nextLeapTarget.reset();
    EXPECT_TRUE(effect->leapToNextTarget(next));
    EXPECT_TRUE(effect->isFinished()) << "no next target";
    EXPECT_FALSE(effect->leapToNextTarget(next)) << "no leaps left";
    EXPECT_FALSE(effect->leapToNextTarget(nullptr));
}

TEST_F(EffectMovement, FlightLineAndProbes)
{
    auto effect = place(updateMagic(2));
    effect->SrcOffsetX = 5.0f;
    effect->SrcOffsetY = 3.0f;
    effect->directionVectorX = 0;
    effect->directionVectorY = 20;
    EXPECT_EQ(effect->flightLineOffsetAt({10, 24}), (PointF{5.0f, 0.0f}));
    effect->directionVectorX = 20;
    effect->directionVectorY = 0;
    EXPECT_EQ(effect->flightLineOffsetAt({12, 20}), (PointF{0.0f, 3.0f}));

    const float r = 5.656854f;
    std::array<PointF, 3> probes = effect->obstacleProbeOffsets();
    EXPECT_EQ(probes[0], (PointF{0.0f, 0.0f}));
    EXPECT_NEAR(probes[1].y, -r, 1e-5);
    EXPECT_NEAR(probes[2].y, r, 1e-5);
    effect->directionVectorX = 0;
    effect->directionVectorY = 1000;
    probes = effect->obstacleProbeOffsets();
    EXPECT_NEAR(probes[1].x, 2.0f * r, 1e-5);
    EXPECT_NEAR(std::hypot(probes[2].x / 2.0f, probes[2].y), r, 1e-5) << "isometric distance from the centre";
    effect->magic.CarryUser = 3;
    EXPECT_EQ(effect->obstacleProbeOffsets()[1], (PointF{0.0f, 0.0f}));
}

TEST_F(EffectMovement, NearestFlyableTileScansInOrder)
{
    auto effect = place(updateMagic(2), {20, 30});
    effect->SrcX = 21;
    effect->SrcY = 31;
    const TileCoord target{10, 10};
    EXPECT_EQ(effect->nearestFlyableTile(target), target);
    block(target);
    EXPECT_EQ(effect->nearestFlyableTile(target), (TileCoord{20, 30})) << "its own tile";
    block({20, 30});
    EXPECT_EQ(effect->nearestFlyableTile(target), (TileCoord{21, 31})) << "its start tile";
    block({21, 31});
    EXPECT_EQ(effect->nearestFlyableTile(target), (TileCoord{9, 9})) << "top row first, left first";
    block({9, 9});
    EXPECT_EQ(effect->nearestFlyableTile(target), (TileCoord{10, 9}));
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x)
            block({x, y});
    EXPECT_EQ(effect->nearestFlyableTile(target), (TileCoord{8, 8})) << "then the 5 x 5 square";
    EXPECT_TRUE(effect->hitsObstacleThisFrame()) << "standing on a blocked tile";
    effect->magic.PassThroughWall = 1;
    EXPECT_FALSE(effect->hitsObstacleThisFrame());
}

// The tiles the point passes on its way, by sampling the segment densely.
std::vector<TileCoord> sampledTiles(TileCoord from, PointF fromOffset, PointF shift)
{
    std::vector<TileCoord> tiles;
    constexpr int kSamples = 4000;
    for (int i = 0; i <= kSamples; ++i) {
        const float t = static_cast<float>(i) / kSamples;
        TileCoord tile;
        GameElement::normalizePosition({fromOffset.x + shift.x * t, fromOffset.y + shift.y * t}, from, &tile, nullptr);
        if (tiles.empty() || !(tiles.back() == tile))
            tiles.push_back(tile);
    }
    return tiles;
}

TEST_F(EffectMovement, PassedTilesMatchDenseSamplingOfTheProbeLines)
{
    const PointI vectors[] = {{1000, 1000}, {1000, -600}, {-300, 1000}, {-1000, -1000}, {1000, 0}, {0, 1000}};
    const float lengths[] = {40.0f, 150.0f};
    int sideOnly = 0;
    for (const PointI& vector : vectors) {
        for (const float length : lengths) {
            SCOPED_TRACE(testing::Message() << vector.x << ", " << vector.y << " over " << length);
            auto effect = place(updateMagic(1), {20, 40});
            effect->SrcOffsetX = 3.0f;
            effect->SrcOffsetY = -2.0f;
            effect->offsetX = 3.0f;
            effect->offsetY = -2.0f;
            effect->directionVectorX = vector.x;
            effect->directionVectorY = vector.y;
            const PointF screen{static_cast<float>(vector.x), static_cast<float>(vector.y) / 2.0f};
            const float screenLength = std::hypot(screen.x, screen.y);
            const PointF shift{screen.x / screenLength * length, screen.y / screenLength * length};
            TileCoord endTile;
            PointF endOffset;
            GameElement::normalizePosition({3.0f + shift.x, -2.0f + shift.y}, {20, 40}, &endTile, &endOffset);
            const std::vector<TileCoord> passed =
                effect->computePassedTiles({20, 40}, endTile, {3.0f, -2.0f}, endOffset);

            const std::set<std::pair<int, int>> listed = [&] {
                std::set<std::pair<int, int>> s;
                for (const TileCoord& tile : passed)
                    s.insert({tile.x, tile.y});
                return s;
            }();
            EXPECT_EQ(listed.size(), passed.size()) << "each tile once";
            std::set<std::pair<int, int>> sampled;
            const std::array<PointF, 3> probes = effect->obstacleProbeOffsets();
            std::vector<TileCoord> centre;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::vector<TileCoord> line =
                    sampledTiles({20, 40}, {3.0f + probes[k].x, -2.0f + probes[k].y}, shift);
                if (k == 0)
                    centre = line;
                for (const TileCoord& tile : line)
                    sampled.insert({tile.x, tile.y});
            }
            EXPECT_EQ(listed, sampled);
            for (const auto& tile : sampled) {
                if (std::none_of(centre.begin(), centre.end(),
                                 [&](TileCoord c) { return c.x == tile.first && c.y == tile.second; }))
                    ++sideOnly;
            }
            // In flight order: each tile's foot point on the flight line lies
            // no further back than the previous one's, up to the side probes'
            // offset (their distances are measured from their own start).
            const float probeSlack = 2.0f * 5.656854f / 22.627417f + 1e-4f;
            float previous = -1.0f;
            for (const TileCoord& tile : passed) {
                const float along = tileDistance({20, 40}, tile, {3.0f, -2.0f}, effect->flightLineOffsetAt(tile));
                EXPECT_GE(along + probeSlack, previous) << tile.x << ", " << tile.y;
                previous = std::max(previous, along);
            }
            manager->removeEffect(effect);
        }
    }
    EXPECT_GT(sideOnly, 0) << "some tiles are touched by a side probe only";
}

TEST_F(EffectMovement, PassedTilesOfACarrierOrAStillEffect)
{
    auto effect = place(updateMagic(1), {20, 40});
    effect->directionVectorX = 1000;
    effect->directionVectorY = 1000;
    effect->magic.CarryUser = 3;
    const std::vector<TileCoord> carried = effect->computePassedTiles({20, 40}, {22, 44}, {}, {});
    const std::deque<TileCoord> line = tilesAlongLine({20, 40}, {22, 44}, {1000.0f, 1000.0f}, {});
    EXPECT_EQ(carried, std::vector<TileCoord>(line.begin(), line.end()));
    effect->directionVectorX = 0;
    effect->directionVectorY = 0;
    EXPECT_TRUE(effect->computePassedTiles({20, 40}, {22, 44}, {}, {}).empty());
}

// The passed tiles worked out plainly: the three probe lines in full, then
// each probe's tiles taken in turn, a tile placed before the first one that
// lies further along the flight line and never listed twice.
std::vector<TileCoord> plainPassedTiles(const Effect& effect, TileCoord from, TileCoord to, PointF fromOffset,
                                        PointF toOffset)
{
    if (effect.directionVectorX == 0 && effect.directionVectorY == 0)
        return {};
    const PointF vector{static_cast<float>(effect.directionVectorX), static_cast<float>(effect.directionVectorY)};
    const std::array<PointF, 3> probes = effect.obstacleProbeOffsets();
    std::vector<std::vector<TileCoord>> lines;
    for (std::size_t k = 0; k < 3; ++k) {
        TileCoord startTile = from;
        PointF startOffset = fromOffset;
        TileCoord endTile = to;
        if (k > 0) {
            GameElement::normalizePosition({fromOffset.x + probes[k].x, fromOffset.y + probes[k].y}, from,
                                           &startTile, &startOffset);
            GameElement::normalizePosition({toOffset.x + probes[k].x, toOffset.y + probes[k].y}, to, &endTile,
                                           nullptr);
        }
        const std::deque<TileCoord> line = tilesAlongLine(startTile, endTile, vector, startOffset);
        lines.emplace_back(line.begin(), line.end());
    }
    std::vector<std::pair<TileCoord, float>> merged;
    for (std::size_t i = 0; i < 4096; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            if (i >= lines[j].size())
                continue;
            const TileCoord tile = lines[j][i];
            bool listed = false;
            for (const auto& entry : merged)
                listed = listed || entry.first == tile;
            if (listed)
                continue;
            const PointF start{effect.SrcOffsetX + probes[j].x, effect.SrcOffsetY + probes[j].y};
            const float key = tileDistance({effect.SrcX, effect.SrcY}, tile, start, effect.flightLineOffsetAt(tile));
            std::size_t at = 0;
            while (at < merged.size() && !(key < merged[at].second))
                ++at;
            merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(at), {tile, key});
        }
    }
    std::vector<TileCoord> tiles;
    for (const auto& entry : merged)
        tiles.push_back(entry.first);
    return tiles;
}

TEST_F(EffectMovement, PassedTilesAreThePlainMergeOfTheProbeLines)
{
    // Exact order included: the collision pass strikes the tiles in it.
    struct Case {
        PointI vector;
        TileCoord to;
        PointF fromOffset;
        PointF toOffset;
    };
    const Case cases[] = {
        {{1000, 1000}, {22, 44}, {3.0f, -2.0f}, {1.0f, 2.0f}},
        {{1000, -600}, {23, 36}, {0.0f, 0.0f}, {-12.0f, 5.0f}},
        {{-300, 1000}, {19, 47}, {20.0f, 7.5f}, {0.0f, -3.0f}},
        {{-1000, -1000}, {17, 34}, {-31.0f, -15.0f}, {31.0f, 15.0f}},
        {{1000, 0}, {26, 40}, {0.5f, 0.25f}, {0.0f, 0.0f}},
        {{0, 1000}, {20, 52}, {0.0f, 0.0f}, {4.0f, 4.0f}},
        {{7, -3}, {21, 40}, {10.0f, 0.0f}, {-10.0f, 1.0f}},
        {{1000, 1000}, {20, 40}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        for (const std::int32_t carryUser : {0, 4}) {
            SCOPED_TRACE(testing::Message() << c.vector.x << ", " << c.vector.y << " to " << c.to.x << ", " << c.to.y
                                            << ", CarryUser " << carryUser);
            auto effect = place(updateMagic(1), {20, 40});
            effect->SrcOffsetX = c.fromOffset.x;
            effect->SrcOffsetY = c.fromOffset.y;
            effect->directionVectorX = c.vector.x;
            effect->directionVectorY = c.vector.y;
            effect->magic.CarryUser = carryUser;
            std::vector<TileCoord> expected;
            if (carryUser == 4) {
                const std::deque<TileCoord> line = tilesAlongLine(
                    {20, 40}, c.to, {static_cast<float>(c.vector.x), static_cast<float>(c.vector.y)}, c.fromOffset);
                expected.assign(line.begin(), line.end());
            } else {
                expected = plainPassedTiles(*effect, {20, 40}, c.to, c.fromOffset, c.toOffset);
            }
            EXPECT_EQ(effect->computePassedTiles({20, 40}, c.to, c.fromOffset, c.toOffset), expected);
            manager->removeEffect(effect);
        }
    }
}

TEST_F(EffectMovement, RecordedPassedTilesReplaceTheFormerList)
{
    // The frame's list is refilled in place: nothing of the former list may
    // stay, whatever the new one holds.
    struct Case {
        const char* what;
        PointI vector;
        std::int32_t carryUser;
    };
    const Case cases[] = {
        {"a flight", {1000, -600}, 0},
        {"a carrier", {1000, 1000}, 3},
        {"a still effect", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto effect = place(updateMagic(1), {20, 40});
        effect->directionVectorX = c.vector.x;
        effect->directionVectorY = c.vector.y;
        effect->magic.CarryUser = c.carryUser;
        effect->passedTiles = {{1, 1}, {2, 2}, {3, 3}};
        effect->recordPassedTiles({20, 40}, {22, 44}, {3.0f, -2.0f}, {1.0f, 2.0f});
        EXPECT_EQ(effect->passedTiles, effect->computePassedTiles({20, 40}, {22, 44}, {3.0f, -2.0f}, {1.0f, 2.0f}));
        manager->removeEffect(effect);
    }
}

TEST_F(EffectMovement, VanishPlacement)
{
    userAt({6, 7}, {2.0f, 1.0f});
    auto shield = place(updateMagic(13), {10, 20}, world->player);
    shield->beginVanish({30, 30});
    EXPECT_EQ(shield->tile(), (TileCoord{6, 7}));
    EXPECT_FLOAT_EQ(shield->offsetX, 2.0f);

    auto hit = place(updateMagic(2), {10, 20});
    hit->directionVectorX = 1000;
    hit->beginVanish({12, 20}, true, {4.0f, -3.0f});
    EXPECT_EQ(hit->tile(), (TileCoord{12, 20}));
    EXPECT_EQ(hit->offset(), (PointF{4.0f, -3.0f}));

    auto atStart = place(updateMagic(2), {10, 20});
    atStart->directionVectorX = 1000;
    atStart->SrcOffsetX = 6.0f;
    atStart->tileX = 11;
    atStart->beginVanish({10, 20});
    EXPECT_EQ(atStart->tile(), (TileCoord{10, 20}));
    EXPECT_FLOAT_EQ(atStart->offsetX, 6.0f) << "the start offset on the start tile";

    auto backed = place(updateMagic(2), {10, 20});
    backed->directionVectorX = 1000;
    backed->SrcOffsetY = 10.0f;  // the line runs 10 pixels below the centres
    backed->beginVanish({12, 20});
    const PointF expected = Effect::worldPixel({12, 20}, {-22.0f, 10.0f});
    EXPECT_NEAR(pixelOf(*backed).x, expected.x, 1e-3) << "32 - 10 back along the flight";
    EXPECT_NEAR(pixelOf(*backed).y, expected.y, 1e-3);
    EXPECT_TRUE(backed->isFinished()) << "no vanish sprite: nothing to show";
    EXPECT_EQ(backed->sounds, (std::vector<std::int32_t>{1}));
}

TEST_F(EffectMovement, VanishTimingAndTheOneShake)
{
    auto magic = updateMagic(1, 10);
    TestSupport::MagicSpriteBuilder(*magic).vanish(4, 1, 50);
    magic->VibratingScreen = 6;
    auto plain = launch(magic, {1000, 0});
    step(16);
    const std::uint64_t begin = plain->BeginTime;
    const std::uint64_t life = plain->LifeTime;
    plain->beginVanish(plain->tile());
    EXPECT_EQ(plain->Doing, 1);
    EXPECT_EQ(plain->BeginTime, begin) << "a plain flight keeps its timing";
    EXPECT_EQ(plain->LifeTime, life);
    EXPECT_TRUE(plain->sounds.empty());
    Camera& camera = *world->manager->camera();
    EXPECT_EQ(camera.shakeCount, 6);
    camera.shakeCount = 0;
    plain->beginVanish(plain->tile());
    EXPECT_EQ(camera.shakeCount, 0) << "one shake per life";

    auto other = launch(updateMagic(2, 10), {1000, 0});
    other->magic.sprites.vanish = plain->magic.sprites.vanish;
    step(16);
    other->beginVanish(other->tile());
    EXPECT_EQ(other->BeginTime, other->time());
    EXPECT_EQ(other->LifeTime, 200u);
    EXPECT_FALSE(other->isFinished());
}

}  // namespace
