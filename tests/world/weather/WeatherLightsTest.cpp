// The time-of-day overlay and the light pass: when lights show, which
// objects and effects give them and how bright and coloured, their order,
// and the halo as it lands on the screen.
#include "WeatherFixture.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace WeatherTest;

// Sets up a world whose weather may show lights: the camera stands on a known tile, the level is
// dark and both brightness switches are on. The tests change one of these, place objects or
// effects around the camera, and then follow the light pass at two points. collectLights gives the
// sorted list with tiles, intensities and colours, and drawLights, run inside render, gives the
// pixels those lights leave on a target. The base SetUp must run before makeWorld, and
// worldWeather, camera and effects are used after that.
class WeatherLightsTest : public WeatherTest::WeatherTest {
protected:
    void SetUp() override
    {
        WeatherTest::WeatherTest::SetUp();
        makeWorld();
        placeCamera(kCameraTile);
        // Level 0 lies inside the 0..30 range in which lights show, so a test that does not care
        // about the level still gets its lights.
        global->mainLum = 0;
        global->lumAsBrightness = true;
        global->ambientLumOverlay = true;
    }

    // Clears a 640 x 480 target to grey `background`, runs `draw` into it
    // and reads it back as 0xAARRGGBB words.
    std::vector<std::uint32_t> render(std::uint8_t background, const std::function<void()>& draw)
    {
        // The checks in here are EXPECT and not ASSERT because a gtest ASSERT returns without a
        // value and so cannot stand in a function that returns one.
        EXPECT_TRUE(engine.prepareFrame());
        const Image target = engine.createRenderTargetImage(640, 480);
        SDL_Texture* previous = engine.getRenderTarget();
        EXPECT_TRUE(engine.setRenderTarget(target));
        engine.renderClear(background, background, background, 255);
        draw();
        // The previous target goes back before the pixels are read, so a later draw in the same
        // test does not land in this image.
        engine.restoreRenderTarget(previous, target);
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(target, 640, 480, bytes), 640 * 480 * 4);
        std::vector<std::uint32_t> words(bytes.size() / 4);
        // Copying the bytes keeps their order, so a word reads as 0xAARRGGBB when the bytes are
        // blue, green, red, alpha on a little-endian machine.
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }

    // Keeps the order of the lights, which the sorting test compares directly.
    static std::vector<TileCoord> tilesOf(const std::vector<WeatherLight>& lights)
    {
        std::vector<TileCoord> tiles;
        for (const WeatherLight& light : lights)
            tiles.push_back(light.tile);
        return tiles;
    }

    static constexpr TileCoord kCameraTile{20, 40};
};

// The time chooses the colour and the level the opacity: with the level fixed at 10, all four
// times that have an overlay share the alpha 146. Times outside 0..3 remove the overlay.
TEST_F(WeatherLightsTest, TheTimeOfDayTintsTheOverlay)
{
    Weather& weather = *worldWeather;
    weather.setMainLum(10);
    const struct {
        std::int32_t time;
        bool exists;
        std::uint32_t colour;
    } cases[] = {{0, true, 0xFF000000u}, {1, true, 0xFF00001Eu}, {2, true, 0xFF504600u},
                 {3, true, 0xFF3C0050u}, {4, false, 0},           {-1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        weather.setMapTime(c.time);
        ASSERT_EQ(static_cast<bool>(weather.lightingOverlay), c.exists);
        if (!c.exists)
            continue;
        EXPECT_EQ(alphaModOf(weather.lightingOverlay), 255 - 109);
        // At full opacity the white background no longer shows through and the pixel is the
        // overlay's own colour. The next case finds 146 again, so setMapTime sets the alpha anew
        // and does not inherit this 255.
        engine.setImageAlpha(weather.lightingOverlay, 255);
        EXPECT_EQ(render(255, [&] { engine.renderCopyFill(weather.lightingOverlay); })[0], c.colour);
    }
}

TEST_F(WeatherLightsTest, AmbientOverlayOffMeansNoOverlayAndNoHalos)
{
    Weather& weather = *worldWeather;
    addObject(kCameraTile, 40);
    // With the switch still on the object does give a light, so the empty list further down is the
    // switch's doing.
    ASSERT_EQ(weather.collectLights().size(), 1u);
    global->ambientLumOverlay = false;
    weather.setMainLum(0);
    weather.setMapTime(0);
    EXPECT_FALSE(weather.lightingOverlay);
    // Both drawing passes run on a black target, which must come back untouched, neither darkened
    // nor lit.
    const auto pixels = render(0, [&] {
        weather.drawWeatherLayer();
        weather.drawLights();
    });
    EXPECT_FALSE(weather.lightingOverlay) << "the weather layer makes none either";
    EXPECT_TRUE(weather.collectLights().empty());
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0xFF000000u; }));

    // On again: the layer makes the missing overlay.
    global->ambientLumOverlay = true;
    weather.drawWeatherLayer();
    EXPECT_TRUE(weather.lightingOverlay);
}

