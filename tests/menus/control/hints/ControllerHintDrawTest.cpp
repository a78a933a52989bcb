// Drawing the hint band on the offscreen renderer with the sample font, read
// back from the logical screen: the band over a known ground, the text
// cache from frame to frame, and the gamepad test of drawControllerHints in
// a running loop with a virtual pad.
#include "MenuLoopFixture.h"

#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintLabels.h"
#include "menus/control/hints/ControllerHintText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// The ground the band is blended over.
constexpr std::uint8_t kGroundRed = 200;
// Together with the red of 200 these are the channels packed in kGround: 200, 100, 50 are 0xC8,
// 0x64, 0x32. They have to be changed together, as fills use the channels and comparisons the
// packed form.
constexpr std::uint8_t kGroundGreen = 100;
constexpr std::uint8_t kGroundBlue = 50;
constexpr std::uint32_t kGround = 0xC86432u;

// Allows a difference of 2 per channel, because a renderer may round a blend differently from the
// formula below. Alpha is not compared. Pixels that nothing should have touched are compared
// exactly instead.
bool near(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((actual >> shift) & 0xFFu) - int((expected >> shift) & 0xFFu)) > 2)
            return false;
    return true;
}

// Black at alpha 150 over the ground.
std::uint32_t bandOverGround()
{
    // Black adds nothing, so what remains is the ground's share of 105 / 255, and the 127 rounds
    // to the nearest value. The ground of 200, 100, 50 becomes 82, 41, 21.
    const auto shade = [](std::uint32_t channel) { return (channel * (255u - 150u) + 127u) / 255u; };
    return shade(kGroundRed) << 16 | shade(kGroundGreen) << 8 | shade(kGroundBlue);
}

// Draws the band directly into a prepared frame for most tests. The last test runs a scene in the
// loop instead, where the input mode decides whether there is a band at all.
class ControllerHintDrawTest : public MenuTest::MenuLoopTest {
protected:
    void SetUp() override
    {
        MenuLoopTest::SetUp();
        engine.setFontFile(VESKARA_SAMPLE_FONT);
    }

    // A frame whose logical screen is the ground.
    void beginGroundFrame()
    {
        // The fill covers the whole logical screen, so nothing of an earlier band is left when one
        // test draws several times.
        ASSERT_TRUE(engine.prepareFrame());
        engine.fillRect(0, 0, kScreenWidth, kScreenHeight, kGroundRed, kGroundGreen, kGroundBlue, 255);
    }

    // Collects the raw pointers in cache order so that two frames can be compared. They are not
    // owned, and must not be used once the cache has dropped its entry.
    static std::vector<SDL_Texture*> texturesOf(const std::vector<CachedText>& cache)
    {
        std::vector<SDL_Texture*> textures;
        for (const CachedText& text : cache)
            textures.push_back(text.texture.get());
        return textures;
    }

    // Whether some pixel of the area is bright (white text over the dark
    // band), read back in one piece.
    static bool brightPixelIn(int x, int y, int width, int height)
    {
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        SDL_Renderer* renderer = (windows && count > 0) ? SDL_GetRenderer(windows[0]) : nullptr;
        SDL_free(windows);
        const SDL_Rect area{x, y, width, height};
        SDL_Surface* read = renderer ? SDL_RenderReadPixels(renderer, &area) : nullptr;
        SDL_Surface* argb = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        SDL_DestroySurface(read);
        if (!argb)
            return false;
        bool bright = false;
        for (int row = 0; row < argb->h && !bright; ++row) {
            const auto* words = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                      static_cast<std::ptrdiff_t>(row) * argb->pitch);
            // Looks at the green byte alone. The ground has 100 there and the shaded band about
            // 41, so a value above 150 can come only from the light text.
            for (int column = 0; column < argb->w && !bright; ++column)
                bright = ((words[column] >> 8) & 0xFFu) > 150;
        }
        SDL_DestroySurface(argb);
        return bright;
    }

    // Passed to each draw of a test, so it carries the textures from one frame to the next. Every
    // test begins with an empty one.
    std::vector<CachedText> cache;
};

