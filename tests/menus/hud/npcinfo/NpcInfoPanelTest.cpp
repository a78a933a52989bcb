// The NPC information bar on the sample pack over the menu world: the layout
// file, which character it shows (the controller target, else a hovered
// fighter or combat partner), its colours, trail and name read back from the
// screen, and that it takes no pointer input.
#include "NpcInfoWorld.h"
#include "SamplePackCopy.h"
#include "SdlInput.h"

#include "game/GameManager.h"
#include "menus/hud/npcinfo/NpcInfoPanel.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NpcInfoTest {
namespace {

using TestSupport::blendedScreenColour;
using TestSupport::nearScreenColour;
using TestSupport::readScreenPixel;

// The fills the cases below expect: friend for relation 0, enemy for relation 1, and the third
// colour for relations 2 and 5. They are plain RGB; the alpha is given where they are blended.
constexpr std::uint32_t kFriendBar = 0x10A51Cu;
constexpr std::uint32_t kEnemyBar = 0xA31215u;
constexpr std::uint32_t kOtherBar = 0x281EF5u;
constexpr std::uint32_t kEnemyTrail = 0xFF788Cu;

// What the bar leaves over the pixel `below`: the black ground at 180, then
// the fill at its alpha.
std::uint32_t barOver(std::uint32_t below, std::uint32_t colour, int alpha)
{
    // The order matters, as the fill lies on the darkened ground. For a red of 200 below, black at
    // 180 leaves about 59, and the enemy red of 163 at 230 then gives about 153.
    return blendedScreenColour(blendedScreenColour(below, 0, 180), colour, alpha);
}

TEST(NpcInfoLayout, TheLayoutFileGivesTheBarItsSizeAndPlace)
{
    struct Case {
        const char* label;
        const char* text;  // null: no file
        std::int32_t width;
        std::int32_t height;
        std::int32_t alignX;
        std::int32_t alignY;
    };
    // A width or height that is not positive, or a line that does not parse, discards the whole
    // file: the AlignX of 9 beside it is dropped too and the defaults 140, 18, 0, 50 come back. A
    // key that is merely missing keeps its own default, as AlignY does in the last case. Numbers
    // too large for 32 bits are clamped to the nearest end of the range.
    const std::vector<Case> cases{
        {"no file", nullptr, 140, 18, 0, 50},
        {"the sample's", "[Init]\r\nWidth=140\r\nHeight=18\r\nAlignX=0\r\nAlignY=50\r\n", 140, 18, 0, 50},
        {"wider and moved", "[Init]\r\nWidth=200\r\nHeight=24\r\nAlignX=100\r\nAlignY=-5\r\n", 200, 24, 100, -5},
        {"width 0", "[Init]\r\nWidth=0\r\nHeight=30\r\nAlignX=9\r\nAlignY=7\r\n", 140, 18, 0, 50},
        {"negative height", "[Init]\r\nWidth=90\r\nHeight=-1\r\nAlignX=9\r\n", 140, 18, 0, 50},
        {"a line that does not parse", "[Init]\r\nWidth=200\r\nHeight=24\r\nnot a pair\r\nAlignX=9\r\n", 140, 18,
         0, 50},
        {"beyond 32 bits", "[Init]\r\nWidth=99999999999\r\nHeight=18\r\nAlignX=-99999999999\r\n", 2147483647, 18,
         -2147483647 - 1, 50},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy of the pack. It is declared before the world and so
        // outlives it, which the hook below, holding it by reference, relies on.
        TestSupport::SamplePackCopy pack;
        if (c.text)
            pack.write("ini/ui/npcinfo/window.ini", c.text);
        else
            pack.remove("ini/ui/npcinfo/window.ini");
        MenuWorld::Options options = NpcInfoWorld::options();
        options.configure = [&](Global&) { File::setActivePackRoot(pack.root()); };
        MenuWorld world(options);
        ASSERT_TRUE(world.controller().npcInfoPanel) << c.label;
        const NpcInfoPanel& panel = *world.controller().npcInfoPanel;
        EXPECT_EQ(panel.barWidth, c.width) << c.label;
        EXPECT_EQ(panel.barHeight, c.height) << c.label;
        EXPECT_EQ(panel.alignX, c.alignX) << c.label;
        EXPECT_EQ(panel.alignY, c.alignY) << c.label;
        EXPECT_TRUE(panel.visible) << c.label;
        // The bar is visible yet out of hit testing, even with the default layout; the click test
        // at the end shows what follows from that.
        EXPECT_FALSE(panel.hitTestable) << c.label;
        EXPECT_FALSE(panel.enabled) << c.label;
        // Tests that build a MenuWorld directly free the controller's resources themselves;
        // NpcInfoWorld does this in its destructor.
        world.controller().freeResource();
    }
}

TEST(NpcInfoPanelTest, TheControllerTargetOrAHoveredFighterShows)
{
    struct Case {
        const char* label;
        std::int32_t kind;
        std::int32_t relation;
        bool partnerCombat;
        bool targeted;  // else hovered by the mouse
        // Zero works as the mark for no bar because none of the expected fills is black.
        std::uint32_t bar;  // 0: nothing shows
        TileCoord offset{1, 4};  // from the player's tile
    };
    // A controller target shows whatever its kind or relation, as long as it is near; 20 tiles
    // away it does not. Hovering is stricter: a fighter (kind 1) shows for relations 1 and 5 but
    // not for the neutral 2, and a partner (kind 3) only while partners fight. The neutral fighter
    // therefore appears twice, once with a bar and once without.
    const std::vector<Case> cases{
        {"targeted neutral", 1, 2, true, true, kOtherBar},
        {"targeted plain friend", 0, 0, true, true, kFriendBar},
        {"targeted 20 steps away", 1, 1, true, true, 0, {20, 0}},
        {"hovered enemy fighter", 1, 1, true, false, kEnemyBar},
        {"hovered fighter of relation 5", 1, 5, true, false, kOtherBar},
        {"hovered partner, partners fight", 3, 0, true, false, kFriendBar},
        {"hovered partner, partners do not fight", 3, 0, false, false, 0},
        {"hovered neutral fighter", 1, 2, true, false, 0},
        {"hovered plain character", 0, 1, true, false, 0},
    };
    for (const Case& c : cases) {
        NpcInfoWorld w;
        w.world.connectPad();
        w.world.global().partnerCombat = c.partnerCombat;
        Player& player = *w.world.game().player();
        const TileCoord tile{player.tileX + c.offset.x, player.tileY + c.offset.y};
        auto npc = w.add("乙", c.kind, c.relation, tile);
        // Clickable: the pointer hovers only characters it could act on.
        npc->ScriptFile = "talk.lua";
        // The ground is read in the first frame, before anything is targeted or hovered, and
        // serves as the base for the expected blend.
        std::uint32_t ground = 0;
        std::uint32_t shown = 0;
        std::uint32_t crossAfter = 0;
        PointI cross{};
        w.world.runFrames({
            {{}, [&] { ground = readScreenPixel(kBarLeft + 2, kBarTop + 2); }},
            // The camera settles on the player; the character's place on the screen with it.
            {{}, {}},
            {{}, {}},
            {[&] {
                 // The first function of a frame acts before it is drawn and the second reads the
                 // result, so target and pixel belong to the same frame.
                 if (c.targeted) {
                     w.target(npc);
                     const Camera& camera = *w.world.game().camera();
                     // The position goes from the map to the canvas and from there to the window,
                     // because the pixels are read from the screen. It can only be worked out
                     // here, once the camera has come to rest.
                     const PointI at = npc->toScreenPosition(camera.tile(), camera.offset());
                     const PointF window = w.world.game().zoomCanvasToWindow(
                         {static_cast<float>(at.x), static_cast<float>(at.y)});
                     cross = {static_cast<int>(std::lround(window.x)), static_cast<int>(std::lround(window.y))};
                 } else {
                     const PointI at = NpcInfoWorld::bodyCentre(*npc);
                     // The resting position and the motion event name the same point, the middle
                     // of the body, so that the character is what the pointer meets.
                     TestSupport::restMouseAt(at.x, at.y);
                     TestSupport::pushMouseMotion(at.x, at.y);
                 }
             },
             [&] {
                 shown = readScreenPixel(kBarLeft + 2, kBarTop + 2);
                 // The cross's arm 8 pixels left of its centre, clear of the body.
                 crossAfter = readScreenPixel(cross.x - 8, cross.y);
             }},
        });
        // Only a target that shows has its cross checked; in the hover cases the cross position
        // was not set.
        if (c.targeted && c.bar != 0)
            EXPECT_TRUE(nearScreenColour(crossAfter, 0x50FF64u, 30)) << c.label << " " << std::hex << crossAfter;
        if (c.bar == 0) {
            // Compared exactly, without the tolerance used for blended colours: where no bar is
            // drawn the pixel must not change at all.
            EXPECT_EQ(shown, ground) << c.label;
            continue;
        }
        EXPECT_TRUE(nearScreenColour(shown, barOver(ground, c.bar, 230))) << c.label << " " << std::hex << shown;
    }
}

TEST(NpcInfoPanelTest, ThePlayerNeverShowsAndTheFirstHoveredInListOrderDoes)
{
    NpcInfoWorld w;
    Player& player = *w.world.game().player();
    // An enemy first and a friend second, so the colour of the bar tells which of the two was
    // chosen.
    auto first = w.add("甲", 1, 1, {player.tileX + 1, player.tileY + 4});
    auto second = w.add("丙", 1, 0, {player.tileX - 1, player.tileY + 4});
    std::vector<std::uint32_t> seen;
    const auto note = [&] { seen.push_back(readScreenPixel(kBarLeft + 2, kBarTop + 2)); };
    // Two pointers over the two characters at once (as two fingers would be):
    // the first of the list shows.
    const auto hover = [](NPC& npc, std::int64_t pointer) { npc.hoverId = pointer; };
    w.world.runFrames({
        {{}, note},
        {[&] {
             // The second character gets its pointer first, and the lower pointer number as well.
             // Neither the order of hovering nor the pointer number can then explain why the first
             // one shows.
             hover(*second, Element::kMousePointer);
             hover(*first, Element::kMousePointer + 1);
         },
         note},
        {[&] {
             // Both are released before the player is hovered; otherwise one of them could still
             // supply the bar.
             hover(*first, Element::kNoPointer);
             hover(*second, Element::kNoPointer);
             hover(player, Element::kMousePointer);
         },
         note},
    });
    ASSERT_EQ(seen.size(), 3u);
    // The frames were noted in turn: 0 is the bare ground, 1 the two hovered characters, 2 the
    // player alone.
    EXPECT_TRUE(nearScreenColour(seen[1], barOver(seen[0], kEnemyBar, 230))) << std::hex << seen[1];
    EXPECT_EQ(seen[2], seen[0]) << "the player";
}

TEST(NpcInfoPanelTest, TheTrailCoversTheLostLifeAndShrinksOverGameTime)
{
    NpcInfoWorld w;
    auto npc = w.addPadTargetEnemy("丁");
    std::uint32_t ground = 0;
    struct Seen {
        int lifeEnd;
        int trailEnd;
        std::uint32_t lastOfLife;
        std::uint32_t lastOfTrail;
        std::uint32_t afterTrail;
    };
    std::vector<Seen> seen;
    const auto note = [&] {
        // These are pixel counts cut down to whole numbers, with 900 as the full life that add()
        // gives. At 600 the life ends at 600 / 900 * 140 = 93.3, so at 93.
        const int lifeEnd = static_cast<int>(static_cast<float>(npc->Life) / 900.0f * kBarWidth);
        const int trailEnd = static_cast<int>(npc->lifeRatio * kBarWidth);
        const int y = kBarTop + 1;
        // The ends are exclusive: the last column of life is lifeEnd - 1, the last of the trail
        // trailEnd - 1, and the column at trailEnd is the first one after the trail.
        seen.push_back({lifeEnd, trailEnd, readScreenPixel(kBarLeft + lifeEnd - 1, y),
                        readScreenPixel(kBarLeft + trailEnd - 1, y), readScreenPixel(kBarLeft + trailEnd, y)});
    };
    // One ground sample at the bar's last column stands for all columns read later, so the ground
    // along the bar must be even to within the colour tolerance.
    std::vector<MenuWorld::Frame> frames{
        {{}, [&] { ground = readScreenPixel(kBarLeft + kBarWidth - 1, kBarTop + 1); }},
        // The hit takes a third of the life; the trail stays where it was.
        {[&] {
             w.target(npc);
             npc->Life = 600;
         },
         note},
    };
    // Every tenth of the 60 frames is noted, starting with number 9. That makes six looks beside
    // the one right after the hit. The other frames get an empty function and just let time pass.
    for (int frame = 0; frame < 60; ++frame)
        frames.push_back({{}, frame % 10 == 9 ? std::function<void()>(note) : std::function<void()>{}});
    w.world.runFrames(frames);

    ASSERT_GE(seen.size(), 3u);
    const std::uint32_t life = barOver(ground, kEnemyBar, 230);
    const std::uint32_t trail = barOver(ground, kEnemyTrail, 160);
    // Where neither life nor trail reaches, the black ground of the bar is still drawn over the
    // map.
    const std::uint32_t bare = blendedScreenColour(ground, 0, 180);
    EXPECT_EQ(seen.front().lifeEnd, 93);
    EXPECT_GE(seen.front().trailEnd, 135) << "right after the hit the trail covers the lost third";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        EXPECT_TRUE(nearScreenColour(s.lastOfLife, life)) << i << " " << std::hex << s.lastOfLife;
        // Once the trail has caught up, its last column is a life column, so the trail colours are
        // compared only while it is longer. The pixel after the trail must still lie on the bar,
        // which means trailEnd has to be below 140 by the first look.
        if (s.trailEnd > s.lifeEnd) {
            EXPECT_TRUE(nearScreenColour(s.lastOfTrail, trail)) << i << " " << std::hex << s.lastOfTrail;
            EXPECT_TRUE(nearScreenColour(s.afterTrail, bare)) << i << " " << std::hex << s.afterTrail;
        }
        // Equal neighbours are allowed: the trail may rest between two looks but must not grow.
        if (i > 0)
            EXPECT_LE(s.trailEnd, seen[i - 1].trailEnd) << i;
    }
    EXPECT_EQ(seen.back().trailEnd, seen.back().lifeEnd) << "the trail has caught up with the life";
}

