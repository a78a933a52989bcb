// Where an effect's frame lands on the screen and which engine call draws
// it, read back from the offscreen renderer; the arc of a path effect; and
// an effect drawn by the map's world draw.
#include "EffectDrawSupport.h"

#include "effects/EffectManager.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/sprites/SpriteShowMemo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace EffectDrawTest {
namespace {

// Pins an effect's drawing from arithmetic up to whole pictures. The first two tests check the arc
// height and the screen coordinate as plain functions; the fixture then builds a standing effect
// by hand, draws it into a render target and finds its pixels by colour. Two tests repeat draws
// under a SpriteShowMemo and demand identical pixels, so that remembering sizes can't change the
// output. The last test goes through the map's world draw with effects held by the manager.
constexpr std::uint32_t kDrawRed = 0xFFFF0000u;
constexpr std::uint32_t kDrawWhite = 0xFFFFFFFFu;
// The colour passed for an untinted draw. Its top byte is zero, unlike kDrawWhite, and the tint
// cases below use both forms.
constexpr std::uint32_t kDrawPlain = 0xFFFFFFu;

// Compares the three low bytes one by one and ignores the top byte, so a pixel matches whatever
// its alpha. The tolerance is per channel: with 2, 0x19 against 0x1B passes and 0x19 against 0x1C
// fails.
bool nearColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFFu);
        const int e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

TEST(EffectArc, APathEffectRisesOnAParabola)
{
    EXPECT_EQ(jumpArcHeight(2.0, 4.0, 8.0), 112) << "224 x 4 / 8 half-way";
    // A quarter of the way the parabola stands at 4 x 0.25 x 0.75 = 0.75 of its peak, and 0.75 x
    // 112 = 84.
    EXPECT_EQ(jumpArcHeight(1.0, 4.0, 8.0), 84);
    EXPECT_EQ(jumpArcHeight(0.0, 4.0, 8.0), 0);
    EXPECT_EQ(jumpArcHeight(4.0, 4.0, 8.0), 0);
    EXPECT_EQ(jumpArcHeight(5.0, 4.0, 8.0), 0) << "past the end";
    EXPECT_EQ(jumpArcHeight(-1.0, 4.0, 8.0), 0);
    EXPECT_EQ(jumpArcHeight(2.0, 4.0, 0.0), 0);
    // A speed this close to zero counts as zero; dividing by it would otherwise give an enormous
    // height. The next line asks the same of the path length.
    EXPECT_EQ(jumpArcHeight(2.0, 4.0, 1e-17), 0);
    EXPECT_EQ(jumpArcHeight(1e-17, 2e-17, 8.0), 0) << "no path to speak of";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Puts NaN and then infinity in each argument in turn; a non-finite input gives a flat arc,
    // not a saturated one.
    for (const auto& [d, total, v] : {std::tuple{nan, 4.0, 8.0}, std::tuple{2.0, nan, 8.0}, std::tuple{2.0, 4.0, nan},
                                      std::tuple{inf, 4.0, 8.0}, std::tuple{2.0, inf, 8.0}, std::tuple{2.0, 4.0, inf}})
        EXPECT_EQ(jumpArcHeight(d, total, v), 0) << d << " " << total << " " << v;
    EXPECT_EQ(jumpArcHeight(1e6, 2e6, 1e-10), INT_MAX) << "a huge ratio saturates";
    EXPECT_EQ(jumpArcHeight(1e300, 2e300, 1e-10), INT_MAX) << "an infinite height too";
}

