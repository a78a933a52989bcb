// The big-or-small image layout from the pack's "ini\ui\littlegame\":
// building it (all or nothing), which parts show with which pictures and
// texts in each game and state, the chosen side's glaze, the order the
// image buttons are polled in, and the hint bar over it.
#include "GambleWorld.h"

#include "SampleGamble.h"

#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace GambleImageLayoutTest {

using GambleMenuTest::Frame;
using GambleMenuTest::GamblePack;
using GambleMenuTest::GambleWorld;

// Gives an element's current place in screen pixels, so tests can compare position and size in one
// expectation.
Rect rectOf(const Element& element)
{
    return {element.x, element.y, element.w, element.h};
}

// The part names of the layout: its files without ".ini".
std::vector<std::string> partNames()
{
    std::vector<std::string> names;
    // window.ini describes the menu's own panel and not a child of it, so it is left out. The
    // tests compare the size of this list with menu.children.size(), and counting the window would
    // put that off by one.
    for (const std::string_view file : SampleGen::kSampleLittleGameFiles)
        if (file != "window.ini")
            names.emplace_back(file.substr(0, file.size() - 4));
    return names;
}

// True only if a lookup by name fails for each part in the set, so one child left behind by a
// broken-off build is enough to make it false.
bool hasNoPart(GambleWorld& table)
{
    for (const std::string& name : partNames())
        if (table.part(name))
            return false;
    return true;
}

TEST(GambleImageLayout, TheCompleteSetBuildsTheTableInTheWindow)
{
    GamblePack pack;
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    // Stops the test here on failure, because the lines below dereference members of imageLayout
    // that exist only once the set has been built.
    ASSERT_TRUE(menu.littleGameLayoutLoaded);
    EXPECT_EQ(menu.name, "GambleMenu") << "the window file does not rename the menu";
    EXPECT_FALSE(menu.visible);
    // The window file's panel, centred on the 640 x 480 screen, with its picture.
    const Rect window{110, 80, SampleGen::kSampleLittleGameWidth, SampleGen::kSampleLittleGameHeight};
    // The sample window is 420 x 320, so centring gives (640 - 420) / 2 = 110 and (480 - 320) / 2
    // = 80.
    EXPECT_EQ(rectOf(menu), window);
    EXPECT_NE(menu.image, nullptr);
    // Every part and nothing of the built-in layout.
    EXPECT_EQ(menu.children.size(), partNames().size());
    // Together with the count above this is an exact match: a missing part fails here, and a
    // leftover built-in control makes the count too high.
    for (const std::string& name : partNames())
        EXPECT_NE(table.part(name), nullptr) << name;
    EXPECT_EQ(menu.titleLabel, nullptr);
    EXPECT_EQ(menu.mainButton, nullptr);
    EXPECT_TRUE(menu.imageLayout.hasEveryButton());

    // The parts stand where their files say, within the window.
    const SampleGen::SampleArea big = SampleGen::kSampleBetBigArea;
    // The files give positions relative to the window, so the window's corner is added to get
    // screen pixels.
    EXPECT_EQ(rectOf(*menu.imageLayout.betBig), (Rect{window.x + big.left, window.y + big.top, big.width, big.height}));
    // The message text is placed within the message picture.
    const SampleGen::SampleArea picture = SampleGen::kSampleMessagePicture;
    const SampleGen::SampleArea text = SampleGen::kSampleMessageText;
    // Two offsets add up here: the window's corner, then the picture's place in it, then the
    // text's place in the picture. A change to how labels are nested has to keep both.
    EXPECT_EQ(rectOf(*menu.imageLayout.messageLine), (Rect{window.x + picture.left + text.left,
                                                           window.y + picture.top + text.top, text.width, text.height}));
    for (const auto& money : {menu.imageLayout.playerMoney, menu.imageLayout.bankerMoney, menu.imageLayout.betMoney})
        EXPECT_EQ(money->horizontalAlignment, Label::kAlignCentre) << money->name;
    EXPECT_EQ(menu.imageLayout.messageLine->horizontalAlignment, Label::kAlignStart);

    // The faces lie in front of the table's pictures.
    EXPECT_EQ(menu.imageLayout.gambling->priority, 37);
    EXPECT_EQ(menu.imageLayout.dice[2]->priority, 37);
    EXPECT_EQ(menu.imageLayout.bossFace->priority, 36);
    // The image buttons keep their clicks for the menu to poll; the bet
    // areas report theirs, sound when pressed and stay quiet on hover.
    EXPECT_FALSE(menu.imageLayout.chipin->clickReport);
    EXPECT_FALSE(menu.imageLayout.arrowDown->clickReport);
    for (const auto& area : {menu.imageLayout.betBig, menu.imageLayout.betSmall}) {
        EXPECT_TRUE(area->clickReport) << area->name;
        EXPECT_EQ(area->hoverSound, 0) << area->name;
        EXPECT_EQ(area->sounds[Button::kPressSound], "sound\\界-大按钮.wav") << area->name;
        // A bet area has no picture of its own in the normal state, so the window picture shows
        // through it. The glaze test reads the window's colour there.
        EXPECT_EQ(area->stateImages[Button::kNormalState], nullptr) << area->name;
    }
}

