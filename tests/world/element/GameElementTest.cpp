// GameElement: its initial fields, the scaled clock, the screen and camera
// positions, its sounds and the same-tile test.
#include "SavedRouting.h"
#include "WavWriter.h"
#include "engine/Engine.h"
#include "platform/routing/RoutingState.h"
#include "world/element/GameElement.h"
#include "world/geometry/MapGeometry.h"

#include "FakeClock.h"
#include "TempDir.h"

#include "WorldPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

using EngineTest::FakeClock;

// Builds elements without a scene and compares their public fields and results with worked values.
// The Engine is one shared instance, so the volume is set to 1.0 again before the checks here,
// which also shows that the element keeps its own 0.25. The time tests drive updateTime by hand,
// parent before child, against a fake clock. Only the sound test at the end calls Engine::init,
// and it finishes with shutdown.
TEST(GameElementTest, ConstructorValues)
{
    Engine& engine = Engine::getInstance();
    engine.setSoundVolume(0.25f);
    auto element = std::make_shared<GameElement>();
    engine.setSoundVolume(1.0f);

    EXPECT_EQ(element->speed, 1);
    EXPECT_EQ(element->actionStartTime, 0u);
    EXPECT_EQ(element->actionDuration, 0u);
    EXPECT_EQ(element->state, 0);
    EXPECT_EQ(element->timeFactor, 1.0f);
    EXPECT_EQ(element->collisionRadius, 0.4f);
    EXPECT_EQ(element->tile(), (TileCoord{0, 0}));
    EXPECT_EQ(element->offset(), (PointF{0.0f, 0.0f}));
    EXPECT_EQ(element->direction, 0);
    EXPECT_EQ(element->directionVectorX, 0);
    EXPECT_EQ(element->directionVectorY, 0);
    EXPECT_EQ(element->soundVolume, 0.25f) << "copied at construction, not followed";
    EXPECT_EQ(element->engine, &engine);
}

// One factor with the delta expected from a 33-unit frame, already rounded to a whole number.
struct TimeCase {
    float factor;
    std::uint64_t scaledDelta;
};

class GameElementTimeTest : public testing::TestWithParam<TimeCase> {};

// A game element as the root, with an ordinary child: the child always gets
// the unscaled delta, while the element's own delta and time follow the factor.
TEST_P(GameElementTimeTest, FactorScalesTheOwnDeltaOnly)
{
    const TimeCase c = GetParam();
    FakeClock clock;
    auto element = std::make_shared<GameElement>();
    auto child = std::make_shared<Element>();
    element->addChild(child);
    element->timeFactor = c.factor;

    // Two frames show that time adds up rounded deltas instead of rounding the total: at factor
    // 0.5 it reads 17 and then 34, where 66 scaled at once would give 33.
    for (int frame = 1; frame <= 2; ++frame) {
        clock.advance(33);
        // The parent goes first because its update sets childDelta, which the child then takes as
        // its own frame delta.
        element->updateTime();
        child->updateTime();
        EXPECT_EQ(element->frameDelta(), c.scaledDelta) << "factor " << c.factor;
        EXPECT_EQ(element->time(), c.scaledDelta * static_cast<std::uint64_t>(frame)) << "factor " << c.factor;
        EXPECT_EQ(element->now(), element->time()) << "the clock follows the element time";
        EXPECT_EQ(element->childDelta, 33u);
        EXPECT_EQ(child->frameDelta(), 33u);
    }
}

// Cap for an infinite factor. The second frame expects twice this, 4294967294, so the running time
// must not be held in a signed 32-bit value.
const std::uint64_t kSaturated = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

INSTANTIATE_TEST_SUITE_P(Factors, GameElementTimeTest,
                         testing::Values(TimeCase{0.5f, 17},  // 16.5 rounds half up
                                         TimeCase{1.0f, 33}, TimeCase{2.0f, 66}, TimeCase{0.1f, 3},
                                         TimeCase{0.0f, 0}, TimeCase{-1.0f, 0}, TimeCase{std::nanf(""), 0},
                                         TimeCase{INFINITY, kSaturated}));

// A child game element scales the delta its parent hands down.
TEST(GameElementTest, ChildElementScalesItsParentsDelta)
{
    FakeClock clock;
    auto root = std::make_shared<Element>();
    auto element = std::make_shared<GameElement>();
    root->addChild(element);
    element->timeFactor = 0.5f;
    clock.advance(33);
    root->updateTime();
    element->updateTime();
    EXPECT_EQ(element->frameDelta(), 17u);
    EXPECT_EQ(element->time(), 17u);
    EXPECT_EQ(element->now(), 17u);
    // The element's own 16.5 was rounded to 17, but the full 33 is handed on, so a factor does not
    // reach the element's children.
    EXPECT_EQ(element->childDelta, 33u);
}

TEST(GameElementTest, NormalizeOwnPositionMovesTileAndOffsetTogether)
{
    auto element = std::make_shared<GameElement>();
    element->tileX = 5;
    element->tileY = 4;
    element->offsetX = 20.0f;
    element->offsetY = 10.0f;
    // The offset (20, 10) lies past the lower right edge. One step that way is (32, 16) pixels
    // and, from even row 4, changes only the row, which leaves (-12, -6).
    element->normalizeOwnPosition();
    EXPECT_EQ(element->tile(), (TileCoord{5, 5}));
    EXPECT_EQ(element->offset(), (PointF{-12.0f, -6.0f}));
}

