// The menu controller's windows: how createMenus makes and places them, the
// owner registry, and what the controller and the game manager answer
// about open windows and the layout.
#include "MenuWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MenuWindowsTest {

using TestSupport::MenuWorld;
using Factories = MenuController::WindowFactories;

// What a factory made: the window as its constructor left it.
struct Made {
    // Both system notice windows carry the same name here, because one factory makes them.
    std::string name;
    // An address to compare with, not a share in ownership. The note doesn't keep its window
    // alive, so it must not be followed once the controller has dropped that window.
    const Element* window = nullptr;
    // Read as soon as the factory returns, before the controller can change it; -1 stands for a
    // factory that gave no window.
    int priority = 0;
    bool visible = false;
};

// Wraps every factory so that what it makes is noted, in order.
void noteMaking(Factories& made, std::vector<Made>& notes)
{
    // Replaces the factory in place. The capture `inner = factory` copies the old factory before
    // the assignment, so the wrapper calls the original and not itself. `notes` is held by
    // reference and must outlive the factories, while `name` is copied because the argument is
    // gone once wrap returns. The open argument list lets one wrapper fit factories with and
    // without parameters, such as the system notices' mode.
    const auto wrap = [&notes](auto& factory, const std::string& name) {
        factory = [inner = factory, &notes, name](auto... args) {
            auto window = inner(args...);
            // A factory that gives no window is still noted, with a null address, priority -1 and
            // not visible, so the order of calls stays complete.
            notes.push_back({name, window.get(), window ? window->priority : -1, window && window->visible});
            return window;
        };
    };
    // The order of these lines has no effect on the notes: they are added when the controller
    // calls a factory, not when it is wrapped.
    wrap(made.messageBox, "messageBox");
    wrap(made.systemNotice, "systemNotice");
    wrap(made.stateMenu, "state");
    wrap(made.toolTip, "toolTip");
    wrap(made.memoMenu, "memo");
    wrap(made.equipMenu, "equip");
    wrap(made.practiceMenu, "practice");
    wrap(made.goodsMenu, "goods");
    wrap(made.magicMenu, "magic");
    wrap(made.bottomMenu, "bottom");
    wrap(made.topMenu, "top");
    wrap(made.columnMenu, "column");
    wrap(made.dialog, "dialog");
    wrap(made.chooseMenu, "choose");
    wrap(made.timerMenu, "timer");
    wrap(made.buySellMenu, "buySell");
    wrap(made.mapThumbnailMenu, "map");
    wrap(made.gambleMenu, "gamble");
    wrap(made.paperMenu, "paper");
    wrap(made.skillTreeMenu, "skillTree");
    wrap(made.attributePointMenu, "attributePoints");
    wrap(made.partnerEquipMenu, "partnerEquip");
    wrap(made.partnerHeadMenu, "partnerHeads");
    wrap(made.npcInfoPanel, "npcInfo");
}

// Keeps order and repeats, so comparing the result checks both the sequence of factory calls and
// how often each one ran.
std::vector<std::string> namesOf(const std::vector<Made>& notes)
{
    std::vector<std::string> names;
    for (const Made& made : notes)
        names.push_back(made.name);
    return names;
}

// Matches by address and gives null for a window no factory made. The result points into `notes`,
// so it holds only until another window is noted and the vector grows.
const Made* findMade(const std::vector<Made>& notes, const Element* window)
{
    for (const Made& made : notes)
        if (made.window == window)
            return &made;
    return nullptr;
}

