// The services the rest of the game asks of the menu controller: the modal
// system menu, the windows opened on request, notices and the message box,
// the tooltips, the bars for scripts and the rebuild and refresh after a load.
#include "GoodsPickUp.h"
#include "control/slots/InventoryTransferWorld.h"
#include "MenuWorld.h"
#include "SdlInput.h"
#include "TempDir.h"

#include "engine/Engine.h"
#include "game/GameController.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "platform/routing/RoutingState.h"
#include "player/goods/Goods.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "script/Script.h"
#include "script/ScriptRequest.h"
#include "ui/components/containers/Panel.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/state/Memo.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>
#include <lua.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MenuServicesTest {

using TestSupport::isToolbarPressed;
using TestSupport::MenuWorld;

// ---- The system menu ----

// Notes the system menu's result as the game manager gets it. The world
// only resumes: the load a result may ask for is the game's own business,
// and its fades would draw the windows again under these tests' hooks.
class ResultRecordingManager : public TestSupport::BuiltGameManager {
public:
    using BuiltGameManager::BuiltGameManager;
    // Records the result first and only then passes it to the base class, with the load bit masked
    // out: 0x4000 goes into the list unchanged and reaches the base as 0. The base still does the
    // rest of its work, which the tests rely on when they look at the world after the menu has
    // closed.
    void handleSystemMenuResult(std::uint32_t result, std::int32_t slot) override
    {
        results.emplace_back(result, slot);
        GameManager::handleSystemMenuResult(result & ~kLoadRequested, slot);
    }
    // The bit that EndingSystem also sets, as a plain literal in its exitLoop call. The two have
    // to agree, or the base class would get a result it was meant not to see.
    static constexpr std::uint32_t kLoadRequested = 0x4000;
    std::vector<std::pair<std::uint32_t, std::int32_t>> results;
};

// What the world looked like from inside the system menu's loop.
struct InsideLoop {
    // Each field starts at the opposite of what the tests expect, so a menu whose loop never
    // reached its second update fails the checks instead of passing by default.
    bool controllerVisible = true;
    bool worldPaused = false;
    bool menuTimerPaused = false;
    bool gameTimerPaused = false;
    bool weatherTimerPaused = false;
    bool dragUnderWay = true;
    bool bottomOptionPressed = false;
    bool topOptionPressed = false;
    bool flagSet = false;
    int menusMade = 0;
};

// Ends its loop on its second update (so one frame is drawn under it) with
// the load flag and slot 3, after looking at the world and asking for the
// system menu once more.
class EndingSystem : public System {
public:
    // Keeps references to the fixture's record and counter, so both must outlive the menu.
    EndingSystem(std::int32_t mode, InsideLoop& seen, int& made) : System(mode), seen_(seen), made_(made) {}
    void update() override
    {
        // The first update raises the counter to 1 and returns, which lets a frame be drawn. The
        // second raises it to 2 and goes on to look at the world.
        if (++updates_ < 2)
            return;
        GameManager& game = *GameManager::getInstance();
        MenuController& menus = *game.menuController();
        seen_.controllerVisible = menus.visible != 0;
        seen_.worldPaused = game.isWorldPaused();
        seen_.menuTimerPaused = menus.isTimePaused();
        // A missing game controller or weather reads as "not paused", so the test reports a failed
        // expectation instead of crashing inside the loop.
        seen_.gameTimerPaused = game.gameController() && game.gameController()->isTimePaused();
        seen_.weatherTimerPaused = game.weather() && game.weather()->isTimePaused();
        seen_.dragUnderWay = Element::dragCapture().exists;
        seen_.bottomOptionPressed = isToolbarPressed(menus.bottomMenu.get(), "optionBtn");
        seen_.topOptionPressed = isToolbarPressed(menus.topMenu.get(), "optionBtn");
        seen_.flagSet = menus.systemMenuOpen;
        // A nested request from inside the loop. If it were not refused, the factory would run
        // again and raise the counter to 2.
        menus.openSystemMenu(0);  // already open: nothing
        // Copied after the nested request, so the number shows what that request did and not just
        // that this menu was made.
        seen_.menusMade = made_;
        // The two values travel separately: this one comes out as the slot, and the argument of
        // exitLoop comes out as the result flags. The manager records them as the pair (0x4000,
        // 3).
        resultValue = 3;
        exitLoop(0x4000);
    }

private:
    InsideLoop& seen_;
    int& made_;
    int updates_ = 0;
};

// Paints a red square where the bottom bar stands, as long as the bar is drawn.
class Swatch : public Element {
public:
    // Covers x 300 to 319 and y 440 to 459. The frame test reads the pixel 5 in from the corner,
    // at (305, 445), so it stays clear of the edges.
    static constexpr Rect kArea{300, 440, 20, 20};
    void draw() override { Engine::getInstance().fillRect(kArea.x, kArea.y, kArea.w, kArea.h, 255, 0, 0, 255); }
};

// An exact comparison, so the pixel has to come without alpha bits in its top byte. A value of
// 0xFFFF0000 would not count as red.
bool isSwatchRed(std::uint32_t pixel)
{
    return pixel == 0xFF0000u;
}

