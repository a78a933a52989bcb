// The in-game hint bar: its entries in every state of the menus, and the
// band itself drawn in a running game with a virtual pad, read back.
#include "GoodsPickUp.h"
#include "RoutingWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MenuHintsTest {

using TestSupport::RoutingWorld;

// The entries as "slot text" with "/alternative" slots.
std::vector<std::string> describe(const std::vector<ControllerHintEntry>& entries)
{
    std::vector<std::string> described;
    for (const ControllerHintEntry& entry : entries) {
        // std::to_string prints the code as a decimal number, and does the same for the
        // std::uint8_t alternatives, which are promoted to int rather than shown as characters.
        // Input 30 with the alternative 31 and the text 翻页 becomes "30/31 翻页".
        std::string text = std::to_string(entry.input);
        for (const std::uint8_t alternative : entry.alternatives)
            text += "/" + std::to_string(alternative);
        described.push_back(text + " " + entry.text);
    }
    return described;
}

// The entries seen while `window` runs its own loop, on top of the run stack.
std::vector<std::string> entriesWhileRunning(MenuController& menus, const std::shared_ptr<Element>& window)
{
    std::vector<std::string> seen;
    // The hook runs inside the loop that run() starts, so the entries are read while the window is
    // still on the run stack. Reading them after run() returns would describe a different state.
    Element::setAfterDrawHook([&](Engine*) {
        seen = describe(menus.controllerHintEntries());
        // run() blocks until its loop is told to end, so the hook itself has to end it once the
        // entries are taken.
        window->exitLoop(0);
    });
    window->run();
    // The hook holds references to this function's locals. It must be removed before returning, or
    // a later draw would write through dangling references.
    Element::setAfterDrawHook({});
    return seen;
}

using Entries = std::vector<std::string>;

struct HintCase {
    const char* what;
    std::function<void(RoutingWorld&)> setup;
    Entries expected;
    // Applied to the configuration the world is constructed with, not by setup, which only sees
    // the finished world. Rows that leave it out get false.
    bool topButtons = false;
};