TEST(MenuControllerWindows, CreateMenusMakesPlacesAndHidesEachWindow)
{
    // Declared before the world so that it is destroyed after it: the wrapped factories write into
    // this vector.
    std::vector<Made> made;
    // The top buttons layout is switched on because the top bar and the status columns are not
    // made without it, and this test expects every window.
    MenuWorld world({.adjust = [&made](Factories& factories) { noteMaking(factories, made); },
                     .configure = [](Global& global) { global.topButtonsLayout = true; }});
    MenuController& menus = world.controller();
    // Stops the test here if there is no root, since the next lines follow the pointer.
    ASSERT_TRUE(menus.uiRoot);
    EXPECT_EQ(menus.uiRoot->parent, &menus);
    EXPECT_EQ(menus.uiRoot->priority, 2);

    // The system notices come from one factory, called for mode 0 then 1.
    EXPECT_EQ(namesOf(made), (std::vector<std::string>{"messageBox", "state", "toolTip", "memo", "equip",
                                                       "practice", "goods", "magic", "bottom", "top", "column",
                                                       "dialog", "systemNotice", "systemNotice", "choose", "timer",
                                                       "buySell", "map", "gamble", "paper", "skillTree",
                                                       "attributePoints", "partnerEquip", "partnerHeads",
                                                       "npcInfo"}));

    // Priority and visibility the controller sets; -1 and `kept`: what the
    // window's constructor gave it.
    constexpr int kOwn = -1;
    // `kept` doesn't mean shown: a window whose constructor left it hidden has to stay hidden.
    enum Shown { kept, hidden };
    struct Placement {
        const char* what;
        std::shared_ptr<Element> window;
        bool underRoot;  // else under the controller
        int priority;
        Shown shown;
    };
    // The 25 rows follow the making order above. The script messages are the second window from
    // the system notice factory, and they keep their own priority while the first notice window
    // gets 0.
    const Placement placements[] = {
        {"message box", menus.messageBox, false, 0, kept},
        {"state", menus.stateMenu, true, kOwn, kept},
        {"tooltip", menus.toolTip, true, kOwn, kept},
        {"memo", menus.memoMenu, true, kOwn, kept},
        {"equipment", menus.equipMenu, true, kOwn, kept},
        {"practice", menus.practiceMenu, true, kOwn, kept},
        {"goods", menus.goodsMenu, true, kOwn, kept},
        {"magic", menus.magicMenu, true, kOwn, kept},
        {"bottom bar", menus.bottomMenu, false, kOwn, kept},
        {"top bar", menus.topMenu, false, kOwn, kept},
        {"status columns", menus.columnMenu, false, kOwn, kept},
        {"dialog", menus.dialog, false, 1, hidden},
        {"system notices", menus.systemNotice, false, 0, kept},
        {"script messages", menus.scriptMessages, false, kOwn, kept},
        {"choice", menus.chooseMenu, true, kOwn, kept},
        {"timer", menus.timerMenu, true, kOwn, kept},
        {"buy-sell", menus.buySellMenu, true, kOwn, hidden},
        {"map", menus.mapThumbnailMenu, true, kOwn, hidden},
        {"gamble", menus.gambleMenu, true, kOwn, hidden},
        {"paper", menus.paperMenu, true, kOwn, kept},
        {"skill tree", menus.skillTreeMenu, true, kOwn, kept},
        {"attribute points", menus.attributePointMenu, true, kOwn, kept},
        {"partner equipment", menus.partnerEquipMenu, true, kOwn, hidden},
        {"partner heads", menus.partnerHeadMenu, true, kOwn, kept},
        {"NPC information", menus.npcInfoPanel, true, kOwn, kept},
    };
    for (const Placement& expected : placements) {
        ASSERT_TRUE(expected.window) << expected.what;
        // Finding the note by address proves that the controller holds the very object the factory
        // returned, and gives the values to compare with.
        const Made* asMade = findMade(made, expected.window.get());
        ASSERT_NE(asMade, nullptr) << expected.what;
        // The cast gives both arms of the conditional the type Element*, since the root and the
        // controller are pointers of different classes.
        EXPECT_EQ(expected.window->parent, expected.underRoot ? static_cast<Element*>(menus.uiRoot.get()) : &menus)
            << expected.what;
        // The dialog's row says 1, so 1 is expected whatever its constructor set. The goods row
        // says kOwn, so the priority noted at its making is expected, which shows that the
        // controller left it alone.
        EXPECT_EQ(expected.window->priority, expected.priority == kOwn ? asMade->priority : expected.priority)
            << expected.what;
        // For a `hidden` row the right side is false whatever was noted; for a `kept` row it is
        // the noted visibility.
        EXPECT_EQ(expected.window->visible != 0, expected.shown == kept && asMade->visible) << expected.what;
    }
    // The doubles of the windows the controller hides start visible, so the
    // hiding above is the controller's.
    for (const Element* window : {static_cast<Element*>(menus.dialog.get()), static_cast<Element*>(menus.buySellMenu.get())})
        EXPECT_TRUE(findMade(made, window)->visible);
    // Both windows come from the same factory, so only the mode tells whether they ended up in the
    // right members.
    EXPECT_EQ(menus.systemNotice->mode(), 0);
    EXPECT_EQ(menus.scriptMessages->mode(), 1);
}