// Builds a world whose system menu ends by itself and whose manager records results. The factories
// capture this fixture's address, so it must stay where it was built while the world lives. The
// record and the counter are declared before the world and are therefore destroyed after it.
struct SystemMenuWorld {
    InsideLoop seen;
    int made = 0;
    std::unique_ptr<MenuWorld> world;

    SystemMenuWorld()
    {
        MenuWorld::Options options;
        // The top bar exists only in this layout, and the menu looks at the option button on both
        // bars.
        options.configure = [](Global& global) { global.topButtonsLayout = true; };
        options.adjust = [this](MenuController::WindowFactories& factories) {
            // Counts each menu made, then hands the counter on by reference, so the menu can read
            // the current number from inside its loop.
            factories.systemMenu = [this](std::int32_t mode) {
                ++made;
                return std::make_shared<EndingSystem>(mode, seen, made);
            };
        };
        options.makeManager = [](GameManager::ChildFactories factories) {
            return std::make_shared<ResultRecordingManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                            std::move(factories));
        };
        world = std::make_unique<MenuWorld>(options);
    }
    // The cast holds because the makeManager option above builds just this type.
    ResultRecordingManager& game() { return static_cast<ResultRecordingManager&>(world->game()); }
};

// Compares two moments: what the menu saw from inside its loop, and what is left once the loop has
// ended. Pausing, hiding and pressing the buttons have to be in force in the first and undone in
// the second.
TEST(MenuControllerSystemMenu, RunsWithTheWorldStillAndHandsItsResultOn)
{
    SystemMenuWorld fixture;
    MenuWorld& world = *fixture.world;
    MenuController& menus = world.controller();
    // Without weather the snapshot would read false for a reason that has nothing to do with
    // pausing, and the later check on its timer would go through a null pointer.
    ASSERT_NE(world.game().weather(), nullptr);
    world.controller().capturePointer(0);

    // Returns only after the menu's loop has ended, so the record is complete here and the live
    // objects already show the state after closing.
    menus.openSystemMenuAtOptions();

    EXPECT_TRUE(fixture.seen.weatherTimerPaused);

    EXPECT_EQ(fixture.made, 1);
    EXPECT_FALSE(fixture.seen.controllerVisible) << "the in-game windows are out of sight";
    EXPECT_TRUE(fixture.seen.worldPaused);
    EXPECT_TRUE(fixture.seen.menuTimerPaused);
    EXPECT_TRUE(fixture.seen.gameTimerPaused);
    EXPECT_TRUE(fixture.seen.bottomOptionPressed);
    EXPECT_TRUE(fixture.seen.topOptionPressed);
    EXPECT_TRUE(fixture.seen.flagSet);
    EXPECT_EQ(fixture.seen.menusMade, 1) << "a second call while open makes no menu";

    ASSERT_EQ(fixture.game().results.size(), 1u);
    // The recorded value still has the load bit, since the manager stores it before masking.
    EXPECT_EQ(fixture.game().results[0].first, 0x4000u);
    EXPECT_EQ(fixture.game().results[0].second, 3);
    EXPECT_TRUE(menus.visible);
    EXPECT_FALSE(world.game().isWorldPaused());
    EXPECT_FALSE(menus.isTimePaused());
    EXPECT_FALSE(world.game().weather()->isTimePaused());
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "optionBtn"));
    EXPECT_FALSE(isToolbarPressed(world.top().get(), "optionBtn"));
    EXPECT_FALSE(menus.systemMenuOpen);
    // The menu was added to the manager for its loop. One left behind would go on being updated
    // and drawn with the manager's other children.
    for (const auto& child : world.game().children)
        EXPECT_EQ(std::dynamic_pointer_cast<System>(child), nullptr) << "the menu left the game manager";
}

