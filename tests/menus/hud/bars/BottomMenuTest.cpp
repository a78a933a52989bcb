// The bottom bar's build and buttons: the components kept by type, the
// practice button's switch, the theme's key labels, its own status
// columns, the rebuild, and the buttons clicked with the mouse.
#include "BarsWorld.h"

#include "SampleBottomBar.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/labels/Label.h"
#include "ui/element/ElementFlags.h"

#include <gtest/gtest.h>

namespace BarsTest {
namespace {

class BottomMenuTest : public BarsTestBase {};

TEST_F(BottomMenuTest, TheSampleBarHasItsButtonsSlotsAndColumns)
{
    // Built inside each test, not in the fixture, because other tests here need options set before
    // the world is made.
    BarsWorld bars;
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->name, "BottomMenu");
    EXPECT_TRUE(bar->visible);
    // The braces form an initializer list, which needs one common type: a button member of another
    // type would stop this from compiling.
    for (const auto& button : {bar->equipButton, bar->goodsButton, bar->magicButton, bar->notesButton,
                               bar->optionButton, bar->stateButton, bar->practiceButton})
        EXPECT_TRUE(button);
    EXPECT_TRUE(bar->practiceButton->visible);
    EXPECT_EQ(bar->y, SampleGen::kSampleBottomTop);
    ASSERT_TRUE(bar->columnMenu);
    // Parent is compared as a plain address, so the columns must hang on this very bar and not
    // merely have some parent.
    EXPECT_EQ(bar->columnMenu->parent, bar.get());
}

TEST_F(BottomMenuTest, PracticeDisabledHidesItsButton)
{
    // The switch goes in through the options, so it is already set when the windows are built.
    BarsWorld bars(realBars([](Global& global) { global.practiceMenuDisabled = true; }));
    const std::shared_ptr<CheckBox> practice = bars.bar()->practiceButton;
    ASSERT_TRUE(practice);
    EXPECT_FALSE(practice->visible);
    EXPECT_FALSE(practice->inputEnabled);
    // Starts as true, so the check below passes only if the callback really ran and found the
    // practice window hidden.
    bool opened = true;
    bars.click({{practice, [&] { opened = bars.world.controller().practiceMenu->visible; }}});
    EXPECT_FALSE(opened) << "not clickable";
}

TEST_F(BottomMenuTest, ARelayoutRebuildsTheBarAndItsColumns)
{
    BarsWorld bars;
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    // Holding the old objects keeps them alive through the relayout. A new one can therefore not
    // land at the same address, and the unequal pointers below do prove a rebuild.
    const std::shared_ptr<ColumnMenu> oldColumns = bar->columnMenu;
    const std::shared_ptr<CheckBox> oldGoods = bar->goodsButton;
    bar->relayout(640, 480);
    EXPECT_TRUE(bar->columnMenu);
    EXPECT_NE(bar->columnMenu, oldColumns);
    EXPECT_NE(bar->goodsButton, oldGoods);
    EXPECT_EQ(bar->columnMenu->parent, bar.get());
}

// The bar and its columns stand at the bottom centre of any logical
// screen, from the start and after the screen changed size; the slots go
// with the bar.
TEST_F(BottomMenuTest, TheBarAndItsColumnsStandAtTheBottomCentre)
{
    using namespace SampleGen;
    const struct {
        int width;
        int height;
        bool resized;  // made at 640 x 480, then changed to this size
    } cases[] = {
        {640, 480, false},
        {1280, 720, false},
        {1280, 720, true},
        {800, 600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.resized ? " resized" : ""));
        MenuWorld::Options options = realBars();
        // A resized row keeps the default screen size here and reaches its own size later, in a
        // frame; the others are made at their size at once.
        if (!c.resized) {
            options.screenWidth = c.width;
            options.screenHeight = c.height;
        }
        BarsWorld bars(options);
        // The expected place is worked out from the screen alone, so both ways of reaching 1280 x
        // 720 must end at the same spot.
        const int left = (c.width - kSampleBottomWidth) / 2;
        const int top = c.height - kSampleBottomHeight;
        // Filled by the callback while the frames run and compared afterwards; if the callback did
        // not run, they would not match the expected places.
        Rect bar;
        Rect columns;
        Rect slot;
        std::vector<Frame> frames;
        if (c.resized)
            frames.push_back({[&bars, &c] { bars.world.resizeScreen(c.width, c.height); }, {}});
        // An empty frame between the resize and the measuring, so the new size has had a full
        // frame to take effect.
        frames.push_back({{}, {}});
        frames.push_back({{}, [&] {
                              // The bar is asked for again here, not kept from before the run,
                              // since a change of size may put new objects in place.
                              const std::shared_ptr<BottomMenu> shown = bars.bar();
                              bar = {shown->x, shown->y, shown->w, shown->h};
                              // Only the position counts for the columns and the slot, so width
                              // and height are 0 here and in the expected values.
                              columns = {shown->columnMenu->x, shown->columnMenu->y, 0, 0};
                              slot = {shown->goodsItem(0)->x, shown->goodsItem(0)->y, 0, 0};
                          }});
        bars.world.runFrames(std::move(frames));
        EXPECT_EQ(bar, (Rect{left, top, kSampleBottomWidth, kSampleBottomHeight}));
        // The sample gives the column top in screen coordinates, so the bar's own sample top is
        // taken off before the new top is added. The slot top below is already relative to the bar
        // and needs no such step.
        EXPECT_EQ(columns, (Rect{left + kSampleColumnLeft, top + kSampleColumnTop - kSampleBottomTop, 0, 0}));
        EXPECT_EQ(slot, (Rect{left + kSampleBottomGoodsLeft, top + kSampleBottomSlotTop, 0, 0}));
    }
}

