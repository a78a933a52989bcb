// The colours of the world draw, read back from the offscreen renderer:
// white tiles, objects and effects come out grey in a rainy scene with the
// rain tint on (effects untinted), and in the saved tints otherwise; the
// saved grey tint shows the grey copy of coloured ones.
#include "MapElementSupport.h"
#include "WorldDrawDoubles.h"
#include "WorldPictureSupport.h"

#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/sprites/WorldSpriteDraw.h"

#include <gtest/gtest.h>

namespace {

using namespace WorldDrawTest;
using WorldPicture::colourNear;

// A map of one tile whose ground is a white 8 x 8 frame.
PreparedMap whiteGround()
{
    MapFixtures::MapDescription description;
    description.columns = 1;
    description.rows = 1;
    description.records = {{"white.mpc", 0, 0, 0, 0}};
    description.tiles = {{0, 1}};
    auto sets = std::make_shared<MapMpc>();
    (*sets)[0] = WorldPicture::whiteFrame(8);
    return MapTest::preparedWith(description, sets);
}

// The same map with a ground frame of one colour that is neither grey nor
// white.
constexpr std::uint32_t kOrange = 0xFFC86428u;  // (200, 100, 40)

PreparedMap orangeGround()
{
    PreparedMap prepared = whiteGround();
    auto sets = std::make_shared<MapMpc>();
    IMPImagePtr frame = WorldPicture::whiteFrame(8);
    frame->frames.front().pixels.assign(64, kOrange);
    (*sets)[0] = frame;
    prepared.tileSets = sets;
    return prepared;
}

// One level on all three channels, neither black nor white.
testing::AssertionResult isGreyCopy(std::uint32_t argb)
{
    const std::uint32_t red = (argb >> 16) & 0xFFu;
    if (red == ((argb >> 8) & 0xFFu) && red == (argb & 0xFFu) && red > 40 && red < 200)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hex << argb << " is no grey copy";
}

class MapWorldColourTest : public MapTest::EngineRunning {};

TEST_F(MapWorldColourTest, TheGreyTintDrawsTheGreyCopy)
{
    DrawWorld world(1, 1);
    ASSERT_TRUE(world.map->commitPreparedMap(orangeGround(), {}, {}));
    world.manager->camera()->tileX = 0;
    world.manager->camera()->tileY = 0;
    Global& global = *world.manager->global();
    global.tileTint = Global::kGreyTint;
    global.spriteTint = Global::kGreyTint;
    const std::vector<std::uint32_t> pixels(64, kOrange);
    world.objects->add("box", {0, 0});
    world.objects->picture = engine.createImageFromPixels(pixels.data(), 8, 8);
    world.objects->at = {100, 100};
    std::shared_ptr<RecordingEffect> effect = world.addEffect("spark", {0, 0});
    effect->picture = engine.createImageFromPixels(pixels.data(), 8, 8);
    effect->at = {200, 100};

    const WorldPicture::Picture picture = WorldPicture::render(engine, [&] { world.map->drawWorld(); });
    EXPECT_TRUE(isGreyCopy(picture.at(323, 243))) << "tile";
    EXPECT_TRUE(isGreyCopy(picture.at(103, 103))) << "object";
    EXPECT_TRUE(isGreyCopy(picture.at(203, 103))) << "effect";
    EXPECT_EQ(static_cast<std::uint32_t>(world.objects->lastColour), kWorldSpriteGrey);
    EXPECT_EQ(static_cast<std::uint32_t>(effect->lastColour), kWorldSpriteGrey);
}

TEST_F(MapWorldColourTest, RainGreysTheSceneButNotTheEffects)
{
    struct Case {
        const char* label;
        bool rain;
        bool rainTint;
        std::uint32_t tile, sprite, effect;
    };
    const std::uint32_t tileTint = 0xFF4080C0u;
    const std::uint32_t spriteTint = 0xFF206090u;
    const Case cases[] = {
        {"rain with the rain tint", true, true, 0x808080u, 0x808080u, 0xFFFFFFu},
        {"rain without the rain tint", true, false, 0x4080C0u, 0x206090u, 0x206090u},
        {"the rain tint without rain", false, true, 0x4080C0u, 0x206090u, 0x206090u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DrawWorld world(1, 1);
        ASSERT_TRUE(world.map->commitPreparedMap(whiteGround(), {}, {}));
        world.manager->camera()->tileX = 0;
        world.manager->camera()->tileY = 0;
        Global& global = *world.manager->global();
        global.rainShow = c.rain;
        global.rainSceneTint = c.rainTint;
        global.tileTint = tileTint;
        global.spriteTint = spriteTint;
        world.objects->add("box", {0, 0});
        world.objects->picture = WorldPicture::whiteImage(engine, 8);
        world.objects->at = {100, 100};
        std::shared_ptr<RecordingEffect> effect = world.addEffect("spark", {0, 0});
        effect->picture = WorldPicture::whiteImage(engine, 8);
        effect->at = {200, 100};

        const WorldPicture::Picture picture = WorldPicture::render(engine, [&] { world.map->drawWorld(); });
        // The tile's anchor is the screen centre.
        EXPECT_TRUE(colourNear(picture.at(323, 243), c.tile)) << "tile";
        EXPECT_TRUE(colourNear(picture.at(103, 103), c.sprite)) << "object";
        EXPECT_TRUE(colourNear(picture.at(203, 103), c.effect)) << "effect";
        EXPECT_TRUE(colourNear(picture.at(50, 50), 0x000000u)) << "background";
    }
}

}  // namespace