TEST(GambleImageLayout, AnIncompleteSetFallsBackToTheBuiltInPanel)
{
    // Without a button nothing of the attempt stays; without the window
    // nothing is tried. A missing picture or label only leaves that part out.
    for (const char* missing : {"ini/ui/littlegame/arrowdn.ini", "ini/ui/littlegame/gamblesmall.ini",
                                "ini/ui/littlegame/window.ini"}) {
        SCOPED_TRACE(missing);
        // A fresh pack for each round, so that exactly one file is missing at a time and each of
        // the three is shown to be enough on its own.
        GamblePack pack;
        pack.remove(missing);
        GambleWorld table(pack);
        GambleMenu& menu = table.menu();
        EXPECT_FALSE(menu.littleGameLayoutLoaded);
        // The built-in panel is 400 wide, not 420, so centring puts it at x = (640 - 400) / 2 =
        // 120. A window size left over from the attempt would show up here.
        EXPECT_EQ(rectOf(menu), (Rect{120, 80, 400, 320}));
        EXPECT_EQ(menu.image, nullptr) << "no window picture is left";
        // The built-in layout has ten children. Parts kept from the failed attempt would come on
        // top of that number.
        EXPECT_EQ(menu.children.size(), 10u);
        EXPECT_TRUE(hasNoPart(table));
        EXPECT_NE(menu.mainButton, nullptr);
        EXPECT_TRUE(menu.imageLayout.parts().empty());
    }

    GamblePack pack;
    pack.remove("ini/ui/littlegame/luface.ini");
    pack.remove("ini/ui/littlegame/labmessage.ini");
    GambleWorld table(pack);
    EXPECT_TRUE(table.menu().littleGameLayoutLoaded);
    EXPECT_EQ(table.part("luface"), nullptr);
    // Only the two removed files are missing from the children, so an absent picture or label
    // neither stops the build nor takes other parts with it.
    EXPECT_EQ(table.menu().children.size(), partNames().size() - 2);
    // The second argument chooses the opponent: 0 is the named one, who uses luface, and 1 is the
    // house, who uses bossface. Here the picture to be shown does not exist, and starting must
    // cope with that.
    table.menu().startBigSmall(10, 0);  // the named opponent's face is simply absent
    EXPECT_TRUE(table.shown("playerface"));
}

TEST(GambleImageLayout, FreeingLeavesNothingAndTheNextInitBuildsTheSetAgain)
{
    GamblePack pack;
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    const std::size_t parts = menu.children.size();
    // Freeing has to clear the loaded flag and the part pointers as well as the children,
    // otherwise the next init would start from stale state.
    menu.freeResource();
    EXPECT_TRUE(menu.children.empty());
    EXPECT_FALSE(menu.littleGameLayoutLoaded);
    EXPECT_TRUE(menu.imageLayout.parts().empty());
    EXPECT_EQ(menu.image, nullptr);
    menu.init();
    EXPECT_TRUE(menu.littleGameLayoutLoaded);
    EXPECT_EQ(menu.children.size(), parts);
    EXPECT_EQ(rectOf(menu), (Rect{110, 80, 420, 320}));
    // The area's own offset is (96, 206), which gives (206, 286) on screen. Adding the window's
    // corner a second time would give (316, 366).
    EXPECT_EQ(rectOf(*menu.imageLayout.betSmall), (Rect{110 + 96, 80 + 206, 96, 52})) << "placed once, not twice";
}

