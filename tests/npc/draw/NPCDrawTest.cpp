// A character's drawing read back from an offscreen software renderer, its
// sprite hit test, and the touches that send the player to it.
#include "../NpcStandIns.h"
#include "DrawFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "effects/Effect.h"
#include "engine/sprites/IMPImageTextures.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPCKinds.h"
#include "npc/draw/NPCDrawing.h"
#include "player/core/NextAction.h"
#include "world/sprites/SpriteShowMemo.h"
#include "world/sprites/WorldSpriteDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace NpcDrawTest {

// ---- Guards, anchor, layers ----

// An effect of `moveKind` carrying its user; `hides` hides the user while carried.
std::shared_ptr<Effect> holdingEffect(std::int32_t moveKind, bool hides)
{
    // The transport case passes `hides` as false, so its move kind has to be what hides the
    // character.
    auto effect = NpcTest::effectOfKind(moveKind, hides ? 1 : 0);
    effect->CarryUserActive = true;
    return effect;
}

// Each condition has to hide the character by itself, both from drawing and from the hit test.
TEST_F(DrawFixture, HiddenCharactersDrawNothingAndAreNotHit)
{
    const std::shared_ptr<Effect> transport = holdingEffect(Effect::kTransportMoveKind, false);
    const std::shared_ptr<Effect> carrier = holdingEffect(1, true);
    const std::vector<std::pair<const char*, std::function<void(NPC&)>>> cases = {
        {"withdrawn", [](NPC& n) { n.isWithdrawn = true; }},
        {"absent", [](NPC& n) { n.isPresent = false; }},
        {"special state", [](NPC& n) { n.specialStateRemaining = 5; }},
        {"in transport", [&](NPC& n) { n.attachEffect(transport); }},
        {"hidden by a carrier", [&](NPC& n) { n.setCarrierEffect(carrier); }},
    };
    for (const auto& [name, hide] : cases) {
        SCOPED_TRACE(name);
        // Undoes whatever the previous row did, so that just one condition holds at a time.
        npc->isWithdrawn = false;
        npc->isPresent = true;
        npc->specialStateRemaining = 0;
        npc->clearHolderEffect();
        npc->clearCarrierEffect();
        // Puts the stored rectangle where the frame is drawn: the view less the frame offset (10,
        // 20). The probe at (95, 95) then falls on column 5, row 15, which is opaque. Hitting it
        // before `hide` shows that the later miss comes from the condition.
        npc->x = kView.x - 10;
        npc->y = kView.y - 20;
        EXPECT_TRUE(npc->hitTest(kView.x - 5, kView.y - 5));
        hide(*npc);
        EXPECT_EQ(at(drawn(), kView.x - 5, kView.y - 5), kGrey);
        EXPECT_FALSE(npc->hitTest(kView.x - 5, kView.y - 5));
    }
}

