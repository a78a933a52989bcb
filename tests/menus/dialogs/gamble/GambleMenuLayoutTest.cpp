// The built-in layout: where the panel and its parts stand, what is drawn
// (the veil, the panel, the chosen side), what a press outside the panel
// reaches, and freeing and rebuilding the menu.
#include "GambleWorld.h"

#include "engine/Engine.h"
#include "game/GameController.h"
#include "platform/files/reading/WholeFileRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace GambleMenuLayoutTest {

using GambleMenuTest::Frame;
using GambleMenuTest::GambleWorld;
using GambleMenuTest::joined;

Rect rectOf(const Element& element)
{
    return {element.x, element.y, element.w, element.h};
}

// Centred on 640 x 480, the panel of 400 x 320 stands at (640 - 400) / 2 = 120 and (480 - 320) / 2
// = 80. The parts are listed relative to it, so the same table describes them wherever the panel
// goes.
TEST(GambleMenuLayout, TheBuiltInPanelIsCentredWithItsLinesAndButtons)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    EXPECT_EQ(menu.name, "GambleMenu");
    EXPECT_FALSE(menu.visible);
    EXPECT_EQ(menu.priority, 0);
    EXPECT_FALSE(menu.littleGameLayoutLoaded);
    EXPECT_EQ(rectOf(menu), (Rect{120, 80, 400, 320}));

    struct Part {
        const char* name;
        Rect rect;  // relative to the panel
        std::int32_t fontSize;
        std::uint32_t colour;
    };
    const Part labels[] = {
        {"title", {24, 24, 352, 30}, 24, 0xFFFFD37Fu},
        {"info", {24, 62, 352, 28}, 18, 0xFFFFFFFFu},
        {"dice", {24, 100, 352, 32}, 22, 0xFFFFFFFFu},
        {"status", {24, 140, 352, 34}, 18, 0xFFFFFFFFu},
    };
    const Part buttons[] = {
        {"lowerBet", {28, 196, 76, 44}, 18, 0xFFFFFFFFu},  {"raiseBet", {116, 196, 76, 44}, 18, 0xFFFFFFFFu},
        {"betSmall", {208, 196, 76, 44}, 18, 0xFFFFFFFFu}, {"betBig", {296, 196, 76, 44}, 18, 0xFFFFFFFFu},
        {"mainAction", {76, 254, 100, 44}, 18, 0xFFFFFFFFu}, {"leave", {224, 254, 100, 44}, 18, 0xFFFFFFFFu},
    };
    // Elements hold screen positions, not positions within their parent, so the panel's corner is
    // added before comparing.
    const auto onScreen = [&menu](const Rect& relative) {
        return Rect{menu.x + relative.x, menu.y + relative.y, relative.w, relative.h};
    };
    for (const Part& part : labels) {
        const auto label = table.label(part.name);
        ASSERT_NE(label, nullptr) << part.name;
        EXPECT_EQ(rectOf(*label), onScreen(part.rect)) << part.name;
        EXPECT_EQ(label->fontSize, part.fontSize) << part.name;
        EXPECT_EQ(label->color, part.colour) << part.name;
        // A label must not take the pointer, or it would catch presses meant for the panel.
        EXPECT_FALSE(label->hitTestable) << part.name;
    }
    for (const Part& part : buttons) {
        const auto button = table.button(part.name);
        ASSERT_NE(button, nullptr) << part.name;
        EXPECT_EQ(rectOf(*button), onScreen(part.rect)) << part.name;
        EXPECT_EQ(button->fontSize(), part.fontSize) << part.name;
        EXPECT_EQ(button->color(), part.colour) << part.name;
        EXPECT_EQ(button->sounds[Button::kPressSound], "sound\\界-大按钮.wav") << part.name;
    }
    // Four labels and six buttons; an extra part that neither table names would show up here.
    EXPECT_EQ(menu.children.size(), 10u);

    // A new screen size moves the panel and its parts with it.
    menu.relayout(1280, 720);
    EXPECT_EQ(rectOf(menu), (Rect{440, 200, 400, 320}));
    EXPECT_EQ(rectOf(*table.button("leave")), (Rect{664, 454, 100, 44}));

    // Built on a 1280 x 720 screen it stands there at once.
    table.world.engine.setScreenSize(1280, 720);
    const auto wide = GambleMenu::createDefault();
    EXPECT_EQ(rectOf(*wide), (Rect{440, 200, 400, 320}));
    EXPECT_EQ(rectOf(*wide->mainButton), (Rect{516, 454, 100, 44}));
}

