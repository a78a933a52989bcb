// The colour commands from Lua: the tint words ChangeASFColor and
// ChangeMapColor store and how the world draw shows them (read back from the
// offscreen renderer, a character and a tile), through a game.ini save and
// load too; the screen colour text of ChangeMapColorPlus; the water and map
// position switches; DrawBackground.
#include "RenderedPicture.h"
#include "SavedRouting.h"
#include "ScreenCommandFixture.h"
#include "TempDir.h"

#include "engine/sprites/IMPImage.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"
#include "world/map/PreparedMap.h"

#include <cstdlib>

namespace {

using namespace ScreenCommandTest;

// The colour of the test's sprites and tile: no channel at 0 or 255, so a
// tint, the grey copy and black all look different.
constexpr std::uint32_t kSpriteColour = 0xFFC86428u;  // (200, 100, 40)
constexpr int kSide = 16;

IMPImagePtr colouredImage(std::int32_t directions, std::int32_t frames)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = 50;
    for (std::int32_t i = 0; i < frames; ++i) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.width = kSide;
        frame.height = kSide;
        frame.pixels.assign(static_cast<std::size_t>(kSide) * kSide, kSpriteColour);
    }
    return image;
}

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

Rgb rgbOf(std::uint32_t argb)
{
    return {static_cast<int>((argb >> 16) & 0xFFu), static_cast<int>((argb >> 8) & 0xFFu),
            static_cast<int>(argb & 0xFFu)};
}

testing::AssertionResult near(Rgb actual, Rgb expected)
{
    if (std::abs(actual.red - expected.red) <= 2 && std::abs(actual.green - expected.green) <= 2
        && std::abs(actual.blue - expected.blue) <= 2)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.red << ", " << actual.green << ", " << actual.blue
                                       << ") is not near (" << expected.red << ", " << expected.green << ", "
                                       << expected.blue << ")";
}

// The grey copy: one level on all three channels, neither black nor the
// colour itself.
testing::AssertionResult isGreyCopy(Rgb actual)
{
    if (actual.red == actual.green && actual.green == actual.blue && actual.red > 40 && actual.red < 200)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.red << ", " << actual.green << ", " << actual.blue
                                       << ") is no grey copy";
}

class ColourCommandsTest : public ScreenCommandsTest {
protected:
    static constexpr TileCoord kTile{20, 40};
    static constexpr TileCoord kStandTile{22, 40};  // two columns right of the tile, same row

    // A map whose tile kTile shows the coloured frame on the ground, the
    // player dressed in it two columns to the right, the view on the tile.
    void buildScene()
    {
        PreparedMap prepared = TestSupport::GameWorld::openGround(kColumns, kRows);
        prepared.mapData->tiles[kTile.y][kTile.x].layers[0] = {0, 1};
        (*prepared.tileSets)[0] = colouredImage(1, 1);
        ASSERT_TRUE(game().map()->commitPreparedMap(std::move(prepared), {}, {}));
        for (NPCActionResource& record : player().actionResources)
            record.image = colouredImage(8, 16);
        player().tileX = kStandTile.x;
        player().tileY = kStandTile.y;
        player().offsetX = 0;
        player().offsetY = 0;
        player().refreshOccupancy();
        standCameraAt(kTile);
    }

    // The world draw read back: the tile's and the character's colour.
    void drawWorld(Rgb& tile, Rgb& character)
    {
        const TestSupport::Picture picture =
            TestSupport::renderPicture(Engine::getInstance(), [&] { game().map()->drawWorld(); });
        // The view's centre is the tile's anchor; the character's is 128
        // pixels right of it. Both frames hang down and right of the anchor.
        tile = rgbOf(picture.at(320 + kSide / 2, 240 + kSide / 2));
        character = rgbOf(picture.at(320 + 128 + kSide / 2, 240 + kSide / 2));
    }
};

