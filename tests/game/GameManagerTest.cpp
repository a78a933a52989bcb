// The game manager as the owner of the world's elements: the instance
// pointer, the children's creation, parents and priorities, unwinding a
// failed construction, freeing and destruction, pointer and UI-action
// routing, and the world pause with its time filter.
#include "GamePackFixture.h"
#include "GameWorldDoubles.h"
#include "RecordingTraceWriter.h"

#include "engine/core/MainThread.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Memo.h"
#include "world/state/TalkTextList.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace GameTest;

// Builds worlds from recording doubles. The worlds are locals of the tests, so they end before the
// log does and the doubles can still write their destroy entries to it.
class GameManagerTest : public GamePackFixture {
protected:
    // The short form takes the standard doubles, which leave the weather, camera, map and player
    // out. Tests that change a factory use the other overload.
    std::shared_ptr<GameManager> makeWorld() { return makeWorld(recordingFactories(log, doubles)); }
    std::shared_ptr<GameManager> makeWorld(GameManager::ChildFactories factories)
    {
        return std::make_shared<GameManager>(standardProfile(), nullptr, std::move(factories));
    }

    CallLog log;
    WorldDoubles doubles;
};

TEST_F(GameManagerTest, TheInstanceLivesFromBeforeTheChildrenUntilTheDestructor)
{
    EXPECT_EQ(GameManager::getInstance(), nullptr);
    auto world = makeWorld();
    EXPECT_EQ(GameManager::getInstance(), world.get());
    // A double keeps the instance pointer it found when it was made. Five matches mean that the
    // pointer was set before the first child and not at the end of the constructor.
    EXPECT_EQ(doubles.menu.lock()->seenWorld, world.get());
    EXPECT_EQ(doubles.controller.lock()->seenWorld, world.get());
    EXPECT_EQ(doubles.npcs.lock()->seenWorld, world.get());
    EXPECT_EQ(doubles.objects.lock()->seenWorld, world.get());
    EXPECT_EQ(doubles.effects.lock()->seenWorld, world.get());

    world.reset();
    EXPECT_EQ(GameManager::getInstance(), nullptr);
    // A double logs this tag when the instance pointer is still set at its destruction. The list
    // must be empty while five ordinary destroy entries are there, so the doubles did die and did
    // so afterwards.
    EXPECT_EQ(log.tagsOf("destroyInWorld"), std::vector<std::string>{}) << "children die after the pointer is cleared";
    EXPECT_EQ(log.tagsOf("destroy").size(), 5u);
}

TEST_F(GameManagerTest, ChildrenAreMadeAndAttachedInTheirOrder)
{
    auto world = makeWorld();
    EXPECT_EQ(log.tagsOf("create"), (std::vector<std::string>{"menu", "controller", "npcs", "objects", "effects"}));
    EXPECT_EQ(log.count("npcs.setPlayer"), 1);
    // The NPC manager is handed the player even when there is none, so it gets one call with null.
    EXPECT_TRUE(doubles.npcs.lock()->playerWasNull);

    const auto menu = world->menuController();
    const auto controller = world->gameController();
    // The menu is made first but stands after the controller, so the child list does not repeat
    // the order of creation.
    EXPECT_EQ(world->children, (std::vector<std::shared_ptr<Element>>{controller, menu}));
    EXPECT_EQ(controller->children,
              (std::vector<std::shared_ptr<Element>>{world->npcManager(), world->objectManager(), world->effectManager()}));
    EXPECT_EQ(menu->parent, world.get());
    EXPECT_EQ(world->npcManager()->parent, controller.get());

    EXPECT_EQ(world->name, "GameManager");
    EXPECT_EQ(world->priority, 112);
    // Of the two controllers the menu has the lower value, 32 against 47, and is the one drawn
    // last, in front.
    EXPECT_EQ(menu->priority, 32);
    EXPECT_EQ(controller->priority, 47);
    EXPECT_EQ(world->npcManager()->priority, 82);
    EXPECT_EQ(world->objectManager()->priority, 82);
    EXPECT_EQ(world->effectManager()->priority, 85);
    EXPECT_TRUE(world->coversScreen);
    EXPECT_TRUE(world->clickReport);
    EXPECT_EQ(world->flags, 0u);
    EXPECT_TRUE(controller->pointerListener);
    EXPECT_TRUE(menu->pointerListener);
    EXPECT_EQ(world->listenerCount, 2u) << "the controllers' listening is counted up the tree";

    // The absent classes give null slots.
    EXPECT_EQ(world->weather(), nullptr);
    EXPECT_EQ(world->camera(), nullptr);
    EXPECT_EQ(world->map(), nullptr);
    EXPECT_EQ(world->player(), nullptr);
    ASSERT_NE(world->script(), nullptr) << "the script host is always made";
    EXPECT_FALSE(world->script()->isRunning());
    EXPECT_NE(world->talkTextList(), nullptr);

    // The world state starts with the defaults and holds the map's name.
    ASSERT_NE(world->global(), nullptr);
    EXPECT_TRUE(*world->global() == Global{});
    EXPECT_EQ(world->currentMapName(), "");
    // The name is read from the world state on each request, so a change there shows at once.
    world->global()->mapName = "map_002.map";
    EXPECT_EQ(world->currentMapName(), "map_002.map");
}