TEST(EffectArc, ScreenCoordinatesClampAndIgnoreBadOffsets)
{
    EXPECT_EQ(screenCoordinate(320, 4, 0, 2.5), 319) << "halves round away from zero";
    // The offset is rounded by itself before the sum: -2.5 becomes -3, and 320 - 4 - 10 - 3 = 303.
    // Rounding the sum 303.5 away from zero would give 304.
    EXPECT_EQ(screenCoordinate(320, 4, 10, -2.5), 303);
    // An offset that isn't finite counts as zero, which leaves 320 - 4 = 316.
    EXPECT_EQ(screenCoordinate(320, 4, 0, std::numeric_limits<double>::quiet_NaN()), 316);
    EXPECT_EQ(screenCoordinate(320, 4, 0, std::numeric_limits<double>::infinity()), 316);
    // INT_MAX - INT_MIN already overflows int, and 1e12 doesn't fit one either, so the sum needs a
    // wider type and a clamp at the end.
    EXPECT_EQ(screenCoordinate(INT_MAX, INT_MIN, 0, 1e12), INT_MAX);
    EXPECT_EQ(screenCoordinate(INT_MIN, INT_MAX, INT_MAX, -1e12), INT_MIN);
    EXPECT_EQ(screenCoordinate(INT_MAX, 0, 0, 0.0), INT_MAX);
}

class EffectDrawReadBack : public EffectEngineTest {
protected:
    // A standing effect of MoveKind `kind` at tile (10, 20) + offset whose
    // flying sprite is `sprite`.
    std::shared_ptr<Effect> standing(IMPImagePtr sprite, std::int32_t kind = 1, PointF offset = {})
    {
        auto effect = std::make_shared<Effect>();
        // Setting the kind on every level keeps it independent of which level the effect reads.
        for (MagicLevelData& level : effect->magic.levels)
            level.MoveKind = kind;
        effect->Level = 1;
        effect->Doing = 1;
        effect->magic.sprites.flying = std::move(sprite);
        effect->tileX = 10;
        effect->tileY = 20;
        effect->offsetX = offset.x;
        effect->offsetY = offset.y;
        return effect;
    }
    Picture drawAtCentre(Effect& effect, std::uint32_t colour = kDrawPlain)
    {
        // The view tile equals the tile set by standing(), so the tile's pixel is exactly (320,
        // 240) and expected positions can be worked out from there.
        return render([&] { effect.draw({10, 20}, {320, 240}, static_cast<std::int32_t>(colour), {}); });
    }
    // The top-left corner of the red pixels; (-1, -1) when there are none.
    static PointI redCorner(const Picture& picture)
    {
        // Scans row by row from the top, so the first hit is the leftmost red pixel of the topmost
        // red row. For an unturned frame that is its corner.
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (nearColour(picture.rgb(x, y), 0xFF0000u))
                    return {x, y};
        return {-1, -1};
    }
};

TEST_F(EffectDrawReadBack, TheFramesTopLeftIsTheTilePixelPlusOffsetMinusAnchor)
{
    const auto effect = standing(paintedSprite(1, 1, 4, 4, kDrawRed, 1, 2), 1, {3.0f, -2.0f});
    const Picture picture = drawAtCentre(*effect);
    // Across, 320 + 3 - 1 = 322; down, 240 - 2 - 2 = 236.
    EXPECT_EQ(redCorner(picture), (PointI{322, 236}));
    // The 4 x 4 frame covers x 322 to 325 and y 236 to 239. This is its last pixel, and the next
    // two checks lie one step past the right and bottom edges.
    EXPECT_TRUE(nearColour(picture.rgb(325, 239), 0xFF0000u));
    EXPECT_TRUE(nearColour(picture.rgb(326, 236), 0u));
    EXPECT_TRUE(nearColour(picture.rgb(322, 240), 0u));

    // The view's own offset and tile move it the other way.
    const Picture moved = render([&] { effect->draw({10, 18}, {320, 240}, kDrawPlain, {5.0f, 0.0f}); });
    const PointI tilePixel = tileToPixelOffsetRounded({10, 20}, {10, 18}, {320, 240}, {5.0f, 0.0f});
    // Only the tile's pixel depends on the view; the effect's offset (3, -2) and the anchor (1, 2)
    // are applied to it as before.
    EXPECT_EQ(redCorner(moved), (PointI{tilePixel.x + 3 - 1, tilePixel.y - 2 - 2}));

    effect->Doing = 2;
    EXPECT_EQ(redCorner(drawAtCentre(*effect)), (PointI{-1, -1})) << "a waiting effect draws nothing";
}