TEST(MenuControllerWindows, TheTopBarAndColumnsNeedTheTopButtonsLayout)
{
    std::vector<Made> made;
    MenuWorld world({.adjust = [&made](Factories& factories) { noteMaking(factories, made); }});
    EXPECT_FALSE(world.controller().topMenu);
    EXPECT_FALSE(world.controller().columnMenu);
    const std::vector<std::string> names = namesOf(made);
    // The factory must not even be called; a window made and then dropped would be counted here.
    EXPECT_EQ(std::count(names.begin(), names.end(), "top"), 0);
    EXPECT_FALSE(world.controller().resolveMenuOwner(MenuController::kTopOwner).isPresent());

    // Changing the setting does nothing to windows already made. The layout is read while the
    // menus are created, so they have to be made again.
    world.global().topButtonsLayout = true;
    world.recreateMenus();
    EXPECT_TRUE(world.controller().topMenu);
    EXPECT_TRUE(world.controller().columnMenu);
    EXPECT_TRUE(world.controller().resolveMenuOwner(MenuController::kTopOwner).isPresent());
}

TEST(MenuControllerWindows, ASecondCreateMenusReleasesTheFirstSet)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    // Weak pointers watch the first set without keeping it alive. They expire only when the last
    // owner lets go, so a reference left behind in the controller, the root or another window
    // would show up below.
    const std::weak_ptr<Element> firstGoods = menus.goodsMenu;
    const std::weak_ptr<Element> firstRoot = menus.uiRoot;
    const std::weak_ptr<Element> firstBottom = menus.bottomMenu;
    // Registers a policy before the menus are made again, so that the release is checked with a
    // slot transfer that has been used.
    menus.slotTransfer()->registerPolicy(ControllerSlotKind::GoodsKind, {});

    world.recreateMenus();
    EXPECT_TRUE(firstGoods.expired());
    EXPECT_TRUE(firstRoot.expired());
    EXPECT_TRUE(firstBottom.expired());
    ASSERT_TRUE(menus.goodsMenu);
    // The registry has to answer with the new window, not with one remembered from the first set.
    EXPECT_EQ(menus.resolveMenuOwner(MenuController::kGoodsOwner).element, menus.goodsMenu);
    EXPECT_EQ(menus.goodsMenu->parent, menus.uiRoot.get());
    // Only the new root and the windows made under the controller remain.
    for (const auto& child : menus.children)
        EXPECT_NE(child, nullptr);
    // Counts the current root among the children: it must have been added exactly once by the
    // second call.
    EXPECT_EQ(std::count(menus.children.begin(), menus.children.end(), menus.uiRoot), 1);
}

TEST(MenuControllerWindows, WithoutFactoriesOnlyTheRootIsMade)
{
    // The real windows are made by their own default factories; those that
    // are not built yet give none, which every operation must bear. The
    // goods, equipment, magic, state, practice and partner equipment windows
    // and the bottom bar are left out as well, so that their paths bear it too.
    MenuWorld world({.adjust = [](Factories& made) {
        // Replaces the whole set the world had prepared, so the assignments that clear single
        // factories have to come after it.
        made = Factories::defaults();
        made.goodsMenu = {};
        made.equipMenu = {};
        made.magicMenu = {};
        made.stateMenu = {};
        made.practiceMenu = {};
        made.partnerEquipMenu = {};
        made.bottomMenu = {};
    }});
    MenuController& menus = world.controller();
    EXPECT_TRUE(menus.uiRoot);
    EXPECT_FALSE(menus.goodsMenu);
    // A toggle without its window reports false, meaning that nothing was opened.
    EXPECT_FALSE(menus.toggleGoodsMenu());
    EXPECT_FALSE(menus.toggleStateMenu());
    EXPECT_FALSE(menus.togglePracticeMenu());
    EXPECT_FALSE(menus.openEquipmentForPartner(nullptr));
    EXPECT_FALSE(menus.focusPartnerHeads());
    EXPECT_EQ(menus.resolveControllerFocus(), nullptr);
    EXPECT_FALSE(menus.ownsControllerInput());
    // These calls return nothing to compare; the test asks only that they get through with the
    // windows absent.
    menus.closeAllMenus();
    menus.refreshGoodsMenu();
    menus.refreshStatusWindow();
    // With no shop window at all the answer is the neutral 100 percent, the same as with a hidden
    // one.
    EXPECT_EQ(menus.buyPercent(), 100);
    // The owners are the built windows alone: the memo window, the HUD's
    // partner portraits and map window.
    for (const ControllerMenuOwner& owner : menus.collectMenuOwners())
        EXPECT_TRUE(owner.element == std::static_pointer_cast<Element>(menus.memoMenu) ||
                    owner.element == menus.partnerHeadMenu || owner.element == menus.mapThumbnailMenu)
            << owner.element->name;
}