TEST_F(DrawFixture, AnchorAddsTheRoundedOffsetAndARunningForcedMove)
{
    npc->offsetX = 2.6f;
    npc->offsetY = -1.4f;
    npc->forcedMove.forcedMoveDisplayOffset = {3.0f, 0.5f};
    npc->forcedMove.forcedMoveActive = true;
    // (5.6, -0.9) rounds to (6, -1): the body's top-left corner sits at the
    // anchor minus its frame offset.
    const int left = kView.x + 6 - 10;
    const int top = kView.y - 1 - 20;
    const auto pixels = drawn();
    EXPECT_EQ(at(pixels, left, top), 0xFFFFFFFFu);
    EXPECT_EQ(at(pixels, left - 1, top), kGrey);
    EXPECT_EQ(at(pixels, left, top - 1), kGrey);

    // The display offset is still stored but no longer counts: (2.6, -1.4) alone rounds to (3,
    // -1), which moves the left edge from 96 back to 93.
    npc->forcedMove.forcedMoveActive = false;
    const auto still = drawn();
    EXPECT_EQ(at(still, kView.x + 3 - 10, kView.y - 1 - 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(still, kView.x + 3 - 11, kView.y - 1 - 20), kGrey);
}

TEST_F(DrawFixture, ShadowGoesUnderTheBody)
{
    shadow = shapedSprite(0xFF0000FFu);
    shadow->frames[0].offsetX = 0;  // the shadow stands 10 px right of the body
    // The state installed by SetUp holds its own pointer to the old shadow image, so a new state
    // must be installed for the replaced one to be drawn. The new shadow's opaque columns start at
    // x 100, and the body's frame ends at 109, which leaves x 110 to the shadow alone.
    showKind(Act::Stand);
    const auto pixels = drawn();
    EXPECT_EQ(at(pixels, kView.x - 1, kView.y - 5), 0xFFFFFFFFu);  // both: body on top
    EXPECT_EQ(at(pixels, kView.x + 10, kView.y - 5), 0xFF0000FFu);  // shadow alone
}

// Inside a world draw the shadow and the body are measured once through
// its memo; the picture is the one drawn outside a world draw, the first
// time and again, for every look of the colour word.
TEST_F(DrawFixture, InsideAWorldDrawShadowAndBodyDrawAsOutsideOne)
{
    shadow = shapedSprite(0xFF0000FFu);
    shadow->frames[0].offsetX = 0;
    showKind(Act::Stand);
    npc->Kind = NPCKind::Plain;  // no life bar in the way
    const std::uint32_t colours[] = {0xFFFFFFu, 0xFFFFFFFFu, 0x4080C0u, kWorldSpriteGrey, 0x2000000u};
    for (const std::uint32_t colour : colours) {
        SCOPED_TRACE(testing::Message() << std::hex << colour);
        // The same drawing is taken three times: once before the scope exists, as the reference,
        // then twice inside it. The first of those has to measure the images, and the second can
        // use what the memo kept.
        const auto drawWith = [&] {
            clear();
            npc->draw(npc->tile(), kView, static_cast<std::int32_t>(colour), {0.0f, 0.0f});
            return readBack();
        };
        const auto plain = drawWith();
        // Declared before the scope that refers to it, so it outlives that scope; both are new for
        // each colour, and no sizes carry over from the last one.
        SpriteShowMemo memo;
        const SpriteShowMemo::Scope scope(memo);
        EXPECT_EQ(drawWith(), plain) << "measured";
        EXPECT_EQ(drawWith(), plain) << "size remembered";
        // Guards against comparing pictures that are equal merely because the shadow is absent
        // from all of them.
        EXPECT_NE(at(plain, kView.x + 10, kView.y - 5), 0xFF646464u) << "the shadow shows";
    }
}

// ---- Body colour ----

TEST_F(DrawFixture, BodyColourFollowsHoverRelationScriptsAndStatus)
{
    // Mid grey, so that an added colour shows.
    body->frames[0].pixels.assign(400, 0xFF808080u);
    const int left = kView.x - 10;
    const int top = kView.y - 20;
    // Builds a reference drawing from the engine's own calls, so the expected pixel goes through
    // the same blending as the character and no blended colour is written down here.
    auto additive = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        return [=, this] { engine.renderCopyAddColor(bodyFrame(), left, top, r, g, b, a); };
    };
    auto tinted = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return [=, this] { engine.renderCopyTinted(bodyFrame(), left, top, r, g, b); };
    };
    auto plain = [&] { drawWorldSprite(&engine, bodyFrame(), left, top, 0xFFFFFF, 255); };
    struct Case {
        const char* name;
        bool hovered;
        std::int32_t relation;
        std::string script;
        int status;  // 0 none, 1 frozen, 2 poisoned, 3 petrified
        bool featureOn;
        std::function<void()> expected;
    };
    // The order of precedence: a hovered enemy keeps its hover colour even when frozen, while a
    // hovered friend without a script has none and shows the frozen tint. With the feature
    // switched off, a frozen character is drawn plain.
    const std::vector<Case> cases = {
        {"hovered enemy", true, NPCRelation::Enemy, "", 0, true, additive(200, 0, 0, 220)},
        {"hovered with script", true, NPCRelation::Friend, "talk.txt", 0, true, additive(200, 200, 0, 180)},
        {"frozen", false, NPCRelation::Friend, "", 1, true, tinted(80, 80, 255)},
        {"poisoned", false, NPCRelation::Friend, "", 2, true, tinted(80, 255, 80)},
        {"petrified", false, NPCRelation::Friend, "", 3, true, tinted(160, 160, 160)},
        {"frozen, feature off", false, NPCRelation::Friend, "", 1, false, plain},
        {"hovered frozen friend", true, NPCRelation::Friend, "", 1, true, tinted(80, 80, 255)},
        {"hovered frozen enemy", true, NPCRelation::Enemy, "", 1, true, additive(200, 0, 0, 220)},
        {"plain", false, NPCRelation::Friend, "", 0, true, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets every input, so nothing is left over from the row before.
        npc->isHovered = c.hovered;
        npc->Relation = c.relation;
        npc->Kind = NPCKind::Plain;  // no life bar in the way
        npc->ScriptFile = c.script;
        npc->frozen = c.status == 1;
        npc->poisoned = c.status == 2;
        npc->petrified = c.status == 3;
        global().freezeVisualEffect = c.featureOn;
        const auto got = drawn();
        const auto want = painted(c.expected);
        EXPECT_EQ(at(got, kView.x - 5, kView.y - 10), at(want, kView.x - 5, kView.y - 10));
    }
    // The rows really differ, so the table tells them apart.
    EXPECT_NE(at(painted(additive(200, 0, 0, 220)), left + 1, top + 1), at(painted(plain), left + 1, top + 1));
    EXPECT_NE(at(painted(tinted(80, 80, 255)), left + 1, top + 1), at(painted(plain), left + 1, top + 1));
}