// Checks the band from both sides of its edges: the shaded pixels lie on its corners, the
// untouched ones directly beside them. The point (300, 421) is inside the layout's rectangle but
// above the band, which shows that the rectangle itself is not filled.
TEST_F(ControllerHintDrawTest, TheBandShadesOnlyItsRowsAndTheItemsDrawOverIt)
{
    // 640 x 480: the rectangle 8, 420, 624 x 52; one row of font 12 makes a
    // band of 14 + 8 pixels, 15 pixels below the rectangle's top.
    const ControllerHintBarLayout layout = controllerHintBarLayout(&engine);
    ASSERT_EQ(layout.width, 624);
    const Items items{"[A] \xE7\xA1\xAE\xE8\xAE\xA4", "[B] \xE8\xBF\x94\xE5\x9B\x9E"};
    beginGroundFrame();
    drawControllerHintItems(&engine, items, layout, cache);
    // The band of 22 pixels is centred in the height of 52: 420 + (52 - 22) / 2 = 435. Its last
    // shaded row is 456.
    const int top = 435;
    const int bottom = top + 22;
    for (const auto& [x, y] : {std::pair{8, top}, std::pair{631, top}, std::pair{8, bottom - 1},
                               std::pair{631, bottom - 1}, std::pair{300, top + 1}})
        EXPECT_TRUE(near(pixelAt(x, y), bandOverGround())) << x << ", " << y << ": " << std::hex << pixelAt(x, y);
    for (const auto& [x, y] : {std::pair{7, top + 5}, std::pair{632, top + 5}, std::pair{300, top - 1},
                               std::pair{300, bottom}, std::pair{300, 421}})
        EXPECT_EQ(pixelAt(x, y), kGround) << x << ", " << y;

    // The row of items, centred in the rectangle.
    const int first = estimateControllerHintTextWidth(items[0], 12);
    const int second = estimateControllerHintTextWidth(items[1], 12);
    // Items stand 8 pixels apart, so the row is as wide as both estimates plus 8, and half of what
    // is left of 624 lies on each side. The same width estimate is used here as for the layout.
    const int left = 8 + (624 - (first + 8 + second)) / 2;
    // The text starts 4 pixels below the band's top, since the 22 pixels are one row of 14 with 4
    // above and below.
    EXPECT_TRUE(brightPixelIn(left, top + 4, first, 14));
    EXPECT_TRUE(brightPixelIn(left + first + 8, top + 4, second, 14));
    EXPECT_FALSE(brightPixelIn(8, top, left - 8, 22)) << "nothing left of the centred row";

    ASSERT_EQ(cache.size(), 2u);
    for (std::size_t n = 0; n < items.size(); ++n) {
        EXPECT_EQ(cache[n].text, items[n]) << "item n is drawn through cache entry n";
        EXPECT_EQ(cache[n].fontSize, 12);
        EXPECT_NE(cache[n].texture, nullptr);
    }
}

// Follows one cache through several draws: the same items, fewer items, calls that return early,
// and a band too narrow for any text. The first two keep the textures that still apply.
TEST_F(ControllerHintDrawTest, TheCacheFollowsTheItemsFromFrameToFrame)
{
    ControllerHintBarLayout layout = controllerHintBarLayout(&engine);
    const Items three{"[A] one", "[B] two", "[X] three"};
    beginGroundFrame();
    drawControllerHintItems(&engine, three, layout, cache);
    const std::vector<SDL_Texture*> textures = texturesOf(cache);
    ASSERT_EQ(textures.size(), 3u);

    beginGroundFrame();
    drawControllerHintItems(&engine, three, layout, cache);
    EXPECT_EQ(texturesOf(cache), textures) << "an unchanged set reuses its textures";

    beginGroundFrame();
    // The two remaining items are unchanged and stay at their places, so their textures must be
    // the same objects and only the third entry goes.
    drawControllerHintItems(&engine, Items{"[A] one", "[B] two"}, layout, cache);
    EXPECT_EQ(texturesOf(cache), (std::vector<SDL_Texture*>{textures[0], textures[1]}))
        << "a shorter set shortens the cache";

    // Layouts that draw nothing leave the cache and the screen alone.
    ControllerHintBarLayout zeroFont = layout;
    zeroFont.fontSize = 0;
    beginGroundFrame();
    // Three ways to draw nothing: no engine, a font size of zero, and a default-constructed
    // layout. They return before the cache is touched, so it still holds the two entries from
    // before.
    drawControllerHintItems(nullptr, three, layout, cache);
    drawControllerHintItems(&engine, three, zeroFont, cache);
    drawControllerHintItems(&engine, three, ControllerHintBarLayout{}, cache);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(pixelAt(300, 445), kGround);

    // A band too narrow for "…" draws nothing and empties the cache.
    layout.width = 10;
    // The rectangle is valid this time, so the call gets as far as fitting the items. Nothing
    // fits, and the cache is cut to nothing, unlike in the early returns above.
    drawControllerHintItems(&engine, three, layout, cache);
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(pixelAt(10, 445), kGround);
}

// Twelve items are far too many for 216 x 32 pixels. The rows that do not fit are cut and an
// ellipsis closes the last one, while the band must not grow past the rectangle.
TEST_F(ControllerHintDrawTest, CutRowsKeepTheBandInsideTheRectangle)
{
    ControllerHintBarLayout layout;
    layout.x = 100;
    layout.y = 100;
    layout.width = 216;
    layout.height = 32;
    const Items many(12, "[A] xxxxxxxx");
    beginGroundFrame();
    drawControllerHintItems(&engine, many, layout, cache);
    // Two rows of font 10 fill the rectangle: the band is all of it.
    EXPECT_TRUE(near(pixelAt(100, 100), bandOverGround()));
    // The last pixel of the rectangle, 100 + 216 - 1 = 315 and 100 + 32 - 1 = 131. The row below
    // it, 132, must be ground again.
    EXPECT_TRUE(near(pixelAt(315, 131), bandOverGround()));
    EXPECT_EQ(pixelAt(100, 132), kGround);
    EXPECT_EQ(pixelAt(100, 99), kGround);
    ASSERT_EQ(cache.size(), 5u) << "two items, then two and the ellipsis";
    // The ellipsis is drawn through the cache like an item, as its last entry and in the same font
    // size as the rows.
    EXPECT_EQ(cache.back().text, std::string(kControllerHintEllipsis));
    EXPECT_EQ(cache.back().fontSize, 10);
}