TEST_F(EffectDrawReadBack, APathEffectIsLiftedOnItsArc)
{
    const auto effect = standing(paintedSprite(1, 1, 4, 4, kDrawRed, 1, 2), 17);
    // For MoveKind 17 this is the state in which the arc applies; the end of the test leaves it to
    // show that the lift goes away.
    effect->Doing = 4;
    effect->speed = 8;
    effect->SrcX = 10;
    effect->SrcY = 20;
    effect->DestX = 10;
    effect->DestY = 20;
    // Four tiles to the right: 4 x 22.627417 x 2 pixels.
    effect->DestOffsetX = 181.019336f;
    // Half of DestOffsetX, so the effect is half-way along and at the peak of its arc.
    effect->offsetX = 90.509668f;
    const float total = tileDistance({10, 20}, {10, 20}, {}, {effect->DestOffsetX, 0.0f});
    ASSERT_NEAR(total, 4.0f, 1e-4f);
    const float travelled = tileDistance({10, 20}, {10, 20}, {}, {effect->offsetX, 0.0f});
    const std::int32_t lift = jumpArcHeight(travelled, total, 8.0);
    // The peak is 224 x 4 / 8 = 112, but the distances are floats and may fall a hair off
    // half-way, so 111 is accepted too. The position check uses the computed lift, not a fixed
    // number.
    ASSERT_GE(lift, 111);
    ASSERT_LE(lift, 112);
    // The offset 90.509668 rounds to 91. With a lift of 112 the corner is at (410, 126).
    EXPECT_EQ(redCorner(drawAtCentre(*effect)), (PointI{320 + 91 - 1, 240 - 2 - lift}));

    effect->offsetX = 0.0f;
    EXPECT_EQ(redCorner(drawAtCentre(*effect)), (PointI{319, 238})) << "no lift at the start";
    effect->offsetX = 90.509668f;
    effect->Doing = 0;
    // Off the path a MoveKind 17 effect shows its vanish sprite, so the red picture has to be
    // there too or nothing would be found.
    effect->magic.sprites.vanish = effect->magic.sprites.flying;
    EXPECT_EQ(redCorner(drawAtCentre(*effect)), (PointI{320 + 91 - 1, 238})) << "only on the path";
}