TEST_F(DrawFixture, HoverOverlayDrawsHalfTransparentAndRestoresTheAlpha)
{
    npc->Relation = NPCRelation::Enemy;
    clear();
    npc->drawHoverOverlay(npc->tile(), kView, {0.0f, 0.0f});
    // Read back before the reference is painted, because both drawings share the same target.
    const auto got = readBack();
    const auto want = painted([&] {
        engine.setImageAlpha(bodyFrame(), 128);
        engine.renderCopyAddColor(bodyFrame(), kView.x - 10, kView.y - 20, 200, 0, 0, 220);
        engine.setImageAlpha(bodyFrame(), 255);
    });
    EXPECT_EQ(at(got, kView.x - 5, kView.y - 5), at(want, kView.x - 5, kView.y - 5));
    EXPECT_NE(at(got, kView.x - 5, kView.y - 5), kGrey);
    // Drawn plainly afterwards, the frame is opaque white again.
    EXPECT_EQ(at(painted([&] { engine.renderCopy(bodyFrame(), 0, 0); }), 1, 1), 0xFFFFFFFFu);
}

// ---- Life bar ----

class LifeBarTest : public DrawFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it creates the character and makes it a friend, which is
        // changed to an enemy below.
        DrawFixture::SetUp();
        body->frames[0].pixels.assign(400, 0u);  // an invisible body leaves the bar alone
        npc->Relation = NPCRelation::Enemy;
    }
    // The bar's pixels, 40 across, one row.
    std::vector<std::uint32_t> barRow()
    {
        // The bar is 40 by 4 pixels with its top-left corner at (80, 72), 8 px above the body's
        // top edge. Row 73 is the second of its four.
        const auto pixels = drawn();
        std::vector<std::uint32_t> row;
        for (int i = 0; i < 40; ++i)
            row.push_back(at(pixels, kView.x - 20 + i, kView.y - 20 - 8 + 1));
        return row;
    }
    // The colour of a fill over the bar's dark background over the grey screen, painted as a small
    // patch in the corner. The order matters, as both layers are translucent.
    std::uint32_t filled(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
    {
        return at(painted([&] {
                      engine.fillRect(0, 0, 4, 4, 0, 0, 0, 160);
                      engine.fillRect(0, 0, 4, 4, r, g, b, a);
                  }),
                  1, 1);
    }
    std::uint32_t background() { return at(painted([&] { engine.fillRect(0, 0, 4, 4, 0, 0, 0, 160); }), 1, 1); }
};