// A scene that draws its hints in its overlay pass, as every surface does.
class HintScene : public MenuTest::FocusWindow {
public:
    void drawOverlay() override
    {
        // Called on every overlay pass with the layout worked out afresh. The call itself decides
        // from the input mode whether to draw, so the scene needs no check of its own.
        drawControllerHints(engine, engine->getControllerInput(), entries, controllerHintBarLayout(engine), cache);
    }

    // The third entry carries a second button besides its first. The last has an empty text and
    // must be left out, so four entries give three items.
    std::vector<ControllerHintEntry> entries{{24, "\xE7\xA1\xAE\xE8\xAE\xA4", {}},
                                             {25, "\xE8\xBF\x94\xE5\x9B\x9E", {}},
                                             {28, "\xE7\xBF\xBB\xE9\xA1\xB5", {29}},
                                             {26, "", {}}};
    std::vector<CachedText> cache;
};

// Switches between pad, keyboard and pointer in one run. The band must come and go with the mode,
// while the cached textures outlive the frames in which nothing is drawn.
TEST_F(ControllerHintDrawTest, OnlyGamepadNavigationDrawsTheHints)
{
    connectPad();
    auto scene = std::make_shared<HintScene>();
    scene->makeScene(kScreenWidth, kScreenHeight);
    const std::uint32_t backdrop = MenuTest::FocusWindow::kBackdrop;
    std::vector<SDL_Texture*> textures;
    // The point lies one pixel inside the band's left edge and away from the centred texts, so a
    // colour other than the backdrop means the band was shaded.
    const auto bandShown = [] { return pixelAt(9, 440) != MenuTest::FocusWindow::kBackdrop; };
    runFrames(scene, {
                         // No gamepad input yet: nothing.
                         {{}, [&] { EXPECT_FALSE(bandShown()); }},
                         // A pad button switches to gamepad navigation.
                         {press(SDL_GAMEPAD_BUTTON_SOUTH),
                          [&] {
                              EXPECT_EQ(globalInputMode(), InputMode::Gamepad);
                              EXPECT_TRUE(bandShown());
                              ControllerFaceLabels labels{};
                              // The expected items are built from the labels of the pad actually
                              // connected, so the test does not depend on which button names the
                              // virtual pad reports.
                              for (int button = 0; button < 4; ++button)
                                  labels[static_cast<std::size_t>(button)] =
                                      static_cast<std::int32_t>(engine.getControllerInput().getButtonLabel(button));
                              const Items items = formatControllerHintLabels(scene->entries, labels);
                              ASSERT_EQ(items.size(), 3u) << "an entry without text is not shown";
                              ASSERT_EQ(scene->cache.size(), 3u);
                              for (std::size_t n = 0; n < items.size(); ++n)
                                  EXPECT_EQ(scene->cache[n].text, items[n]);
                              // Kept outside the frames as the reference for the later checks,
                              // which compare texture pointers and not just texts.
                              textures = texturesOf(scene->cache);
                          }},
                         // A key: the next frame draws nothing, the cache stays.
                         {[&] {
                              // The pad button is released in the same frame in which the key goes
                              // down, and the mode read afterwards must be the keyboard's.
                              pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false);
                              MenuTest::pushKey(SDL_SCANCODE_K, true);
                          },
                          [&] {
                              EXPECT_EQ(globalInputMode(), InputMode::Keyboard);
                              EXPECT_EQ(pixelAt(9, 440), backdrop);
                              EXPECT_EQ(texturesOf(scene->cache), textures);
                          }},
                         {[&] {
                              // The key is let go before the pad button goes down again, so the
                              // pad is the last device used and the hints return.
                              MenuTest::pushKey(SDL_SCANCODE_K, false);
                              pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, true);
                          },
                          [&] {
                              EXPECT_TRUE(bandShown());
                              EXPECT_EQ(texturesOf(scene->cache), textures) << "the same hints, the same textures";
                          }},
                         // A pointer event: the same.
                         {[&] {
                              // Mouse movement alone is enough to leave gamepad navigation; no
                              // click is needed.
                              pad->setButton(SDL_GAMEPAD_BUTTON_SOUTH, false);
                              MenuTest::pushMouseMotion(300, 200);
                          },
                          [&] {
                              EXPECT_EQ(globalInputMode(), InputMode::Pointer);
                              EXPECT_EQ(pixelAt(9, 440), backdrop);
                              EXPECT_EQ(texturesOf(scene->cache), textures);
                          }},
                     });
}

}  // namespace