TEST(NpcInfoPanelTest, LifeAboveTheMaximumFillsTheBarAndNoMaximumDrawsNothing)
{
    NpcInfoWorld w;
    auto npc = w.addPadTargetEnemy("戊");
    std::uint32_t ground = 0;
    std::uint32_t groundBeyond = 0;
    std::vector<std::uint32_t> lastColumn;
    std::vector<std::uint32_t> beyond;
    const auto note = [&] {
        // Column 139 is the last one of the bar and column 140 the first beyond it. Without a
        // limit, 5000 of 900 would reach 5000 / 900 * 140, about 777 pixels.
        lastColumn.push_back(readScreenPixel(kBarLeft + kBarWidth - 1, kBarTop + 1));
        beyond.push_back(readScreenPixel(kBarLeft + kBarWidth, kBarTop + 1));
    };
    w.world.runFrames({
        {{}, [&] {
             ground = readScreenPixel(kBarLeft + kBarWidth - 1, kBarTop + 1);
             // The column beyond gets its own ground sample, since it is compared exactly and not
             // within a tolerance.
             groundBeyond = readScreenPixel(kBarLeft + kBarWidth, kBarTop + 1);
         }},
        {[&] {
             w.target(npc);
             npc->Life = 5000;
         },
         note},
        {[&] { npc->LifeMax = 0; }, note},
    });
    ASSERT_EQ(lastColumn.size(), 2u);
    EXPECT_TRUE(nearScreenColour(lastColumn[0], barOver(ground, kEnemyBar, 230))) << std::hex << lastColumn[0];
    EXPECT_EQ(beyond[0], groundBeyond) << "not a pixel past the bar";
    // Not even the black ground is drawn then, although Life is still 5000 and the target has not
    // changed.
    EXPECT_EQ(lastColumn[1], ground) << "a maximum of 0 draws nothing";
}