TEST_F(LifeBarTest, FillTrailAndBackgroundPerRelation)
{
    // 50 of 100 life fills 20 of the 40 columns, and the ratio of 0.75 carries the trail on to
    // column 30. That gives the edges checked below: fill up to 19, trail from 20 to 29,
    // background from 30.
    npc->Life = 50;
    npc->lifeRatio = 0.75f;
    // The first three values are the fill's colour, the last three the trail's.
    const std::vector<std::pair<std::int32_t, std::array<std::uint8_t, 6>>> colours = {
        {NPCRelation::Friend, {20, 180, 30, 140, 255, 120}},
        {NPCRelation::Enemy, {180, 20, 20, 255, 120, 140}},
        {NPCRelation::NonFighter, {40, 40, 220, 140, 140, 255}},
    };
    for (const auto& [relation, c] : colours) {
        SCOPED_TRACE(relation);
        npc->Relation = relation;
        const auto row = barRow();
        EXPECT_EQ(row[0], filled(c[0], c[1], c[2], 220));
        EXPECT_EQ(row[19], filled(c[0], c[1], c[2], 220));
        EXPECT_EQ(row[20], filled(c[3], c[4], c[5], 180));
        EXPECT_EQ(row[29], filled(c[3], c[4], c[5], 180));
        EXPECT_EQ(row[30], background());
        EXPECT_EQ(row[39], background());
        EXPECT_EQ(at(drawn(), kView.x - 21, kView.y - 27), kGrey);
    }
}

TEST_F(LifeBarTest, EmptyAndOverfullBars)
{
    npc->Life = 0;
    npc->lifeRatio = 0.0f;
    for (std::uint32_t pixel : barRow())
        EXPECT_EQ(pixel, background());
    // No life is left but the ratio still trails, so the trail covers columns 0 to 19.
    npc->lifeRatio = 0.5f;
    EXPECT_EQ(barRow()[10], filled(255, 120, 140, 180));
    // 150 of 100 life counts as full, so the last column is filled.
    npc->Life = 150;
    npc->lifeRatio = 1.0f;
    EXPECT_EQ(barRow()[39], filled(180, 20, 20, 220));
}

TEST_F(LifeBarTest, WhoShowsNoBar)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"neutral", [&] { npc->Relation = NPCRelation::Neutral; }},
        {"no life max", [&] { npc->LifeMax = 0; }},
        {"dying", [&] { showKind(Act::Death); }},
        {"hidden", [&] { showKind(Act::Hide); }},
        {"plain kind", [&] { npc->Kind = NPCKind::Plain; }},
        {"partner without partner combat",
         [&] {
             npc->Kind = NPCKind::Partner;
             global().partnerCombat = false;
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        // Restores a character that does show a bar, then lets the row change one thing. The
        // action state is part of this, since two rows replace it.
        npc->Relation = NPCRelation::Enemy;
        npc->LifeMax = 100;
        npc->Kind = NPCKind::Fighter;
        showKind(Act::Stand);
        change();
        EXPECT_EQ(barRow()[5], kGrey);
    }
    // The counterpart of the last row: the same partner shows its bar once partner combat is on,
    // so the kind alone does not hide it.
    npc->Kind = NPCKind::Partner;
    global().partnerCombat = true;
    showKind(Act::Stand);
    EXPECT_NE(barRow()[5], kGrey);
}