TEST_F(GameManagerTest, TheWorldStateRecordsExistAndVariablesTraceToTheGivenWriter)
{
    // Declared before the world, which gets only a plain pointer to it, so the writer outlives the
    // world that traces to it.
    RecordingTraceWriter trace;
    auto world = std::make_shared<GameManager>(standardProfile(), &trace);
    ASSERT_NE(world->memo(), nullptr);
    ASSERT_NE(world->traps(), nullptr);
    ASSERT_NE(world->variableList(), nullptr);
    world->variableList()->ensureStore();
    world->variableList()->setInt("gold", 7);
    // A variable not set before is traced with the old value 0, so the first assignment of 7
    // appears as a change from 0 to 7.
    EXPECT_EQ(trace.changes, std::vector<RecordingTraceWriter::Change>{traced("gold", 0, "0", "7")});
}

TEST_F(GameManagerTest, TheDefaultChildrenAreTheWorldsOwnClasses)
{
    auto world = std::make_shared<GameManager>(standardProfile(), nullptr);
    ASSERT_NE(world->menuController(), nullptr);
    ASSERT_NE(world->gameController(), nullptr);
    ASSERT_NE(world->npcManager(), nullptr);
    ASSERT_NE(world->objectManager(), nullptr);
    ASSERT_NE(world->effectManager(), nullptr);
    EXPECT_EQ(world->menuController()->name, "menu controller");
    EXPECT_EQ(world->gameController()->name, "GameController");
    EXPECT_EQ(world->npcManager()->name, "NPC Manager");
    EXPECT_EQ(world->effectManager()->name, "EffectManager");
    // The six are the camera, the map, the player and the managers for characters, objects and
    // effects. The menu controller belongs to the world itself.
    EXPECT_EQ(world->gameController()->children.size(), 6u);
    ASSERT_NE(world->camera(), nullptr);
    EXPECT_EQ(world->camera()->parent, world->gameController().get());
    EXPECT_EQ(world->camera()->priority, 160);
    ASSERT_NE(world->map(), nullptr);
    EXPECT_EQ(world->map()->parent, world->gameController().get());
    EXPECT_EQ(world->map()->priority, Map::kPriority);
    EXPECT_FALSE(world->map()->hasMap());

    // The player: under the game controller, letting clicks through to the world.
    const auto player = world->player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->parent, world->gameController().get());
    EXPECT_EQ(player->name, "player");
    EXPECT_EQ(player->priority, 80);
    EXPECT_EQ(player->Kind, 2);
    EXPECT_FALSE(player->hitTestable);
    EXPECT_FALSE(player->enabled);
    EXPECT_FALSE(player->inputEnabled);
}

TEST_F(GameManagerTest, TheMenusAreDrawnInFrontOfTheController)
{
    auto world = makeWorld();
    log.clear();
    world->drawFrame();
    const auto drawn = log.tagsOf("draw");
    // Gives the position of a tag among the draws, or the number of draws when the tag is missing.
    // With two draws, an answer of 2 therefore means not drawn, which is what the three manager
    // checks below rely on.
    const auto at = [&drawn](const std::string& tag) { return std::find(drawn.begin(), drawn.end(), tag) - drawn.begin(); };
    // The NPC, object and effect managers are no element draw: the map's
    // world draw draws the characters, the objects and the effects.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(at("npcs"), static_cast<std::ptrdiff_t>(drawn.size()));
    EXPECT_EQ(at("objects"), static_cast<std::ptrdiff_t>(drawn.size()));
    EXPECT_EQ(at("effects"), static_cast<std::ptrdiff_t>(drawn.size()));
    EXPECT_LT(at("controller"), at("menu")) << "children are drawn back to front";
    EXPECT_EQ(drawn.back(), "menu");
}