TEST(NpcInfoPanelTest, AlignXMovesTheBarButNotTheName)
{
    TestSupport::SamplePackCopy pack;
    // The moved bar spans 350 to 490, while the screen's centre, where the name goes, is at 320.
    // Bar and name thus change different pixels.
    pack.write("ini/ui/npcinfo/window.ini", "[Init]\r\nWidth=140\r\nHeight=18\r\nAlignX=100\r\nAlignY=50\r\n");
    MenuWorld::Options options = NpcInfoWorld::options();
    options.configure = [&](Global&) { File::setActivePackRoot(pack.root()); };
    MenuWorld world(options);
    world.connectPad();
    Player& player = *world.game().player();
    auto npc = world.world->addNamedNpc("长名字的敌人", 1, 1, {player.tileX + 1, player.tileY + 4});
    npc->LifeMax = 900;
    npc->Life = 900;
    std::uint32_t groundAt = 0;
    std::uint32_t movedBar = 0;
    std::uint32_t oldPlace = 0;
    std::uint32_t oldGround = 0;
    int nameWidth = 0;
    // Pixels of the name's left half, which lies left of the moved bar.
    std::vector<std::uint32_t> before;
    std::vector<std::uint32_t> after;
    // Reads a strip 40 wide and 18 high, x from 280 to 319, which ends well before the moved bar
    // begins at 350.
    const auto nameHalf = [&](std::vector<std::uint32_t>& into) {
        for (int y = kBarTop; y < kBarTop + kBarHeight; ++y)
            for (int x = 320 - 40; x < 320; ++x)
                into.push_back(readScreenPixel(x, y));
    };
    world.runFrames({
        {{}, [&] {
             groundAt = readScreenPixel(kBarLeft + 100 + 2, kBarTop + 2);
             oldGround = readScreenPixel(kBarLeft + 2, kBarTop + 2);
             nameHalf(before);
         }},
        {[&] {
             // The same two steps as NpcInfoWorld::target, written out because this world is built
             // directly to take the changed pack.
             world.game().gameController()->rememberedTarget = npc;
             setGlobalInputMode(InputMode::Gamepad);
         },
         [&] {
             movedBar = readScreenPixel(kBarLeft + 100 + 2, kBarTop + 2);
             oldPlace = readScreenPixel(kBarLeft + 2, kBarTop + 2);
             nameHalf(after);
             const NpcInfoPanel& panel = *world.controller().npcInfoPanel;
             int height = 0;
             // Without a texture the width stays 0, and the check on it below fails instead of
             // reading a missing image.
             if (panel.nameText.texture)
                 world.engine.getImageSize(panel.nameText.texture, nameWidth, height);
         }},
    });
    EXPECT_TRUE(nearScreenColour(movedBar, barOver(groundAt, kEnemyBar, 230))) << std::hex << movedBar;
    EXPECT_EQ(oldPlace, oldGround) << "nothing left where the centred bar would be";
    // A name this long reaches more than 30 pixels left of the centre.
    EXPECT_GT(nameWidth, 60);
    EXPECT_NE(before, after) << "the name is drawn centred on the screen, left of the moved bar";
    world.controller().freeResource();
}