TEST_F(ColourCommandsTest, TintWordsAreStored)
{
    struct Case {
        const char* chunk;
        std::uint32_t sprite;
        std::uint32_t tile;
    };
    const Case cases[] = {
        {"changeasfcolor(0, 0, 0)", Global::kGreyTint, Global::kUntinted},
        {"changeasfcolor(256, 0, 0)", Global::kGreyTint, Global::kUntinted},
        {"changespritecolor(255, 255, 255)", 0xFFFFFFu, Global::kUntinted},
        {"changeasfcolor(1, 2, 3)", 0x010203u, Global::kUntinted},
        {"changeasfcolor(-1, 258, 512 + 7)", 0xFF0207u, Global::kUntinted},
        {"changemapcolor(255, 128, 0)", Global::kUntinted, 0xFF8000u},
        {"changemapcolor(0, 0, 0)", Global::kUntinted, Global::kGreyTint},
        {"changeasfcolor(1, 2) changemapcolor(1, 2) changeasfcolor() changemapcolor()", Global::kUntinted,
         Global::kUntinted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        global().spriteTint = Global::kUntinted;
        global().tileTint = Global::kUntinted;
        run(c.chunk);
        EXPECT_EQ(global().spriteTint, c.sprite);
        EXPECT_EQ(global().tileTint, c.tile);
    }
}

TEST_F(ColourCommandsTest, TheWorldDrawShowsTheTints)
{
    buildScene();
    const Rgb plain{200, 100, 40};
    struct Case {
        const char* chunk;
        const char* tileLook;  // "plain", "grey" or "orange"
        const char* characterLook;
    };
    const Case cases[] = {
        {"", "plain", "plain"},
        {"changeasfcolor(0, 0, 0)", "plain", "grey"},
        {"changeasfcolor(256, 0, 0)", "plain", "grey"},
        {"changeasfcolor(255, 255, 255)", "plain", "plain"},
        {"changemapcolor(255, 128, 0)", "orange", "plain"},
        {"changemapcolor(0, 0, 0) changeasfcolor(255, 128, 0)", "grey", "orange"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        global().spriteTint = Global::kUntinted;
        global().tileTint = Global::kUntinted;
        run(c.chunk);
        Rgb tile;
        Rgb character;
        drawWorld(tile, character);
        const auto check = [&](const std::string& look, Rgb actual) {
            if (look == "plain")
                EXPECT_TRUE(near(actual, plain));
            else if (look == "orange")
                EXPECT_TRUE(near(actual, {200, 50, 0}));
            else
                EXPECT_TRUE(isGreyCopy(actual));
        };
        check(c.tileLook, tile);
        check(c.characterLook, character);
    }
}

// The world state saved to game.ini of a temporary save folder.
class ColourSaveTest : public ColourCommandsTest {
protected:
    void SetUp() override
    {
        ColourCommandsTest::SetUp();
        saved_ = SavedRouting();
        File::setCollectionRoot((temp_.path() / "assets").string() + "/");
        File::setSaveNamespace("test");
    }
    void TearDown() override
    {
        saved_.restore();
        File::setSaveNamespace("");
        forgetUserDataRootForTesting();
        ColourCommandsTest::TearDown();
    }

private:
    TestSupport::TempDir temp_;
    SavedRouting saved_;
};

TEST_F(ColourSaveTest, TintsSurviveASaveAndLoad)
{
    buildScene();
    run("changeasfcolor(0, 0, 0) changemapcolor(255, 128, 0)");
    GameProfile profile;
    ASSERT_TRUE(global().saveGameState(profile));
    run("changeasfcolor(255, 255, 255) changemapcolor(255, 255, 255)");

    ASSERT_TRUE(global().loadGameState(profile));
    EXPECT_EQ(global().spriteTint, Global::kGreyTint);
    EXPECT_EQ(global().tileTint, 0xFF8000u);
    Rgb tile;
    Rgb character;
    drawWorld(tile, character);
    EXPECT_TRUE(near(tile, {200, 50, 0}));
    EXPECT_TRUE(isGreyCopy(character)) << "the grey stays grey";
}

TEST_F(ColourCommandsTest, ScreenColourText)
{
    struct Case {
        const char* text;
        std::uint32_t stored;
        bool fails;
    };
    const Case cases[] = {
        {"#00ff00", 65280u, false}, {"00ff00", 65280u, false},   {"#00ff00zz", 65280u, false},
        {"#0f0", 0x123456u, true},  {"#00fg00", 0x123456u, true}, {"", 0xFFFFFFu, false},
        {"#000000", 0xFFFFFFu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        global().screenColor = 0x123456u;
        const auto outcome = run(std::string("changemapcolorplus('") + c.text + "')");
        EXPECT_EQ(global().screenColor, c.stored);
        EXPECT_EQ(outcome.log.find("ChangeMapColorPlus: invalid RGB color.\n") != std::string::npos, c.fails)
            << outcome.log;
    }
    global().screenColor = 0x123456u;
    run("changemapcolorplus()");
    EXPECT_EQ(global().screenColor, 0x123456u) << "no argument: nothing";
}

TEST_F(ColourCommandsTest, WaterAndMapPositionSwitches)
{
    run("openwatereffect()");
    EXPECT_TRUE(global().waterEnabled);
    run("closewatereffect()");
    EXPECT_FALSE(global().waterEnabled);

    run("setshowmappos(1)");
    EXPECT_TRUE(global().scriptShowMapPos);
    run("setshowmappos()");
    EXPECT_TRUE(global().scriptShowMapPos) << "no argument: nothing";
    run("setshowmappos(0)");
    EXPECT_FALSE(global().scriptShowMapPos);
    run("setshowmappos(-3)");
    EXPECT_FALSE(global().scriptShowMapPos);
}

TEST_F(ColourCommandsTest, DrawBackgroundChangesNothing)
{
    const Global before = global();
    const PointF view = cameraPixel();
    const auto outcome = run("n = #{drawbackground()} drawbackground(1, 'x', {}) drawbackground()");
    EXPECT_EQ(world->globalInteger("n"), 0);
    EXPECT_EQ(outcome.frames, 0);
    EXPECT_TRUE(global() == before);
    EXPECT_EQ(cameraPixel(), view);
}

}  // namespace