TEST(MenuControllerHints, TheEntriesOfEachState)
{
    // Shared by the bottom bar, shop and skill tree rows. The last two start from a state that
    // does have entries, so their empty lists come from the extra window. A failing ASSERT leaves
    // only this lambda, and the case still goes on to its comparison.
    const auto focusBottom = [](RoutingWorld& w) {
        w.world.partnerHeads()->visible = 0;
        ASSERT_TRUE(w.controller().enterNavigationFromEdge(UIFocusDirection::Up));
    };
    const HintCase cases[] = {
        {"nothing focused", [](RoutingWorld& w) { w.world.partnerHeads()->visible = 0; w.world.bottom()->visible = 0; }, {}},
        {"the bottom bar", focusBottom, {"20 选择", "24 打开/使用", "26 拿起/交换", "25 退出导航", "15 系统"}},
        {"the top bar",
         [](RoutingWorld& w) {
             w.world.partnerHeads()->visible = 0;
             // Entering with Down, together with the topButtons flag of this row, reaches the top
             // bar. Its list has no 26 entry, unlike the bottom bar's.
             ASSERT_TRUE(w.controller().enterNavigationFromEdge(UIFocusDirection::Down));
         },
         {"20 选择", "24 打开", "25 退出导航", "15 系统"}, true},
        {"the shop shown", [&](RoutingWorld& w) { focusBottom(w); w.controller().buySellMenu->visible = 1; }, {}},
        {"the skill tree shown", [&](RoutingWorld& w) { focusBottom(w); w.controller().skillTreeMenu->visible = 1; }, {}},
        {"the map holds the focus",
         [](RoutingWorld& w) {
             w.controller().showMapThumbnail(true);
             ASSERT_TRUE(w.controller().focusMenuElement(w.controller().mapThumbnailMenu,
                                                         w.world.map()->slots.front().item));
             // Confirms that the map really holds the focus, so the empty list cannot be explained
             // by a focus that was never taken.
             ASSERT_EQ(w.controller().resolveControllerFocus(), w.controller().mapThumbnailMenu);
         },
         {}},
        {"a pick-up holding",
         [](RoutingWorld& w) {
             w.controller().toggleGoodsMenu();
             TestSupport::startGoodsPickUp(w.world);
         },
         {"20 选择目标", "24 放置/交换", "26 放置/交换", "27 详情", "28 切换区域", "29 切换区域", "25 取消拿起"}},
        {"a pick-up with nothing held",
         [](RoutingWorld& w) {
             w.controller().toggleGoodsMenu();
             TestSupport::startGoodsPickUp(w.world);
             // Letting go of the held item does not end the transfer: its entries stay, but 20 now
             // picks a source, 24 is gone and 25 leaves the editing instead of cancelling the
             // pick-up.
             ASSERT_TRUE(w.controller().slotTransfer()->releasePicked());
         },
         {"20 选择来源", "26 拿起", "27 详情", "28 切换区域", "29 切换区域", "25 退出编辑"}},
        {"a pick-up whose target window takes no input",
         [](RoutingWorld& w) {
             w.controller().toggleGoodsMenu();
             TestSupport::startGoodsPickUp(w.world);
             // Disabled only after the pick-up has started, so a transfer exists but its target
             // window cannot act on it. Neither the transfer's entries nor the window's own are
             // expected.
             w.world.goods()->inputEnabled = 0;
         },
         {}},
        {"the magic window's detail pane",
         [](RoutingWorld& w) {
             w.controller().toggleMagicMenu();
             w.controller().magicMenu->detailOpen = true;
         },
         {"20 选择操作", "24 确认", "30/31 翻页", "25 返回列表", "15 系统"}},
        {"the magic window in the themed look",
         [](RoutingWorld& w) {
             w.controller().toggleMagicMenu();
             // Switching the theme after the window is open is enough here, since the entries are
             // asked for afterwards.
             w.world.global().varneoThemeActive = true;
         },
         {"20 选择", "24 查看详情", "25 关闭", "26 拿起/交换", "15 系统"}},
        {"its talent tab",
         [](RoutingWorld& w) {
             w.controller().toggleMagicMenu();
             w.world.global().varneoThemeActive = true;
             // Differs from the previous row only in the selected tab, which takes away the 26
             // entry.
             w.controller().magicMenu->talentTabSelected = true;
         },
         {"20 选择", "24 查看详情", "25 关闭", "15 系统"}},
        {"the equipment window's attributes tab",
         [](RoutingWorld& w) {
             w.controller().toggleMenu(MenuController::kEquipMenuId);
             w.controller().equipMenu->currentTab = EquipMenu::kAttributesTab;
         },
         {"22/23 切换分页", "25 返回装备", "15 系统"}},
    };
    for (const HintCase& c : cases) {
        // Each case gets its own world, so windows, focus and transfers from one row cannot leak
        // into the next.
        RoutingWorld world({.configure = [&c](Global& global) { global.topButtonsLayout = c.topButtons; }});
        c.setup(world);
        EXPECT_EQ(describe(world.controller().controllerHintEntries()), c.expected) << c.what;
    }
}

TEST(MenuControllerHints, AFocusedDescriptorShowsItsHelpThenTheMenuCycleHints)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    ASSERT_EQ(menus.resolveControllerFocus(), menus.goodsMenu);
    const ControllerMenuDescriptor* goods = menus.findMenuDescriptor(MenuController::kGoodsMenuId);
    ASSERT_NE(goods, nullptr);
    // The first part is taken from the descriptor itself, so a change to its help needs no change
    // here. Only the entries after it, and their order, are fixed by the test.
    Entries expected = describe(goods->help);
    for (const char* cycle : {"28 上一菜单", "29 下一菜单", "25 关闭", "15 系统"})
        expected.push_back(cycle);
    EXPECT_EQ(describe(menus.controllerHintEntries()), expected);

    // A descriptor without the cycle hints: its help and the system entry.
    ASSERT_TRUE(menus.focusPartnerHeads());
    const ControllerMenuDescriptor* heads = menus.findMenuDescriptor(MenuController::kPartnerHeadsId);
    ASSERT_NE(heads, nullptr);
    expected = describe(heads->help);
    // The flag drops the close entry along with the two cycle entries, while the system entry
    // stays last in both cases.
    if (heads->noMenuCycleHints == 0)
        for (const char* cycle : {"28 上一菜单", "29 下一菜单", "25 关闭"})
            expected.push_back(cycle);
    expected.push_back("15 系统");
    EXPECT_EQ(describe(menus.controllerHintEntries()), expected);
}