// Extreme layout values draw without overflow: the bar's ends are worked
// out wide and clamped to the screen's coordinates.
TEST(NpcInfoPanelTest, ExtremeLayoutValuesDrawWithoutOverflow)
{
    struct Case {
        const char* label;
        const char* layout;
        bool screenCovered;  // else nothing of the bar on the screen
    };
    // Pushed right, the left end is (640 - 2147483647) / 2 + 2147483647, about 1073742144 and far
    // off the screen, while the right end, about 3221225791, no longer fits 32 bits. A sum that
    // wrapped round could bring the bar back into view, which the unchanged pixels rule out.
    const std::vector<Case> cases{
        {"widest", "[Init]\r\nWidth=2147483647\r\nHeight=18\r\nAlignX=0\r\nAlignY=50\r\n", true},
        {"widest, pushed right", "[Init]\r\nWidth=2147483647\r\nHeight=18\r\nAlignX=2147483647\r\nAlignY=50\r\n",
         false},
        {"pushed far left", "[Init]\r\nWidth=140\r\nHeight=18\r\nAlignX=-2147483648\r\nAlignY=50\r\n", false},
    };
    for (const Case& c : cases) {
        TestSupport::SamplePackCopy pack;
        pack.write("ini/ui/npcinfo/window.ini", c.layout);
        MenuWorld::Options options = NpcInfoWorld::options();
        options.configure = [&](Global&) { File::setActivePackRoot(pack.root()); };
        MenuWorld world(options);
        world.connectPad();
        const Player& player = *world.game().player();
        auto npc = world.world->addNamedNpc("壬", 1, 1, {player.tileX + 1, player.tileY + 4});
        std::vector<std::uint32_t> before;
        std::vector<std::uint32_t> after;
        const auto row = [](std::vector<std::uint32_t>& into) {
            // Both edges of the screen and points between them, but clear of the middle: the name
            // is drawn there even when AlignX has moved the bar away.
            for (const int x : {0, 5, 200, 634, 639})
                into.push_back(readScreenPixel(x, kBarTop + 1));
        };
        world.runFrames({
            {{}, {}},
            {{}, [&] { row(before); }},
            {[&] {
                 world.game().gameController()->rememberedTarget = npc;
                 setGlobalInputMode(InputMode::Gamepad);
             },
             [&] { row(after); }},
        });
        // The loop below reads both lists by one index, so their lengths have to match first.
        ASSERT_EQ(after.size(), before.size()) << c.label;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (c.screenCovered) {
                EXPECT_TRUE(nearScreenColour(after[i], barOver(before[i], kEnemyBar, 230)))
                    << c.label << " " << i << " " << std::hex << after[i];
            } else {
                EXPECT_EQ(after[i], before[i]) << c.label << " " << i;
            }
        }
        world.controller().freeResource();
    }
}