// Starts a real drag with mouse events, opens the menu in the middle of it and reads a pixel from
// the frame drawn underneath. The red square on the bottom bar stands for the controller's
// windows: it must be on screen before the menu opens and gone while it runs.
TEST(MenuControllerSystemMenu, AFrameUnderTheMenuShowsNoneOfTheWindowsAndADragEnds)
{
    SystemMenuWorld fixture;
    MenuWorld& world = *fixture.world;
    world.bottom()->addChild(std::make_shared<Swatch>());
    const std::shared_ptr<Item> slot = world.bottom()->slots.front().item;
    const int slotX = slot->x + slot->w / 2;
    const int slotY = slot->y + slot->h / 2;
    bool swatchShown = false;
    bool dragStarted = false;
    std::uint32_t pixelUnderMenu = 0;
    int framesUnderMenu = 0;
    const auto swatchPixel = [] { return TestSupport::readScreenPixel(Swatch::kArea.x + 5, Swatch::kArea.y + 5); };
    // The menu opens while the bar's slot is dragged; the windows are looked
    // at inside the world's loop, whose end frees them.
    world.runFrames({{[&] { TestSupport::pushMouseMotion(slotX, slotY); }, nullptr},
                     {[&] { TestSupport::pushMouseButton(true, slotX, slotY); }, nullptr},
                     {[&] { TestSupport::pushMouseMotion(slotX + 8, slotY); },
                      [&] {
                          swatchShown = isSwatchRed(swatchPixel());
                          dragStarted = Element::dragCapture().exists;
                          // Set only after the square has been read, so the count and the pixel
                          // belong to frames drawn while the menu's loop runs.
                          Element::setAfterDrawHook([&](Engine*) {
                              ++framesUnderMenu;
                              pixelUnderMenu = swatchPixel();
                          });
                          world.controller().openSystemMenu(0);
                          // The hook captures local variables by reference and has to go before
                          // they do. Removing it at once also keeps later frames, where the bar is
                          // visible again, from overwriting the pixel.
                          Element::setAfterDrawHook({});
                      }}});

    ASSERT_TRUE(swatchShown) << "the bar draws its square outside the menu";
    ASSERT_TRUE(dragStarted);
    // The pixel starts at 0, which is not red either. Without at least one counted frame the next
    // check would pass having seen nothing.
    ASSERT_GE(framesUnderMenu, 1);
    EXPECT_FALSE(isSwatchRed(pixelUnderMenu)) << "a frame under the menu shows none of the controller's windows";
    EXPECT_FALSE(fixture.seen.dragUnderWay) << "the drag ended when the menu opened";
    EXPECT_FALSE(Element::dragCapture().exists);
}

// Closing puts the controller's visibility back to what it was before and does not simply turn it
// on. The count of 1 proves that the menu really ran in between.
TEST(MenuControllerSystemMenu, AHiddenControllerStaysHidden)
{
    SystemMenuWorld fixture;
    MenuController& menus = fixture.world->controller();
    menus.visible = 0;
    menus.openSystemMenu(0);
    EXPECT_EQ(fixture.made, 1);
    EXPECT_EQ(menus.visible, 0);
}

TEST(MenuControllerSystemMenu, APendingEventOnlyShowsTheMessage)
{
    SystemMenuWorld fixture;
    MenuWorld& world = *fixture.world;
    // The trap request is only queued here. No frame runs in this test, so nothing takes it out of
    // the queue and the event is still pending when the menu is asked for.
    ScriptRequest trap;
    trap.kind = ScriptRequest::TrapScript;
    trap.trapIndex = 1;
    ASSERT_TRUE(world.game().enqueueScriptRequest(trap));
    ASSERT_TRUE(world.game().isEventPending());

    world.controller().openSystemMenu(0);

    // The refusal comes before a menu is made, so the world is not paused, the open flag stays
    // down and no result reaches the manager.
    EXPECT_EQ(fixture.made, 0);
    ASSERT_EQ(world.messageBox()->shown.size(), 1u);
    // The text tells the player that an event is in progress and the system menu cannot be opened
    // for now. It is shown with a time of 0, the same value a plain showMessage passes.
    EXPECT_EQ(world.messageBox()->shown[0].first, "事件进行中，暂时无法打开系统菜单");
    EXPECT_EQ(world.messageBox()->shown[0].second, 0);
    EXPECT_FALSE(world.game().isWorldPaused());
    EXPECT_FALSE(world.controller().systemMenuOpen);
    EXPECT_TRUE(fixture.game().results.empty());
}

// ---- Windows opened on request ----

struct OpenerCase {
    const char* what;
    // Runs on a fresh world before the opener, to take away one of the conditions it needs.
    std::function<void(MenuWorld&)> arrange;
    std::function<bool(MenuWorld&)> open;  // true when the window opened
    bool opens;
};

// Judges by the window's own log and not by the opener's return value. Clearing the log first
// means that the count covers this call alone.
bool openSkillTree(MenuWorld& world)
{
    world.log.clear();
    world.controller().openSkillTreeMenu();
    return world.log.count("skillTree.open") == 1;
}

bool openPoints(MenuWorld& world)
{
    world.log.clear();
    world.controller().openAttributePointMenu(world.controller().equipMenu, nullptr);
    return world.log.count("attributePoints.open") == 1;
}

// Makes an opener for one kind and page list, both captured by value because the table calls it
// later. The text it looks for holds both numbers: kind 2 with one page is "paper.open(2,1)".
std::function<bool(MenuWorld&)> openPaperWith(std::int32_t kind, std::vector<std::string> pages)
{
    return [kind, pages](MenuWorld& world) {
        world.log.clear();
        world.controller().openPaper(kind, pages);
        return world.log.count("paper.open(" + std::to_string(kind) + "," + std::to_string(pages.size()) + ")") == 1;
    };
}

// The opener as a command of a running goods script: what it answers there.
std::function<bool(MenuWorld&)>* scriptOpener = nullptr;
// A Lua command is a plain function pointer and cannot capture anything, so the opener, the world
// and the answer pass through these variables.
MenuWorld* scriptOpenerWorld = nullptr;
bool scriptOpenerAnswer = false;
// Called by the running script. It tries the opener there and then, and returns 0 because it
// leaves no values for Lua.
int openFromScript(lua_State*)
{
    scriptOpenerAnswer = (*scriptOpener)(*scriptOpenerWorld);
    return 0;
}