// The whole bar against its three fills drawn one by one (back, trail of
// the life just lost, life left), over lives and trails that meet the
// rounding edges: a trail that truncates to no width (the renderer still
// fills one column for it), one past the full bar, no life at all.
TEST_F(LifeBarTest, WholeBarMatchesItsThreeFillsDrawnInTurn)
{
    struct Case {
        std::int32_t life;
        float ratio;
    };
    // The widths truncate: 99 life gives 39.6, so 39 columns, and a trail of one. 50 life with
    // 0.51 ends both at column 20, a trail of no width. 1 life gives no fill at all but a trail of
    // 2.
    const Case cases[] = {{100, 1.0f},  {50, 0.75f}, {50, 0.51f}, {49, 0.4999f}, {0, 0.0f},
                          {0, 0.024f}, {1, 0.05f},  {99, 1.0f},  {37, 2.0f},    {150, 1.0f}};
    const int left = kView.x - 20;
    const int top = kView.y - 20 - 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " ratio " << c.ratio);
        npc->Life = c.life;
        npc->lifeRatio = c.ratio;
        const auto bar = drawn();
        const float fraction = std::clamp(static_cast<float>(c.life) / 100.0f, 0.0f, 1.0f);
        const int filledWidth = static_cast<int>(fraction * 40.0f);
        const auto reference = painted([&] {
            engine.fillRect(left, top, 40, 4, 0, 0, 0, 160);
            // Tests the ratios and not the widths, so a trail whose width truncates to 0 is still
            // drawn, as the bar does.
            if (c.ratio > fraction) {
                const int trailEnd = static_cast<int>(c.ratio * 40.0f);
                engine.fillRect(left + filledWidth, top, trailEnd - filledWidth, 4, 255, 120, 140, 180);
            }
            if (filledWidth > 0)
                engine.fillRect(left, top, filledWidth, 4, 180, 20, 20, 220);
        });
        // Checks a margin of one pixel around the bar as well. It runs 80 px to the right because
        // a ratio of 2.0 draws its trail that far.
        for (int y = top - 1; y <= top + 4; ++y)
            for (int x = left - 1; x <= left + 80; ++x)
                ASSERT_EQ(at(bar, x, y), at(reference, x, y)) << "at " << x << ", " << y;
    }
}

// ---- Orbits and the critical text ----

TEST_F(DrawFixture, OrbitEntriesSpreadByTheIntegerStep)
{
    // Draws once and returns the directions that drawing stored in the entries. The start time is
    // the current time, so the orbit has not turned yet and the first entry stands at angle 0.
    auto orbitWith = [&](std::size_t count) {
        HitCountOrbit orbit;
        orbit.flyingImage = shapedSprite(0xFFFFFFFFu);
        orbit.radius = 40;
        orbit.startTime = npc->time();
        orbit.entries.resize(count);
        npc->hitCountOrbits["orbit.ini"] = orbit;
        drawn();
        std::vector<std::int32_t> directions;
        for (const HitCountOrbitEntry& entry : npc->hitCountOrbits["orbit.ini"].entries)
            directions.push_back(entry.direction);
        // The fixture's TearDown releases the textures of the body and the shadow only, so those
        // made for this image are let go here, before the engine shuts down.
        for (IMPFrame& made : npc->hitCountOrbits["orbit.ini"].flyingImage->frames)
            made.image.reset();
        return directions;
    };
    // Entry i stands at i times the step in degrees. The step is 360 divided by the count,
    // truncated: 120 for 3 entries and 51 for 7.
    auto expected = [](int step, std::size_t count) {
        std::vector<std::int32_t> directions;
        for (std::size_t i = 0; i < count; ++i)
            directions.push_back(directionOfAngle(static_cast<double>(i) * step * 3.1415927 / 180.0));
        return directions;
    };
    EXPECT_EQ(orbitWith(3), expected(120, 3));
    EXPECT_EQ(orbitWith(7), expected(51, 7));
}

TEST_F(DrawFixture, VanishingOrbitIsRemovedAfterOnePlay)
{
    HitCountOrbit orbit;
    orbit.vanishImage = shapedSprite(0xFFFFFFFFu);  // one frame: 100 ms
    orbit.entries.resize(2);
    orbit.entries[0].vanishStartTime = npc->time();
    orbit.entries[1].vanishStartTime = npc->time();
    npc->vanishingHitCountOrbits["gone.ini"] = orbit;
    drawn();
    EXPECT_EQ(npc->vanishingHitCountOrbits.size(), 1u);
    // The orbit is still there at age 0; at 100 ms its single frame has played through and the
    // drawing removes it.
    npc->setTime(npc->time() + 100);
    drawn();
    EXPECT_TRUE(npc->vanishingHitCountOrbits.empty());
    for (IMPFrame& made : orbit.vanishImage->frames)
        made.image.reset();
    // With neither an image nor entries there is nothing to play, so the first drawing already
    // removes it.
    npc->vanishingHitCountOrbits["empty.ini"] = HitCountOrbit{};
    drawn();
    EXPECT_TRUE(npc->vanishingHitCountOrbits.empty());
}