// Lights need a level from 0 to 30. The cases stand on both sides of each end, and the object's
// 100 is above every level that allows lights, so the level alone decides.
TEST_F(WeatherLightsTest, LightsShowOnlyInTheDarkOfAScriptLevel)
{
    Weather& weather = *worldWeather;
    addObject(kCameraTile, 100);
    const struct {
        std::int32_t level;
        bool lit;
    } cases[] = {{-1, false}, {0, true}, {30, true}, {31, false}, {255, false}};
    for (const auto& c : cases) {
        global->mainLum = c.level;
        EXPECT_EQ(weather.collectLights().size(), c.lit ? 1u : 0u) << c.level;
    }
    // The title's weather has no world to light.
    auto alone = standalone();
    world.reset();
    worldWeather.reset();
    EXPECT_TRUE(alone->collectLights().empty());
}

// Two objects sit on opposite corners of the window, the other four one tile beyond each side. Of
// the effects, (13, 65) is on a corner and (27, 24) one column too far, which leaves three lights.
TEST_F(WeatherLightsTest, OnlyTilesOfTheWindowInsideTheMapGiveLight)
{
    Weather& weather = *worldWeather;
    // Columns 13 to 26, rows 24 to 65 around the camera at (20, 40).
    for (const TileCoord tile : {TileCoord{13, 24}, TileCoord{26, 65}, TileCoord{12, 40}, TileCoord{27, 40},
                                 TileCoord{20, 23}, TileCoord{20, 66}})
        addObject(tile, 40);
    effects->add({13, 65}, 40);
    effects->add({27, 24}, 40);
    std::vector<TileCoord> lit = tilesOf(weather.collectLights());
    // The effects are asked for first column, first row, width and height: 13 + 14 - 1 = 26 and 24
    // + 42 - 1 = 65 are the last column and row.
    EXPECT_EQ(effects->asked, (std::vector<std::int32_t>{13, 24, 14, 42}));
    ASSERT_EQ(lit.size(), 3u);
    EXPECT_NE(std::find(lit.begin(), lit.end(), TileCoord{13, 24}), lit.end());
    EXPECT_NE(std::find(lit.begin(), lit.end(), TileCoord{26, 65}), lit.end());
    EXPECT_NE(std::find(lit.begin(), lit.end(), TileCoord{13, 65}), lit.end());

    // At the map's corner the window reaches past its edges; effects there give nothing.
    placeCamera({0, 0});
    // Around (0, 0) the same window covers columns -7 to 6 and rows -16 to 25, so (-1, 0) and (0,
    // -3) fall inside it and are refused for lying off the map. The objects and effects placed
    // earlier are now outside the window.
    effects->add({-1, 0}, 40);
    effects->add({0, -3}, 40);
    effects->add({1, 1}, 40);
    lit = tilesOf(weather.collectLights());
    EXPECT_EQ(lit, (std::vector<TileCoord>{{1, 1}}));
}