TEST(NpcInfoPanelTest, TheNameIsRenderedOnceWhileItStaysTheSame)
{
    NpcInfoWorld w;
    auto npc = w.addPadTargetEnemy("己");
    std::vector<const void*> textures;
    std::vector<std::string> names;
    const auto note = [&] {
        // The raw pointer serves only for comparing which texture is in use; it does not keep the
        // texture alive.
        textures.push_back(w.panel().nameText.texture.get());
        names.push_back(w.panel().nameText.text);
    };
    w.world.runFrames({
        {{}, {}},
        {[&] { w.target(npc); }, note},
        {{}, note},
        {{}, note},
        {[&] { npc->ShowName = "庚"; }, note},
        {{}, note},
    });
    ASSERT_EQ(textures.size(), 5u);
    EXPECT_NE(textures[0], nullptr);
    // The same texture over three frames means that the name was not rendered again.
    EXPECT_EQ(textures[1], textures[0]);
    EXPECT_EQ(textures[2], textures[0]);
    EXPECT_EQ(names[2], "己");
    // ShowName takes the place of Name once it is set. The change is read from the text and not
    // from the pointers, since a new texture may be given the address of one already freed.
    EXPECT_EQ(names[3], "庚");
    EXPECT_EQ(textures[4], textures[3]);
}