// What the image layout shows: the parts on, the dice frames and the texts.
struct Shown {
    bool gambling;
    bool opening;  // opening, openbg and the dice
    bool table;    // playerface, gold and the money labels
    bool betting;  // the arrows and the bet areas
    bool bossFace;
    bool luFace;
    // Frames count from 0, so a die showing 5 stands at frame 4.
    std::array<std::int32_t, 3> frames;
    const char* message;
};

void expectShown(GambleWorld& table, const Shown& expected)
{
    // The parts are checked in groups that switch together, so one flag in Shown covers several
    // names. A part that gets its own rule for showing needs its own flag here.
    GambleMenu& menu = table.menu();
    EXPECT_EQ(table.shown("gambling"), expected.gambling);
    for (const char* name : {"opening", "openbg", "dice1", "dice2", "dice3"})
        EXPECT_EQ(table.shown(name), expected.opening) << name;
    for (const char* name : {"playerface", "gold", "labplayer", "labcomputer", "labchipin"})
        EXPECT_EQ(table.shown(name), expected.table) << name;
    for (const char* name : {"arrowup", "arrowdn", "gamblebig", "gamblesmall"})
        EXPECT_EQ(table.shown(name), expected.betting) << name;
    EXPECT_EQ(table.shown("bossface"), expected.bossFace);
    EXPECT_EQ(table.shown("luface"), expected.luFace);
    // These four have no flag in Shown because they are expected in every case, whichever game is
    // running.
    for (const char* name : {"chipin", "quit", "message", "labmessage"})
        EXPECT_TRUE(table.shown(name)) << name;
    // Frames are compared even while the dice are hidden, so a state without a roll must have put
    // them back to 0.
    for (std::size_t die = 0; die < 3; ++die)
        EXPECT_EQ(menu.imageLayout.dice[die]->frameIndex, expected.frames[die]) << die;
    EXPECT_EQ(table.caption("labmessage"), expected.message);
}