// Wraps an opener so that it is tried from within a goods script. It writes a one-line script into
// a temporary pack, makes that the active pack, registers the command the script calls and runs
// the script as a goods item's. The lambda is mutable because the shared pointer needs a non-const
// address of its captured opener.
std::function<bool(MenuWorld&)> whileAScriptRuns(std::function<bool(MenuWorld&)> open)
{
    return [open](MenuWorld& world) mutable {
        TestSupport::TempDir pack;
        pack.writeFile("script/common/open-window.lua", "openWindow()");
        File::setActivePackRoot(pack.path().string() + "/");
        world.game().script()->registerCommand("openWindow", openFromScript);
        scriptOpener = &open;
        scriptOpenerWorld = &world;
        // Starts at true although the cases expect a refusal: if the script never ran, the answer
        // would stay true and the case would fail.
        scriptOpenerAnswer = true;
        auto goods = std::make_shared<Goods>();
        goods->script = "open-window.lua";
        world.game().runGoodsScript(goods);
        // The pointers refer to this lambda's own capture and to the caller's world, so they are
        // cleared as soon as the script has run.
        scriptOpener = nullptr;
        scriptOpenerWorld = nullptr;
        world.log.clear();
        return scriptOpenerAnswer;
    };
}

// Runs each case in a world of its own that allows opening by default. A successful opening must
// drop the held goods, free the captured pointer and reset the controller input, while a refusal
// must leave those three as they were.
TEST(MenuControllerOpeners, EachOpensOnlyWhenTheWorldAllowsIt)
{
    const auto nothing = [](MenuWorld&) {};
    const auto inputOff = [](MenuWorld& world) { world.global().canInput = false; };
    // The visible dialog stands for a modal window.
    const auto modal = [](MenuWorld& world) { world.controller().dialog->visible = 1; };
    const auto partnerShown = [](MenuWorld& world) { world.equip()->partner = std::make_shared<NPC>(); };
    // For the skill tree and the attribute points, the first row opens and each later row takes
    // away a single condition, so a failure points to the rule that broke. The paper rows vary the
    // kind, the pages and whether the window is already up.
    const OpenerCase cases[] = {
        {"skill tree", nothing, openSkillTree, true},
        {"skill tree, a script running", nothing, whileAScriptRuns(openSkillTree), false},
        {"skill tree, input off", inputOff, openSkillTree, false},
        {"skill tree, a modal window up", modal, openSkillTree, false},
        {"skill tree, switched off", [](MenuWorld& world) { world.global().skillTreeEnabled = false; },
         openSkillTree, false},
        {"skill tree without nodes", [](MenuWorld& world) { world.game().magicManager()->skillTreeState.nodes.clear(); },
         openSkillTree, false},
        {"attribute points", nothing, openPoints, true},
        {"attribute points, a script running", nothing, whileAScriptRuns(openPoints), false},
        {"attribute points, input off", inputOff, openPoints, false},
        {"attribute points, a modal window up", modal, openPoints, false},
        {"attribute points, rules off",
         [](MenuWorld& world) { world.global().attributePointRules.enabled = false; }, openPoints, false},
        {"attribute points, a partner in the equipment window", partnerShown, openPoints, false},
        {"paper", nothing, openPaperWith(2, {"page"}), true},
        {"paper of kind 4", nothing, openPaperWith(4, {"page"}), false},
        {"paper without pages", nothing, openPaperWith(1, {}), false},
        {"paper already open", [](MenuWorld& world) { world.paper()->visible = 1; }, openPaperWith(1, {"page"}),
         false},
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld world({.configure = [](Global& global) {
            global.skillTreeEnabled = true;
            global.attributePointRules.enabled = true;
        }});
        SkillTreeNode node;
        node.id = "fire";
        // Added before the case arranges its world, because one case clears the node list. In the
        // other order the node would come back and that case would open.
        world.game().magicManager()->skillTreeState.nodes.push_back(node);
        c.arrange(world);
        // The pick-up lives in the shown goods window; a hidden one would drop
        // it whenever the focus is resolved, e.g. when a script's run ends.
        world.controller().goodsMenu->visible = 1;
        TestSupport::startGoodsPickUp(world);
        world.controller().capturePointer(7);
        // Read after the pick-up and the capture are in place, so a later difference comes from
        // the opener alone.
        const std::uint64_t serial = world.engine.getControllerInput().getResetSerial();

        EXPECT_EQ(c.open(world), c.opens);

        ControllerSlotTransfer& transfer = *world.controller().slotTransfer();
        if (c.opens) {
            EXPECT_FALSE(transfer.isHolding()) << "the pick-up is let go";
            EXPECT_FALSE(world.controller().isPointerCaptured(7));
            EXPECT_GT(world.engine.getControllerInput().getResetSerial(), serial)
                << "a button still held does not act again";
        } else {
            EXPECT_TRUE(transfer.isHolding()) << "a refusal changes nothing";
            EXPECT_TRUE(world.controller().isPointerCaptured(7));
            EXPECT_EQ(world.engine.getControllerInput().getResetSerial(), serial);
        }
    }
}

