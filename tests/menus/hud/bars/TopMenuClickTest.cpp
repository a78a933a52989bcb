// The top bar on the sample pack under the mouse: each button's action, the
// order of the actions of one frame, the disabled practice window, the
// boxes' on state as the menu controller sets it, and the bound values it
// leaves alone.
#include "TopBarWorld.h"

#include "MenuPackFixture.h"

#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TopBarTest {
namespace {

// The window each toggle button opens, as the menu controller holds it.
struct ToggleCase {
    // The click goes by this position, since buttonX() counts the sample bar's boxes from 0. Box
    // 6, the option button, has no case here because it opens the system menu and toggles no
    // window.
    int index;  // left to right on the sample bar
    const char* button;
    // Takes the controller and looks the window up at each call, so that this table, built once
    // and shared, never holds a window of an earlier menu world.
    std::function<std::shared_ptr<Element>(MenuController&)> window;
};

const std::vector<ToggleCase>& toggleCases()
{
    static const std::vector<ToggleCase> cases{
        {0, "stateBtn", [](MenuController& m) -> std::shared_ptr<Element> { return m.stateMenu; }},
        {1, "equipBtn", [](MenuController& m) -> std::shared_ptr<Element> { return m.equipMenu; }},
        {2, "xiulianBtn", [](MenuController& m) -> std::shared_ptr<Element> { return m.practiceMenu; }},
        {3, "goodsBtn", [](MenuController& m) -> std::shared_ptr<Element> { return m.goodsMenu; }},
        {4, "magicBtn", [](MenuController& m) -> std::shared_ptr<Element> { return m.magicMenu; }},
        {5, "notesBtn", [](MenuController& m) -> std::shared_ptr<Element> { return m.memoMenu; }},
    };
    return cases;
}

// Puts the parts' frames one after another, each action staying with its own check. The frames are
// copied, but checks that capture by reference still write to the caller's variables.
std::vector<MenuWorld::Frame> joined(std::vector<std::vector<MenuWorld::Frame>> parts)
{
    std::vector<MenuWorld::Frame> frames;
    for (auto& part : parts)
        frames.insert(frames.end(), part.begin(), part.end());
    return frames;
}

TEST_F(TopBarTest, TheSampleBarHasItsSevenCheckBoxes)
{
    TopBarWorld w;
    // An assertion that stops the test, because bar() dereferences topMenu without looking.
    ASSERT_TRUE(w.menus().topMenu) << "made with the top-buttons layout";
    TopMenu& bar = w.bar();
    for (const TopMenu::ButtonSpec& spec : TopMenu::buttonSpecs()) {
        SCOPED_TRACE(spec.componentName);
        ASSERT_TRUE(bar.button(spec.id));
        // Lookup by id and lookup by component name must give the very same object, not just two
        // boxes that look alike.
        EXPECT_EQ(bar.button(spec.id), bar.getComponent(spec.componentName));
        EXPECT_TRUE(bar.button(spec.id)->visible);
    }
    EXPECT_EQ(bar.x, (MenuWorld::kScreenWidth - SampleGen::kSampleTopBarWidth) / 2);
    EXPECT_EQ(bar.y, 0);
    // buttonX() gives a box's centre, so half the size is taken off again to get its left edge.
    // The bar's own offset is included: a box's x counts from the screen's edge, not the bar's.
    EXPECT_EQ(bar.stateButton->x, TopBarWorld::buttonX(0) - SampleGen::kSampleTopButtonSize / 2);
    EXPECT_EQ(bar.optionButton->x, TopBarWorld::buttonX(6) - SampleGen::kSampleTopButtonSize / 2);
}

TEST_F(TopBarTest, EachToggleButtonOpensAndClosesItsWindow)
{
    TopBarWorld w;
    for (const ToggleCase& c : toggleCases()) {
        SCOPED_TRACE(c.button);
        // Fresh windows for each case, so that one left open by a failed case cannot turn the next
        // case's first click into a closing one.
        w.world.recreateMenus();
        bool openedByFirst = false;
        bool closedBySecond = false;
        std::vector<MenuWorld::Frame> first = TopBarWorld::clickButtonFrames(c.index);
        // Set on the last of the three click frames, the release, which is when the toggle must
        // already have acted. The flag starts false, so a check that never ran fails the test.
        first.back().check = [&] { openedByFirst = c.window(w.menus())->visible != 0; };
        std::vector<MenuWorld::Frame> second = TopBarWorld::clickButtonFrames(c.index);
        second.back().check = [&] { closedBySecond = c.window(w.menus())->visible == 0; };
        // Both clicks run in one loop, since the second has to meet the window that the first one
        // opened.
        w.world.runFrames(joined({first, second}));
        EXPECT_TRUE(openedByFirst);
        EXPECT_TRUE(closedBySecond);
    }
    EXPECT_TRUE(w.systemMenuModes().empty());
}

TEST_F(TopBarTest, TheOptionButtonOpensTheSystemMenuInModeZero)
{
    TopBarWorld w;
    // Starts at the value the test rejects, so that the expectation also proves the check ran.
    bool ticked = true;
    std::vector<MenuWorld::Frame> frames = TopBarWorld::clickButtonFrames(6);
    frames.back().check = [&] { ticked = w.bar().optionButton->ticked != 0; };
    w.world.runFrames(std::move(frames));
    // Compares the whole list: a button that acted on both press and release would give {0, 0} and
    // fail.
    EXPECT_EQ(w.systemMenuModes(), (std::vector<std::int32_t>{0}));
    EXPECT_FALSE(ticked) << "the click's own flip is undone: no window is open";
}

// The controller that notes, for each system menu, the windows open then.
class OrderNotingController : public NotingController {
public:
    using NotingController::NotingController;
    void openSystemMenu(std::int32_t mode) override
    {
        // The base notes the mode; the open windows are then sampled in the middle of the frame's
        // actions, which a check after the frame could not do.
        NotingController::openSystemMenu(mode);
        anyWindowOpenAtSystemMenu = isAnyWindowOpen();
    }
    // True until a system menu is asked for, so that a call that never comes fails the test
    // instead of passing as "none open".
    bool anyWindowOpenAtSystemMenu = true;
};

TEST_F(TopBarTest, ClicksOfOneFrameActInTheBarsOrder)
{
    MenuWorld::Options options = topBarOptions();
    // Only the controller is swapped; the real bar and the top-buttons layout from topBarOptions()
    // stay. It has to happen before the world is built from the options.
    options.makeController = [](MenuController::WindowFactories factories) {
        return std::make_shared<OrderNotingController>(std::move(factories));
    };
    MenuWorld world(options);
    // The cast to a reference throws if the world was built with another controller, so the test
    // cannot go on with the wrong one.
    auto& menus = dynamic_cast<OrderNotingController&>(world.controller());
    // All seven buttons pressed and released within one frame, right to
    // left, so that the bar's order and not the events' decides.
    const auto clickAll = [] {
        // Each event carries its own position, so the seven clicks need no mouse movement between
        // them.
        for (int index = 6; index >= 0; --index) {
            TestSupport::pushMouseButton(true, TopBarWorld::buttonX(index), TopBarWorld::buttonY());
            TestSupport::pushMouseButton(false, TopBarWorld::buttonX(index), TopBarWorld::buttonY());
        }
    };
    // Each starts as the opposite of what is expected below, so a frame whose check is skipped
    // cannot pass.
    bool state = true, equip = true, practice = false, goods = true, magic = true, memo = false;
    world.runFrames({
        {[] { TestSupport::restMouseAt(TopBarWorld::buttonX(0), TopBarWorld::buttonY()); }, {}},
        {clickAll,
         [&] {
             state = menus.stateMenu->visible;
             equip = menus.equipMenu->visible;
             practice = menus.practiceMenu->visible;
             goods = menus.goodsMenu->visible;
             magic = menus.magicMenu->visible;
             memo = menus.memoMenu->visible;
         }},
    });
    EXPECT_EQ(menus.systemMenuModes, (std::vector<std::int32_t>{0}));
    EXPECT_FALSE(menus.anyWindowOpenAtSystemMenu) << "the option button acts first";
    // Each group keeps one window: the last one toggled (equipment, state,
    // practice; goods, magic, memo).
    EXPECT_FALSE(equip);
    EXPECT_FALSE(state);
    // In the events' order, right to left, the first group would have ended on the state window
    // and the second on the goods window. Practice and memo staying open is what tells the two
    // orders apart.
    EXPECT_TRUE(practice);
    EXPECT_FALSE(goods);
    EXPECT_FALSE(magic);
    EXPECT_TRUE(memo);
}

TEST_F(TopBarTest, WithThePracticeWindowDisabledItsButtonIsGone)
{
    // Set through the configure step because the bar reads the flag when it is built. The practice
    // window itself is still made, and the check below reads it.
    TopBarWorld w([](Global& global) { global.practiceMenuDisabled = true; });
    TopMenu& bar = w.bar();
    ASSERT_TRUE(bar.practiceButton) << "the layout has it";
    EXPECT_FALSE(bar.practiceButton->visible);
    EXPECT_FALSE(bar.practiceButton->inputEnabled);
    const auto practiceBox = bar.practiceButton;

    bool opened = true;
    std::uint32_t boxFlags = 1;
    // Clicks the place where the box lies in the layout, although nothing is shown there.
    std::vector<MenuWorld::Frame> frames = TopBarWorld::clickButtonFrames(2);
    frames.back().check = [&] {
        opened = w.menus().practiceMenu->visible != 0;
        boxFlags = practiceBox->flags;
    };
    w.world.runFrames(std::move(frames));
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxFlags, 0u) << "the hidden box took no press";