TEST(GambleImageLayout, PartsAndTextsFollowTheGameAndItsState)
{
    GamblePack pack;
    // Without the duel's and fishing's own screens both show in the image layout.
    pack.remove(GamblePack::kDiceFolder);
    pack.remove(GamblePack::kFishFolder);
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();

    struct Case {
        const char* state;
        std::function<void(GambleMenu&)> enter;
        Shown shown;
    };
    // The cases run in order on one menu, and each relies on its start call to clear what the one
    // before it set. For example, "a roll lost" never touches roundWon, which "a roll won" left
    // true. Keep a start call first in any new case.
    const Case cases[] = {
        {"the house's table",
         [](GambleMenu& m) { m.startBigSmall(10, 1); },
         {true, false, true, true, true, false, {0, 0, 0}, "选择大小并调整下注"}},
        {"the named opponent's table",
         [](GambleMenu& m) { m.startBigSmall(10, 0); },
         {true, false, true, true, false, true, {0, 0, 0}, "选择大小并调整下注"}},
        {"a bet on the table",
         [](GambleMenu& m) {
             m.startBigSmall(10, 1);
             // Raising makes the bet non-zero, and that changes the message from choosing a side
             // to opening the round.
             m.raiseBet();
             m.raiseBet();
         },
         {true, false, true, true, true, false, {0, 0, 0}, "点击下注开盘"}},
        {"a roll won",
         [](GambleMenu& m) {
             m.startBigSmall(10, 1);
             // 5 + 3 + 3 = 11 reads as big, and the frames are one less than the dice: 4, 2, 2.
             // The win comes from roundWon, set by hand, and not from the chosen side.
             m.dice = {5, 3, 3};
             m.rolled = true;
             m.roundWon = true;
         },
         {false, true, true, true, true, false, {4, 2, 2}, "11点大，你赢了"}},
        {"a roll lost",
         [](GambleMenu& m) {
             m.startBigSmall(10, 1);
             // 1 + 2 + 6 = 9 reads as small. roundWon is still false from the start call, so the
             // text tells of a loss.
             m.dice = {1, 2, 6};
             m.rolled = true;
         },
         {false, true, true, true, true, false, {0, 1, 5}, "9点小，你输了"}},
        {"the table lost",
         [](GambleMenu& m) {
             m.startBigSmall(10, 1);
             m.finished = true;
             // The text carries the amount without its sign: -10 becomes a loss of 10, and the
             // wording alone tells loss from gain.
             m.net = -10;
         },
         {false, true, true, false, true, false, {0, 0, 0}, "你输了10两银子"}},
        {"the table won",
         [](GambleMenu& m) {
             m.startBigSmall(10, 0);
             m.finished = true;
             m.net = 7;
         },
         {false, true, true, false, false, true, {0, 0, 0}, "你赢了7两银子"}},
        {"a duel going on",
         [](GambleMenu& m) { m.startDiceDuel("阿福"); },
         {true, false, false, false, false, false, {0, 0, 0}, "点击开始"}},
        {"a duel won with the player's dice 3 5 5",
         [](GambleMenu& m) {
             m.startDiceDuel("阿福");
             m.duel.reset(500, 500, 50);
             // The order matters: the cup is closed on a stake, so the raise comes first, and only
             // a closed cup is opened.
             m.duel.raiseStake();
             m.duel.closeCup();
             // The player's dice are the first argument. They give the text 3 5 5 and the frames
             // 2, 4, 4, while the opponent's 1 2 4 must not appear in either.
             m.duel.open({3, 5, 5}, {1, 2, 4});
             m.duel.advance(100000);
             m.finished = true;
             m.result = true;
         },
         {false, true, false, false, false, false, {2, 4, 4}, "骰子:3 5 5，赢"}},
        {"a duel lost",
         [](GambleMenu& m) {
             m.startDiceDuel("");
             // Finished without opening any dice: the text shows 1 1 1 and the frames stay at 0,
             // so nothing of the 3 5 5 from the case before may remain.
             m.finished = true;
         },
         {false, true, false, false, false, false, {0, 0, 0}, "骰子:1 1 1，输"}},
        {"fishing", [](GambleMenu& m) { m.startFishing(); },
         {false, false, false, false, false, false, {0, 0, 0}, "点击开始"}},
        {"fishing with a catch",
         [](GambleMenu& m) {
             m.startFishing();
             m.finished = true;
             m.result = true;
         },
         {false, false, false, false, false, false, {0, 0, 0}, "收竿完成"}},
        {"fishing without",
         [](GambleMenu& m) {
             m.startFishing();
             m.finished = true;
         },
         {false, false, false, false, false, false, {0, 0, 0}, "这次没有收获"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.state);
        test.enter(menu);
        // The cases write the menu's fields directly, so the parts and texts have to be brought up
        // to date before they are read.
        menu.refreshCaptions();
        expectShown(table, test.shown);
    }

    // The money numbers: the player's pool, the banker's and the bet.
    menu.startBigSmall(10, 1);
    // Each raise moves 1 from the player's pool of 10 to the bet, so three raises leave 7 and 3.
    // The banker's 10 is untouched until a round is settled.
    menu.raiseBet();
    menu.raiseBet();
    menu.raiseBet();
    EXPECT_EQ(table.caption("labplayer"), "7");
    EXPECT_EQ(table.caption("labcomputer"), "10");
    EXPECT_EQ(table.caption("labchipin"), "3");
}

// The colour of the chosen side's glaze over the window picture.
std::uint32_t glazed(std::uint32_t under)
{
    constexpr std::uint32_t over = 0xFFDC50;  // (255, 220, 80) at alpha 50
    // The glaze covers about a fifth of what lies under it. Over black it would give 255 x 50 /
    // 255 = 50, 220 x 50 / 255 = 43 and 80 x 50 / 255 = 16, that is 0x322B10.
    const double alpha = 50.0 / 255.0;
    std::uint32_t colour = 0;
    for (int shift : {16, 8, 0}) {
        // Each colour channel is blended by itself and rounded before it is shifted back, so no
        // fraction spills into the next channel.
        const double value = ((over >> shift) & 0xFF) * alpha + ((under >> shift) & 0xFF) * (1.0 - alpha);
        colour |= static_cast<std::uint32_t>(std::lround(value)) << shift;
    }
    return colour;
}

TEST(GambleImageLayout, TheChosenSideIsGlazedOnlyWhileBettingOnTheTable)
{
    GamblePack pack;
    pack.remove(GamblePack::kDiceFolder);
    pack.remove(GamblePack::kFishFolder);
    GambleWorld table(pack);
    const std::uint32_t window = SampleGen::kSampleLittleGameWindowColour;
    // Looks the part up and reads the screen at each call, so it gives the colour of the frame
    // being checked and must be called from within a check.
    const auto middle = [&table](const char* name) {
        const auto area = table.part(name);
        return GambleWorld::pixel(area->x + area->w / 2, area->y + area->h / 2);
    };
    // Whether each side shows the glaze (small, big).
    const auto expectGlaze = [&](bool small, bool big) {
        // The tolerance of 2 leaves room for the drawing code to round its blend differently from
        // glazed().
        EXPECT_TRUE(GambleWorld::near(middle("gamblesmall"), small ? glazed(window) : window, 2))
            << std::hex << middle("gamblesmall");
        EXPECT_TRUE(GambleWorld::near(middle("gamblebig"), big ? glazed(window) : window, 2))
            << std::hex << middle("gamblebig");
    };

    // Small is the side chosen when a table opens, so the glaze is expected there before any
    // click.
    std::vector<Frame> frames{{.check = [&] { expectGlaze(true, false); }}};
    for (Frame& frame : table.click("gamblebig"))
        frames.push_back(std::move(frame));
    // The check hangs on the last frame of the click, when press and release have both been
    // handled.
    frames.back().check = [&] {
        EXPECT_TRUE(table.menu().betOnBig);
        expectGlaze(false, true);
    };
    for (Frame& frame : table.click("gamblesmall"))
        frames.push_back(std::move(frame));
    frames.back().check = [&] {
        EXPECT_FALSE(table.menu().betOnBig);
        expectGlaze(true, false);
    };
    // Finishing happens in the frame's input, and the check of the same frame already expects both
    // sides to be bare.
    frames.push_back({.input = [&] { table.menu().finishGame(); }, .check = [&] { expectGlaze(false, false); }});
    table.play([](GambleMenu& menu) { menu.showGamble(10, 1); }, frames);

    // The duel and fishing show the table without its sides.
    for (const auto& game : std::vector<std::function<void(GambleMenu&)>>{
             [](GambleMenu& menu) { menu.showDiceGame("x"); }, [](GambleMenu& menu) { menu.showFishGame(); }}) {
        bool checked = false;
        table.play(game, {{.check = [&] {
                       checked = true;
                       // The offset (100, 210) lies inside the small side, which covers 96 to 192
                       // across and 206 to 258 down. The fixed points test the picture itself,
                       // whatever the hidden areas report.
                       EXPECT_TRUE(GambleWorld::near(GambleWorld::pixel(110 + 100, 80 + 210), window, 2));
                       EXPECT_TRUE(GambleWorld::near(GambleWorld::pixel(110 + 232, 80 + 210), window, 2));
                   }}});
        // Without this the test would pass even if the game returned before its first frame and
        // nothing had been compared.
        EXPECT_TRUE(checked);
    }
}

TEST(GambleImageLayout, TheImageButtonsArePolledFirstAndATakenClickEndsTheFrame)
{
    GamblePack pack;
    // Without its own screen the duel uses the image layout, so the second half of this test can
    // click the same buttons in a duel.
    pack.remove(GamblePack::kDiceFolder);
    GambleWorld table(pack);
    GambleMenu& menu = table.menu();
    const GambleImageLayout& parts = menu.imageLayout;
    // No show call runs here, so the test sets by hand the two fields an open game would have, and
    // hides the menu again at the end.
    menu.visible = 1;
    menu.running = 1;

    // Raise and leave clicked in one frame: the raise is taken, the leave waits.
    menu.startBigSmall(10, 1);
    parts.arrowUp->flags |= ElementFlags::kClicked;
    parts.quit->flags |= ElementFlags::kClicked;
    menu.onEventsDone();
    EXPECT_EQ(menu.bet, 1);
    EXPECT_TRUE(menu.running);
    // The untaken click must keep its flag, because the next call finds it only there. Clearing
    // all flags after one action would lose it.
    EXPECT_TRUE(parts.quit->flags & ElementFlags::kClicked);
    menu.onEventsDone();
    EXPECT_FALSE(menu.running) << "the leave comes in the next frame";
    EXPECT_TRUE(menu.finished);

    // In a duel the table's arrows are not taken, so polling goes on to the main button.
    menu.running = 1;
    menu.startDiceDuel("x");
    parts.arrowDown->flags |= ElementFlags::kClicked;
    parts.chipin->flags |= ElementFlags::kClicked;
    menu.onEventsDone();
    // The arrow's flag is cleared although a duel has no use for it. If it stayed set, the old
    // click would act once a table is opened again.
    EXPECT_FALSE(parts.arrowDown->flags & ElementFlags::kClicked);
    EXPECT_FALSE(parts.chipin->flags & ElementFlags::kClicked);
    EXPECT_EQ(table.messages().back(), "请先下注！") << "the main action ran: no stake to close the cup on";
    menu.visible = 0;
}

TEST(GambleImageLayout, ThePadMovesOverTheImageControls)
{
    GamblePack pack;
    GambleWorld table(pack);
    table.world.connectPad();
    GambleMenu& menu = table.menu();
    const GambleImageLayout& parts = menu.imageLayout;
    std::vector<Frame> frames{{.check = [&] {
        const std::pair<const char*, std::shared_ptr<Element>> controls[] = {
            {"gamble-decrease", parts.arrowDown}, {"gamble-increase", parts.arrowUp}, {"gamble-small", parts.betSmall},
            {"gamble-big", parts.betBig},         {"gamble-primary", parts.chipin},   {"gamble-exit", parts.quit},
        };
        ASSERT_EQ(menu.focusScope.entries().size(), 6u);
        for (const auto& [name, element] : controls) {
            const auto& entries = menu.focusScope.entries();
            const auto found = std::find_if(entries.begin(), entries.end(),
                                            [&](const UIFocusEntry& entry) { return entry.name == name; });
            ASSERT_NE(found, entries.end()) << name;
            // The entry holds its element weakly, so it is locked to compare it with the part the
            // layout owns. A match shows that focus leads to the image controls and not to
            // built-in ones.
            EXPECT_EQ(found->element.lock(), element) << name;
        }
        EXPECT_EQ(menu.focusScope.focusedName(), "gamble-increase");
        EXPECT_EQ(parts.arrowUp->focusHighlight, 1);
    }}};
    // Focus is set by name, so the test does not depend on how the pad steps from one control to
    // the next.
    frames.push_back({.input = [&] { menu.focusScope.focusByName("gamble-big"); }});
    for (Frame& frame : table.padPress(SDL_GAMEPAD_BUTTON_SOUTH))
        frames.push_back(std::move(frame));
    frames.back().check = [&] { EXPECT_TRUE(menu.betOnBig) << "Confirm does what a click does"; };
    table.play(
        [](GambleMenu& opened) {
            // Switched before the game opens, because the very first frame is already expected to
            // show a highlighted control.
            setGlobalInputMode(InputMode::Gamepad);
            opened.showGamble(10, 1);
        },
        frames);
}

TEST(GambleImageLayout, TheHintBarSitsAtTheWindowsTopWhenThereIsNoRoomBelow)
{
    const Rect panel{110, 80, 420, 320};
    {
        GamblePack pack;
        GambleWorld table(pack);
        table.menu().startBigSmall(10, 1);
        const ControllerHintBarLayout layout = table.menu().hintBarLayout(panel, 640, 400);
        // The panel ends at 80 + 320 = 400, the full height of this screen. The bar moves inside
        // with a margin of 4: y = 80 + 4, x = 110 + 4 and width = 420 - 2 x 4 = 412.
        EXPECT_EQ(layout.y, 84);
        EXPECT_EQ(layout.x, 114);
        EXPECT_EQ(layout.width, 412);
        // With room below, below it.
        EXPECT_EQ(table.menu().hintBarLayout(panel, 640, 480).y, 404);
    }
    // The built-in panel keeps it at its bottom.
    GambleWorld table;
    table.menu().startBigSmall(10, 1);
    // The same panel and screen as in the first case, so only the layout in use differs: 360 is 40
    // above the panel's bottom edge instead of 4 below its top.
    EXPECT_EQ(table.menu().hintBarLayout(panel, 640, 400).y, 360);
}

}  // namespace GambleImageLayoutTest