TEST(NpcDirectionOfAngle, EightSectorsAnySize)
{
    const double quarter = 3.14159265358979 / 2.0;
    // Whole turns either way must not change the direction, including negative angles.
    for (int turn = -2; turn <= 2; ++turn) {
        const double base = turn * 4 * quarter;
        EXPECT_EQ(directionOfAngle(base), directionOfAngle(0.0));
        EXPECT_EQ(directionOfAngle(base + quarter), directionOfAngle(quarter));
    }
    // Steps through about three turns on each side of zero in uneven steps; the result has to stay
    // a valid index from 0 to 7.
    for (double a = -20.0; a < 20.0; a += 0.37) {
        const std::int32_t d = directionOfAngle(a);
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 8);
    }
}

// Each refused call breaks one condition: a friend, an amount of 0, then a plain kind. The
// accepted text lasts until its age reaches 600 ms: at 599 it is still there after a drawing, and
// one millisecond later the drawing drops it.
TEST_F(DrawFixture, CriticalTextOnlyForHostileFightersAndLives600Ms)
{
    npc->showCriticalText(25);
    EXPECT_FALSE(npc->floatingTextImage);  // a friend
    npc->Relation = NPCRelation::Enemy;
    npc->showCriticalText(0);
    EXPECT_FALSE(npc->floatingTextImage);
    npc->Kind = NPCKind::Plain;
    npc->showCriticalText(25);
    EXPECT_FALSE(npc->floatingTextImage);
    npc->Kind = NPCKind::Fighter;
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    npc->showCriticalText(25);
    if (!npc->floatingTextImage)
        GTEST_SKIP() << "no font to render text with";
    npc->setTime(npc->time() + 599);
    drawn();
    EXPECT_TRUE(npc->floatingTextImage);
    // The image alpha is back to 255 after the draw.
    std::uint8_t alpha = 0;
    EXPECT_TRUE(SDL_GetTextureAlphaMod(npc->floatingTextImage.get(), &alpha));
    EXPECT_EQ(alpha, 255);
    npc->setTime(npc->time() + 1);
    drawn();
    EXPECT_FALSE(npc->floatingTextImage);
}

TEST_F(DrawFixture, FloatingTextRisesTwentyPixelsAndFadesOverItsLife)
{
    npc->Relation = NPCRelation::Enemy;
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    npc->showCriticalText(25);
    if (!npc->floatingTextImage)
        GTEST_SKIP() << "no font to render text with";
    npc->LifeMax = 0;  // no life bar over the text
    body->frames[0].pixels.assign(400, 0u);  // and nothing but the text
    shadow->frames[0].pixels.assign(400, 0u);
    // Keeps the image for the reference drawings; it is the same one the character draws, which is
    // why `textAt` puts its alpha back to 255.
    const Image text = npc->floatingTextImage;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(text, width, height));
    const int left = kView.x - width / 2;
    const int top = kView.y - 20 - height - 12;  // anchor less body offset, text height and 12
    auto textAt = [&](std::uint8_t alpha, int y) {
        return painted([&] {
            engine.setImageAlpha(text, alpha);
            engine.renderCopy(text, left, y);
            engine.setImageAlpha(text, 255);
        });
    };
    EXPECT_TRUE(drawn() == textAt(255, top));
    // Half of the 600 ms: the text has risen 10 of its 20 px, and its alpha is half of 255,
    // rounded to 128. The two negative checks tell the rise and the fade apart.
    npc->setTime(npc->time() + 300);
    const auto halfway = drawn();
    EXPECT_TRUE(halfway == textAt(128, top - 10));
    EXPECT_FALSE(halfway == textAt(128, top));
    EXPECT_FALSE(halfway == textAt(255, top - 10));
}