// A temporary pack with a bar of the test's own: a "goodsBtn" that is a
// Label, no "goodsItem2", a slot whose index the layout moves, a sub-menu
// and key labels.
class BottomMenuPackTest : public BarsTestBase {
protected:
    void writeBar(bool withSubmenu)
    {
        // The sections are gathered here and written in one go at the end, after every component
        // and the optional sub-menu have been added.
        std::vector<MenuTest::IniSection> menu{
            {"menu", {{"name", "BottomMenu"}, {"window", "ini\\ui\\bottom\\window.ini"}}}};
        int number = 1;
        // Adds a component's section and also writes the bounds file it points to, 30 x 30 at the
        // given left. The running number is raised with each call, so the order of the calls gives
        // the numbering.
        const auto component = [&](const std::string& type, const std::string& name, int left) {
            const std::string file = "ini\\ui\\bottom\\" + name + ".ini";
            menu.push_back(MenuTest::menuComponent(number++, type, name, file));
            pack.writeBounds(file, left, 10, 30, 30, {});
        };
        // The name of a button with the type of a label: the bar must go by the type and leave
        // goodsButton null.
        component("Label", "goodsBtn", 400);
        component("CheckBox", "magicBtn", 440);
        component("Item", "goodsItem1", 10);
        // With no "goodsItem2" written, position 1 stays empty while position 2 must still be
        // found; names count from 1, positions from 0.
        component("Item", "goodsItem3", 90);
        component("Item", "magicItem1", 130);
        // Placed at left 10 like goodsItem1, so the two cover each other and their priorities
        // decide which is seen.
        component("Label", "key0", 10);
        if (withSubmenu) {
            pack.writeBounds("ini\\ui\\bottom\\sub.ini", 0, 0, 10, 10, {});
            pack.writeIni("ini\\ui\\bottom\\sub.menu.ini",
                          {{"menu", {{"name", "Sub"}, {"window", "ini\\ui\\bottom\\sub.ini"}}}});
            menu.push_back({"submenu1", {{"name", "sub"}, {"file", "ini\\ui\\bottom\\sub.menu.ini"}}});
        }
        pack.writeBounds("ini\\ui\\bottom\\window.ini", 0, 420, 640, 60, {});
        pack.writeIni(BottomMenu::kMenuPath, menu);
    }
    // The windows made from the pack the test wrote, with these switches.
    void makeWindows(bool theme = false)
    {
        // Set before the windows are made anew, because the theme has to be known while the bar is
        // built.
        bars.world.global().varneoThemeActive = theme;
        bars.world.recreateMenus();
    }