TEST(MenuControllerOpeners, AMissingWindowIsMadeUnderTheRoot)
{
    MenuWorld world({.configure = [](Global& global) {
        global.skillTreeEnabled = true;
        global.attributePointRules.enabled = true;
    }});
    SkillTreeNode node;
    node.id = "fire";
    world.game().magicManager()->skillTreeState.nodes.push_back(node);
    MenuController& menus = world.controller();
    // Each step takes the window from the root and then drops the controller's pointer. The order
    // matters, since the pointer is what names the child to remove. Afterwards neither side holds
    // the window, and the opener has to make a new one.
    const std::vector<std::function<void()>> drop = {
        [&] { menus.uiRoot->removeChild(menus.skillTreeMenu), menus.skillTreeMenu.reset(); },
        [&] { menus.uiRoot->removeChild(menus.attributePointMenu), menus.attributePointMenu.reset(); },
        [&] { menus.uiRoot->removeChild(menus.paperMenu), menus.paperMenu.reset(); },
    };
    for (const auto& forget : drop)
        forget();

    EXPECT_TRUE(menus.openSkillTreeMenu());
    // Hidden again so that the next opener is not tried with this window still on screen.
    menus.skillTreeMenu->visible = 0;
    // Both arguments may be null: the window opens without an owner.
    EXPECT_TRUE(menus.openAttributePointMenu(nullptr, nullptr));
    menus.attributePointMenu->visible = 0;
    menus.openPaper(3, {"page"});

    for (const std::shared_ptr<Element>& window :
         {std::shared_ptr<Element>(menus.skillTreeMenu), std::shared_ptr<Element>(menus.attributePointMenu),
          std::shared_ptr<Element>(menus.paperMenu)}) {
        ASSERT_NE(window, nullptr);
        // Being made is not enough. The new window also has to hang under the root, like the one
        // it replaces.
        EXPECT_EQ(window->parent, menus.uiRoot.get()) << window->name;
    }
    EXPECT_EQ(world.log.count("paper.open(3,1)"), 1);
}

// ---- Notices and the message box ----

TEST(MenuControllerNotices, NoticesAndMessagesKeepTheirTimes)
{
    MenuWorld world;
    world.controller().showSystemNotice("x", 7000);
    world.controller().showMessageBox("long", 4500);
    world.game().showMessage("short");

    // The notice gains a prefix on its way to the window, so "x" arrives as "系统：x", while its time
    // of 7000 passes through unchanged.
    const std::vector<std::pair<std::string, std::int32_t>> notices = {{"系统：x", 7000}};
    EXPECT_EQ(world.systemNotice()->shown, notices);
    // The list is compared whole, which checks the order as well as the times. The message given
    // without a time arrives with 0.
    const std::vector<std::pair<std::string, std::int32_t>> messages = {{"long", 4500}, {"short", 0}};
    EXPECT_EQ(world.messageBox()->shown, messages);
}

// ---- Tooltips ----

struct GoodsTipCase {
    const char* what;
    bool shopShown;
    bool partnerEquipShown;
    std::int32_t anchorKind;
    // A name and not a pointer, because each case builds its own world and the windows do not
    // exist yet when the table is filled.
    const char* holder;  // "shop", "partnerEquip" or "root"
    bool sale;
};

// The tip becomes a child of the window it describes, and that decides what it draws above. In the
// first case the shop and the partner's equipment are both visible, and the shop wins.
TEST(MenuControllerToolTips, AGoodsTipDrawsAboveTheWindowItDescribes)
{
    // The sale mark needs both the visible shop and an anchor of kind 1. Kind 2 in the shop gives
    // no mark, and neither does kind 1 without the shop.
    const GoodsTipCase cases[] = {
        {"a bag cell in the shop", true, true, 1, "shop", true},
        {"a shop cell", true, false, 2, "shop", false},
        {"the partner equipment", false, true, 1, "partnerEquip", false},
        {"no window to sit on", false, false, 1, "root", false},
    };
    for (const GoodsTipCase& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld world;
        MenuController& menus = world.controller();
        menus.buySellMenu->visible = c.shopShown ? 1 : 0;
        menus.partnerEquipMenu->visible = c.partnerEquipShown ? 1 : 0;
        auto anchor = std::make_shared<Element>();
        anchor->dragSourceKind = c.anchorKind;
        const auto goods = std::make_shared<Goods>();

        EXPECT_TRUE(menus.showSlotToolTip(menus.goodsMenu, goods, anchor, false));

        const auto tip = world.toolTip();
        const std::string holder = c.holder;
        const Element* expected = holder == "shop"           ? menus.buySellMenu.get()
                                  : holder == "partnerEquip" ? menus.partnerEquipMenu.get()
                                                             : menus.uiRoot.get();
        EXPECT_EQ(tip->parent, expected);
        EXPECT_EQ(tip->sale, c.sale);
        EXPECT_EQ(tip->goods, goods);
        EXPECT_EQ(tip->owner, menus.goodsMenu);
        EXPECT_EQ(tip->anchor, anchor);
        EXPECT_TRUE(tip->visible);
        // Exactly one placement, made for the tip's new parent and anchor.
        EXPECT_EQ(world.log.count("toolTip.placeBeside"), 1);
    }
}