    // The pad walks past it: equipment, then goods.
    w.world.recreateMenus();
    // Taken anew: `bar` refers to the top bar from before the rebuild and must not be used from
    // here on.
    TopMenu& rebuilt = w.bar();
    ASSERT_TRUE(rebuilt.enterControllerFocus(0));
    EXPECT_EQ(rebuilt.focusScope.focusedName(), "top-state");
    EXPECT_TRUE(rebuilt.onHandleUIAction(UIAction::Right));
    EXPECT_EQ(rebuilt.focusScope.focusedName(), "top-equip");
    EXPECT_TRUE(rebuilt.onHandleUIAction(UIAction::Right));
    EXPECT_EQ(rebuilt.focusScope.focusedName(), "top-goods");
    for (const std::shared_ptr<Element>& element : rebuilt.focusableElements())
        EXPECT_NE(element, rebuilt.practiceButton);
}

TEST_F(TopBarTest, TheBoxesShowWhatTheMenuControllerSets)
{
    TopBarWorld w;
    // Reads the screen, so it is only meaningful inside a frame's check.
    const auto goodsCentre = [] { return TopBarWorld::pixel(TopBarWorld::buttonX(3), TopBarWorld::buttonY()); };
    std::uint32_t before = 0, opened = 0, closed = 0, byKey = 0;
    std::uint8_t tickedOpen = 0;
    std::vector<MenuWorld::Frame> frames{{{}, [&] { before = goodsCentre(); }}};
    std::vector<MenuWorld::Frame> open = TopBarWorld::clickButtonFrames(3);
    // One more frame after the release, so that the colour is read from a box drawn with its new
    // state.
    open.push_back({{}, [&] {
                        opened = goodsCentre();
                        tickedOpen = w.bar().goodsButton->ticked;
                    }});
    std::vector<MenuWorld::Frame> close = TopBarWorld::clickButtonFrames(3);
    close.push_back({{}, [&] { closed = goodsCentre(); }});
    // Opened by the controller alone, not through the bar.
    close.push_back({[&] { w.menus().toggleGoodsMenu(); }, [&] { byKey = goodsCentre(); }});
    w.world.runFrames(joined({frames, open, close}));
    EXPECT_EQ(before, SampleGen::kSampleTopButtonOffFill);
    EXPECT_EQ(tickedOpen, 1);
    EXPECT_EQ(opened, SampleGen::kSampleTopButtonOnFill);
    EXPECT_EQ(closed, SampleGen::kSampleTopButtonOffFill);
    EXPECT_EQ(byKey, SampleGen::kSampleTopButtonOnFill);
}