// With the switch on, Lum is a brightness: it must exceed the level and gives (Lum - level + 10) /
// 31, at most 1, in white, so 11 at level 10 gives 11 / 31. With it off, Lum picks a colour, 5 and
// above being white, and the intensity is (20 - level) / 31, so level 5 gives 15 / 31 and level 20
// nothing.
TEST_F(WeatherLightsTest, ObjectLightsFollowTheBrightnessSwitch)
{
    Weather& weather = *worldWeather;
    struct Case {
        bool asBrightness;
        std::int32_t level, lum;
        bool lit;
        float intensity;
        std::uint8_t r, g, b;
    };
    // The largest int is there for the order of the sum: adding 10 before taking off the level
    // would overflow, while 2147483647 - 25 + 10 still fits.
    const Case cases[] = {
        {true, 10, 10, false, 0, 0, 0, 0},
        {true, 10, 11, true, 11.0f / 31, 255, 255, 255},
        {true, 0, 40, true, 1.0f, 255, 255, 255},
        {true, 0, 0, false, 0, 0, 0, 0},
        {true, 25, 2147483647, true, 1.0f, 255, 255, 255},
        {false, 19, 1, true, 1.0f / 31, 255, 96, 64},
        {false, 0, 2, true, 20.0f / 31, 64, 255, 96},
        {false, 5, 3, true, 15.0f / 31, 64, 96, 255},
        {false, 5, 4, true, 15.0f / 31, 204, 204, 204},
        {false, 5, 5, true, 15.0f / 31, 255, 255, 255},
        {false, 5, 9, true, 15.0f / 31, 255, 255, 255},
        {false, 20, 3, false, 0, 0, 0, 0},
        {false, 0, -1, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "as brightness " << c.asBrightness << ", level " << c.level << ", Lum "
                                        << c.lum);
        global->lumAsBrightness = c.asBrightness;
        global->mainLum = c.level;
        auto object = addObject(kCameraTile, c.lum, {3.5f, -2.0f});
        const std::vector<WeatherLight> lights = weather.collectLights();
        // Taken out before the first ASSERT, so that no case adds its light to the next one. The
        // collected lights are copies and can still be read.
        world->index().removeObject(object.get());
        ASSERT_EQ(lights.size(), c.lit ? 1u : 0u);
        if (!c.lit)
            continue;
        EXPECT_FLOAT_EQ(lights[0].intensity, c.intensity);
        EXPECT_EQ(lights[0].red, c.r);
        EXPECT_EQ(lights[0].green, c.g);
        EXPECT_EQ(lights[0].blue, c.b);
        EXPECT_EQ(lights[0].tile, kCameraTile);
        EXPECT_EQ(lights[0].offset, (PointF{3.5f, -2.0f}));
    }
}

// An effect gives (value - level) / 31 without the extra 10 an object gets: 11 at level 10 is 1 /
// 31, 200 is capped at 1, and 10 is not above the level and gives nothing. The brightness switch
// is off here and makes no difference, and the gap in the effects is passed over.
TEST_F(WeatherLightsTest, EffectsGlowAboveTheLevelInWarmWhite)
{
    Weather& weather = *worldWeather;
    global->mainLum = 10;
    global->lumAsBrightness = false;
    effects->add({18, 30}, 10);
    effects->addGap({18, 31});
    effects->add({19, 30}, 11, {1.0f, 2.0f});
    effects->add({20, 30}, 200);
    const std::vector<WeatherLight> lights = weather.collectLights();
    // The effect added last comes first because the list is ordered by intensity.
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].tile, (TileCoord{20, 30}));
    EXPECT_FLOAT_EQ(lights[0].intensity, 1.0f);
    EXPECT_EQ(lights[1].tile, (TileCoord{19, 30}));
    EXPECT_FLOAT_EQ(lights[1].intensity, 1.0f / 31);
    EXPECT_EQ(lights[1].offset, (PointF{1.0f, 2.0f}));
    for (const WeatherLight& light : lights) {
        EXPECT_EQ(light.red, 255);
        EXPECT_EQ(light.green, 240);
        EXPECT_EQ(light.blue, 208);
    }
}