TEST(MenuControllerToolTips, DetailPagesAnswerForTheTip)
{
    struct Case {
        bool detail;
        bool pages;
        bool pagesAnswer;
        bool answer;
        int opened;
    };
    // The pages decide the answer only when detail is asked for and the tip has pages. In the
    // first row they are opened once and their false is passed on. In the last two rows they are
    // not opened and the answer is true.
    const Case cases[] = {
        {true, true, false, false, 1},
        {true, true, true, true, 1},
        {true, false, false, true, 0},
        {false, true, false, true, 0},
    };
    for (const Case& c : cases) {
        // Labels the case by its three inputs as digits, so the first row reads "110".
        SCOPED_TRACE(std::to_string(c.detail) + std::to_string(c.pages) + std::to_string(c.pagesAnswer));
        MenuWorld world;
        world.toolTip()->detailPages = c.pages;
        world.toolTip()->detailAnswer = c.pagesAnswer;
        EXPECT_EQ(world.controller().showSlotToolTip(world.controller().goodsMenu, std::make_shared<Goods>(),
                                                     std::make_shared<Element>(), c.detail),
                  c.answer);
        EXPECT_EQ(world.log.count("toolTip.openDetailPages"), c.opened);
    }
}

TEST(MenuControllerToolTips, SomethingMissingHidesAnUnpinnedTip)
{
    for (const bool pinned : {false, true}) {
        // 0 leaves out the owner, 1 the goods or magic, and 2 the anchor. With the two pin states
        // that makes six worlds.
        for (int missing = 0; missing < 3; ++missing) {
            SCOPED_TRACE("pinned " + std::to_string(pinned) + ", missing " + std::to_string(missing));
            MenuWorld world;
            MenuController& menus = world.controller();
            const auto tip = world.toolTip();
            tip->visible = 1;
            tip->pinned = pinned;
            const std::shared_ptr<Element> owner = missing == 0 ? nullptr : menus.magicMenu;
            const auto anchor = missing == 2 ? nullptr : std::make_shared<Element>();
            EXPECT_FALSE(menus.showSlotToolTip(owner, missing == 1 ? nullptr : std::make_shared<Goods>(), anchor,
                                               false));
            EXPECT_FALSE(menus.showToolTipAt(owner, missing == 1 ? nullptr : std::make_shared<Magic>(), 2, anchor));
            // The tip began visible, so an unpinned one must have been hidden, while a pinned one
            // stays up although both calls failed.
            EXPECT_EQ(tip->visible != 0, pinned);
            // A failed call must not leave half its data behind: the owner and anchor may be
            // valid, yet the tip takes no goods and no magic.
            EXPECT_EQ(tip->goods, nullptr);
            EXPECT_EQ(tip->magic, nullptr);
        }
    }
}

TEST(MenuControllerToolTips, AMagicTipSitsOnTheRootWithItsLevel)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    // A visible shop would take a goods tip as its child. It is shown here to prove that a magic
    // tip stays on the root regardless.
    menus.buySellMenu->visible = 1;
    const auto magic = std::make_shared<Magic>();
    const auto anchor = std::make_shared<Element>();
    EXPECT_TRUE(menus.showToolTipAt(menus.magicMenu, magic, 4, anchor));
    const auto tip = world.toolTip();
    EXPECT_EQ(tip->parent, menus.uiRoot.get());
    EXPECT_EQ(tip->magic, magic);
    EXPECT_EQ(tip->level, 4);
    EXPECT_EQ(tip->owner, menus.magicMenu);
    EXPECT_EQ(world.log.count("toolTip.placeBeside"), 1);
}

// ---- The bars for scripts ----