TEST_F(GameManagerTest, TheTalkTableIsLoadedWithTheChildren)
{
    // Written before the world is made, because the table is read during construction. The 7 in
    // the brackets is the index that findText is asked for.
    writePackFile("script/common/talkindex.txt", "[7,0]seven\n");
    auto world = makeWorld();
    EXPECT_EQ(world->talkTextList()->findText(7), "seven");
}

TEST_F(GameManagerTest, AThrowAtAnyRowUnwindsWhatWasMadeInReverse)
{
    // In the order of creation; the position of a name is also the case number in the switch, so
    // the two have to be changed together.
    const std::vector<std::string> rows = {"menu", "controller", "weather", "camera", "map",
                                           "npcs", "objects",    "effects", "player"};
    for (std::size_t failing = 0; failing < rows.size(); ++failing) {
        SCOPED_TRACE("failing row " + rows[failing]);
        // A log and doubles of its own for each row, so entries from an earlier failure do not mix
        // in.
        CallLog rowLog;
        WorldDoubles rowDoubles;
        GameManager::ChildFactories factories = recordingFactories(rowLog, rowDoubles);
        // Throws for the factory of the failing row. The return after each call is there only to
        // give the lambda a body that matches its return type.
        const auto fail = [] { throw std::runtime_error("no child"); };
        switch (failing) {
        case 0: factories.menuController = [fail]() -> std::shared_ptr<MenuController> { fail(); return nullptr; }; break;
        case 1: factories.gameController = [fail]() -> std::shared_ptr<GameController> { fail(); return nullptr; }; break;
        case 2: factories.weather = [fail]() -> std::shared_ptr<Weather> { fail(); return nullptr; }; break;
        case 3: factories.camera = [fail]() -> std::shared_ptr<Camera> { fail(); return nullptr; }; break;
        case 4: factories.map = [fail]() -> std::shared_ptr<Map> { fail(); return nullptr; }; break;
        case 5: factories.npcManager = [fail]() -> std::shared_ptr<NPCManager> { fail(); return nullptr; }; break;
        case 6: factories.objectManager = [fail]() -> std::shared_ptr<ObjectManager> { fail(); return nullptr; }; break;
        case 7: factories.effectManager = [fail]() -> std::shared_ptr<EffectManager> { fail(); return nullptr; }; break;
        default: factories.player = [fail]() -> std::shared_ptr<Player> { fail(); return nullptr; }; break;
        }
        // The world's destructor does not run when its constructor throws, so the children made so
        // far and the instance pointer have to be cleaned up by the construction itself.
        EXPECT_THROW(makeWorld(std::move(factories)), std::runtime_error);
        EXPECT_EQ(GameManager::getInstance(), nullptr);

        const auto made = rowLog.tagsOf("create");
        std::vector<std::string> expected;
        // Takes the rows before the failing one, keeps those that logged a creation and puts each
        // in front of the last, which reverses them. For a failure at objects, row 6, the log has
        // menu, controller and npcs, so npcs, controller and menu are expected. The weather,
        // camera and map log nothing and drop out.
        for (std::size_t row = 0; row < failing; ++row)
            if (std::find(made.begin(), made.end(), rows[row]) != made.end())
                expected.insert(expected.begin(), rows[row]);
        EXPECT_EQ(rowLog.tagsOf("destroy"), expected);
        // Equal sizes also show that nothing was made at or after the failing row.
        EXPECT_EQ(made.size(), expected.size()) << "every child made is destroyed";
    }
    // A world can be made afterwards.
    auto world = makeWorld();
    EXPECT_EQ(GameManager::getInstance(), world.get());
}

