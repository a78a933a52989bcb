// The captions of the built-in layout over the three games and their
// states, which of its components show, the controller hints and where
// the hint bar goes.
#include "GambleWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace GambleMenuCaptionsTest {

using GambleMenuTest::GambleWorld;
using EngineTest::ScriptedRandom;

// The texts of the built-in layout, by component name.
using Captions = std::map<std::string, std::string>;

// The lookup names cover the six buttons and four labels that the layout test counts. Their order
// has no effect, because the captions end up in a sorted map, but a component left out here would
// escape the comparison altogether.
const std::vector<std::string> kComponents = {"title",   "info",   "dice",   "status",     "lowerBet",
                                              "raiseBet", "betSmall", "betBig", "mainAction", "leave"};

// A hidden component gets no key at all, not an empty text. Comparing the whole map therefore
// checks visibility and wording together: a button that wrongly stays shown appears as an extra
// key.
Captions shownCaptions(GambleWorld& table)
{
    Captions captions;
    for (const std::string& name : kComponents)
        if (table.shown(name))
            captions[name] = table.caption(name);
    return captions;
}

// Puts the menu into one game and state.
struct CaptionRow {
    const char* what;
    // Runs outside the play loop and calls the menu's start and bet methods directly, so the
    // captions are read without a frame being drawn.
    std::function<void(GambleMenu&)> setUp;
    Captions expected;  // every shown component, and nothing else
};