TEST(MenuControllerInterface, ShowingPutsTheFocusBackWhereTheFirstHidingFoundIt)
{
    MenuWorld world({.configure = [](Global& global) { global.topButtonsLayout = true; }});
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    ASSERT_EQ(menus.controllerFocusElement(), menus.goodsMenu);

    // Records the focused window, here the goods window, before hiding the bars. Each of the three
    // bars checked for it must also be told that the focus or pointer has left, so that none keeps
    // a highlight while out of sight.
    menus.hideInterface();
    EXPECT_FALSE(world.bottom()->visible);
    EXPECT_FALSE(world.top()->visible);
    EXPECT_FALSE(world.partnerHeads()->visible);
    EXPECT_FALSE(menus.columnMenu->visible);
    EXPECT_GE(world.bottom()->leaves, 1);
    EXPECT_GE(world.top()->leaves, 1);
    EXPECT_GE(world.partnerHeads()->leaves, 1);

    // The focus moves on meanwhile; a second hiding keeps the first record.
    ASSERT_TRUE(menus.toggleStateMenu());
    ASSERT_EQ(menus.controllerFocusElement(), menus.stateMenu);
    menus.hideInterface();

    menus.showInterface();
    EXPECT_TRUE(world.bottom()->visible);
    EXPECT_TRUE(world.top()->visible);
    EXPECT_TRUE(world.partnerHeads()->visible);
    EXPECT_TRUE(menus.columnMenu->visible);
    // The state window had the focus at the second hiding, but the goods window recorded at the
    // first one gets it back.
    EXPECT_EQ(menus.controllerFocusElement(), menus.goodsMenu);
    EXPECT_EQ(menus.controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
}

// ---- Rebuild and refresh ----

// A herb picked up in the bag goes to the bottom bar's quick slots next.
void expectPickUpReachesBottomBar(InventoryTransferTest::InventoryTransferWorld& world)
{
    // A failed ASSERT in here ends only this helper. The calling test goes on with its next step.
    ControllerSlotTransfer& transfer = *world.controller().slotTransfer();
    std::string message;
    ASSERT_TRUE(transfer.activateSlot(InventoryTransferTest::goodsAt(ControllerSlotDomain::GoodsStore, 0), message))
        << message;
    ASSERT_TRUE(transfer.cycleTargetDomain(1));
    EXPECT_EQ(transfer.targetDomain(), ControllerSlotDomain::GoodsBottom);
    // Compared with the bar the controller holds now. If the transfer or the focus still pointed
    // to a bar from before a rebuild, this is where it would show.
    EXPECT_EQ(world.controller().resolveControllerFocus(), world.controller().bottomMenu);
    // Lets the herbs go again, so the helper can be called after each rebuild with slot 0 still
    // filled.
    world.controller().cancelTransferAndHideToolTip();
}

// Goes through three rebuilds: the same layout, top buttons on, and top buttons off again. Bars
// are replaced only when the layout has changed, and after each step a pick-up must still find the
// current bottom bar.
TEST(MenuControllerRebuild, TheBarsFollowTheLayoutAndTheTransferReachesThem)
{
    InventoryTransferTest::InventoryTransferWorld world;
    world.put(0, InventoryTransferTest::kHerb, 3);
    MenuController& menus = world.controller();
    ASSERT_EQ(menus.topMenu, nullptr);

    // Holding the old bar keeps it alive, so its address cannot be reused for the new one and its
    // parent can still be read after the rebuild.
    const auto firstBottom = menus.bottomMenu;
    menus.rebuildHudBars();
    EXPECT_EQ(menus.bottomMenu, firstBottom) << "unchanged layout, the same bars";
    expectPickUpReachesBottomBar(world);

    world.world.global().topButtonsLayout = true;
    menus.rebuildHudBars();
    ASSERT_NE(menus.bottomMenu, nullptr);
    EXPECT_NE(menus.bottomMenu, firstBottom);
    // The replaced bar has been detached, so it is no longer drawn or updated beside its
    // successor.
    EXPECT_EQ(firstBottom->parent, nullptr);
    ASSERT_NE(menus.topMenu, nullptr);
    ASSERT_NE(menus.columnMenu, nullptr);
    EXPECT_EQ(menus.topMenu->parent, &menus);
    EXPECT_EQ(menus.columnMenu->parent, &menus);
    expectPickUpReachesBottomBar(world);

    world.world.global().topButtonsLayout = false;
    const auto secondBottom = menus.bottomMenu;
    menus.rebuildHudBars();
    EXPECT_EQ(menus.topMenu, nullptr);
    EXPECT_EQ(menus.columnMenu, nullptr);
    EXPECT_NE(menus.bottomMenu, secondBottom);
    expectPickUpReachesBottomBar(world);
}

// The position 9 lies away from both ends, and the minimum is 2 and not 0. A list sent to the top
// therefore reads 2, and one left alone still reads 9.
std::shared_ptr<Scrollbar> scrolledBar()
{
    auto bar = std::make_shared<Scrollbar>();
    bar->min = 2;
    bar->max = 20;
    bar->setPosition(9);
    return bar;
}

struct RefreshCase {
    const char* what;
    std::vector<const char*> shown;      // windows made visible first
    std::vector<const char*> memoEntries;
    std::vector<std::string> calls;      // the refreshes expected, once each
    std::vector<std::string> absent;     // refreshes that must not happen
};

TEST(MenuControllerRefresh, AfterALoadOnlyTheVisibleWindowsRefreshAndListsGoToTheTop)
{
    // The bottom bar's slots and the memo refresh even with nothing open, while the other windows
    // do so only when visible. An open goods window also refreshes its money, and an open
    // equipment window its magic list.
    const RefreshCase cases[] = {
        {"nothing open", {}, {},
         {"bottom.refreshGoodsSlots", "bottom.refreshMagicSlots", "memo.scrollToTop"},
         {"goods.refresh", "magic.refresh", "practice.refresh", "equip.refresh", "partnerEquip.refresh"}},
        {"goods and equipment open", {"goods", "equip"}, {"一二三四五六七八九十一二", "短"},
         {"goods.refresh", "goods.refreshMoney", "equip.refresh", "equip.refreshMagicList", "memo.scrollToTop"},
         {"magic.refresh", "practice.refresh", "partnerEquip.refresh"}},
        {"magic, practice and the partner's equipment open", {"magic", "practice", "partnerEquip"}, {"短"},
         {"magic.refresh", "practice.refresh", "partnerEquip.refresh"},
         {"goods.refresh", "equip.refresh"}},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.what);
        MenuWorld world;
        MenuController& menus = world.controller();
        // Hidden by hand so that the partner's window counts as open only in the row that names
        // it.
        menus.partnerEquipMenu->visible = 0;
        for (const char* name : c.shown) {
            // Made a string so that == compares the text and not the addresses. The last branch
            // below takes any name not listed, so a misspelt one would show the partner's
            // equipment.
            const std::string window = name;
            Element* element = window == "goods"          ? static_cast<Element*>(menus.goodsMenu.get())
                               : window == "equip"        ? static_cast<Element*>(menus.equipMenu.get())
                               : window == "magic"        ? static_cast<Element*>(menus.magicMenu.get())
                               : window == "practice"     ? static_cast<Element*>(menus.practiceMenu.get())
                                                          : static_cast<Element*>(menus.partnerEquipMenu.get());
            element->visible = 1;
        }
        Memo& memo = *world.game().memo();
        memo.clear();
        for (const char* entry : c.memoEntries)
            memo.add(entry);
        menus.goodsMenu->scrollbar = scrolledBar();
        menus.magicMenu->scrollbar = scrolledBar();
        world.log.clear();
        // The memo told its window of each entry; the refresh's call is what counts.
        world.memo()->lineCounts.clear();

        menus.refreshOpenMenus();

        for (const std::string& call : c.calls)
            EXPECT_EQ(world.log.count(call), 1) << call;
        for (const std::string& call : c.absent)
            EXPECT_EQ(world.log.count(call), 0) << call;
        // Both lists go to their minimum of 2 even when their windows are hidden, as they are in
        // the first case.
        EXPECT_EQ(menus.goodsMenu->scrollbar->position, 2);
        EXPECT_EQ(menus.magicMenu->scrollbar->position, 2);
        const std::size_t lines = memo.getLines().size();
        // The memo window is told the index of the last line: three lines give 2, and an empty
        // memo gives 0 and not -1. Comparing with a list of one element also proves that it was
        // told just once.
        const std::vector<std::int32_t> expected = {lines == 0 ? 0 : static_cast<std::int32_t>(lines - 1)};
        EXPECT_EQ(world.memo()->lineCounts, expected);
        // The first entry has twelve characters and wraps. Lines and entries then differ in
        // number, so a count taken from the entries would be caught.
        if (c.memoEntries.size() == 2) {
            EXPECT_GT(lines, 2u) << "an entry spans several lines";
        }
    }
}

