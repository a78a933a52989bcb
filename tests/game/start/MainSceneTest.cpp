// The main scene over a real game manager on the offscreen driver: the
// game's start, the flags that end the scene, the hand-over of the start
// inputs, UI action forwarding and the end of the world with the scene.
#include "SampleMaps.h"
#include "TempDir.h"

#include "../../menus/SampleCollectionMenuTest.h"

#include "game/start/MainScene.h"
#include "menus/control/MenuController.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotNames.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/element/ElementFlags.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace MainSceneTests {
namespace {

// A scene that counts its updates.
class CountingScene : public MainScene {
public:
    using MainScene::MainScene;
    // The count goes up before the base update runs, so an update that ends the scene is counted
    // too, and 0 proves that the loop was not entered.
    void update() override
    {
        ++updates;
        MainScene::update();
    }
    int updates = 0;
};

class MainSceneTest : public MenuTest::SampleCollectionMenuTest {
protected:
    static constexpr std::uint32_t kFramesRanOut = 0x8000;  // never one of the scene's own results

    // Runs the scene, calling step i after frame i is drawn; when the steps
    // run out the loop ends with kFramesRanOut.
    static std::uint32_t runScene(const std::shared_ptr<MainScene>& scene, std::vector<std::function<void()>> steps)
    {
        // The counter and the steps are captured by reference, which is sound because the hook is
        // removed before this function returns.
        std::size_t drawn = 0;
        Element::setAfterDrawHook([&](Engine*) {
            const std::size_t frame = drawn++;
            // With one step, frame 0 runs it and frame 1 ends the loop. With no steps the first
            // drawn frame ends it. A scene that ends by itself earlier returns its own result,
            // which is how callers tell the two apart.
            if (frame >= steps.size()) {
                scene->exitLoop(kFramesRanOut);
                return;
            }
            // An empty step just lets a frame pass. Calling an empty std::function would throw,
            // hence the test.
            if (steps[frame])
                steps[frame]();
        });
        const std::uint32_t result = scene->run();
        // The hook refers to locals of this call, so leaving it set would make the next run of any
        // element use dead references.
        Element::setAfterDrawHook({});
        return result;
    }
};

TEST_F(MainSceneTest, TheSceneOwnsItsWorldAsItsOnlyChild)
{
    const auto scene = std::make_shared<MainScene>(0);
    ASSERT_TRUE(scene->gameManager);
    // Comparing the whole list checks both that there is one child and that it is the same object
    // as gameManager.
    EXPECT_EQ(scene->children, std::vector<std::shared_ptr<Element>>{scene->gameManager});
    EXPECT_EQ(GameManager::getInstance(), scene->gameManager.get());
    EXPECT_EQ(scene->name, "MainScene");
    EXPECT_EQ(scene->priority, Element::kDefaultPriority);
    EXPECT_FALSE(scene->coversScreen);
    EXPECT_EQ(scene->startSlot, 0);
    EXPECT_FALSE(scene->editorRun);
    EXPECT_FALSE(scene->editorRunSceneApplied());
    EXPECT_FALSE(scene->automationAssertionsFailed());
}

TEST_F(MainSceneTest, ANewGameOnTheSamplePackEntersTheLoopOnTheSampleMap)
{
    const auto scene = std::make_shared<CountingScene>(0);
    std::string mapName;
    bool mapLoaded = false;
    // The values are copied while the loop is running, so they show the world as of the first
    // drawn frame and not what is left after the run.
    const std::uint32_t result = runScene(scene, {[&] {
                                              mapName = scene->gameManager->currentMapName();
                                              mapLoaded = scene->gameManager->map() &&
                                                          scene->gameManager->map()->hasMap();
                                          }});
    EXPECT_EQ(result, kFramesRanOut);
    EXPECT_GE(scene->updates, 1);
    EXPECT_EQ(mapName, SampleGen::kSampleMapName);
    EXPECT_TRUE(mapLoaded);
    EXPECT_EQ(scene->gameManager->lastLoadError(), "");
}

TEST_F(MainSceneTest, WithoutANewGameMapOrBaseSaveTheStartIsRefused)
{
    // A pack with its profile and nothing to start a game from.
    const std::filesystem::path pack = dir / "bare/pack";
    // The profile is the one file in this pack, so there is neither a new-game script nor a base
    // save. The start has nothing to load a map from.
    dir.writeFile("bare/pack/game_profile.ini", SampleGen::sampleGameProfileText());
    usePack(pack);
    const auto scene = std::make_shared<CountingScene>(0);
    // The empty step list would give kFramesRanOut if a single frame were drawn, so this result
    // and the zero updates show that the refusal comes before the loop.
    EXPECT_EQ(runScene(scene, {}), ElementFlags::kStartRefused);
    EXPECT_EQ(scene->updates, 0);
    EXPECT_NE(scene->gameManager->lastLoadError(), "") << "the reason is kept";
}

TEST_F(MainSceneTest, SlotThreeOfAPreparedSaveLoads)
{
    // The pack's base save is copied into slot 3 to get a complete save without playing first. The
    // assertions stop the test here if the copy fails, since the load below would then fail for
    // the wrong reason.
    ASSERT_TRUE(SaveFileManager::copySaveFolder(SaveFileManager::baseSaveFolder, SaveFileManager::slotSaveFolder(3)));
    ASSERT_TRUE(SaveFileManager::saveExists(3));
    const auto scene = std::make_shared<MainScene>(3);
    std::string mapName;
    EXPECT_EQ(runScene(scene, {[&] { mapName = scene->gameManager->currentMapName(); }}), kFramesRanOut);
    EXPECT_EQ(scene->gameManager->startSlot(), 3);
    EXPECT_EQ(mapName, SampleGen::kSampleMapName);
    EXPECT_EQ(scene->gameManager->lastLoadError(), "");
}

TEST_F(MainSceneTest, TheWorldsFlagsEndTheSceneWithTheirEndingBitsOnly)
{
    // Each row gives the world's word, the scene's word and the expected result. For example,
    // 0x4001 in the world comes back as 0x1 because 0x4000 is not an ending bit, while 0x1 in the
    // world and 0x2000 in the scene combine to 0x2001.
    const struct {
        const char* what;
        std::uint32_t worldFlags;
        std::uint32_t sceneFlags;  // already in the scene's word
        std::uint32_t result;
    } cases[] = {
        {"back by script", 0x1, 0, 0x1},
        {"quit", 0x2, 0, 0x2},
        {"back to the title", 0x200000, 0, 0x200000},
        {"both in one frame", 0x200001, 0, 0x200001},
        {"other bits are dropped", 0x4000 | 0x1, 0, 0x1},
        {"the scene's own bit stays", 0x1, 0x2000, 0x2001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scene = std::make_shared<MainScene>(0);
        // The scene ends in the update of the frame after the one that set them.
        const std::uint32_t result = runScene(scene, {[&] {
                                                          scene->flags |= c.sceneFlags;
                                                          // The world's word is overwritten while the scene's
                                                          // is only added to. The empty second step leaves the
                                                          // scene a frame in which to react; if it missed the
                                                          // flags, the run would end with kFramesRanOut and
                                                          // the row would fail.
                                                          scene->gameManager->flags = c.worldFlags;
                                                      },
                                                      {}});
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(MainSceneTest, BitsOutsideTheEndingOnesLeaveTheSceneRunning)
{
    for (const std::uint32_t bits : {0x4000u, 0x10u}) {
        SCOPED_TRACE(bits);
        const auto scene = std::make_shared<MainScene>(0);
        std::vector<std::uint32_t> world;
        std::vector<bool> running;
        const auto note = [&] {
            world.push_back(scene->gameManager->flags);
            running.push_back(scene->running != 0);
        };
        // Step 0 sets the bits and the two notes look at the following frames. The world's word
        // must already read 0 in both, so the bits are consumed even though they do not end the
        // scene.
        const std::uint32_t result = runScene(scene, {[&] { scene->gameManager->flags = bits; }, note, note});
        EXPECT_EQ(result, kFramesRanOut);
        EXPECT_EQ(world, (std::vector<std::uint32_t>{0, 0}));
        EXPECT_EQ(running, (std::vector<bool>{true, true}));
    }
}

TEST_F(MainSceneTest, TheStartInputsReachTheWorldUnchanged)
{
    const auto scene = std::make_shared<MainScene>(0);
    // The two lists share a key but differ in value, 70 against 71, so handing over the wrong one
    // would show. The negative number checks that the sign survives.
    const GameManager::IntegerList startup{{"gold", 70}, {"stage", -3}};
    const GameManager::IntegerList expected{{"gold", 71}};
    scene->setStartupIntegersAuthorized(true);
    scene->setStartupIntegers(startup);
    scene->setExpectedIntegers(expected);
    scene->setPostNewGameAutomation(true);
    scene->setAutomationWaitMilliseconds(600000);
    // Stored only, until the run starts.
    EXPECT_FALSE(scene->gameManager->automationInputs().startupIntegersAuthorized);
    EXPECT_TRUE(scene->gameManager->automationInputs().startupIntegers.empty());

    // The world gets a different slot beforehand, so the 0 read after the run proves that the
    // scene wrote its own slot and did not just leave a default in place.
    scene->gameManager->setStartSlot(7);
    runScene(scene, {});
    const GameManager::AutomationInputs& inputs = scene->gameManager->automationInputs();
    EXPECT_EQ(scene->gameManager->startSlot(), 0);
    EXPECT_TRUE(inputs.startupIntegersAuthorized);
    EXPECT_EQ(inputs.startupIntegers, startup);
    EXPECT_EQ(inputs.expectedIntegers, expected);
    EXPECT_TRUE(inputs.postNewGameAutomation);
    EXPECT_EQ(inputs.automationWaitMs, 600000u);
}

TEST_F(MainSceneTest, AnEditorRunSceneHandsNoStartInputsOver)
{
    const auto scene = std::make_shared<MainScene>(4);
    scene->editorRun = true;
    scene->setStartupIntegersAuthorized(true);
    // start() is called directly, without a loop. It succeeds, yet slot 4 and the authorization
    // stay with the scene, because an editor run skips the hand-over that the test above checks.
    EXPECT_TRUE(scene->start());
    EXPECT_NE(scene->gameManager->startSlot(), 4);
    EXPECT_FALSE(scene->gameManager->automationInputs().startupIntegersAuthorized);
}

TEST_F(MainSceneTest, TheEditorRunConstructorHandsTheTargetToAnEditorRunWorld)
{
    EditorRunSceneSetup setup;
    setup.target.map = "map/nowhere.map";
    // The files are prepared from the target, so the target's map has to be set first, and both go
    // into the setup before the scene is built from it.
    setup.files = EditorRun::prepareTargetFiles(setup.target);
    const auto scene = std::make_shared<MainScene>(setup, nullptr);
    ASSERT_TRUE(scene->gameManager);
    EXPECT_TRUE(scene->editorRun);
    EXPECT_TRUE(scene->gameManager->isEditorRun());
    EXPECT_FALSE(scene->editorRunResult()) << "nothing applied before the world's start";

    // Outside a session there is no isolated layout for the player, so the
    // world's start reports that through the scene.
    runScene(scene, {});
    const std::optional<EditorRun::SceneApplicationResult> result = scene->editorRunResult();
    // The check has to stop the test, because the lines below dereference the optional.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 3);
    EXPECT_EQ(result->code, "editor_run.target.player_initialization_failed");
    EXPECT_EQ(result->message, "Editor-run isolated file layout or player runtime is unavailable");
    // Applied here means that a result exists, even one that reports a failure such as status 3.
    EXPECT_TRUE(scene->editorRunSceneApplied());

    // The scene holds the world twice, in its child list and in gameManager, so both have to be
    // let go. With no world to ask, the result is empty again.
    scene->removeAllChildren();
    scene->gameManager.reset();
    EXPECT_FALSE(scene->editorRunResult());
}

TEST_F(MainSceneTest, UIActionsGoToTheWorldAndItsAnswerComesBack)
{
    const auto scene = std::make_shared<MainScene>(0);
    const std::shared_ptr<GameManager> world = scene->gameManager;
    // This scene is not run, so the menus that the start would otherwise set up have to be created
    // by hand.
    ASSERT_TRUE(world->initMenus());
    const std::shared_ptr<MenuController> menus = world->menuController();
    ASSERT_TRUE(menus);
    ASSERT_TRUE(menus->paperMenu);
    // An open paper takes every action; hidden menus take none.
    menus->paperMenu->open(1, {"纸"});
    ASSERT_TRUE(menus->paperMenu->visible);
    EXPECT_TRUE(scene->onHandleUIAction(UIAction::Down));
    // Hiding the controller is enough to refuse the action, although the paper menu inside it is
    // still open.
    menus->visible = 0;
    EXPECT_FALSE(scene->onHandleUIAction(UIAction::Down));
    // The menus are shown again so that the false expected below comes from the missing world and
    // not from hidden menus. The local pointer still keeps that world alive, so what counts is the
    // scene's own empty pointer.
    menus->visible = 1;

    scene->removeAllChildren();
    scene->gameManager.reset();
    EXPECT_FALSE(scene->onHandleUIAction(UIAction::Down)) << "no world";
    EXPECT_FALSE(scene->editorRunSceneApplied());
    EXPECT_FALSE(scene->automationAssertionsFailed());
}

TEST_F(MainSceneTest, WithoutAWorldTheUpdateEndsTheLoopAndKeepsTheFlags)
{
    const auto scene = std::make_shared<CountingScene>(0);
    scene->removeAllChildren();
    scene->gameManager.reset();
    scene->flags = 0x2000;
    // Three empty steps would let several frames pass, so a scene that kept running would return
    // kFramesRanOut. Instead the first update ends the loop, and 0x2000 comes back with nothing
    // added.
    EXPECT_EQ(runScene(scene, {{}, {}, {}}), 0x2000u);
    EXPECT_EQ(scene->updates, 1);
}

TEST_F(MainSceneTest, ReleasingTheSceneEndsTheWorld)
{
    for (const bool ran : {false, true}) {
        SCOPED_TRACE(ran ? "after a run" : "never run");
        auto scene = std::make_shared<MainScene>(0);
        if (ran)
            runScene(scene, {{}, {}});
        // Weak pointers are used because a shared one would keep the object alive and defeat the
        // checks after the reset.
        const std::weak_ptr<GameManager> world = scene->gameManager;
        const std::weak_ptr<MenuController> menus = scene->gameManager->menuController();
        const std::weak_ptr<Map> map = scene->gameManager->map();
        const std::weak_ptr<Player> player = scene->gameManager->player();
        // A weak pointer made from null already counts as expired, so these assertions make sure
        // that each object really existed. In the first round this also shows that the world has
        // them before any run.
        ASSERT_FALSE(menus.expired());
        ASSERT_FALSE(map.expired());
        ASSERT_FALSE(player.expired());
        scene.reset();
        EXPECT_EQ(GameManager::getInstance(), nullptr);
        EXPECT_TRUE(world.expired());
        EXPECT_TRUE(menus.expired());
        EXPECT_TRUE(map.expired());
        EXPECT_TRUE(player.expired());
    }
}

}  // namespace
}  // namespace MainSceneTests