// One menu serves all rows in turn, so each start also has to replace what the row before left
// behind, such as a finished state or another game's hidden buttons.
TEST(GambleMenuCaptions, EveryGameAndStateShowsItsCaptions)
{
    GambleWorld table;
    table.player().Money = 1000;
    // The object is not handed to the menu; the menu draws from it while it lives. 2 + 5 + 6 = 13
    // counts as big, so a bet on big wins and the default bet on small loses.
    ScriptedRandom random({2, 5, 6});
    // Both purses start at 10. The variant decides the opponent in the title: 1 gives 赌场老板 and 0
    // gives 柳三.
    const auto bigSmall = [](std::int32_t variant) {
        return [variant](GambleMenu& menu) { menu.startBigSmall(10, variant); };
    };
    const CaptionRow rows[] = {
        {"big-or-small with the house",
         bigSmall(1),
         {{"title", "赌局：赌场老板"},
          {"info", "本金:10  玩家:10  庄家:10  注:0"},
          {"dice", "骰子：?  ?  ?  押小"},
          {"status", "选择大小并调整下注"},
          {"lowerBet", "减注"},
          {"raiseBet", "加注"},
          {"betSmall", "押小*"},
          {"betBig", "押大"},
          {"mainAction", "开盅"},
          {"leave", "离开"}}},
        {"big-or-small against the opponent, big chosen, a roll won",
         [](GambleMenu& menu) {
             // Two raises move 2 from the player's 10 to the stake. The win takes 2 from the
             // banker, leaving 8, and the player is back at 10 with the stake of 2 still standing:
             // 10 + 8 + 2 is the 20 they began with.
             menu.startBigSmall(10, 0);
             menu.raiseBet();
             menu.raiseBet();
             menu.betOnBig = true;
             menu.rollBigSmall();
         },
         {{"title", "赌局：柳三"},
          {"info", "本金:10  玩家:10  庄家:8  注:2"},
          {"dice", "骰子：2  5  6  押大"},
          {"status", "本轮押中，可继续下注或离开"},
          {"lowerBet", "减注"},
          {"raiseBet", "加注"},
          {"betSmall", "押小"},
          {"betBig", "押大*"},
          {"mainAction", "开盅"},
          {"leave", "离开"}}},
        {"big-or-small, a roll lost",
         [](GambleMenu& menu) {
             // A lost round costs the player twice in the caption: the raise leaves 9, the lost
             // stake takes the banker to 11, and a new stake of 1 is put up at once, leaving 8.
             // The sum stays 8 + 11 + 1 = 20.
             menu.startBigSmall(10, 1);
             menu.raiseBet();
             menu.rollBigSmall();
         },
         {{"title", "赌局：赌场老板"},
          {"info", "本金:10  玩家:8  庄家:11  注:1"},
          {"dice", "骰子：2  5  6  押小"},
          {"status", "本轮未中，可继续下注或离开"},
          {"lowerBet", "减注"},
          {"raiseBet", "加注"},
          {"betSmall", "押小*"},
          {"betBig", "押大"},
          {"mainAction", "开盅"},
          {"leave", "离开"}}},
        {"big-or-small, finished with a win",
         [](GambleMenu& menu) {
             // With a principal of 1 each, a single won round empties the banker. That ends the
             // game inside the roll, without a call to finishGame, and turns the two lower buttons
             // into 确定 and 关闭.
             menu.startBigSmall(1, 1);
             menu.raiseBet();
             menu.betOnBig = true;
             menu.rollBigSmall();
         },
         {{"title", "赌局：赌场老板"},
          {"info", "本金:1  玩家:1  庄家:0  注:1"},
          {"dice", "骰子：2  5  6  押大"},
          {"status", "赌局结束：你赢了！"},
          {"lowerBet", "减注"},
          {"raiseBet", "加注"},
          {"betSmall", "押小"},
          {"betBig", "押大*"},
          {"mainAction", "确定"},
          {"leave", "关闭"}}},
        {"the free dice duel without a name",
         [](GambleMenu& menu) { menu.startDiceDuel(""); },
         {{"title", "骰子小游戏"},
          {"info", "银两:1000  下注:0"},
          {"dice", "你:1 1 1  对手:1 1 1"},
          {"status", "下注后点击开始，再点击开盅"},
          {"raiseBet", "下注50"},
          {"mainAction", "开始"},
          {"leave", "离开"}}},
        {"the money duel against a named opponent",
         [](GambleMenu& menu) { menu.startMoneyDiceDuel(300, 0, "老孙"); },
         {{"title", "骰子：老孙"},
          {"info", "银两:1000  庄家:300  注:0"},
          {"dice", "你:1 1 1  对手:1 1 1"},
          {"status", "下注后点击开始，再点击开盅"},
          {"raiseBet", "下注100"},
          {"mainAction", "开始"},
          {"leave", "离开"}}},
        {"a finished duel",
         [](GambleMenu& menu) {
             // Finishing a duel changes the leave button alone. The main button keeps 开始, unlike
             // in the finished big-or-small and fishing rows, where it becomes 确定.
             menu.startDiceDuel("老孙");
             menu.finishGame();
         },
         {{"title", "骰子：老孙"},
          {"info", "银两:1000  下注:0"},
          {"dice", "你:1 1 1  对手:1 1 1"},
          {"status", "下注后点击开始，再点击开盅"},
          {"raiseBet", "下注50"},
          {"mainAction", "开始"},
          {"leave", "关闭"}}},
        {"fishing",
         [](GambleMenu& menu) { menu.startFishing(); },
         {{"title", "钓鱼"},
          {"info", "静待浮漂，见机收竿"},
          {"dice", "鱼漂尚未入水"},
          {"status", "点击抛竿开始"},
          {"mainAction", "抛竿"},
          {"leave", "离开"}}},
        {"fishing, finished",
         [](GambleMenu& menu) {
             // Finished before any cast, so the dice and status lines keep their opening texts and
             // only the two buttons differ from the row above.
             menu.startFishing();
             menu.finishGame();
         },
         {{"title", "钓鱼"},
          {"info", "静待浮漂，见机收竿"},
          {"dice", "鱼漂尚未入水"},
          {"status", "点击抛竿开始"},
          {"mainAction", "确定"},
          {"leave", "关闭"}}},
        {"big-or-small after a duel",
         [](GambleMenu& menu) {
             // The duel hides lowerBet, betSmall and betBig. Starting big-or-small straight after
             // it shows that they come back and that the title and money line are replaced too.
             menu.startMoneyDiceDuel(300, 0, "老孙");
             menu.startBigSmall(10, 1);
         },
         {{"title", "赌局：赌场老板"},
          {"info", "本金:10  玩家:10  庄家:10  注:0"},
          {"dice", "骰子：?  ?  ?  押小"},
          {"status", "选择大小并调整下注"},
          {"lowerBet", "减注"},
          {"raiseBet", "加注"},
          {"betSmall", "押小*"},
          {"betBig", "押大"},
          {"mainAction", "开盅"},
          {"leave", "离开"}}},
    };
    for (const CaptionRow& row : rows) {
        // The script is refilled for each row because rows use it up unevenly: a roll takes three
        // numbers and a duel start takes two for its taunts. Without this, later dice would depend
        // on the order of the rows.
        random.script({2, 5, 6});
        // The duel rows print this money as 银两:1000, so it is set again rather than trusted to
        // have survived the earlier rows.
        table.player().Money = 1000;
        row.setUp(table.menu());
        EXPECT_EQ(shownCaptions(table), row.expected) << row.what;
    }
}

