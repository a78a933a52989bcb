// The equipment window under the controller: the explicit neighbours of
// the slots in layouts without tabs, the single targets around the slots
// (selector, portraits, tab boxes) and the participant's sections; beside
// the real goods window, a virtual pad crossing from the bag into the
// slots and carrying a blade from the bag into the hand.
#include "EquipWorld.h"
#include "SamplePlayerSave.h"
#include "MenuPackFixture.h"

#include "menus/control/slots/ControllerSlotTransfer.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/TextButton.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace EquipTest {
namespace {

// These values index equipItems, the rows of Table and the places given to writeTablessMenu alike,
// so the head is row 0 and is written as item1, and the foot is row 6 and item7.
constexpr std::int32_t kHead = 0;
constexpr std::int32_t kBody = 2;
constexpr std::int32_t kFoot = 6;

// The part whose item has the window's focus; -1 for none.
std::int32_t focusedPart(EquipMenu& equip)
{
    // The focus may be null, or may rest on a tab box, the selector or a portrait. The test of
    // `focused` in the loop keeps a null focus from matching an item pointer that is null as well.
    const std::shared_ptr<Element> focused = equip.focusedElement();
    for (std::int32_t part = 0; part < EquipMenu::kPartCount; ++part)
        if (focused && focused == equip.equipItems[static_cast<std::size_t>(part)])
            return part;
    return -1;
}

// An equipment menu of the seven parts at the given places (window
// relative), without tabs or portraits; with `selectorTop` >= 0 also a
// character selector there.
void writeTablessMenu(const MenuTest::MenuPack& pack, const std::array<std::array<int, 2>, 7>& places,
                      int selectorTop = -1)
{
    // The menu names its window file and then one component per slot. No tab boxes are listed, and
    // that is what makes the window link its slots by arrangement.
    std::vector<MenuTest::IniSection> menu{{"menu", {{"name", "EquipMenu"}, {"window", "ini\\ui\\equip\\window.ini"}}}};
    int number = 0;
    // Parts count from 0 but the component names from 1, so part 0 becomes "item1" and part 6
    // "item7". `number` runs on past this loop, which gives the selector, when there is one,
    // number 8.
    for (int part = 0; part < 7; ++part) {
        const std::string name = "item" + std::to_string(part + 1);
        menu.push_back(MenuTest::menuComponent(++number, "Item", name, "ini\\ui\\equip\\" + name + ".ini"));
        pack.writeBounds("ini\\ui\\equip\\" + name + ".ini", places[static_cast<std::size_t>(part)][0],
                         places[static_cast<std::size_t>(part)][1], 36, 36);
    }
    // The default of -1 leaves the selector out. Given a top of 300 it covers 300 to 322, which
    // still fits the window's height of 400 written below.
    if (selectorTop >= 0) {
        menu.push_back(
            MenuTest::menuComponent(++number, "TextButton", "characterSelector", "ini\\ui\\equip\\selector.ini"));
        pack.writeBounds("ini\\ui\\equip\\selector.ini", 20, selectorTop, 160, 22);
    }
    pack.writeIni("ini\\ui\\equip\\equip.menu.ini", menu);
    pack.writeBounds("ini\\ui\\equip\\window.ini", 10, 10, 280, 400);
}

// Where a move from `from` lands in a grid of the same items without
// explicit neighbours: what an empty table cell must give.
std::int32_t spatialNeighbour(EquipMenu& equip, std::int32_t from, UIAction action)
{
    // This second controller works on the same item objects as the window but is told of no
    // neighbours, so its answer comes from the positions alone. The window's own focus has to be
    // set again afterwards.
    SlotInteractionController plain;
    SlotInteractionBinding binding;
    binding.namePrefix = "plain-";
    binding.slots.assign(equip.equipItems.begin(), equip.equipItems.end());
    binding.columns = 3;
    plain.bind(binding);
    // A fatal ASSERT_TRUE can't stand in a function that returns a value, so a failure here is
    // recorded and the move is tried all the same.
    EXPECT_TRUE(plain.focusElement(equip.equipItems[static_cast<std::size_t>(from)]));
    plain.handleUIAction(action);
    const std::int32_t landed = plain.focusedSlotIndex();
    // The landing slot is read before this, while the items are still bound. Unbinding ends the
    // helper's hold on items that the window goes on using.
    plain.unbind();
    return landed;
}

// Up, Down, Left, Right per part; -1: no explicit neighbour.
using Table = std::array<std::array<std::int32_t, 4>, 7>;

// Tries four moves from each of the seven parts. A failed ASSERT_TRUE in here leaves only this
// function, so the calling test still goes on to its next layout.
void expectNeighbours(EquipMenu& equip, const Table& table)
{
    constexpr std::array<UIAction, 4> actions{UIAction::Up, UIAction::Down, UIAction::Left, UIAction::Right};
    for (std::int32_t part = 0; part < 7; ++part)
        for (std::size_t d = 0; d < actions.size(); ++d) {
            SCOPED_TRACE("part " + std::to_string(part) + " direction " + std::to_string(d));
            // A table entry of 0 or more is the expected part itself, and -1 asks the plain grid
            // instead. In layout A the head's row {-1, 2, -1, 1} fixes Down to part 2 and Right to
            // part 1, while Up and Left come from spatialNeighbour.
            const std::int32_t expected = table[static_cast<std::size_t>(part)][d] >= 0
                                              ? table[static_cast<std::size_t>(part)][d]
                                              : spatialNeighbour(equip, part, actions[d]);
            // Focus is put back on the starting part for each direction, because the previous move
            // has left it elsewhere. It must also follow spatialNeighbour, which has just moved a
            // focus over the same items.
            ASSERT_TRUE(equip.focusElement(equip.equipItems[static_cast<std::size_t>(part)]));
            // The result is ignored on purpose: whether the action counts as handled is not the
            // point here, only the part that holds the focus afterwards.
            equip.onHandleUIAction(actions[d]);
            EXPECT_EQ(focusedPart(equip), expected);
        }
}

TEST_F(EquipWindowTest, TablessLayoutsLinkTheSlotsByArrangement)
{
    struct Case {
        const char* what;
        std::array<std::array<int, 2>, 7> places;
        Table table;
    };
    // The tables differ from what the eye would pick. In A the head at (110, 20) goes Down to the
    // body at (50, 80), although part 3 at (110, 80) is straight below it. In B the body sits at
    // (110, 80), and the head at (50, 20) goes Down to part 5 at (50, 140), straight below.
    const std::vector<Case> cases{
        {"A: the body left of the head",
         {{{110, 20}, {170, 20}, {50, 80}, {110, 80}, {170, 80}, {50, 140}, {110, 140}}},
         {{{-1, 2, -1, 1}, {-1, 4, 0, -1}, {0, 5, -1, 3}, {0, 6, 2, 4}, {1, 6, 3, -1}, {2, -1, -1, 6},
           {4, -1, 5, -1}}}},
        {"B: the body right of the head",
         {{{50, 20}, {110, 20}, {110, 80}, {170, 80}, {170, 140}, {50, 140}, {110, 200}}},
         {{{-1, 5, -1, 1}, {-1, 4, 0, -1}, {0, 6, 5, 4}, {4, -1, 6, -1}, {1, 3, 2, -1}, {0, 6, -1, 2},
           {5, -1, -1, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each layout gets its own world, so no links or focus carry over from the one before.
        EquipWorld w;
        const MenuTest::MenuPack pack;
        writeTablessMenu(pack, c.places);
        // The files must be written before init(), which builds the window from them, and open()
        // comes after that. Running init() first would leave the slots in the places of the
        // earlier layout.
        w.equip().init();
        w.open();
        expectNeighbours(w.equip(), c.table);
    }
}

// The sample layout with the partner system on and a partner that can be
// shown, so that the selector takes part.
class SelectorWorld : public EquipWorld {
public:
    // `more` lets a test change further global settings on top of the partner options.
    explicit SelectorWorld(std::function<void(Global&)> more = {}) : EquipWorld(partnerOptions(std::move(more)))
    {
        partner = addPartner("Ally");
        open();
        // The labels are refreshed last, once the partner has joined and the window is open, so
        // that the selector takes the partner into account.
        equip().refreshNameLabels();
    }
    std::shared_ptr<NPC> partner;
};

TEST_F(EquipWindowTest, ASelectorAboveTheSlotsLeadsBackDownAndRightToTheTab)
{
    // Down and Cancel must both lead back into the slots. Which slot takes the focus is left open:
    // a part number of 0 or more is enough.
    for (const UIAction back : {UIAction::Down, UIAction::Cancel}) {
        SelectorWorld w;
        EquipMenu& equip = w.equip();
        ASSERT_TRUE(equip.focusElement(equip.characterSelector));
        EXPECT_TRUE(equip.onHandleUIAction(back));
        EXPECT_FALSE(equip.selectorFocused);
        EXPECT_GE(focusedPart(equip), 0);
        // The flag, the focused element and the drawn highlight are separate pieces of state.
        // Checking the highlight as well catches a selector that has lost the focus but still
        // looks focused.
        EXPECT_EQ(equip.characterSelector->focusHighlight, 0);
    }
    SelectorWorld w;
    EquipMenu& equip = w.equip();
    ASSERT_TRUE(equip.focusElement(equip.characterSelector));
    // Right ends on the equipment tab, although its centre at 52 lies left of the selector's at
    // 100. This step therefore does not follow the centre distances that govern moves starting
    // from the tabs.
    EXPECT_TRUE(equip.onHandleUIAction(UIAction::Right));
    EXPECT_TRUE(equip.tabFocused);
    EXPECT_EQ(equip.focusedElement(), equip.equipmentTab);
    EXPECT_EQ(equip.equipmentTab->focusHighlight, 1);
}

TEST_F(EquipWindowTest, ASelectorBelowTheSlotsLeadsUpToTheFoot)
{
    for (const UIAction back : {UIAction::Up, UIAction::Cancel}) {
        EquipWorld w(EquipWorld::partnerOptions());
        w.addPartner("Ally");
        const MenuTest::MenuPack pack;
        // The places are those of layout A. The lowest slots start at 140 and are 36 high, so they
        // end at 176, well above the selector at 300.
        writeTablessMenu(pack, {{{110, 20}, {170, 20}, {50, 80}, {110, 80}, {170, 80}, {50, 140}, {110, 140}}}, 300);
        w.equip().init();
        w.open();
        EquipMenu& equip = w.equip();
        equip.refreshNameLabels();
        ASSERT_TRUE(equip.focusElement(equip.characterSelector));
        EXPECT_TRUE(equip.onHandleUIAction(back));
        // Parts 5 and 6 share the lowest row, and the foot is the one that must take the focus.
        // Its Down entry in layout A is empty, so the next move can leave the slots for the
        // selector.
        EXPECT_EQ(focusedPart(equip), kFoot);
        // Down from the lowest slot reaches the selector below again.
        EXPECT_TRUE(equip.onHandleUIAction(UIAction::Down));
        EXPECT_TRUE(equip.selectorFocused);
    }
}

TEST_F(EquipWindowTest, ConfirmOnTheSelectorAfterTheLastPartnerReturnsToThePlayerAndKeepsTheFocus)
{
    SelectorWorld w;
    EquipMenu& equip = w.equip();
    ASSERT_TRUE(equip.focusElement(equip.characterSelector));
    // Confirm steps through the player and the partners in a ring. With a single partner the first
    // press shows that partner and the second comes back to the player, for whom selectedPartner()
    // is null.
    EXPECT_TRUE(equip.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(equip.selectedPartner(), w.partner);
    EXPECT_TRUE(equip.onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(equip.selectedPartner(), nullptr);
    // Changing the character refreshes the window, and the selector must keep the focus through it
    // so that Confirm can be pressed repeatedly.
    EXPECT_TRUE(equip.selectorFocused);
    EXPECT_EQ(equip.focusedElement(), equip.characterSelector);
}

// Portraits: the player's (index 0) and, named in the table, partners'.
class PortraitWorld : public EquipWorld {
public:
    // Portraits depend on the name image setting, which goes in through the partner options and is
    // therefore set before the window exists.
    explicit PortraitWorld(const std::vector<std::string>& partnerNames)
        : EquipWorld(partnerOptions([](Global& global) { global.equipPlayerNameImages = true; }))
    {
        global().playerCharacterIndex = 0;
        for (const std::string& partnerName : partnerNames)
            addPartner(partnerName);
        open();
        // A portrait's index is the place of the name in this table: "Scout" gets portrait 2 and
        // "Guard" portrait 3. The table has to be filled before the refresh that matches partners
        // to portraits.
        equip().characterNames = {"Hero", "Ally", "Scout", "Guard"};
        equip().refreshNameLabels();
    }
    // The index is the one in the name table, not a count of visible portraits. With `at`, an
    // index past the end throws instead of reading beyond the list.
    std::shared_ptr<Button> portrait(std::size_t i) { return equip().nameButtons.at(i); }
};

TEST_F(EquipWindowTest, PortraitsWrapAndALonePortraitKeepsTheFocus)
{
    {
        PortraitWorld w({"Scout"});  // portraits 0 and 2
        EquipMenu& equip = w.equip();
        ASSERT_TRUE(equip.focusElement(w.portrait(0)));
        // Left from 0 runs off the start and wraps to the far end. Portrait 3 has no partner and
        // is passed over, so the focus lands on 2. Right from 2 passes 3 in the same way and wraps
        // to 0.
        EXPECT_TRUE(equip.onHandleUIAction(UIAction::Left));
        EXPECT_EQ(equip.focusedNameButton, 2);
        EXPECT_EQ(w.portrait(0)->focusHighlight, 0);
        EXPECT_EQ(w.portrait(2)->focusHighlight, 1);
        EXPECT_TRUE(equip.onHandleUIAction(UIAction::Right));
        EXPECT_EQ(equip.focusedNameButton, 0);
        EXPECT_TRUE(equip.onHandleUIAction(UIAction::PageDown));  // consumed
        EXPECT_EQ(equip.focusedNameButton, 0);
        EXPECT_TRUE(equip.onHandleUIAction(UIAction::Down));
        EXPECT_GE(focusedPart(equip), 0);
    }
    // With no partners the player's portrait is the only stop, so a wrap comes back to where it
    // began. The action still counts as handled, which keeps the focus from leaving the window
    // sideways.
    PortraitWorld w({});
    EquipMenu& equip = w.equip();
    ASSERT_TRUE(equip.focusElement(w.portrait(0)));
    for (const UIAction action : {UIAction::Left, UIAction::Right}) {
        EXPECT_TRUE(equip.onHandleUIAction(action));
        EXPECT_EQ(equip.focusedNameButton, 0);
    }
}

TEST_F(EquipWindowTest, UpFromTheUpperSlotsGoesToThePortraitsElseToTheEquipmentTab)
{
    // Parts 0 to 3 count as the upper slots here. Each gets a fresh world, because the move up
    // changes the focus state.
    for (std::int32_t part = 0; part < 4; ++part) {
        SCOPED_TRACE(part);
        PortraitWorld w({"Guard"});
        EquipMenu& equip = w.equip();
        // With portrait 0 switched off, the search for the first usable portrait has to pass 1 and
        // 2, which have no partner, and stop at 3, Guard's.
        w.portrait(0)->inputEnabled = 0;  // the first interactive one is 3
        equip.characterSelector->visible = 0;  // above the head, it would take Up from the top row
        ASSERT_TRUE(equip.focusElement(equip.equipItems[static_cast<std::size_t>(part)]));
        EXPECT_TRUE(equip.onHandleUIAction(UIAction::Up));
        EXPECT_EQ(equip.focusedNameButton, 3);
    }
    EquipWorld w;  // no portraits: the tab
    w.open();
    EquipMenu& equip = w.equip();
    ASSERT_TRUE(equip.focusElement(equip.equipItems[kBody]));
    EXPECT_TRUE(equip.onHandleUIAction(UIAction::Up));
    EXPECT_TRUE(equip.tabFocused);
    EXPECT_EQ(equip.focusedElement(), equip.equipmentTab);
    // Not from the lower slots.
    ASSERT_TRUE(equip.focusElement(equip.equipItems[kFoot]));
    // The result is not checked, since a move to a higher slot may be accepted. What matters is
    // that the tab does not take the focus.
    equip.onHandleUIAction(UIAction::Up);
    EXPECT_FALSE(equip.tabFocused);
}

TEST_F(EquipWindowTest, TabsMoveByCentreDistanceAndCancelReturnsToTheEquipmentTab)
{
    // The sample: equipment tab centre 52, attributes tab 120, selector 100.
    struct Case {
        bool selector;
        std::uint8_t fromTab;
        UIAction action;
        const char* expected;  // "selector", "equipmentTab", "attributesTab" or "" for a refusal
    };
    // The nearest centre on the pressed side wins. Right from 52 finds the selector 48 away and
    // the attributes tab 68 away. Left from 120 finds the selector 20 away and the equipment tab
    // 68 away. Without the selector the other tab is the only candidate, and at the outer ends
    // there is none.
    const std::vector<Case> cases{
        {true, EquipMenu::kEquipmentTab, UIAction::Right, "selector"},
        {false, EquipMenu::kEquipmentTab, UIAction::Right, "attributesTab"},
        {true, EquipMenu::kAttributesTab, UIAction::Left, "selector"},
        {false, EquipMenu::kAttributesTab, UIAction::Left, "equipmentTab"},
        {false, EquipMenu::kEquipmentTab, UIAction::Left, ""},
        {false, EquipMenu::kAttributesTab, UIAction::Right, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + (c.selector ? " with selector" : ""));
        // The partner system is on in all cases. What takes the selector out of the running is
        // having no partner to show.
        EquipWorld w(EquipWorld::partnerOptions());
        if (c.selector)
            w.addPartner("Ally");
        w.open();
        EquipMenu& equip = w.equip();
        equip.refreshNameLabels();
        ASSERT_TRUE(equip.focusElement(c.fromTab == EquipMenu::kAttributesTab ? equip.attributesTab : equip.equipmentTab));
        // The return value tells a move from a refusal, so it must be false exactly where the
        // expected name is empty.
        const bool moved = equip.onHandleUIAction(c.action);
        const std::string name = std::string(c.expected);
        EXPECT_EQ(moved, !name.empty());
        if (name == "selector") {
            EXPECT_EQ(equip.focusedElement(), equip.characterSelector);
        } else if (!name.empty()) {
            EXPECT_EQ(equip.focusedElement(), equip.getComponent(name));
        }
    }

    EquipWorld w;
    w.open();
    EquipMenu& equip = w.equip();
    // Focusing a tab box also switches to its page, as the check of currentTab shows. Cancel then
    // has a page to go back from, and it moves the page and the focus together.
    ASSERT_TRUE(equip.focusElement(equip.attributesTab));
    EXPECT_EQ(equip.currentTab, EquipMenu::kAttributesTab);
    EXPECT_TRUE(equip.onHandleUIAction(UIAction::Cancel));
    EXPECT_EQ(equip.currentTab, EquipMenu::kEquipmentTab);
    EXPECT_TRUE(equip.tabFocused);
    EXPECT_EQ(equip.focusedElement(), equip.equipmentTab);
    // Cancel on the focused equipment tab is left to the menu controller.
    EXPECT_FALSE(equip.onHandleUIAction(UIAction::Cancel));
    // Down goes into the slots.
    EXPECT_TRUE(equip.onHandleUIAction(UIAction::Down));
    EXPECT_FALSE(equip.tabFocused);
    EXPECT_GE(focusedPart(equip), 0);
}

TEST_F(EquipWindowTest, TheSectionsAndTheAttributesTabLimitWhatTakesTheFocus)
{
    EquipWorld w;
    w.open();
    EquipMenu& equip = w.equip();
    // The player's empty list still has store slots to focus.
    EXPECT_TRUE(equip.enterControllerFocus(4));
    EXPECT_TRUE(equip.ownsFocusTarget(equip.focusedElement(), 4));
    EXPECT_FALSE(equip.ownsFocusTarget(equip.focusedElement(), 3));
    // A target entered through section 3 is also accepted for section 0, while section 5 can't be
    // entered at all. The equipment tab belongs to section 3 too, even when it does not have the
    // focus.
    EXPECT_TRUE(equip.enterControllerFocus(3));
    EXPECT_TRUE(equip.ownsFocusTarget(equip.focusedElement(), 0));
    EXPECT_FALSE(equip.enterControllerFocus(5));
    EXPECT_TRUE(equip.ownsFocusTarget(equip.equipmentTab, 3));

    // From here the slots and the list belong to the page that is not shown, so asking for them
    // directly must be refused, not just skipped when moving.
    equip.selectTab(EquipMenu::kAttributesTab);
    EXPECT_FALSE(equip.focusElement(equip.magicItems.at(0)));
    EXPECT_FALSE(equip.focusElement(equip.equipItems[kHead]));
    // The attributes tab: its box takes the focus (no allocation button here).
    EXPECT_TRUE(equip.resetControllerFocus());
    EXPECT_EQ(equip.focusedElement(), equip.attributesTab);
    const std::vector<std::shared_ptr<Element>> listed = equip.focusableElements();
    // The comparison covers the order as well as the content: the equipment tab comes first and no
    // hidden slot is listed.
    EXPECT_EQ(listed, (std::vector<std::shared_ptr<Element>>{equip.equipmentTab, equip.attributesTab}));
    equip.leaveControllerFocus();
    EXPECT_FALSE(equip.hasControllerFocus());
    EXPECT_EQ(equip.attributesTab->focusHighlight, 0);
}

}  // namespace

namespace equip_pad_detail {

constexpr std::uint32_t kFocusFrameRgb = 0xFFD65Cu;  // the items' focus frame, drawn over the slot
constexpr std::uint32_t kMarkFrameRgb = 0x52D2FFu;   // the picked-up slot's frame

// Colours within a few steps per channel (the frames are drawn blended).
bool nearFrameColour(std::uint32_t a, std::uint32_t b)
{
    // The shifts pick blue, green and red in turn, and the top byte is ignored. A difference of 24
    // still passes. The two frame colours can't be confused, as their reds are 0xFF and 0x52, 173
    // apart.
    for (int shift : {0, 8, 16}) {
        // The channels are made signed so that both differences can be compared. Unsigned values
        // would wrap round to huge numbers whenever the second channel was the larger.
        const int ca = static_cast<int>((a >> shift) & 0xFFu);
        const int cb = static_cast<int>((b >> shift) & 0xFFu);
        if (ca - cb > 24 || cb - ca > 24)
            return false;
    }
    return true;
}

// The factory is swapped through the options because the windows are made while the world is being
// built. Changing it later would come too late for the goods window.
MenuWorld::Options withGoodsWindow()
{
    MenuWorld::Options options;
    options.adjust = [](MenuController::WindowFactories& factories) { factories.goodsMenu = &GoodsMenu::createDefault; };
    return options;
}

class PadEquipWorld : public EquipWorld {
public:
    PadEquipWorld() : EquipWorld(withGoodsWindow())
    {
        player().Name = SampleGen::kSamplePlayerName;  // the blade is for the sample hero only
    }

    GoodsMenu& goods() { return *world.controller().goodsMenu; }
    std::shared_ptr<Item> bagCell(std::size_t position) { return goods().items.at(position); }
    // One press takes two frames, button down and then button up. The check belongs to the release
    // frame, so it sees the result of the whole press. The steps keep a pointer to this world,
    // which must outlive the frames.
    void press(std::vector<Frame>& frames, SDL_GamepadButton button, std::function<void()> check = {})
    {
        frames.push_back({[this, button] { world.pad->setButton(button, true); }, {}});
        frames.push_back({[this, button] { world.pad->setButton(button, false); }, std::move(check)});
    }
    // The pixel of the item's focus frame (3 in from its corner) and of its mark frame (the corner).
    static std::uint32_t focusFramePixel(const Item& item) { return TestSupport::readScreenPixel(item.x + 4, item.y + 4); }
    // The two frames are read at different depths, 1 and 4 pixels in, so a slot that carries both
    // a mark and the focus can be tested for each separately.
    static std::uint32_t markFramePixel(const Item& item) { return TestSupport::readScreenPixel(item.x + 1, item.y + 1); }
    std::int32_t focusedPart()
    {
        const std::shared_ptr<Element> focused = equip().focusedElement();
        for (std::int32_t part = 0; part < EquipMenu::kPartCount; ++part)
            if (focused && focused == slotItem(part))
                return part;
        return -1;
    }
};

}  // namespace equip_pad_detail

using equip_pad_detail::kFocusFrameRgb;
using equip_pad_detail::kMarkFrameRgb;
using equip_pad_detail::nearFrameColour;
using equip_pad_detail::PadEquipWorld;

TEST_F(EquipWindowTest, TheDpadCrossesFromTheBagIntoTheEquipmentSlots)
{
    PadEquipWorld w;
    w.world.connectPad();
    w.open();
    ASSERT_TRUE(w.world.controller().toggleGoodsMenu());
    ASSERT_TRUE(w.equip().visible);
    // The focus must start in the goods window, otherwise the move to the left would prove nothing
    // about crossing between windows.
    ASSERT_EQ(w.world.controller().controllerFocusElement(), w.world.controller().goodsMenu);
    std::int32_t part = -1;
    std::uint32_t framePixel = 0;
    std::uint32_t bagPixel = 0;
    std::vector<Frame> frames;
    // The pixels are read inside the frame's check, while the screen still shows that frame. A
    // part of -1 has no slot to read, so its pixel stays 0 and the ASSERT_GE after the run reports
    // the miss.
    w.press(frames, SDL_GAMEPAD_BUTTON_DPAD_LEFT, [&] {
        part = w.focusedPart();
        if (part >= 0)
            framePixel = PadEquipWorld::focusFramePixel(*w.slotItem(part));
        bagPixel = PadEquipWorld::focusFramePixel(*w.bagCell(0));
    });
    w.run(frames);
    ASSERT_GE(part, 0) << "the focus stayed out of the equipment slots";
    EXPECT_TRUE(nearFrameColour(framePixel, kFocusFrameRgb)) << std::hex << framePixel;
    EXPECT_FALSE(nearFrameColour(bagPixel, kFocusFrameRgb)) << std::hex << bagPixel;
}

TEST_F(EquipWindowTest, APadCarriesTheBladeFromTheBagIntoTheHand)
{
    PadEquipWorld w;
    // The blade goes into the first store place, which is the one bag cell 0 shows, so the pad can
    // pick it up without moving first.
    w.put(w.inventory().storeIndexBegin(), kBlade, 1);
    w.world.connectPad();
    ASSERT_TRUE(w.world.controller().toggleGoodsMenu());
    ASSERT_FALSE(w.equip().visible);
    // The flags and part numbers start at values the final checks reject, such as `picked` false
    // and `holdingAfter` true. A check that never ran therefore can't pass for a success.
    bool picked = false;
    std::uint32_t bagMarkHeld = 0;
    std::optional<ControllerSlotDomain> firstTarget;
    std::optional<ControllerSlotDomain> secondTarget;
    bool equipAfterFirstTab = true;
    bool equipOpened = false;
    std::int32_t partAfterTab = -1;
    std::int32_t partAtDrop = -1;
    bool marksLeft = true;
    std::uint32_t bagMarkAfter = 0;
    bool holdingAfter = true;
    std::uint32_t handFrame = 0;
    std::vector<Frame> frames;
    // West picks up on the first press and drops on the second. The held state, the cell's mark
    // and the drawn frame are all looked at, since each could go wrong alone.
    w.press(frames, SDL_GAMEPAD_BUTTON_WEST, [&] {
        picked = w.world.controller().slotTransfer()->isHolding() && w.bagCell(0)->marked;
        bagMarkHeld = PadEquipWorld::markFramePixel(*w.bagCell(0));
    });
    // The bottom bar's quick slots come first in the goods areas' order, the
    // equipment after them.
    w.press(frames, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, [&] {
        // The first shoulder press only moves the target on to the bottom bar, and the equipment
        // window must stay closed. It opens with the second press, which also hands it the focus,
        // on part 0.
        firstTarget = w.world.controller().slotTransfer()->targetDomain();
        equipAfterFirstTab = w.equip().visible != 0;
    });
    w.press(frames, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, [&] {
        secondTarget = w.world.controller().slotTransfer()->targetDomain();
        equipOpened = w.equip().visible && w.world.controller().controllerFocusElement() == w.world.controller().equipMenu;
        partAfterTab = w.focusedPart();
    });
    // Head, neck, hand.
    w.press(frames, SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
    w.press(frames, SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    w.press(frames, SDL_GAMEPAD_BUTTON_WEST, [&] {
        partAtDrop = w.focusedPart();
        handFrame = PadEquipWorld::focusFramePixel(*w.slotItem(kHand));
        // A drop has to clear the mark on the source cell and leave none on the target slot, so
        // either one left over sets this flag.
        marksLeft = w.bagCell(0)->marked || w.slotItem(kHand)->marked;
        bagMarkAfter = PadEquipWorld::markFramePixel(*w.bagCell(0));
        holdingAfter = w.world.controller().slotTransfer()->isHolding();
    });
    w.run(frames);
    // The results are judged only after the run, because the later frames need the earlier ones to
    // have finished whatever they found.
    EXPECT_TRUE(picked);
    EXPECT_TRUE(nearFrameColour(bagMarkHeld, kMarkFrameRgb)) << std::hex << bagMarkHeld;
    EXPECT_EQ(firstTarget, ControllerSlotDomain::GoodsBottom);
    EXPECT_FALSE(equipAfterFirstTab);
    EXPECT_EQ(secondTarget, ControllerSlotDomain::GoodsEquip);
    EXPECT_TRUE(equipOpened);
    EXPECT_EQ(partAfterTab, 0);
    EXPECT_EQ(partAtDrop, kHand);
    EXPECT_TRUE(nearFrameColour(handFrame, kFocusFrameRgb)) << std::hex << handFrame;
    // The blade must have moved rather than been copied: the hand slot holds it and the store
    // place it came from is empty.
    EXPECT_EQ(w.fileAt(w.handSlot()), kBlade);
    EXPECT_TRUE(w.fileAt(w.inventory().storeIndexBegin()).empty());
    EXPECT_FALSE(holdingAfter);
    EXPECT_FALSE(marksLeft);
    EXPECT_FALSE(nearFrameColour(bagMarkAfter, kMarkFrameRgb)) << std::hex << bagMarkAfter;
}

}  // namespace EquipTest