TEST(GambleMenuLayout, TheSampleClickSoundIsAWaveFile)
{
    GambleWorld table;
    FileBuffer buffer;
    std::int32_t size = 0;
    // The limit of 1 << 20 bytes, one mebibyte, keeps the read bounded.
    ASSERT_TRUE(File::readFileWithLimit(GambleMenu::kClickSound, buffer, size, 1 << 20));
    // The usual header of a wave file takes 44 bytes, so a larger file has room for samples too.
    // RIFF stands at offset 0 and WAVE at offset 8, after the four size bytes.
    ASSERT_GT(size, 44);
    EXPECT_EQ(std::string(buffer.get(), 4), "RIFF");
    EXPECT_EQ(std::string(buffer.get() + 8, 4), "WAVE");
}

// Fills the whole screen in one colour behind the menus, so that the veil shows.
class Backdrop : public Element {
public:
    static constexpr std::uint8_t kGrey = 200;
    Backdrop()
    {
        // Keeps the backdrop out of pointer handling, so it changes what is seen and not what a
        // click reaches.
        hitTestable = 0;
        setPriority(40);  // behind the menus, in front of the world
    }
    void draw() override
    {
        int width = 0;
        int height = 0;
        engine->getLogicalSize(width, height);
        engine->fillRect(0, 0, width, height, kGrey, kGrey, kGrey, 255);
    }
};

// The colour of `over` drawn at alpha 230 over the panel, which is drawn
// at alpha 230 over the veiled backdrop.
std::uint32_t overPanel(std::uint32_t over)
{
    const double alpha = 230.0 / 255.0;
    // The veil lets 135 of 255 parts through, so the grey of 200 becomes about 106.
    const double veiled = Backdrop::kGrey * (135.0 / 255.0);
    const auto channel = [&](int shift, int panel) {
        const double under = panel * alpha + veiled * (1.0 - alpha);
        // For the red of a bright button, 92: the panel's 28 over the veiled grey gives about
        // 35.6, and 92 drawn over that gives about 86.5, which rounds to 86.
        const double value = ((over >> shift) & 0xFF) * alpha + under * (1.0 - alpha);
        return static_cast<std::uint32_t>(std::lround(value)) << shift;
    };
    return channel(16, 28) | channel(8, 20) | channel(0, 12);
}

TEST(GambleMenuLayout, TheVeilDarkensTheWorldInEveryGameAndTheChosenSideIsBright)
{
    GambleWorld table;
    table.world.game().addChild(std::make_shared<Backdrop>());
    const std::uint32_t grey = Backdrop::kGrey * 0x010101u;
    // 200 * 135 / 255 rounds to 106, and the factor 0x010101 repeats it in the three channels:
    // 0x6A6A6A against the bare 0xC8C8C8.
    const std::uint32_t veiled = static_cast<std::uint32_t>(std::lround(Backdrop::kGrey * 135.0 / 255.0)) * 0x010101u;
    constexpr std::uint32_t kActive = 0x5C3A14;  // (92, 58, 20)
    constexpr std::uint32_t kQuiet = 0x3E2E20;   // (62, 46, 32)
    const auto corner = [](const std::shared_ptr<TextButton>& button) {
        // Three pixels in from the button's corner, so the sample shows its fill and not its edge.
        return GambleWorld::pixel(button->x + 3, button->y + 3);
    };

    const std::function<void(GambleMenu&)> games[] = {
        [](GambleMenu& menu) { menu.showGamble(10, 1); },
        [](GambleMenu& menu) { menu.showDiceGame("x"); },
        [](GambleMenu& menu) { menu.showFishGame(); },
    };
    for (const auto& game : games) {
        std::uint32_t before = 0;
        std::uint32_t during = 0;
        table.play(
            [&](GambleMenu& menu) {
                // Read before the game opens, to prove that the plain backdrop was there first.
                // The point (40, 200) lies left of the panel, which begins at x = 120, so only the
                // veil can change it.
                before = GambleWorld::pixel(40, 200);
                game(menu);
            },
            {{.check = [&] { during = GambleWorld::pixel(40, 200); }}});
        EXPECT_TRUE(GambleWorld::near(before, grey, 2)) << std::hex << before;
        EXPECT_TRUE(GambleWorld::near(during, veiled, 3)) << std::hex << during;
    }

    // Each play makes the windows anew: the menu is the one shown last.
    const auto menuShown = [&table]() -> GambleMenu& { return table.menu(); };
    std::vector<Frame> frames{{.check = [&] {
        GambleMenu& menu = menuShown();
        // Small is the side chosen at the start, so it is bright while big is quiet. The raise
        // button has the bright fill too, whichever side is chosen.
        EXPECT_TRUE(GambleWorld::near(corner(menu.betSmallButton), overPanel(kActive), 4));
        EXPECT_TRUE(GambleWorld::near(corner(menu.betBigButton), overPanel(kQuiet), 4));
        EXPECT_TRUE(GambleWorld::near(corner(menu.raiseBetButton), overPanel(kActive), 4));
        EXPECT_TRUE(GambleWorld::near(corner(menu.leaveButton), overPanel(kQuiet), 4));
    }}};
    for (Frame& frame : table.click("betBig"))
        frames.push_back(std::move(frame));
    // Checked on the click's last frame: the bright and quiet fills must have changed places, not
    // merely both turned bright.
    frames.back().check = [&] {
        GambleMenu& menu = menuShown();
        EXPECT_TRUE(menu.betOnBig);
        EXPECT_TRUE(GambleWorld::near(corner(menu.betSmallButton), overPanel(kQuiet), 4));
        EXPECT_TRUE(GambleWorld::near(corner(menu.betBigButton), overPanel(kActive), 4));
        // The top rule of the panel.
        EXPECT_TRUE(GambleWorld::near(GambleWorld::pixel(menu.x + 10, menu.y + 2), 0xD7A64E, 2));
    };
    table.play([](GambleMenu& opened) { opened.showGamble(10, 1); }, frames);
}