// The closing verdict has three wordings. The win is covered by the table above; this test covers
// the game stopped before any roll and the game stopped after a lost one.
TEST(GambleMenuCaptions, AFinishedGameWithoutWinOrLossSaysSo)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    menu.startBigSmall(10, 1);
    menu.finishGame();
    EXPECT_EQ(table.caption("status"), "赌局结束：没有输赢");
    menu.startBigSmall(10, 1);
    // Needed only from here on, since the first game ends without a roll. The total of 18 loses
    // against the default bet on small.
    ScriptedRandom random({6, 6, 6});
    menu.raiseBet();
    menu.rollBigSmall();
    // The player still has silver after losing one stake out of 10, so the game has to be ended by
    // hand. The verdict is a loss even though the purse is not empty.
    menu.finishGame();
    EXPECT_EQ(table.caption("status"), "赌局结束：你输了！");
}

// ---- Hints ----

using Hints = std::vector<std::pair<int, std::string>>;

// Keeps the menu's order, and the vectors are compared element by element, so a hint in the wrong
// place fails as surely as a wrong text.
Hints hintsOf(const GambleMenu& menu)
{
    Hints hints;
    for (const ControllerHintEntry& entry : menu.controllerHintItems())
        hints.emplace_back(entry.input, entry.text);
    return hints;
}