// Objects and effects share one order. At level 5 the objects give 8 - 5 + 10 = 13, 35 capped to
// 31, and 6 - 5 + 10 = 11, while the effect's 20 - 5 = 15 falls between two of them.
TEST_F(WeatherLightsTest, LightsAreSortedBrightestFirst)
{
    Weather& weather = *worldWeather;
    global->mainLum = 5;
    addObject({15, 30}, 8);    // 13 / 31
    addObject({16, 30}, 30);   // 1
    effects->add({17, 30}, 20);  // 15 / 31
    addObject({18, 30}, 6);    // 11 / 31
    const std::vector<WeatherLight> lights = weather.collectLights();
    EXPECT_EQ(tilesOf(lights), (std::vector<TileCoord>{{16, 30}, {17, 30}, {15, 30}, {18, 30}}));
}

TEST_F(WeatherLightsTest, TheHaloLandsAdditivelyUnderItsSource)
{
    Weather& weather = *worldWeather;
    addObject(kCameraTile, 40, {10.7f, -3.9f});
    // The camera's tile is at the screen's centre (320, 240); the offset is
    // truncated to (10, -3); the halo's 200 x 100 image goes up and left by
    // (100, 66), so its brightest pixel (100, 50) lands at (330, 221).
    SDL_SetTextureBlendMode(weather.lightHalo.get(), SDL_BLENDMODE_BLEND);
    // Blend mode and alpha get unusual values before the draw, so the checks at the end can tell a
    // real restore from a reset to defaults.
    engine.setImageAlpha(weather.lightHalo, 77);
    const std::vector<std::uint32_t> pixels = render(64, [&] { weather.drawLights(); });
    ASSERT_EQ(pixels.size(), 640u * 480u);
    // One channel is enough for the comparison, as a white halo on grey raises all three alike.
    // Among equal pixels the first in row order is returned.
    const auto brightest = std::max_element(pixels.begin(), pixels.end(), [](std::uint32_t a, std::uint32_t b) {
        return (a & 0xFF) < (b & 0xFF);
    });
    const auto index = static_cast<int>(brightest - pixels.begin());
    EXPECT_EQ(index % 640, 330);
    EXPECT_EQ(index / 640, 221);
    // Added onto the grey: 64 + 150 at full intensity (a blend would give 176).
    EXPECT_NEAR(static_cast<int>(*brightest & 0xFF), 214, 3);
    // The box starts at 320 + 10 - 100 = 230, so column 229 is the last one outside it.
    EXPECT_EQ(pixels[221 * 640 + 229], 0xFF404040u) << "left of the halo's box";
    EXPECT_EQ(pixels[110 * 640 + 330], 0xFF404040u) << "above the halo's box";

    // The halo's own state comes back.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(weather.lightHalo.get(), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(alphaModOf(weather.lightHalo), 77);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(weather.lightHalo.get(), &r, &g, &b);
    // The tint is put back to white too, or the next user of the image would draw it in the colour
    // of the last light.
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
}

TEST_F(WeatherLightsTest, DimmerLightsGiveFainterColouredHalos)
{
    Weather& weather = *worldWeather;
    global->lumAsBrightness = false;
    global->mainLum = 4;  // intensity 16 / 31: alpha trunc(0.5161^1.5 x 255) = 94
    addObject(kCameraTile, 1);
    const std::vector<std::uint32_t> pixels = render(0, [&] { weather.drawLights(); });
    // The halo's centre is 50 rows into an image drawn 66 rows higher than the source, hence 16
    // rows above the screen's centre.
    const std::uint32_t centre = pixels[(240 - 16) * 640 + 320];
    const int alpha = static_cast<int>(std::trunc(std::pow(16.0 / 31.0, 1.5) * 255.0));
    EXPECT_EQ(alpha, 94);
    // The light's colour scales the halo's centre value 150, and the alpha scales the result: red
    // gives 150 * 94 / 255 = 55, green 56 * 94 / 255 = 20 and blue 37 * 94 / 255 = 13. The
    // tolerance of 3 covers the renderer's rounding.
    EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 255 * 150 / 255 * alpha / 255, 3);
    EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), 96 * 150 / 255 * alpha / 255, 3);
    EXPECT_NEAR(static_cast<int>(centre & 0xFF), 64 * 150 / 255 * alpha / 255, 3);
}

}  // namespace