// ---- Hit test ----

TEST_F(DrawFixture, HitTestMeetsOnlyOpaquePixelsInTheStoredRectangle)
{
    // The stored position is the frame's top-left corner. (64, 79) is column 14, row 19, the last
    // opaque pixel of the 20 x 20 frame; the transparent columns begin at x 65.
    npc->x = 50;
    npc->y = 60;
    EXPECT_TRUE(npc->hitTest(50, 60));
    EXPECT_TRUE(npc->hitTest(64, 79));
    EXPECT_FALSE(npc->hitTest(65, 60));  // transparent column inside the frame
    EXPECT_FALSE(npc->hitTest(49, 60));
    // No picture composed for the current mapping: nothing is hit.
    world.manager->worldZoomCanvas().canvasCurrent = false;
    EXPECT_FALSE(npc->hitTest(50, 60));
}

// ---- Touches ----

class TouchTest : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        // Running is allowed and affordable, so a request to walk in a test has a cause of its
        // own. The press id is one other than the mouse's, because mouse presses are ignored.
        player->runDisabled = false;
        player->affordsRun = true;
        npc->pressId = 3;
        NpcUpdateTest::enterAction(*player, Act::Stand);
    }
    void press() { npc->onPointerDown(0, 0); }

    std::vector<NextAction>& requests() { return player->touchRequests; }
};

TEST_F(TouchTest, PressAsksThePlayerToGoThereAndActFittingly)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t relation;
        std::string script;
        std::string rightScript;
        std::int32_t mode;
        bool right;
    };
    // A fighter that is an enemy or a non-fighter by relation is attacked, but any script turns
    // the press into talk. The right button is asked for only when the right script is the single
    // one present.
    const std::vector<Case> cases = {
        {"enemy fighter", NPCKind::Fighter, NPCRelation::Enemy, "", "", NextAction::kAttack, false},
        {"non-fighter relation", NPCKind::Fighter, NPCRelation::NonFighter, "", "", NextAction::kAttack, false},
        {"friend", NPCKind::Fighter, NPCRelation::Friend, "", "", NextAction::kTalk, false},
        {"enemy, plain kind", NPCKind::Plain, NPCRelation::Enemy, "", "", NextAction::kTalk, false},
        {"right script only", NPCKind::Fighter, NPCRelation::Enemy, "", "r.txt", NextAction::kTalk, true},
        {"left script", NPCKind::Plain, NPCRelation::Friend, "l.txt", "", NextAction::kTalk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests().clear();
        npc->Kind = c.kind;
        npc->Relation = c.relation;
        npc->ScriptFile = c.script;
        npc->ScriptFileRight = c.rightScript;
        press();
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].interactionMode, c.mode);
        EXPECT_EQ(requests()[0].rightButton, c.right);
        EXPECT_EQ(requests()[0].tile, npc->tile());
        EXPECT_EQ(requests()[0].target.lock(), npc);
        EXPECT_EQ(requests()[0].kind, Act::Run);
        EXPECT_FALSE(requests()[0].cancellable);
    }
    // In each pass exactly one of the two conditions forbids running, so either is enough to turn
    // the run into a walk.
    for (const bool disabled : {true, false}) {
        requests().clear();
        player->runDisabled = disabled;
        player->affordsRun = disabled;  // either way no run
        press();
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].kind, Act::Walk);
    }
}

TEST_F(TouchTest, PressesThatAreIgnored)
{
    npc->pressId = NPC::kMousePointer;
    press();
    npc->pressId = 3;
    // With both scripts present the press alone cannot choose between them; the release does, by
    // how long it was held.
    npc->ScriptFile = "l.txt";
    npc->ScriptFileRight = "r.txt";
    press();
    // One script alone would be accepted, so from here on the player's dying or hidden state is
    // what stops the press. The last press, with the player standing again, confirms it.
    npc->ScriptFileRight.clear();
    NpcUpdateTest::enterAction(*player, Act::Death);
    press();
    NpcUpdateTest::enterAction(*player, Act::Hide);
    press();
    EXPECT_TRUE(requests().empty());
    NpcUpdateTest::enterAction(*player, Act::Stand);
    press();
    EXPECT_EQ(requests().size(), 1u);
}