TEST(MenuControllerWindows, RegistryResolvesOwnersAndMergesTheIntegratedEquipment)
{
    MenuWorld world({.configure = [](Global& global) {
        // The settings alone are not enough: the equipment window must also have a status label,
        // which is added further down to show the change.
        global.stateEquipIntegratedLayout = true;
        global.magicButtonOpensIntegratedEquip = true;
    }});
    MenuController& menus = world.controller();
    // Ids without an owner, below and above the registered ones, give an empty record.
    EXPECT_FALSE(menus.resolveMenuOwner(0).isPresent());
    EXPECT_FALSE(menus.resolveMenuOwner(99).isPresent());
    // Without the status label the magic list still belongs to the magic window.
    EXPECT_EQ(menus.resolveMenuOwner(MenuController::kMagicListOwner).element, menus.magicMenu);

    // The label completes the integrated layout, so the same owner id now resolves to the
    // equipment window, with no need to create the menus again. The magic window keeps its own id.
    world.equip()->addStatusLabel();
    const ControllerMenuOwner magicList = menus.resolveMenuOwner(MenuController::kMagicListOwner);
    EXPECT_EQ(magicList.element, menus.equipMenu);
    EXPECT_EQ(menus.resolveMenuOwner(MenuController::kMagicOwner).element, menus.magicMenu);

    const std::vector<ControllerMenuOwner> owners = menus.collectMenuOwners();
    // The equipment is reached by its own id and by the magic list's id. It must be collected
    // once, or anything walking the owners would meet it twice.
    const auto equipRecords = std::count_if(owners.begin(), owners.end(), [&menus](const ControllerMenuOwner& o) {
        return o.element == menus.equipMenu;
    });
    EXPECT_EQ(equipRecords, 1);
    // Registry order: state, equipment (2, which owner 7 merged into), practice, ...
    ASSERT_GE(owners.size(), 3u);
    EXPECT_EQ(owners[0].element, menus.stateMenu);
    EXPECT_EQ(owners[1].element, menus.equipMenu);
    EXPECT_NE(owners[1].focus, nullptr);
    EXPECT_NE(owners[1].transfer, nullptr);
    // The state window is a focus participant only.
    EXPECT_NE(owners[0].focus, nullptr);
    EXPECT_EQ(owners[0].transfer, nullptr);

    // An element the registry doesn't know still gets a record naming it, but with no focus or
    // transfer part, so callers must check those for null.
    const auto stranger = std::make_shared<Element>();
    const ControllerMenuOwner unknown = menus.menuOwnerOf(stranger);
    EXPECT_EQ(unknown.element, stranger);
    EXPECT_EQ(unknown.focus, nullptr);
    EXPECT_EQ(unknown.transfer, nullptr);
}

TEST(MenuControllerWindows, ANewElementHasNoResultValueOrTag)
{
    const Element element;
    EXPECT_EQ(element.resultValue, -1);
    EXPECT_EQ(element.tag, -1);
    // Made directly, with no world around it, to show that a derived window's constructor leaves
    // the inherited defaults alone.
    const auto window = std::make_shared<GoodsMenu>();
    EXPECT_EQ(window->resultValue, -1);
    EXPECT_EQ(window->tag, -1);
}