TEST(MenuControllerHints, TheDialogAndTheChoiceMenuOnTopOfTheRunStack)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    menus.dialog->visible = 1;
    EXPECT_EQ(entriesWhileRunning(menus, menus.dialog), (Entries{"24 继续"}));
    menus.dialog->visible = 0;
    EXPECT_EQ(describe(menus.controllerHintEntries()), Entries{}) << "not running: no dialog entries";

    ASSERT_NE(menus.chooseMenu, nullptr);
    menus.chooseMenu->visible = 1;
    EXPECT_EQ(entriesWhileRunning(menus, menus.chooseMenu), (Entries{"20 选择", "24 确认"}));

    // Any other modal child on top: no entries.
    auto modal = std::make_shared<Element>();
    menus.addChild(modal);
    // With the goods window open there would be entries to show, so the empty list proves that the
    // running modal suppresses them.
    menus.toggleGoodsMenu();
    EXPECT_EQ(entriesWhileRunning(menus, modal), Entries{});
}

// Whether some pixel of the rows is white-ish (hint text over the band;
// not the yellow focus frame).
bool brightPixelInRows(int top, int bottom)
{
    // The bottom row is exclusive, so adjoining ranges such as 408 to 420 and 420 to 472 share no
    // row.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < TestSupport::MenuWorld::kScreenWidth; x += 1)
            if (const std::uint32_t pixel = TestSupport::readScreenPixel(x, y);
                ((pixel >> 16) & 0xFFu) > 150 && ((pixel >> 8) & 0xFFu) > 150 && (pixel & 0xFFu) > 150)
                return true;
    return false;
}

struct BandCase {
    const char* what;
    bool themed;
    int top;     // the band rectangle's rows
    int bottom;
    int fontSize;
};

TEST(MenuControllerHints, TheBarDrawsInGamepadModeAndTheThemedBandHugsTheBottom)
{
    // 640 x 480: the standard rectangle 420 to 472 with font 12; the themed
    // band 444 to 480 with font 12.
    const BandCase cases[] = {{"standard", false, 420, 472, 12}, {"themed", true, 444, 480, 12}};
    for (const BandCase& c : cases) {
        RoutingWorld world;
        MenuController& menus = world.controller();
        world.world.connectPad();
        // With the partner heads hidden, the D-pad press below leads to the bottom bar, whose
        // entries the count of 5 relies on.
        world.world.partnerHeads()->visible = 0;
        world.world.global().varneoThemeActive = c.themed;
        const ControllerHintBarLayout layout = menus.controllerHintLayout();
        // The themed band ends exactly at the screen's lower edge: 444 + 36 = 480.
        if (c.themed) {
            EXPECT_EQ(layout.y, 444) << c.what;
            EXPECT_EQ(layout.height, 36) << c.what;
            EXPECT_EQ(layout.fontSize, 12) << c.what;
            EXPECT_EQ(layout.insetY, 2) << c.what;
            EXPECT_EQ(layout.itemGap, 8) << c.what;
        }
        // The starting values of before, drawn, fontSize, textInBand and textAbove all contradict
        // the expectations below, so the test fails if the frame callbacks never run.
        std::size_t before = 99;
        std::size_t drawn = 0;
        int fontSize = 0;
        bool textInBand = false;
        bool textAbove = true;
        // Each step pairs an input action with a check that looks at the result. The first step
        // has no input and records the state with the pad connected but not yet used.
        world.world.runFrames({
            {{}, [&] { before = menus.hintTexts.size(); }},
            {[&] { world.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_UP, true); },
             [&] {
                 drawn = menus.hintTexts.size();
                 // front() on an empty vector is undefined, so with no texts the size stays 0 and
                 // the expectation fails cleanly.
                 fontSize = drawn ? menus.hintTexts.front().fontSize : 0;
                 textInBand = brightPixelInRows(c.top, c.bottom);
                 // Looks at the 12 rows directly above the band, 408 to 419 for the standard one
                 // and 432 to 443 for the themed one, to catch text drawn too high.
                 textAbove = brightPixelInRows(c.top - 12, c.top);
             }},
            {[&] { world.world.pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_UP, false); }, {}},
        });
        EXPECT_EQ(before, 0u) << c.what << ": nothing drawn before the pad is used";
        EXPECT_EQ(drawn, 5u) << c.what << ": the bottom bar's four entries and the system entry";
        EXPECT_EQ(fontSize, c.fontSize) << c.what;
        EXPECT_TRUE(textInBand) << c.what;
        EXPECT_FALSE(textAbove) << c.what;
    }
}

}  // namespace MenuHintsTest