TEST_F(EffectDrawReadBack, TintsGoThroughTheWorldSpriteDrawAndAlphaBlendForcesFullAlpha)
{
    struct Case {
        const char* label;
        std::uint32_t colour;
        std::int32_t alphaBlend;
        std::uint32_t expected;
    };
    // Over black, alpha 100 scales a channel by 100 / 255: 0x40 (64) becomes 25 = 0x19, 0x80
    // becomes 50 = 0x32, 0xC0 becomes 75 = 0x4B, and white becomes 100 = 0x64. Blended cases show
    // the colour unscaled, which proves that the leftover alpha was overridden.
    const Case cases[] = {
        {"tinted keeps the frame's alpha", 0x4080C0u, 0, 0x19324Bu},
        {"tinted, blended", 0x4080C0u, 1, 0x4080C0u},
        {"untinted, blended: full alpha", kDrawPlain, 1, 0xFFFFFFu},
        {"untinted with a high byte, blended", 0xFFFFFFFFu, 2, 0xFFFFFFu},
        {"untinted, plain copy keeps the frame's alpha", kDrawPlain, 0, 0x646464u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto effect = standing(paintedSprite(1, 1, 4, 4, kDrawWhite));
        // The effect's Level is 1, so this is the entry its draw reads.
        effect->magic.levels[1].AlphaBlend = c.alphaBlend;
        // The frame's texture left at alpha 100 by an earlier draw.
        const Image frame = IMP::getFrame(effect->magic.sprites.flying, 0);
        ASSERT_TRUE(frame);
        // Alpha is state on the shared texture and outlives a draw, so it is set again for each
        // case before drawing.
        engine.setImageAlpha(frame, 100);
        const Picture picture = drawAtCentre(*effect, c.colour);
        EXPECT_TRUE(nearColour(picture.rgb(321, 241), c.expected, 3)) << std::hex << picture.rgb(321, 241);
    }
}

TEST_F(EffectDrawReadBack, ARotatedProjectileMatchesTheTurnedFrame)
{
    // Two directions of a 12 x 4 bar anchored at its middle.
    const auto effect = standing(paintedSprite(2, 1, 12, 4, kDrawRed, 6, 2), 2);
    effect->Doing = 0;
    effect->speed = 8;
    effect->magic.FlyingImageDirectionCompensation = 2;
    effect->directionVectorX = -15;
    effect->directionVectorY = 100;
    const Picture drawn = drawAtCentre(*effect);

    const Image frame = IMP::getFrame(effect->magic.sprites.flying, 0);
    // The heading in radians, measured from straight down, with the tile steps weighted 64 across
    // and 32 down. For (-15, 100) that is atan2(960, 3200), about 0.29 or 16.7 degrees.
    const float angle = std::atan2(15.0f * 64.0f, 100.0f * 32.0f);
    // The turn is about the anchor (6, 2), which is also the middle of the 12 x 4 bar.
    const SDL_FPoint centre{6.0f, 2.0f};
    const Picture turned = render([&] { engine.renderCopy(frame, 320 - 6, 240 - 2, angle, &centre); });
    const Picture straight = render([&] { engine.renderCopy(frame, 320 - 6, 240 - 2); });
    EXPECT_EQ(drawn.pixels, turned.pixels);
    // Without this, the comparison above would also pass if neither picture were turned.
    EXPECT_NE(drawn.pixels, straight.pixels);
}

// Inside a world draw an effect none of whose sprites can show a frame
// stops before choosing one; every other draws as it does outside one.
TEST_F(EffectDrawReadBack, TheWorldDrawsSpriteMemoLeavesOutOnlyEffectsThatShowNothing)
{
    const auto blank = [] {
        auto sprite = std::make_shared<IMPImage>();
        // Four frames that exist but have no pixels: the sprite pointer is set, yet there is
        // nothing to show. The table tells this apart from a null sprite.
        sprite->frames.resize(4);
        return sprite;
    };
    const auto red = [] { return paintedSprite(1, 2, 4, 4, kDrawRed, 1, 2); };
    struct Case {
        const char* label;
        std::int32_t kind;
        std::int32_t doing;
        bool leaping;
        IMPImagePtr flying;
        IMPImagePtr vanish;
        IMPImagePtr superMode;
        IMPImagePtr leap;
        bool shows;
    };
    // The shows column depends on the sprite the state picks, not on whether some sprite has
    // pixels. In the last row the vanish sprite is red, but a summoning in state 0 plays its blank
    // flying sprite, so nothing appears.
    const Case cases[] = {
        {"flying", 2, 0, false, red(), nullptr, nullptr, nullptr, true},
        {"vanishing after a blank flight", 2, 1, false, blank(), red(), nullptr, nullptr, true},
        {"flying blank", 2, 0, false, blank(), nullptr, nullptr, nullptr, false},
        {"flying blank, vanish blank", 2, 0, false, blank(), blank(), blank(), blank(), false},
        {"no sprites at all", 2, 0, false, nullptr, nullptr, nullptr, nullptr, false},
        {"super mode", 23, 3, false, blank(), nullptr, red(), nullptr, true},
        {"leaping", 2, 0, true, blank(), nullptr, nullptr, red(), true},
        {"a path effect shows its vanish sprite", 17, 0, false, blank(), red(), nullptr, nullptr, true},
        {"on its path", 17, 4, false, red(), blank(), nullptr, nullptr, true},
        {"summoning a blank sprite", 22, 0, false, blank(), red(), nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto effect = standing(c.flying, c.kind);
        effect->Doing = c.doing;
        effect->LeapFlying = c.leaping;
        effect->speed = 8;
        effect->directionVectorX = 30;
        effect->directionVectorY = 60;
        effect->magic.sprites.vanish = c.vanish;
        effect->magic.sprites.superMode = c.superMode;
        effect->magic.sprites.leap = c.leap;
        // Drawn before the memo's scope opens, so this is the reference picture from an ordinary
        // draw.
        const Picture plain = drawAtCentre(*effect);
        SpriteShowMemo memo;
        // The scope ends with the loop body, so each case starts with an empty memo and its
        // reference draw runs outside one.
        const SpriteShowMemo::Scope scope(memo);
        const Picture remembered = drawAtCentre(*effect);
        EXPECT_EQ(remembered.pixels, plain.pixels);
        // Equal pictures alone could both be empty by mistake; this ties them to whether the case
        // should show anything.
        EXPECT_EQ(redCorner(plain) != (PointI{-1, -1}), c.shows);
    }
}

// Inside a world draw a frame is measured once through its memo; plain,
// turned, blended and tinted copies put down what they put down outside
// one, the first time and again.
TEST_F(EffectDrawReadBack, InsideAWorldDrawFramesDrawAsOutsideOne)
{
    struct Case {
        const char* label;
        std::int32_t compensation;  // 2 turns the two-direction bar with the flight
        std::int32_t alphaBlend;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"plain", 0, 0, kDrawPlain},
        {"turned", 2, 0, kDrawPlain},
        {"blended", 0, 1, kDrawPlain},
        {"turned and tinted", 2, 0, 0x4080C0u},
        {"grey", 0, 0, 0x1000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto effect = standing(paintedSprite(2, 1, 12, 4, kDrawRed, 6, 2), 2);
        effect->Doing = 0;
        effect->speed = 8;
        effect->magic.FlyingImageDirectionCompensation = c.compensation;
        effect->magic.levels[1].AlphaBlend = c.alphaBlend;
        effect->directionVectorX = -15;
        effect->directionVectorY = 100;
        const Picture plain = drawAtCentre(*effect, c.colour);
        // Compares with a picture in which nothing was drawn, so the equalities below can't hold
        // merely because both sides are empty.
        EXPECT_NE(plain.pixels, render([] {}).pixels) << "the frame shows";
        SpriteShowMemo memo;
        const SpriteShowMemo::Scope scope(memo);
        EXPECT_EQ(drawAtCentre(*effect, c.colour).pixels, plain.pixels) << "measured";
        // The second draw under the same memo finds the frame's size already stored, a different
        // route from the first draw, which had to measure it.
        EXPECT_EQ(drawAtCentre(*effect, c.colour).pixels, plain.pixels) << "size remembered";
    }
}

TEST_F(EffectDrawReadBack, TheWorldDrawDrawsLiveEffectsFromItsTileIndex)
{
    startWorld();
    Camera& camera = *world->manager->camera();
    camera.tileX = 10;
    camera.tileY = 20;
    const auto live = standing(paintedSprite(1, 1, 4, 4, kDrawRed));
    // Green and on a tile of its own, so that if it were drawn it could neither hide under the red
    // frame nor be counted as red.
    const auto waiting = standing(paintedSprite(1, 1, 4, 4, 0xFF00FF00u));
    waiting->tileX = 11;
    waiting->tileY = 22;
    waiting->Doing = 2;
    world->manager->effectManager()->addEffect(live);
    world->manager->effectManager()->addEffect(waiting);

    const Picture picture = render([&] { world->map->drawWorld(); });
    int red = 0;
    int green = 0;
    for (const std::uint32_t pixel : picture.pixels) {
        red += nearColour(pixel & kDrawPlain, 0xFF0000u) ? 1 : 0;
        green += nearColour(pixel & kDrawPlain, 0x00FF00u) ? 1 : 0;
    }
    // The 4 x 4 frame shows whole, 16 pixels, with no second copy elsewhere in the picture.
    EXPECT_EQ(red, 16);
    EXPECT_EQ(green, 0);
    const Picture alone = drawAtCentre(*live);
    // The camera stands on the effect's tile, so the world draw must put the frame where a direct
    // draw at (320, 240) does.
    EXPECT_EQ(redCorner(picture), redCorner(alone)) << "at the camera's tile, the screen centre";
}

}  // namespace
}  // namespace EffectDrawTest