TEST(GambleMenuHints, EachGameAndStateHasItsHints)
{
    GambleWorld table;
    // Each duel takes its silver from this money. With too little of it raiseStake could not
    // succeed, and the shaking and opening rows could not be reached.
    table.player().Money = 1000;
    // Low draws: the shortest wait and the weakest fish (18), no struggle.
    const FishingRandom low = [](std::int32_t lowest, std::int32_t) { return lowest; };
    // High draws let a pull tire the fish without setting off a struggle, while a low draw in a
    // pull starts one. The rows below choose their state by passing one or the other.
    const FishingRandom high = [](std::int32_t, std::int32_t highest) { return highest; };
    // A single large advance is enough to carry the line from the cast to the bite, because the
    // low draw gives the shortest wait.
    const auto hookedFish = [low](GambleMenu& menu) {
        menu.startFishing();
        menu.fishing.cast();
        menu.fishing.advance(100000, low);
    };
    struct Row {
        const char* what;
        std::function<void(GambleMenu&)> setUp;
        Hints expected;
    };
    // Shared by the states in which the player can only watch or go: a finished game, the cup
    // opening, the cast and a struggle with a fish that is not yet tired.
    const Hints leaveOnly{{25, "离开"}};
    const Row rows[] = {
        {"big-or-small", [](GambleMenu& menu) { menu.startBigSmall(10, 1); },
         {{20, "选择"}, {24, "执行"}, {25, "离开"}}},
        {"big-or-small, finished",
         [](GambleMenu& menu) {
             menu.startBigSmall(10, 1);
             menu.finishGame();
         },
         leaveOnly},
        {"duel, betting", [](GambleMenu& menu) { menu.startDiceDuel("x"); },
         {{24, "开始"}, {31, "下注50"}, {25, "离开"}}},
        {"money duel, betting", [](GambleMenu& menu) { menu.startMoneyDiceDuel(100, 0, "x"); },
         {{24, "开始"}, {31, "下注100"}, {25, "离开"}}},
        {"duel, shaking",
         [](GambleMenu& menu) {
             menu.startDiceDuel("x");
             // ASSERT_TRUE returns from this lambda only, so a failed step is reported and the
             // row's hints are still compared. The steps keep the duel's order: stake, close the
             // cup, then open it.
             ASSERT_TRUE(menu.duel.raiseStake());
             ASSERT_TRUE(menu.duel.closeCup());
         },
         {{24, "开盅"}, {25, "离开"}}},
        {"duel, opening",
         [](GambleMenu& menu) {
             menu.startDiceDuel("x");
             ASSERT_TRUE(menu.duel.raiseStake());
             ASSERT_TRUE(menu.duel.closeCup());
             // Both throws are passed in, so this state needs no scripted random numbers.
             ASSERT_TRUE(menu.duel.open({6, 6, 6}, {2, 3, 5}));
         },
         leaveOnly},
        {"fishing, idle", [](GambleMenu& menu) { menu.startFishing(); }, {{24, "抛竿"}, {25, "离开"}}},
        {"fishing, casting",
         [](GambleMenu& menu) {
             menu.startFishing();
             menu.fishing.cast();
         },
         leaveOnly},
        {"fishing, hooked", hookedFish, {{24, "拉线"}, {25, "离开"}}},
        {"fishing, hooked and tired",
         [hookedFish, high](GambleMenu& menu) {
             hookedFish(menu);
             // Three pulls with high draws tire the weakest fish far enough to be lifted, which
             // adds 提竿 next to 拉线.
             for (int pull = 0; pull < 3; ++pull)
                 menu.fishing.pull(high);
             ASSERT_TRUE(menu.fishing.canLift());
         },
         {{24, "拉线"}, {31, "提竿"}, {25, "离开"}}},
        {"fishing, struggling", [hookedFish, low](GambleMenu& menu) {
             hookedFish(menu);
             menu.fishing.pull(low);
             ASSERT_TRUE(menu.fishing.isStruggling());
         },
         leaveOnly},
        {"fishing, struggling when tired",
         [hookedFish, low, high](GambleMenu& menu) {
             hookedFish(menu);
             for (int pull = 0; pull < 3; ++pull)
                 menu.fishing.pull(high);
             // A struggle on a tired fish takes away 拉线 but leaves 提竿, whereas the row above, with
             // a fresh fish, loses both.
             menu.fishing.pull(low);
             ASSERT_TRUE(menu.fishing.isStruggling());
         },
         {{31, "提竿"}, {25, "离开"}}},
    };
    for (const Row& row : rows) {
        row.setUp(table.menu());
        EXPECT_EQ(hintsOf(table.menu()), row.expected) << row.what;
    }
    // Mode 7 belongs to none of the three games, which use 0 to 2. Not even the leave hint may be
    // offered then.
    table.menu().mode = 7;
    EXPECT_TRUE(hintsOf(table.menu()).empty());
}