TEST(GambleMenuLayout, APressOutsideThePanelReachesNothingBehindIt)
{
    GambleWorld table;
    const std::shared_ptr<Item> barSlot = table.world.bottom()->slots.at(0).item;
    GameController& worldInput = *table.world.game().gameController();
    bool pressedBehind = false;
    // The first point is below the panel, whose lower edge is at 400, and the second lies in the
    // upper left corner of the screen. The rectangles are empty, so each click lands on the point
    // itself.
    std::vector<Frame> frames = joined({GambleWorld::clickAt([] { return Rect{220, 450, 0, 0}; }),
                                        GambleWorld::clickAt([] { return Rect{10, 10, 0, 0}; })});
    for (Frame& frame : frames)
        frame.check = [&] {
            pressedBehind = pressedBehind || barSlot->pressId != Element::kNoPointer ||
                            worldInput.pressId != Element::kNoPointer;
        };
    frames.push_back({.check = [&] {
        EXPECT_TRUE(table.menu().running) << "the game goes on";
        EXPECT_EQ(table.menu().bet, 0);
    }});
    const auto outcome = table.play([](GambleMenu& menu) { menu.showGamble(10, 1); }, frames);
    // No frame asks to leave, so the game must still be open when the frames run out; a click
    // outside does not count as Cancel.
    EXPECT_TRUE(outcome.endedOpen);
    EXPECT_FALSE(pressedBehind);
}

TEST(GambleMenuLayout, FreeingLeavesNoChildAndInitBuildsAgain)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    menu.startBigSmall(10, 1);
    // Called by hand because no play loop runs here; it gives the scope entries, so that finding
    // it empty after freeing means something.
    menu.configureControllerFocus();
    menu.freeResource();
    EXPECT_TRUE(menu.children.empty());
    EXPECT_TRUE(menu.focusScope.entries().empty());
    EXPECT_TRUE(menu.hintTexts.empty());
    // The members must let go as well as the child list, or a freed menu would keep its old
    // buttons alive.
    for (const auto& button : {menu.lowerBetButton, menu.raiseBetButton, menu.betSmallButton, menu.betBigButton,
                               menu.mainButton, menu.leaveButton})
        EXPECT_EQ(button, nullptr);
    EXPECT_EQ(menu.titleLabel, nullptr);
    EXPECT_FALSE(menu.littleGameLayoutLoaded);
    EXPECT_FALSE(menu.diceProfileLoaded);
    EXPECT_FALSE(menu.fishProfileLoaded);
    // Captions of a freed menu change nothing and do not fail.
    menu.refreshCaptions();

    // Freeing drops the widgets but not the game's numbers, so the rebuilt info line shows the
    // purses of the game started above without another start.
    menu.init();
    EXPECT_EQ(menu.children.size(), 10u);
    EXPECT_EQ(table.caption("info"), "本金:10  玩家:10  庄家:10  注:0") << "the game outlives the rebuild";
}

}  // namespace GambleMenuLayoutTest
