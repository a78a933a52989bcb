// Aiming geometry of effects: the far destination of a flight, the meteor's
// fall, sprite directions of vectors and the unit heading.

#include "EffectFixture.h"
#include "ScriptedRandom.h"

#include "effects/Effect.h"
#include "platform/config/Config.h"
#include "world/geometry/MapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::shared_ptr<Effect> aimedEffect(std::int32_t x, std::int32_t y)
{
    auto effect = EffectTest::effectOf(EffectTest::magicWithLevels([](MagicLevelData& level) {
        level.LifeFrame = 10;
        level.Speed = 3;
    }));
    effect->SrcX = 5;
    effect->SrcY = 7;
    effect->LifeTime = 1000;
    effect->directionVectorX = x;
    effect->directionVectorY = y;
    return effect;
}

TEST(EffectGeometry, DestinationAlongTheDirectionScalesBySteepness)
{
    const std::int32_t b = static_cast<std::int32_t>((1000.0f + 5000.0f) * Config::getSpeedFactor() * (3.0f + 5.0f));
    ASSERT_GT(b, 0);
    // (10, 0) is flat and reaches ten times as far per unit as (10, 10).
    auto flat = aimedEffect(10, 0);
    flat->speed = 3;
    flat->setDestinationAlongDirection();
    EXPECT_EQ(flat->DestX, 5 + 10 * b * 100);
    EXPECT_EQ(flat->DestY, 7);
    auto steep = aimedEffect(10, 10);
    steep->speed = 3;
    steep->setDestinationAlongDirection();
    EXPECT_EQ(steep->DestX, 5 + 10 * b * 10);
    EXPECT_EQ(steep->DestY, 7 + static_cast<std::int32_t>(std::round(2.0f * static_cast<float>(b) * 100.0f)));
    auto still = aimedEffect(0, 0);
    still->DestX = 99;
    still->setDestinationAlongDirection();
    EXPECT_EQ(still->DestX, 5);
    EXPECT_EQ(still->DestY, 7);
}

TEST(EffectGeometry, HugeLifeAndSpeedStayDefined)
{
    auto effect = aimedEffect(1000, 2000);
    effect->LifeTime = std::numeric_limits<std::uint64_t>::max() - 1;
    effect->speed = std::numeric_limits<std::int32_t>::max();
    effect->setDestinationAlongDirection();  // the sanitizers watch this
    SUCCEED();
}

TEST(EffectGeometry, MeteorPathFallsAlongItsDirection)
{
    EngineTest::ScriptedRandom random({500, 3});
    auto magic = EffectTest::magicWithLevels([](MagicLevelData& level) { level.Speed = 0; });
    magic->MeteorMove = 2;
    magic->MeteorMoveDir = 4;
    auto effect = EffectTest::effectOf(magic);
    effect->tileX = 10;
    effect->tileY = 20;
    effect->buildMeteorPath();
    ASSERT_EQ(effect->MeteorPath.size(), 3u);
    EXPECT_EQ(effect->MeteorPath[0].tile, (TileCoord{10, 18}));
    EXPECT_EQ(effect->MeteorPath[2].tile, (TileCoord{10, 14}));
    EXPECT_TRUE(effect->MeteorMoveActive);
    EXPECT_EQ(effect->WaitTime, 0u);
    EXPECT_EQ(random.draws(), 0u);

    auto speedy = EffectTest::magicWithLevels([](MagicLevelData& level) { level.Speed = 1; });
    speedy->MeteorMove = 1;
    speedy->MeteorMoveDir = 8;  // drawn per effect
    auto drawn = EffectTest::effectOf(speedy);
    random.script({3, 500});
    drawn->buildMeteorPath();
    ASSERT_EQ(drawn->MeteorPath.size(), 2u);
    EXPECT_EQ(drawn->MeteorPath[0].tile, neighborTile({0, 0}, 3));
    EXPECT_EQ(drawn->WaitTime, 500u);

    magic->MeteorMove = std::numeric_limits<std::int32_t>::max();
    auto capped = EffectTest::effectOf(magic);
    capped->buildMeteorPath();
    EXPECT_EQ(capped->MeteorPath.size(), 4096u);
}

TEST(EffectGeometry, DirectionIndexFollowsTheFlyingSprite)
{
    auto effect = aimedEffect(0, 0);
    EXPECT_EQ(effect->directionIndexOf(0, 100), 0);     // down
    EXPECT_EQ(effect->directionIndexOf(100, 0), 12);    // right, of 16
    TestSupport::MagicSpriteBuilder(effect->magic).flying(1, 8);
    EXPECT_EQ(effect->directionIndexOf(100, 0), 6);
    TestSupport::MagicSpriteBuilder(effect->magic).flying(1, 1);
    EXPECT_EQ(effect->directionIndexOf(100, 0), 0);
    const PointF unit = normalizeDirection(3, 4);
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);
    EXPECT_EQ(normalizeDirection(0, 0), (PointF{0.0f, 0.0f}));
}

}  // namespace