TEST_F(TopBarTest, TheBarRefreshesNoBoundValues)
{
    // No windows yet: the menu files below have to be written before recreateMenus() reads them.
    TopBarWorld w({}, false);
    MenuTest::MenuPack pack;
    pack.writeIni(TopMenu::kMenuPath,
                  {{"menu", {{"name", "top"}, {"window", "ini\\ui\\top\\window.ini"}}},
                   MenuTest::menuComponent(1, "Label", "levelText", "ini\\ui\\top\\level.ini",
                                           {{"bind", "player.level"}, {"format", "LV%d"}})});
    pack.writeBounds("ini\\ui\\top\\window.ini", 0, 0, 200, 40, {{"Align", "alTopCenter"}});
    // "kept" is a text that the format LV%d can never produce, so any refresh of the label would
    // show.
    pack.writeBounds("ini\\ui\\top\\level.ini", 4, 4, 100, 20, {{"Text", "kept"}});
    w.world.recreateMenus();
    ASSERT_EQ(w.bar().bindings.size(), 1u) << "the binding is read";
    std::string shown;
    std::string refreshed;
    // The first frame does nothing but pass, giving the bar a whole frame in which it could have
    // refreshed the label.
    w.world.runFrames({{{}, {}}, {{}, [&] {
                                     const auto label =
                                         std::dynamic_pointer_cast<Label>(w.bar().getComponent("levelText"));
                                     // A failed assertion leaves only this lambda. Both strings
                                     // then stay empty and the expectations after the loop fail as
                                     // well.
                                     ASSERT_TRUE(label);
                                     // Has to be read before refreshBindings(), which overwrites
                                     // the label's text.
                                     shown = label->text;
                                     // What the panel's own refresh would have shown.
                                     w.bar().refreshBindings();
                                     refreshed = label->text;
                                 }}});
    EXPECT_EQ(shown, "kept");
    // Shows that the binding works: level 1 through LV%d gives LV1. Without this, "kept" could
    // also come from a binding that was never able to change the label.
    EXPECT_EQ(refreshed, "LV1");
}

}  // namespace
}  // namespace TopBarTest