TEST(GameElementTest, ScreenPositionPutsTheCameraAtTheLogicalCentre)
{
    auto element = std::make_shared<GameElement>();
    int width = 0;
    int height = 0;
    element->engine->getLogicalSize(width, height);

    element->tileX = 7;
    element->tileY = 9;
    EXPECT_EQ(element->toScreenPosition({7, 9}, {}), (PointI{width / 2, height / 2}));
    // A camera two rows higher, at 16 pixels a row, puts the element 32 pixels lower. A camera
    // offset likewise shifts the element the opposite way.
    EXPECT_EQ(element->toScreenPosition({7, 7}, {}), (PointI{width / 2, height / 2 + 32}));
    EXPECT_EQ(element->toScreenPosition({7, 9}, {10.0f, -4.0f}), (PointI{width / 2 - 10, height / 2 + 4}));

    // Halves round away from zero: -0.5 gives -1 where the rounded offset gives 0.
    element->offsetX = -static_cast<float>(width / 2) - 0.5f;
    element->offsetY = -static_cast<float>(height / 2) - 1.5f;
    EXPECT_EQ(element->toScreenPosition({7, 9}, {}), (PointI{-1, -2}));
    // This function subtracts its origin offset, so the element's own offset goes in negated. Both
    // calls round the same -0.5 and -1.5.
    EXPECT_EQ(tileToPixelOffsetRounded(element->tile(), {7, 9}, {width / 2, height / 2},
                                       {-element->offsetX, -element->offsetY}),
              (PointI{0, -1}));
}

TEST(GameElementTest, OffsetFromCamera)
{
    auto element = std::make_shared<GameElement>();
    element->tileX = 4;
    element->tileY = 4;
    EXPECT_EQ(element->offsetFromCamera(nullptr), (PointI{0, 0}));

    auto camera = std::make_shared<GameElement>();
    camera->tileX = 3;
    camera->tileY = 3;
    camera->offsetX = 10.0f;
    camera->offsetY = 4.0f;
    // From (3, 3) to (4, 4) is one lower right step of (32, 16), less the camera offset (10, 4).
    EXPECT_EQ(element->offsetFromCamera(camera), (PointI{22, 12}));

    camera->tileX = 4;
    camera->tileY = 4;
    camera->offsetX = 0.0f;
    camera->offsetY = 0.0f;
    element->offsetX = -0.5f;
    element->offsetY = 2.5f;
    EXPECT_EQ(element->offsetFromCamera(camera), (PointI{-1, 3}));
}

TEST(GameElementTest, SameTileIgnoresOffsetsAndNeedsBothElements)
{
    auto a = std::make_shared<GameElement>();
    auto b = std::make_shared<GameElement>();
    a->tileX = b->tileX = 12;
    a->tileY = b->tileY = -3;
    a->offsetX = 30.0f;
    b->offsetY = -15.0f;
    EXPECT_TRUE(GameElement::isOnSameTile(a, b));
    EXPECT_TRUE(a->isOnSameTileAs(b));
    EXPECT_FALSE(GameElement::isOnSameTile(a, nullptr));
    EXPECT_FALSE(GameElement::isOnSameTile(nullptr, b));
    // Two null elements do not count as sharing a tile.
    EXPECT_FALSE(GameElement::isOnSameTile(nullptr, nullptr));
    EXPECT_FALSE(a->isOnSameTileAs(nullptr));
    b->tileY = -4;
    EXPECT_FALSE(GameElement::isOnSameTile(a, b));
    EXPECT_FALSE(b->isOnSameTileAs(a));
}

TEST(GameElementTest, AnEmptySoundPathPlaysNothing)
{
    auto element = std::make_shared<GameElement>();
    EXPECT_TRUE(element->playSound("", 0.0f, 0.0f, 1.0f).isNone());
}

// Puts the routing roots back after the test switches them.
class RoutingRestorer {
public:
    RoutingRestorer() {}
    // Runs on any exit from the scope, so a test that ends early does not leave its roots to the
    // next one.
    ~RoutingRestorer()
    {
        saved_.restore();
    }
    // A copy would restore a second time when it is destroyed.
    RoutingRestorer(const RoutingRestorer&) = delete;
    RoutingRestorer& operator=(const RoutingRestorer&) = delete;

private:
    SavedRouting saved_;
};

TEST(GameElementTest, PlaySoundPlaysThroughTheMixer)
{
    Engine& engine = Engine::getInstance();
    ASSERT_EQ(engine.init("game element sound", 800, 600, FullScreenMode::Windowed,
                          FullScreenSolutionMode::FixedResolution, 0),
              0);
    {
        // Declared first and so destroyed last, after the element and the temporary folder. The
        // whole block closes before the engine shuts down.
        RoutingRestorer restore;
        TestSupport::TempDir collection;
        collection.writeFile("sound/step.wav", TestSupport::silentWav(22050));
        File::setCollectionRoot(collection.path().string());
        File::setActivePackRoot("");

        auto element = std::make_shared<GameElement>();
        // Only the bare name is passed although the file was written under sound/, so the lookup
        // adds that folder.
        const SoundChannel channel = element->playSound("step.wav", 64.0f, -32.0f, 0.5f);
        EXPECT_FALSE(channel.isNone());
        EXPECT_TRUE(engine.isSoundChannelPlaying(channel));
        engine.stopSoundChannel(channel);
        EXPECT_TRUE(element->playSound("missing.wav", 0.0f, 0.0f, 1.0f).isNone());
    }
    engine.shutdown();
}

}  // namespace