TEST(MenuControllerWindows, TheGameManagerAnswersFromTheWindows)
{
    MenuWorld world;
    GameManager& game = world.game();
    EXPECT_FALSE(game.isAnyWindowVisible());
    EXPECT_FALSE(game.isAnyMenuOpen());

    // Sets the flag directly, so only the queries are tested. A goods window counts as a visible
    // window but not as an open menu; the dialog counts as both.
    world.controller().goodsMenu->visible = 1;
    EXPECT_TRUE(game.isAnyWindowVisible());
    EXPECT_FALSE(game.isAnyMenuOpen());
    world.controller().dialog->visible = 1;
    EXPECT_TRUE(game.isAnyMenuOpen());

    // Hides the dialog by hand first, which leaves the goods window as the one that closeAllMenus
    // has to hide.
    world.controller().dialog->visible = 0;
    game.closeAllMenus();
    EXPECT_FALSE(world.controller().goodsMenu->visible);
    EXPECT_FALSE(game.isAnyWindowVisible());
}

// ---- Window queries ----

struct QueryCase {
    const char* what;
    // Runs on a fresh world before the queries; the flags below are the answers expected
    // afterwards.
    std::function<void(MenuWorld&)> arrange;
    bool anyWindow;
    bool anyMenu;
    // Stricter than anyMenu: a dialog with its input disabled is still an open menu but is not
    // modal.
    bool modal;
    bool anyPanel;
    // Whether the controller claims gamepad input. Being visible is not always enough: the map
    // claims it only once it has focus.
    bool ownsInput;
};

TEST(MenuControllerWindows, WindowQueriesFollowWhatIsShown)
{
    // Turns a function that picks a window into an arrange step that shows it. The picker returns
    // a copy of the shared pointer, but the flag is set on the window the controller owns.
    const auto show = [](auto pick) {
        return [pick](MenuWorld& world) { pick(world.controller())->visible = 1; };
    };
    const QueryCase cases[] = {
        {"nothing open", [](MenuWorld&) {}, false, false, false, false, false},
        {"goods", show([](MenuController& m) { return m.goodsMenu; }), true, false, false, true, true},
        {"dialog", show([](MenuController& m) { return m.dialog; }), true, true, true, false, true},
        {"dialog taking no input",
         [](MenuWorld& world) {
             world.controller().dialog->visible = 1;
             // The dialog stays visible, so it still counts as a window and a menu, but it gives
             // up being modal and owning the input.
             world.controller().dialog->inputEnabled = 0;
         },
         true, true, false, false, false},
        {"buy-sell", show([](MenuController& m) { return m.buySellMenu; }), true, true, true, false, true},
        {"paper", show([](MenuController& m) { return m.paperMenu; }), true, true, true, true, true},
        {"partner equipment", show([](MenuController& m) { return m.partnerEquipMenu; }), true, true, true, true,
         true},
        {"map without focus", show([](MenuController& m) { return m.mapThumbnailMenu; }), true, false, false, true,
         false},
        {"map with focus",
         [](MenuWorld& world) {
             world.controller().mapThumbnailMenu->visible = 1;
             // Visibility alone gave false for ownsInput in the row before; entering focus is what
             // turns it to true.
             world.map()->enterControllerFocus(0);
         },
         true, false, false, true, true},
        {"partner heads focused",
         [](MenuWorld& world) { ASSERT_TRUE(world.controller().focusPartnerHeads()); }, false, false, false, true,
         true},
        {"hidden controller with a dialog",
         [](MenuWorld& world) {
             world.controller().dialog->visible = 1;
             // Hiding the controller leaves the answers about the dialog as they were and takes
             // away only the claim on input.
             world.controller().visible = 0;
         },
         true, true, true, false, false},
    };
    for (const QueryCase& c : cases) {
        // A new world for each case, so that no shown window or focus carries over into the next.
        MenuWorld world;
        // A failed ASSERT inside an arrange step leaves only that step, so the expectations below
        // still run and name the case.
        c.arrange(world);
        MenuController& menus = world.controller();
        EXPECT_EQ(menus.isAnyWindowOpen(), c.anyWindow) << c.what;
        EXPECT_EQ(menus.isAnyMenuOpen(), c.anyMenu) << c.what;
        EXPECT_EQ(menus.isModalMenuActive(), c.modal) << c.what;
        EXPECT_EQ(menus.isAnyPanelOpen(), c.anyPanel) << c.what;
        EXPECT_EQ(menus.ownsControllerInput(), c.ownsInput) << c.what;
    }
}