// Only two windows are visible, yet each of the nine refreshes below must run once. Visibility
// matters here for the toolbar buttons alone.
TEST(MenuControllerRefresh, EverythingRefreshesAndTheButtonsFollowTheVisibleWindows)
{
    MenuWorld world;
    MenuController& menus = world.controller();
    menus.partnerEquipMenu->visible = 0;
    menus.goodsMenu->visible = 1;
    menus.practiceMenu->visible = 1;
    menus.goodsMenu->scrollbar = scrolledBar();
    world.log.clear();

    menus.refreshAllMenus();

    for (const char* call : {"bottom.refreshGoodsSlots", "bottom.refreshMagicSlots", "goods.refresh",
                             "goods.refreshMoney", "magic.refresh", "practice.refresh", "equip.refresh",
                             "equip.refreshMagicList", "partnerEquip.refresh"})
        EXPECT_EQ(world.log.count(call), 1) << call;
    EXPECT_EQ(menus.goodsMenu->scrollbar->position, 9) << "the lists keep their place";
    // The buttons were never clicked. The refresh sets them from the windows, with xiulianBtn
    // belonging to the practice window.
    EXPECT_TRUE(isToolbarPressed(world.bottom().get(), "goodsBtn"));
    EXPECT_TRUE(isToolbarPressed(world.bottom().get(), "xiulianBtn"));
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "magicBtn"));
    EXPECT_FALSE(isToolbarPressed(world.bottom().get(), "stateBtn"));
    // Unlike the refresh after a load, this one leaves the memo's scrolling alone.
    EXPECT_TRUE(world.memo()->lineCounts.empty());
}

TEST(MenuControllerRefresh, ANewScreenSizeKeepsThePartnerInTheMagicWindow)
{
    MenuWorld world;
    const auto partner = std::make_shared<NPC>();
    world.equip()->partner = partner;
    world.log.clear();
    world.controller().relayout(800, 600);
    EXPECT_EQ(world.magic()->viewed, partner);
    EXPECT_EQ(world.log.count("magic.refresh"), 1);

    // Both are emptied, so this second layout has no partner to hand over and must not put anyone
    // into the magic window.
    world.equip()->partner = nullptr;
    world.magic()->viewed = nullptr;
    world.controller().relayout(640, 480);
    EXPECT_EQ(world.magic()->viewed, nullptr) << "the player's own list stays";
}

}  // namespace MenuServicesTest