// The release hands the character to the game manager's interaction
// request as a touch request; the player receives a walk to talk with the
// script the hold chose.
TEST_F(TouchTest, ReleaseChoosesTheScriptByHoldTimeAndDistance)
{
    npc->ScriptFile = "l.txt";
    npc->ScriptFileRight = "r.txt";
    npc->pressX = 100;
    npc->pressY = 100;
    const std::uint64_t pressed = npc->time();
    npc->pressTime = pressed;
    struct Case {
        std::uint64_t held;
        int x;
        int y;
        bool right;
    };
    // The right script needs a hold of at least 600 ms and a release within 24 px of the press.
    // The distance is the straight line: (15, 19) is about 24.2 px away and fails although both
    // parts are below 24.
    for (const Case& c : std::vector<Case>{{600, 124, 100, true}, {600, 100, 76, true}, {599, 100, 100, false},
                                           {600, 125, 100, false}, {600, 115, 119, false}}) {
        SCOPED_TRACE(std::to_string(c.held) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        requests().clear();
        // Counted from the press each time, so the rows do not add up.
        npc->setTime(pressed + c.held);
        npc->onPointerUp(c.x, c.y);
        ASSERT_EQ(requests().size(), 1u);
        EXPECT_EQ(requests()[0].interactionMode, NextAction::kTalk);
        EXPECT_EQ(requests()[0].rightButton, c.right);
        EXPECT_EQ(requests()[0].target.lock(), npc);
        EXPECT_EQ(requests()[0].kind, Act::Walk) << "the release asks for no run";
    }
    requests().clear();
    // A release by the mouse asks for nothing, and neither does one on a character without a right
    // script, where no choice is left to make.
    npc->pressId = NPC::kMousePointer;
    npc->onPointerUp(100, 100);
    npc->pressId = 3;
    npc->ScriptFileRight.clear();
    npc->onPointerUp(100, 100);
    EXPECT_TRUE(requests().empty());
}

// A menu controller whose interaction windows are open while `open` is set.
class OpenMenus : public MenuController {
public:
    bool isAnyMenuOpen() override { return open; }
    // Starts open, so the first press and release meet the guard.
    bool open = true;
};

TEST(NpcTouchMenuGuard, AnOpenMenuIgnoresPressAndRelease)
{
    std::shared_ptr<OpenMenus> menus;
    // The factory runs while the world is being built and leaves the controller in `menus`,
    // through which the test can close it later.
    TestSupport::GameWorld world(40, 80, [&](GameManager::ChildFactories& factories) {
        factories.menuController = [&] {
            menus = std::make_shared<OpenMenus>();
            return menus;
        };
    });
    ASSERT_TRUE(menus);
    NpcUpdateTest::enterAction(*world.player, Act::Stand);
    const std::shared_ptr<NPC> npc = world.addNpc({20, 40}, NPCKind::Fighter);
    const std::shared_ptr<NPC> scripted = world.addNpc({22, 40}, NPCKind::Plain);
    // A release acts only when there are two scripts to choose from, so this character needs both.
    scripted->ScriptFile = "l.txt";
    scripted->ScriptFileRight = "r.txt";
    npc->pressId = 3;
    scripted->pressId = 3;
    // Yields null both when nothing is queued and when the queued target no longer exists.
    const auto queuedTarget = [&]() -> std::shared_ptr<GameElement> {
        return world.player->nextAction ? world.player->nextAction->target.lock() : nullptr;
    };

    npc->onPointerDown(0, 0);
    scripted->onPointerUp(0, 0);
    EXPECT_EQ(world.player->nextAction, nullptr);
    // The same two calls now go through, so the open menu was what stopped them. The release's
    // request then replaces that of the press.
    menus->open = false;
    npc->onPointerDown(0, 0);
    EXPECT_EQ(queuedTarget(), npc);
    scripted->onPointerUp(0, 0);
    EXPECT_EQ(queuedTarget(), scripted);
}

}  // namespace NpcDrawTest