TEST_F(GameManagerTest, FreeingAndDestructionGoInTheirOrder)
{
    auto world = makeWorld();
    world->requestTouchControlsToggle();
    log.clear();
    // Freeing releases the children's resources but keeps the children. The same order is
    // therefore seen again on exit and once more on destruction, and freeing has to work on
    // children that were freed before.
    world->freeResource();
    const std::vector<std::string> freeOrder = {"controller", "menu", "effects", "npcs", "objects"};
    EXPECT_EQ(log.tagsOf("free"), freeOrder);
    EXPECT_FALSE(world->takeTouchControlsToggleRequest()) << "freeing drops the toggle request";

    log.clear();
    world->exit();
    EXPECT_EQ(log.tagsOf("free"), freeOrder);

    log.clear();
    world.reset();
    // Freed first, then released from the player back to the menu
    // controller; the controller takes the world elements it holds along.
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"controller.free", "menu.free", "effects.free", "npcs.free",
                                                       "objects.free", "controller.destroy", "npcs.destroy",
                                                       "objects.destroy", "effects.destroy", "menu.destroy"}));
}

TEST_F(GameManagerTest, AbsentChildrenAreSkipped)
{
    GameManager::ChildFactories factories = recordingFactories(log, doubles);
    // Two ways for a child to be absent: no factory at all, and a factory that returns null. Both
    // must leave a null slot.
    factories.gameController = nullptr;
    factories.effectManager = [] { return std::shared_ptr<EffectManager>(); };
    auto world = makeWorld(std::move(factories));
    EXPECT_EQ(world->gameController(), nullptr);
    EXPECT_EQ(world->effectManager(), nullptr);
    EXPECT_EQ(world->children, (std::vector<std::shared_ptr<Element>>{world->menuController()}));
    EXPECT_EQ(world->npcManager()->parent, nullptr) << "no controller to hold the world";

    // Calls that would reach the missing controller; they have to pass over its null slot and
    // still serve the menu controller.
    world->setWorldPaused(true);
    world->setWorldPaused(false);
    world->relayout(800, 600);
    EXPECT_TRUE(world->initMenus());
    log.clear();
    world.reset();
    EXPECT_EQ(log.tagsOf("free"), (std::vector<std::string>{"menu", "npcs", "objects"}));
    // No controller holds the managers here, so they go as their slots are released, in the exact
    // reverse of creation: objects, npcs, menu.
    EXPECT_EQ(log.tagsOf("destroy"), (std::vector<std::string>{"objects", "npcs", "menu"}));
}

TEST_F(GameManagerTest, APressAnywhereReachesTheWorld)
{
    auto world = makeWorld();
    // The world has no size of its own and is hit all the same, because it is marked as covering
    // the screen. The point (-5, 9000) below shows that no bounds are checked.
    ASSERT_EQ(world->w, 0);
    ASSERT_EQ(world->h, 0);
    EXPECT_EQ(world->hitTestTree(300, 200), world->gameController().get());
    EXPECT_TRUE(world->dispatchPointerDown(Element::kMousePointer, 300, 200));
    EXPECT_EQ(log.count("controller.pointerDown"), 1);

    // Without a controller the world element itself takes the press.
    GameManager::ChildFactories factories;
    auto bare = makeWorld(std::move(factories));
    EXPECT_EQ(bare->hitTestTree(-5, 9000), bare.get());
}

TEST_F(GameManagerTest, UIActionsGoToAVisibleMenuController)
{
    auto world = makeWorld();
    const auto menu = doubles.menu.lock();
    // The double's answer is returned unchanged, once true and once false, so an action the menus
    // do not handle is not reported as handled.
    menu->uiActionAnswer = true;
    EXPECT_TRUE(world->onHandleUIAction(UIAction::Confirm));
    menu->uiActionAnswer = false;
    EXPECT_FALSE(world->onHandleUIAction(UIAction::Confirm));
    EXPECT_EQ(log.count("menu.uiAction"), 2);

    menu->uiActionAnswer = true;
    // The answer stays set to true, so the false below comes from skipping the hidden controller,
    // and the count stays at 2.
    menu->visible = 0;
    EXPECT_FALSE(world->onHandleUIAction(UIAction::Cancel));
    EXPECT_EQ(log.count("menu.uiAction"), 2) << "a hidden menu controller is not asked";

    auto bare = makeWorld(GameManager::ChildFactories{});
    EXPECT_FALSE(bare->onHandleUIAction(UIAction::Cancel));
}