TEST(NpcInfoPanelTest, AClickOnTheBarReachesTheWorld)
{
    NpcInfoWorld w;
    auto npc = w.addPadTargetEnemy("辛");
    // A point ten columns and five rows inside the bar, used for the pixel samples as well as for
    // the press and release.
    const PointI at{kBarLeft + 10, kBarTop + 5};
    std::uint32_t ground = 0;
    std::uint32_t bar = 0;
    // Both flags start at the opposite of what is expected, so the test fails if the frame that
    // sets them does not run.
    bool panelHovered = true;
    bool worldPressed = false;
    w.world.runFrames({
        {{}, {}},
        {{}, [&] { ground = readScreenPixel(at.x, at.y); }},
        // Touch play: the target stays while the pointer is used.
        {[&] {
             w.gameController().setTouchControlsVisible(true);
             // The target is set directly and not through target(), which would also switch the
             // input to gamepad mode.
             w.gameController().rememberedTarget = npc;
             TestSupport::restMouseAt(at.x, at.y);
         },
         [&] { bar = readScreenPixel(at.x, at.y); }},
        // The press lands on the bar; the world takes it (and ends the targeting).
        {[&] { TestSupport::pushMouseButton(true, at.x, at.y); },
         [&] {
             // Read in the frame of the press itself, while the pointer is still over the bar.
             panelHovered = w.panel().hoverId != Element::kNoPointer;
             // The world answers a press with held walking.
             worldPressed = w.gameController().mouseWalkLatch;
         }},
        {[&] { TestSupport::pushMouseButton(false, at.x, at.y); }, {}},
    });
    // Shows that a bar really was under the pointer just before the press; a click on empty ground
    // would reach the world in any case and prove nothing.
    EXPECT_TRUE(nearScreenColour(bar, barOver(ground, kEnemyBar, 230))) << std::hex << bar;
    EXPECT_FALSE(panelHovered);
    EXPECT_TRUE(worldPressed);
}

}  // namespace
}  // namespace NpcInfoTest