// The bar keeps 4 pixels from the panel on either side: x is 120 + 4 = 124 and the width 400 - 8 =
// 392. Below the panel it starts at 80 + 320 + 4 = 404.
TEST(GambleMenuHints, TheBarGoesBelowThePanelWhenThereIsRoomElseInsideIt)
{
    GambleWorld table;
    GambleMenu& menu = table.menu();
    struct Row {
        const char* what;
        std::int32_t mode;
        float scale;
        Rect panel;
        int screenWidth;
        int screenHeight;
        Rect bar;
        std::int32_t fontSize;
        std::int32_t itemGap;
    };
    // The limit lies at a panel height of 360: 80 + 360 + 4 + 36 = 480 just fits. At 361 the bar
    // would end at 481, so it moves inside, to 441 - 4 - 36 = 401. Without a usable panel the
    // whole screen takes its place, and a width of 6 - 8 is raised to 1.
    const Row rows[] = {
        {"the built-in panel on 640 x 480", 0, 1.0f, {120, 80, 400, 320}, 640, 480, {124, 404, 392, 36}, 14, 14},
        {"just room below", 0, 1.0f, {120, 80, 400, 360}, 640, 480, {124, 444, 392, 36}, 14, 14},
        {"no room below: inside, at the bottom", 0, 1.0f, {120, 80, 400, 361}, 640, 480, {124, 401, 392, 36}, 14,
         14},
        {"a panel lower than the bar: at its top", 0, 1.0f, {0, 460, 640, 20}, 640, 480, {4, 460, 632, 36}, 14, 14},
        {"a panel wider than the screen", 0, 1.0f, {-50, 0, 900, 500}, 640, 480, {0, 460, 640, 36}, 14, 14},
        {"no usable panel", 0, 1.0f, {100, 100, 0, 50}, 640, 480, {4, 440, 632, 36}, 14, 14},
        {"no usable panel on 1280 x 720", 2, 1.0f, {0, 0, 20, 0}, 1280, 720, {4, 680, 1272, 36}, 14, 14},
        {"a large duel screen", 1, 1.5f, {100, 50, 300, 200}, 640, 480, {104, 254, 292, 44}, 17, 18},
        {"a small fishing screen", 2, 0.5f, {100, 50, 300, 200}, 640, 480, {104, 254, 292, 30}, 11, 9},
        {"a narrow panel", 0, 1.0f, {10, 10, 6, 6}, 640, 480, {14, 20, 1, 36}, 14, 14},
    };
    for (const Row& row : rows) {
        menu.mode = row.mode;
        // Both scales get the row's value, so one column serves the duel and fishing alike. The
        // sizes do not simply multiply: at 1.5 the font goes from 14 to 17, not to 21.
        menu.diceScale = row.scale;
        menu.fishScale = row.scale;
        const ControllerHintBarLayout bar = menu.hintBarLayout(row.panel, row.screenWidth, row.screenHeight);
        EXPECT_EQ((Rect{bar.x, bar.y, bar.width, bar.height}), row.bar) << row.what;
        EXPECT_EQ(bar.fontSize, row.fontSize) << row.what;
        EXPECT_EQ(bar.itemGap, row.itemGap) << row.what;
        // The insets and the band's alpha stay the same at every scale in the table.
        EXPECT_EQ(bar.insetX, 8) << row.what;
        EXPECT_EQ(bar.insetY, 4) << row.what;
        EXPECT_EQ(bar.bandColor.alpha, 0x96) << row.what;
    }
}

TEST(GambleMenuHints, TheBarIsDrawnOnlyInGamepadNavigation)
{
    GambleWorld table;
    table.world.connectPad();
    GambleMenu& menu = table.menu();
    // The pad is connected from the start, yet the first frame must show no hints: what counts is
    // the input mode, not the device. The press in the second frame switches the mode, and the
    // third finds big-or-small's three hints.
    std::vector<GambleMenuTest::Frame> frames{
        {.check = [&] { EXPECT_TRUE(menu.hintTexts.empty()) << "no hints for the mouse"; }},
        {.input = [&] { table.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, true); }},
        {.input = [&] { table.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_RIGHT, false); },
         .check = [&] { EXPECT_EQ(menu.hintTexts.size(), 3u); }},
    };
    table.play(
        [](GambleMenu& opened) {
            // Set before showGamble, because that call runs the game until it closes and the first
            // frame already checks the mode.
            setGlobalInputMode(InputMode::Pointer);
            opened.showGamble(10, 1);
        },
        frames);
}

}  // namespace GambleMenuCaptionsTest