TEST_F(GameManagerTest, PausingHoldsTheControllersAndKeepsOtherChildren)
{
    auto world = makeWorld();
    const auto controller = world->gameController();
    const auto menu = world->menuController();
    // A child that is neither of the two controllers, to show where the pause stops: its clock
    // runs on and it is still accepted for updates.
    auto plain = std::make_shared<Element>();
    world->addChild(plain);

    world->setWorldPaused(true);
    EXPECT_TRUE(world->isWorldPaused());
    EXPECT_TRUE(controller->isTimePaused());
    EXPECT_TRUE(menu->isTimePaused());
    EXPECT_FALSE(plain->isTimePaused());
    EXPECT_FALSE(world->acceptsChild(controller));
    EXPECT_FALSE(world->acceptsChild(menu));
    EXPECT_TRUE(world->acceptsChild(plain)) << "a plain child keeps its time and updates";
    EXPECT_EQ(log.count("controller.cancelTargeting"), 1);

    // A second pause only leaves the targeting again.
    controller->pauseTime(false);
    world->setWorldPaused(true);
    EXPECT_EQ(log.count("controller.cancelTargeting"), 2);
    EXPECT_FALSE(controller->isTimePaused()) << "the second pause changes no clock";
    controller->pauseTime(true);

    world->setWorldPaused(false);
    EXPECT_FALSE(world->isWorldPaused());
    EXPECT_FALSE(controller->isTimePaused());
    EXPECT_FALSE(menu->isTimePaused());
    EXPECT_TRUE(world->acceptsChild(controller));
    EXPECT_TRUE(world->acceptsChild(menu));

    world->setWorldPaused(false);
    EXPECT_EQ(log.count("controller.cancelTargeting"), 2) << "resuming a running world does nothing";
}

TEST_F(GameManagerTest, AClockPausedBeforeTheMenuStaysPaused)
{
    auto world = makeWorld();
    const auto controller = world->gameController();
    const auto menu = world->menuController();
    // Paused by someone else before the world is. The world has to remember this and, on resuming,
    // start only the clock it stopped itself, here the controller's.
    menu->pauseTime(true);
    world->setWorldPaused(true);
    world->setWorldPaused(false);
    EXPECT_TRUE(menu->isTimePaused());
    EXPECT_FALSE(controller->isTimePaused());
}

TEST_F(GameManagerTest, SuperModeHoldsNoneButTheWeather)
{
    auto world = makeWorld();
    // Super mode is read from the effect manager. With no weather in this world, the controllers
    // and the plain child are still accepted.
    doubles.effects.lock()->superMode = true;
    auto plain = std::make_shared<Element>();
    world->addChild(plain);
    EXPECT_EQ(world->weather(), nullptr) << "the weather is the one child super mode holds";
    EXPECT_TRUE(world->acceptsChild(world->gameController()));
    EXPECT_TRUE(world->acceptsChild(world->menuController()));
    EXPECT_TRUE(world->acceptsChild(plain));
}

TEST_F(GameManagerTest, MenusAndPanelsAreBuiltOnTheMainThreadOnly)
{
    // Names the test's own thread as the main one, which makes the worker below a wrong thread for
    // building menus.
    recordMainThread();
    auto world = makeWorld();
    bool built = true;
    std::string offThreadLog;
    // The worker writes to locals of the test, so it has to be joined before they are read. The
    // flag starts as true, so false shows that the call was refused.
    std::thread worker([&] { offThreadLog = capturedLog([&] { built = world->initMenus(); }); });
    worker.join();
    EXPECT_FALSE(built);
    EXPECT_NE(offThreadLog.find("s]:GameManager: menu initialization must run on the SDL main thread\n"),
              std::string::npos)
        << offThreadLog;
    // The refusal comes before any work: neither the menus nor the touch panels have been started.
    EXPECT_EQ(log.count("menu.createMenus"), 0);
    EXPECT_EQ(log.count("controller.createTouchPanels"), 0);

    EXPECT_TRUE(world->initMenus());
    EXPECT_EQ(log.count("menu.createMenus"), 1);
    EXPECT_EQ(log.count("controller.createTouchPanels"), 1);

    // A size change builds the touch panels without another initMenus call, so their count goes
    // from 1 to 2.
    world->relayout(1024, 768);
    EXPECT_EQ(log.count("controller.createTouchPanels"), 2) << "a new layout rebuilds the touch panels";
}

}  // namespace