    // Static, since it is called to initialise a member, before the fixture is complete.
    static MenuWorld::Options withoutWindows()
    {
        MenuWorld::Options options = realBars();
        // The world starts without windows, so a test can write its pack first and then build from
        // it with makeWindows().
        options.createMenus = false;
        return options;
    }

    BarsWorld bars{withoutWindows()};
    MenuTest::MenuPack pack;
};

TEST_F(BottomMenuPackTest, ComponentsAreKeptOnlyWithTheirType)
{
    writeBar(false);
    makeWindows();
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    EXPECT_FALSE(bar->goodsButton) << "a Label";
    EXPECT_TRUE(bar->magicButton);
    EXPECT_TRUE(bar->goodsItem(0));
    EXPECT_FALSE(bar->goodsItem(1));
    EXPECT_TRUE(bar->goodsItem(2));
    EXPECT_FALSE(bar->practiceButton);
    // Positions 0 and 2 still work.
    GoodsSlot& record = bars.record(bars.goodsIndex(2));
    // The record is filled by hand, with a Goods already marked valid, so the test needs no goods
    // file in its pack.
    record.iniFile = "test-herb.ini";
    record.count = 4;
    record.goods = std::make_shared<Goods>();
    record.goods->valid = true;
    bar->refreshGoodsSlots();
    EXPECT_EQ(bar->goodsItem(2)->text, "4");
    // Run with goodsButton and practiceButton both null, which the handling of clicks has to bear.
    bar->onEventsDone();
    EXPECT_TRUE(bar->columnMenu) << "no sub-menu";
}

TEST_F(BottomMenuPackTest, ASubMenuSuppressesTheColumns)
{
    writeBar(true);
    makeWindows();
    EXPECT_FALSE(bars.bar()->submenus.empty());
    EXPECT_FALSE(bars.bar()->columnMenu);
}

TEST_F(BottomMenuPackTest, WithTheThemeTheKeyLabelsComeInFrontOfTheItems)
{
    writeBar(false);
    for (const bool theme : {false, true}) {
        SCOPED_TRACE(theme ? "theme" : "no theme");
        // Each pass makes new windows, so label and item are fetched again from the new bar.
        makeWindows(theme);
        const auto key = std::dynamic_pointer_cast<Label>(bars.bar()->getComponent("key0"));
        ASSERT_TRUE(key);
        const std::shared_ptr<Item> item = bars.bar()->goodsItem(0);
        ASSERT_TRUE(item);
        // A smaller number lies in front.
        EXPECT_EQ(key->priority < item->priority, theme) << int{key->priority} << " " << int{item->priority};
    }
}

TEST_F(BottomMenuPackTest, WithoutAMenuFileTheBarIsEmpty)
{
    // No writeBar() call comes before this. The capture encloses only the building of the windows,
    // where the missing menu file must be reported.
    testing::internal::CaptureStderr();
    makeWindows();
    const std::string log = testing::internal::GetCapturedStderr();
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->goodsItem(0));
    EXPECT_FALSE(bar->goodsButton);
    // With no slots, buttons or columns to work on, these four calls have to return without harm.
    bar->refreshGoodsSlots();
    bar->refreshMagicSlots();
    bar->update();
    bar->onEventsDone();
    EXPECT_NE(log.find("bottom.menu.ini"), std::string::npos) << log;
}

// The buttons, clicked with the mouse.
class BottomMenuButtonTest : public BarsTestBase {
protected:
    // Declared before the world, which is given its address: members are built in this order and
    // destroyed in reverse, so the list outlives its user.
    std::vector<std::int32_t> systemModes;
    BarsWorld bars{realBars({}, &systemModes)};
};