struct LayoutCase {
    const char* what;
    bool statusLabel;
    bool topButtons;     // the top bar exists and the bottom bar's missing button counts
    bool topStateButton;
    bool bottomStateButton;
    bool integrated;
    bool magicButtonFlag;
    bool equipWithStatus;
    bool magicOpensEquip;
};

TEST(MenuControllerWindows, TheStatusLayoutNeedsTheLabelsAndALayoutWithoutStateButton)
{
    // In these rows the equipment shows the status when it has a label and either the integrated
    // setting is on or, with the top buttons layout, one of the bars lacks its state button. The
    // magic button opens it when its own flag is set as well. For example, "bottom bar without
    // state button alone" has the label but no top buttons layout, so both answers are false.
    const LayoutCase cases[] = {
        {"integrated without labels", false, true, true, true, true, true, false, false},
        {"labels alone", true, false, true, true, false, true, false, false},
        {"labels and the integrated layout", true, false, true, true, true, false, true, false},
        {"labels, integrated, magic button", true, false, true, true, true, true, true, true},
        {"top bar without state button", true, true, false, true, false, true, true, true},
        {"bottom bar without state button, top buttons", true, true, true, false, false, false, true, false},
        {"bottom bar without state button alone", true, false, true, false, false, true, false, false},
        {"both bars with state buttons", true, true, true, true, false, true, false, false},
    };
    for (const LayoutCase& c : cases) {
        // The settings go in before the menus are made, because topButtonsLayout decides whether a
        // top bar exists at all.
        MenuWorld world({.configure = [&c](Global& global) {
            global.topButtonsLayout = c.topButtons;
            global.stateEquipIntegratedLayout = c.integrated;
            global.magicButtonOpensIntegratedEquip = c.magicButtonFlag;
        }});
        MenuController& menus = world.controller();
        if (c.statusLabel)
            world.equip()->addStatusLabel("labMana");
        // The null check covers the cases without a top bar. The buttons are removed after the
        // menus were made, so the queries must look at the bars as they are when asked.
        if (!c.topStateButton && world.top())
            world.top()->components.erase("stateBtn");
        if (!c.bottomStateButton)
            world.bottom()->components.erase("stateBtn");
        EXPECT_EQ(menus.isEquipLayoutWithStatus(), c.equipWithStatus) << c.what;
        EXPECT_EQ(menus.magicOpensIntegratedEquip(), c.magicOpensEquip) << c.what;
    }
}

TEST(MenuControllerWindows, BuyAndRecyclePercentsComeFromAShownShop)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    // Set while the shop is hidden, so the 100s below show that a hidden shop's percentages are
    // ignored, not that they are missing.
    menus.buySellMenu->buyPercent = 150;
    menus.buySellMenu->recyclePercent = 40;
    EXPECT_EQ(menus.buyPercent(), 100);
    EXPECT_EQ(menus.recyclePercent(), 100);
    menus.buySellMenu->visible = 1;
    EXPECT_EQ(menus.buyPercent(), 150);
    EXPECT_EQ(menus.recyclePercent(), 40);
    EXPECT_EQ(BuySellMenu::current(), menus.buySellMenu.get());
}

TEST(MenuControllerWindows, RefreshesReachTheirWindows)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    world.log.clear();  // what the windows' builds did
    menus.refreshGoodsMenu();
    menus.refreshGoodsMoney();
    menus.refreshBottomGoodsSlots();
    menus.refreshBottomMagicSlots();
    menus.refreshEquipMenu();
    menus.refreshEquipMagicList();
    menus.refreshMagicMenu();
    menus.refreshPracticeMenu();
    menus.refreshPracticeLevelLabel();
    menus.refreshPracticeProgressLabel();
    menus.refreshStatusWindow();
    // Compares the whole log, so a refresh that reached the wrong window, ran twice or set off
    // another one fails. The eleven calls above must give exactly these eleven entries, in the
    // same order.
    EXPECT_EQ(world.log.calls,
              (std::vector<std::string>{"goods.refresh", "goods.refreshMoney", "bottom.refreshGoodsSlots",
                                        "bottom.refreshMagicSlots", "equip.refresh", "equip.refreshMagicList",
                                        "magic.refresh", "practice.refresh", "practice.refreshLevelLabel",
                                        "practice.refreshProgressLabel", "state.refresh"}));
}

}  // namespace MenuWindowsTest