TEST_F(BottomMenuButtonTest, TheGoodsButtonTogglesItsWindowAndIsTicked)
{
    struct Seen {
        bool shown = false;
        bool ticked = false;
        bool pressed = false;
        std::uint32_t look = 0;
    };
    Seen first;
    Seen second;
    const std::shared_ptr<CheckBox> button = bars.bar()->goodsButton;
    // Makes a callback that fills the given Seen. It keeps a reference, which stays valid because
    // first and second live until the test ends.
    const auto see = [this, button](Seen& seen) {
        return [this, button, &seen] {
            seen.shown = bars.world.controller().goodsMenu->visible;
            seen.ticked = button->ticked;
            seen.pressed = TestSupport::isToolbarPressed(bars.bar().get(), "goodsBtn");
            // Two pixels inside the corner, read from the drawn bar, so the tick must change the
            // picture and not just the flag.
            seen.look = bars.picture(bars.bar()).rgb(button->x + 2, button->y + 2);
        };
    };
    // Each callback looks after its own click: the first must find the window open, the second
    // closed again.
    bars.click({{button, see(first)}, {button, see(second)}});
    EXPECT_TRUE(first.shown);
    EXPECT_TRUE(first.ticked);
    EXPECT_TRUE(first.pressed);
    EXPECT_FALSE(second.shown);
    EXPECT_FALSE(second.ticked);
    EXPECT_NE(first.look, second.look) << "the tick drawn";
}

TEST_F(BottomMenuButtonTest, TheOptionButtonOpensTheSystemMenu)
{
    bars.click({{bars.bar()->optionButton, {}}});
    // Compares the whole list, so a second opening would fail as well as a wrong mode.
    EXPECT_EQ(systemModes, (std::vector<std::int32_t>{0}));
}

TEST_F(BottomMenuButtonTest, ButtonsClickedInOneFrameActInTheirOrder)
{
    const std::shared_ptr<BottomMenu> bar = bars.bar();
    // Drops the calls logged while the windows were built, so the positions found below belong to
    // the clicks.
    bars.world.log.clear();
    // The flags are set in an order unlike the expected one (equipment, goods, notes), to show
    // that the bar's own order counts.
    bar->notesButton->flags |= ElementFlags::kClicked;
    bar->goodsButton->flags |= ElementFlags::kClicked;
    bar->equipButton->flags |= ElementFlags::kClicked;
    bar->optionButton->flags |= ElementFlags::kClicked;
    bar->onEventsDone();
    ASSERT_EQ(systemModes.size(), 1u);
    const auto& calls = bars.world.log.calls;
    // Position of the first call beginning with the prefix, or -1 if there is none; rfind with
    // start 0 can match only at the very beginning.
    const auto first = [&calls](const std::string& prefix) {
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                return static_cast<std::int64_t>(i);
        return std::int64_t{-1};
    };
    // Checked before the order, because a missing call gives -1 and would count as earlier than
    // any real one.
    ASSERT_GE(first("equip."), 0);
    ASSERT_GE(first("goods."), 0);
    EXPECT_LT(first("equip."), first("goods."));
    // Goods, then memo: the memo window took the goods window's place.
    EXPECT_TRUE(bars.world.controller().memoMenu->visible);
    EXPECT_FALSE(bars.world.controller().goodsMenu->visible);
    EXPECT_FALSE(bar->goodsButton->flags & ElementFlags::kClicked) << "taken";
}

TEST_F(BottomMenuButtonTest, AClickCancelsAControllerPickUpFirst)
{
    bars.pickUpWithController();
    bool shown = false;
    bars.click({{bars.bar()->magicButton, [&] { shown = bars.world.controller().magicMenu->visible; }}});
    EXPECT_TRUE(shown);
    // Both must hold after one click: the magic window is open and the transfer begun with the
    // controller is over.
    EXPECT_FALSE(bars.world.controller().slotTransfer()->isActive()) << "the pick-up dropped";
}

}  // namespace
}  // namespace BarsTest
