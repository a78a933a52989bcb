// The game manager's small state: the autosave clock and readiness, the
// automatic save switch, menu forwarding, the gesture input lock, the touch
// toggle, quitting and the start inputs. Readiness is asked from inside a
// running loop on the offscreen engine.
#include "FakeClock.h"
#include "GamePackFixture.h"
#include "GameWorldDoubles.h"

#include "effects/Effect.h"
#include "engine/Engine.h"
#include "platform/files/writing/AtomicReplace.h"
#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "script/Script.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

using namespace GameTest;

// An effect that carries its caster away.
class TransportEffect : public Effect {
public:
    // Marks the effect as a transport, for the readiness row in which such an effect holds an
    // enemy.
    std::int32_t moveKind() const override { return Effect::kTransportMoveKind; }
};

// Holds one world built from recording doubles. The doubles are reached through weak pointers, so
// a test locks the one it needs and the world stays the owner.
class GameManagerStateTest : public GamePackFixture {
protected:
    void SetUp() override
    {
        GamePackFixture::SetUp();
        world = std::make_shared<GameManager>(standardProfile(), nullptr, recordingFactories(log, doubles));
    }
    void TearDown() override
    {
        // Released here because the fixture's members are destroyed only after TearDown, when the
        // base fixture has already been torn down. The replace hook is global, so it is cleared as
        // well, or a test that makes writes fail would pass that on to the next.
        world.reset();
        setAtomicReplaceHookForTesting({});
        GamePackFixture::TearDown();
    }

    // A member, so it is in place before SetUp builds the world and the autosave clock takes its
    // first reference tick from it.
    EngineTest::FakeClock clock;
    CallLog log;
    WorldDoubles doubles;
    std::shared_ptr<GameManager> world;
};

TEST_F(GameManagerStateTest, NoticesAndMenuQueriesGoToTheMenuController)
{
    const auto menu = doubles.menu.lock();
    world->showTimedNotice("saved");
    // noticeResult does two things: it shows the text like showTimedNotice and hands it back
    // together with the given ok value. Both texts therefore appear in the recorded list, each
    // with 7000 ms.
    const auto result = world->noticeResult(false, "no cheat");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "no cheat");
    EXPECT_EQ(menu->notices, (std::vector<std::pair<std::string, std::int32_t>>{{"saved", 7000}, {"no cheat", 7000}}));

    world->closeAllMenus();
    EXPECT_EQ(log.count("menu.closeAllMenus"), 1);
    EXPECT_FALSE(world->isAnyWindowVisible());
    EXPECT_FALSE(world->isAnyMenuOpen());
    // The two queries are separate: an open window alone does not count as an open menu.
    menu->windowOpen = true;
    EXPECT_TRUE(world->isAnyWindowVisible());
    EXPECT_FALSE(world->isAnyMenuOpen());
    menu->menuOpen = true;
    EXPECT_TRUE(world->isAnyMenuOpen());

    world.reset();
    // Empty factories leave the menu slot null. Showing and closing must then do nothing, the
    // queries answer false, and noticeResult still returns its text although there is nobody to
    // show it.
    auto bare = std::make_shared<GameManager>(standardProfile(), nullptr, GameManager::ChildFactories{});
    bare->showTimedNotice("nobody");
    bare->closeAllMenus();
    EXPECT_FALSE(bare->isAnyWindowVisible());
    EXPECT_FALSE(bare->isAnyMenuOpen());
    EXPECT_EQ(bare->noticeResult(true, "kept").message, "kept");
}

TEST_F(GameManagerStateTest, LoadErrorsAndStartInputsAreKept)
{
    EXPECT_EQ(world->lastLoadError(), "");
    world->setLastLoadError("加载失败");
    EXPECT_EQ(world->lastLoadError(), "加载失败");
    world->clearLastLoadError();
    EXPECT_EQ(world->lastLoadError(), "");

    // A reference, so the values set below are seen through it without asking the world again.
    const GameManager::AutomationInputs& inputs = world->automationInputs();
    EXPECT_FALSE(inputs.startupIntegersAuthorized);
    EXPECT_TRUE(inputs.startupIntegers.empty());
    EXPECT_FALSE(inputs.postNewGameAutomation);
    EXPECT_EQ(inputs.automationWaitMs, 0u);
    world->setStartSlot(3);
    world->setStartupIntegersAuthorized(true);
    world->setStartupIntegers({{"gold", 5}});
    world->setExpectedIntegers({{"gold", 5}, {"day", 2}});
    world->setPostNewGameAutomation(true);
    world->setAutomationWaitMilliseconds(1500);
    EXPECT_EQ(world->startSlot(), 3);
    EXPECT_TRUE(inputs.startupIntegersAuthorized);
    EXPECT_EQ(inputs.startupIntegers, (GameManager::IntegerList{{"gold", 5}}));
    EXPECT_EQ(inputs.expectedIntegers.size(), 2u);
    EXPECT_TRUE(inputs.postNewGameAutomation);
    EXPECT_EQ(inputs.automationWaitMs, 1500u);
    EXPECT_FALSE(world->isEditorRun());
    EXPECT_FALSE(world->editorRunSceneApplied());
}

TEST_F(GameManagerStateTest, TheAutosaveClockRestartsAtConstructionAndOnTheSwitch)
{
    EXPECT_EQ(world->autosaveClock().referenceTick, clock.now());
    EXPECT_FALSE(world->exclusiveLoadingActive().load());

    auto& autosave = world->autosaveClock();
    // Non-zero values and a raised flag are put in by hand, so the reset by the switch can be told
    // from the initial state. The 250 ms step makes the new reference tick differ from the one
    // taken at construction.
    autosave.elapsedMs = 4000;
    autosave.readyMs = 900;
    autosave.pending = true;
    clock.advance(250);
    EXPECT_TRUE(world->setAutomaticSave(true));
    EXPECT_EQ(autosave.elapsedMs, 0u);
    EXPECT_EQ(autosave.readyMs, 0u);
    EXPECT_FALSE(autosave.pending);
    EXPECT_EQ(autosave.referenceTick, clock.now());
    EXPECT_TRUE(Config::settings().automaticSave);
    // The switch also writes the settings file; the match includes the CRLF line end.
    EXPECT_NE(dir.readFile("U/save/config.ini").find("automaticsave=1\r\n"), std::string::npos)
        << dir.readFile("U/save/config.ini");

    // The switch is held even when the settings file cannot be written.
    setAtomicReplaceHookForTesting([] { return false; });
    // Starts as true, so the false below has to come from the failed write.
    bool saved = true;
    capturedLog([&] { saved = world->setAutomaticSave(false); });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(Config::settings().automaticSave);
}

// Runs `chunk` in the world's script host with the command `during`, whose
// handler calls `action`.
void runWithCommand(GameManager& world, const std::string& chunk, std::function<void()> action)
{
    // The command handler is a lambda without captures, so it reaches the action through this
    // static instead of through its own state.
    static std::function<void()> during;
    during = std::move(action);
    world.script()->registerCommand("during", [](lua_State*) {
        during();
        return 0;
    });
    EXPECT_EQ(world.script()->runBuffer(chunk.data(), static_cast<std::int32_t>(chunk.size())), 0);
    // The action usually refers to locals of the calling test, so it is dropped before they go out
    // of scope.
    during = nullptr;
}

TEST_F(GameManagerStateTest, OnlyAMapLoadFromARunningScriptAsksForAnAutosave)
{
    // Both switches are on, the one in the settings and the one in the world state, so neither can
    // be the reason why the first request is ignored.
    Config::settings().automaticSave = true;
    world->global()->automaticSave = true;
    world->markAutosavePending();
    EXPECT_FALSE(world->autosaveClock().pending) << "no script host runs a chunk";

    // A ready time of 700 ms is set beforehand to show that an accepted request starts the count
    // again from 0.
    world->autosaveClock().readyMs = 700;
    runWithCommand(*world, "during()", [&] { world->markAutosavePending(); });
    EXPECT_TRUE(world->autosaveClock().pending);
    EXPECT_EQ(world->autosaveClock().readyMs, 0u);
}

TEST_F(GameManagerStateTest, TheGestureLockCancelsPointersOnAChangeOnly)
{
    const auto controller = world->gameController();
    // Sends a press straight to the world. The controller double keeps the pointer's id until a
    // cancel sets it back to kNoPointer, which is how the test sees whether pointers were
    // cancelled.
    const auto press = [&] { world->dispatchPointerDown(Element::kMousePointer, 10, 10); };

    press();
    ASSERT_EQ(controller->pressId, Element::kMousePointer);
    // Turning the lock on raises two flags, the world's own and the one shared by all elements,
    // and cancels the press that is held.
    world->setGestureInputLock(true);
    EXPECT_TRUE(world->isGestureInputLocked());
    EXPECT_TRUE(Element::isInputLocked());
    EXPECT_EQ(controller->pressId, Element::kNoPointer);

    // A directly dispatched press still lands while the lock is on. That gives the repeated call
    // something it could cancel, and the press must survive because the value does not change.
    press();
    world->setGestureInputLock(true);
    EXPECT_EQ(controller->pressId, Element::kMousePointer) << "the same value changes nothing";

    // Resetting a locked gesture is a real change from locked to unlocked, so it clears both flags
    // and cancels the press.
    world->resetTouchRestoreGesture();
    EXPECT_FALSE(world->isGestureInputLocked());
    EXPECT_FALSE(Element::isInputLocked());
    EXPECT_EQ(controller->pressId, Element::kNoPointer);

    press();
    world->resetTouchRestoreGesture();
    EXPECT_EQ(controller->pressId, Element::kMousePointer) << "an unlocked gesture keeps the pointers";
    world->setGestureInputLock(false);
    EXPECT_EQ(controller->pressId, Element::kMousePointer);

    // Cancels the press although the lock is off, unlike the calls above, which act only on a
    // change.
    world->releaseModalInput();
    EXPECT_EQ(controller->pressId, Element::kNoPointer);
}

TEST_F(GameManagerStateTest, TheTouchToggleIsAOneFrameFlip)
{
    EXPECT_FALSE(world->takeTouchControlsToggleRequest());
    world->requestTouchControlsToggle();
    // Each request flips the flag rather than setting it, so it goes from false to true and back
    // to false.
    world->requestTouchControlsToggle();
    EXPECT_FALSE(world->takeTouchControlsToggleRequest()) << "two requests cancel out";
    world->requestTouchControlsToggle();
    EXPECT_TRUE(world->takeTouchControlsToggleRequest());
    // Taking the request also clears it, so a second take in a row answers false.
    EXPECT_FALSE(world->takeTouchControlsToggleRequest());
}

TEST_F(GameManagerStateTest, QuitEndsTheLoopWithResultTwo)
{
    world->running = 1;
    // An unrelated bit is set beforehand to show that quit replaces the flags: 0x10 becomes 2,
    // where adding the bit would give 0x12.
    world->flags = 0x10;
    world->quit();
    EXPECT_EQ(world->flags, 2u);
    EXPECT_EQ(world->running, 0);
}

// The world inside a running scene on the offscreen engine: `check` runs in
// the scene's update of its one frame.
class GameManagerReadinessTest : public GameManagerStateTest {
protected:
    // The world as the test built it: no new game or save is started.
    class BuiltWorld : public GameManager {
    public:
        using GameManager::GameManager;
        bool start() override { return true; }
    };

    void SetUp() override
    {
        GameManagerStateTest::SetUp();
        // The readiness needs a player and a loaded map: a world with the
        // default ones.
        GameManager::ChildFactories factories = recordingFactories(log, doubles);
        factories.player = [] { return std::make_shared<Player>(); };
        factories.map = [] { return std::make_shared<Map>(); };
        // Dropped before the new world is built. A plain assignment would construct the new world
        // first and run the old one's destructor after it. The recording factories above are made
        // anew, so the doubles now point to the children of the second world.
        world.reset();
        world = std::make_shared<BuiltWorld>(standardProfile(), nullptr, std::move(factories));
        ASSERT_EQ(engine.init("game test", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution,
                              0),
                  0);
        loadMap();
        scene = std::make_shared<Scene>();
        scene->addChild(world);
    }
    void TearDown() override
    {
        // The scene holds the world as a child, so it is released first and the base fixture's
        // reset is then the one that ends the world. The engine is a single shared instance, so a
        // quit request left on it would reach the next test.
        scene.reset();
        engine.clearQuitRequest();
        engine.shutdown();
        GameManagerStateTest::TearDown();
    }

    class Scene : public Element {
    public:
        // The check runs once: nested loops update the whole tree again.
        void update() override
        {
            // The check is taken out of the member before it is called. When it starts a modal
            // loop that updates this scene again, the inner update finds nothing to run instead of
            // recursing. The exit below follows in either case, which keeps a loop to one frame.
            if (auto once = std::exchange(check, nullptr))
                once();
            exitLoop(0);
        }
        std::function<void()> check;
    };

    // An empty map of no tiles is enough to count as loaded.
    void loadMap()
    {
        PreparedMap prepared;
        prepared.mapData = std::make_shared<MapData>();
        prepared.tileSets = std::make_shared<MapMpc>();
        prepared.tileSetsReady = true;
        ASSERT_TRUE(world->map()->commitPreparedMap(std::move(prepared), {}, {}));
    }

    // Returns only after the scene's loop has ended, so a check may capture the caller's locals by
    // reference. The tests store their answers in such locals and assert on them afterwards.
    void inFrame(std::function<void()> check)
    {
        scene->check = std::move(check);
        scene->run();
    }

    Engine& engine = Engine::getInstance();
    std::shared_ptr<Scene> scene;
};

TEST_F(GameManagerReadinessTest, EachConditionBlocksOnItsOwn)
{
    const auto menu = doubles.menu.lock();
    Player& player = *world->player();
    const auto target = std::make_shared<NPC>();
    const auto partner = std::make_shared<NPC>();
    // Kind 3 stands for a partner, and Kind 1 with Relation 1 for an enemy fighter. Neither has a
    // target yet, so their presence alone does not block a save.
    partner->Kind = 3;
    const auto enemy = std::make_shared<NPC>();
    enemy->Kind = 1;
    enemy->Relation = 1;
    world->npcManager()->addNpc(partner, true);
    world->npcManager()->addNpc(enemy, true);
    // One reason against saving. The undo has to restore exactly what apply changed, because the
    // next row starts from the state it leaves behind.
    struct Condition {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    SDL_Event background{};
    background.type = SDL_EVENT_WILL_ENTER_BACKGROUND;
    SDL_Event foreground{};
    foreground.type = SDL_EVENT_DID_ENTER_FOREGROUND;
    // Each row breaks one condition while the others hold, so a condition that is no longer asked
    // shows up by its name. The rows act on the same world, player, partner and enemy in turn.
    const Condition conditions[] = {
        {"an exclusive loading task", [&] { world->exclusiveLoadingActive() = true; },
         [&] { world->exclusiveLoadingActive() = false; }},
        {"the world paused", [&] { world->setWorldPaused(true); }, [&] { world->setWorldPaused(false); }},
        {"input disabled", [&] { world->global()->canInput = false; }, [&] { world->global()->canInput = true; }},
        {"saving disabled", [&] { world->global()->saveDisabled = true; },
         [&] { world->global()->saveDisabled = false; }},
        {"the window in the background", [&] { engine.onApplicationEvent(background); },
         [&] { engine.onApplicationEvent(foreground); }},
        {"a quit request", [&] { engine.requestQuit(); }, [&] { engine.clearQuitRequest(); }},
        {"the scene not running", [&] { scene->running = 0; }, [&] { scene->running = 1; }},
        {"result bit 1", [&] { world->flags = 1; }, [&] { world->flags = 0; }},
        {"result bit 2", [&] { world->flags = 2; }, [&] { world->flags = 0; }},
        {"back to the title", [&] { world->flags = 0x200000; }, [&] { world->flags = 0; }},
        {"a window open", [&] { menu->windowOpen = true; }, [&] { menu->windowOpen = false; }},
        {"no map loaded", [&] { world->map()->freeResource(); }, [&] { loadMap(); }},
        {"the player without life", [&] { player.Life = 0; }, [&] { player.Life = 1000; }},
        {"the player dying", [&] { player.actionKind = 11; }, [&] { player.actionKind = 0; }},
        {"the player hidden", [&] { player.actionKind = 255; }, [&] { player.actionKind = 0; }},
        {"the player jumping", [&] { player.actionKind = 4; }, [&] { player.actionKind = 0; }},
        {"the player in a combat-stance jump", [&] { player.actionKind = 23; }, [&] { player.actionKind = 0; }},
        {"the player with an attack target", [&] { player.currentCombatTarget = target; },
         [&] { player.currentCombatTarget.reset(); }},
        {"a target script waiting", [&] { world->pendingTargetScripts().push_back({target, "x.lua", "m"}); },
         [&] { world->pendingTargetScripts().clear(); }},
        {"a partner with an attack target", [&] { partner->currentCombatTarget = target; },
         [&] { partner->currentCombatTarget.reset(); }},
        {"an enemy fighter attacking the player", [&] { enemy->currentCombatTarget = world->player(); },
         [&] { enemy->currentCombatTarget.reset(); }},
        {"an enemy fighter attacking a partner", [&] { enemy->currentCombatTarget = partner; },
         [&] { enemy->currentCombatTarget.reset(); }},
        {"an editor run", [&] { world->setEditorRunForTesting(true); }, [&] { world->setEditorRunForTesting(false); }},
        {"a script request due now",
         [&] {
             // The delay is left at its default, which makes the request due at once. The request
             // with a delay of 500 ms further down is the counterpart that must not block.
             ScriptRequest due;
             due.kind = ScriptRequest::Parallel;
             world->enqueueScriptRequest(due);
         },
         [&] { world->scriptRequests().clear(); }},
    };

    // Fights that do not hold a save back: an enemy against an ordinary
    // character, and enemies out of play attacking the player.
    const auto transport = std::make_shared<TransportEffect>();
    // Both the magic's hide setting and the active flag are set, so the effect counts as hiding
    // the one it carries.
    const auto carrier = std::make_shared<Effect>();
    carrier->magic.HideUserWhenCarry = 1;
    carrier->CarryUserActive = true;
    // One change that takes a fighter out of the reckoning. It is applied to a fresh enemy already
    // targeting the player, which would block a save without the change.
    struct Harmless {
        const char* name;
        std::function<void(NPC&)> apply;
    };
    const Harmless harmless[] = {
        {"an enemy attacking an ordinary character", [&](NPC& npc) { npc.currentCombatTarget = target; }},
        {"a dead enemy", [&](NPC& npc) { npc.Life = 0; }},
        {"a dying enemy", [&](NPC& npc) { npc.actionKind = 11; }},
        {"a hidden enemy", [&](NPC& npc) { npc.actionKind = 255; }},
        {"an enemy a script took out", [&](NPC& npc) { npc.isWithdrawn = true; }},
        {"an enemy not shown", [&](NPC& npc) { npc.isPresent = false; }},
        {"an enemy in a magic's special state", [&](NPC& npc) { npc.specialStateRemaining = 500; }},
        {"a friendly fighter", [&](NPC& npc) { npc.Relation = 0; }},
        {"an ordinary character", [&](NPC& npc) { npc.Kind = 0; }},
        {"an enemy a transport holds", [&](NPC& npc) { npc.holderEffect = transport; }},
        {"an enemy a carrier hides", [&](NPC& npc) { npc.carrierEffect = carrier; }},
    };

    // The names of failing rows are collected and compared after the loop has ended, so one run
    // reports all the rows that fail.
    bool baseline = false;
    std::vector<std::string> notBlocking;
    std::vector<std::string> notRestored;
    inFrame([&] {
        // The starting state has to be ready. Otherwise a row could seem to block when something
        // else was holding the save back all along.
        baseline = world->canAutosaveNow();
        for (const Condition& condition : conditions) {
            condition.apply();
            if (world->canAutosaveNow())
                notBlocking.push_back(condition.name);
            condition.undo();
            // Checks the undo as well: a state left behind would make the following rows block for
            // the wrong reason.
            if (!world->canAutosaveNow())
                notRestored.push_back(condition.name);
        }
        // The flag bits that block in the table are 1, 2 and 0x200000. 0x10 shares none of them,
        // so the world stays ready and the test is for single bits, not for non-zero flags.
        world->flags = 0x10;
        if (!world->canAutosaveNow())
            notBlocking.push_back("an unrelated flag bit must not block");
        world->flags = 0;
        ScriptRequest later;
        later.kind = ScriptRequest::Parallel;
        // The request is already in the queue but not due for 500 ms, so waiting requests do not
        // block merely by being there.
        later.delayMs = 500;
        world->enqueueScriptRequest(later);
        if (!world->canAutosaveNow())
            notBlocking.push_back("a parallel script still waiting for its delay must not block");
        world->scriptRequests().clear();
        for (const Harmless& row : harmless) {
            // A new enemy for each row, set up to block; the row then removes one part of that. It
            // is taken out of the manager again afterwards, so no row sees the changes of an
            // earlier one.
            auto bystander = std::make_shared<NPC>();
            bystander->Kind = 1;
            bystander->Relation = 1;
            bystander->currentCombatTarget = world->player();
            world->npcManager()->addNpc(bystander, true);
            row.apply(*bystander);
            if (!world->canAutosaveNow())
                notBlocking.push_back(std::string(row.name) + " must not block");
            bystander->currentCombatTarget.reset();
            world->npcManager()->removeNpc(bystander);
        }
    });
    EXPECT_TRUE(baseline);
    EXPECT_EQ(notBlocking, std::vector<std::string>{});
    EXPECT_EQ(notRestored, std::vector<std::string>{});
}

TEST_F(GameManagerReadinessTest, NoAutosaveWhileAScriptRuns)
{
    bool before = false;
    // Starts as true, the opposite of the expected answer, so the test fails if the command does
    // not run.
    bool during = true;
    inFrame([&] {
        before = world->canAutosaveNow();
        // Asks from inside the command's handler, while the chunk is still on the script host. The
        // ready answer just before it shows that the running script makes the difference.
        runWithCommand(*world, "during()", [&] { during = world->canAutosaveNow(); });
    });
    EXPECT_TRUE(before);
    EXPECT_FALSE(during);
}

// A character's script dispatched by the world: its flag is up for the
// whole run.
TEST_F(GameManagerReadinessTest, NoAutosaveWhileADispatchedScriptRuns)
{
    // The file lies in script/common, while the call below passes only its bare name, so the world
    // has to find it there itself.
    writePackFile("script/common/talk.lua", "during()");
    const auto npc = std::make_shared<NPC>();
    world->npcManager()->addNpc(npc, true);
    bool flagged = false;
    bool readyThen = true;
    bool readyAfter = false;
    // The chunk comes from a file and is started by the world, so runWithCommand does not fit
    // here. The static serves the same purpose as in that function: the handler has no captures.
    static std::function<void()> during;
    during = [&] {
        flagged = world->isScriptRunning();
        readyThen = world->canAutosaveNow();
    };
    world->script()->registerCommand("during", [](lua_State*) {
        during();
        return 0;
    });
    inFrame([&] {
        // Runs the script to its end before it returns, so the next line already sees the flag
        // lowered and the world ready again.
        world->runNpcScript(npc, "talk.lua", false);
        readyAfter = world->canAutosaveNow();
    });
    during = nullptr;
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(readyThen);
    EXPECT_TRUE(readyAfter);
}

TEST_F(GameManagerReadinessTest, AWorldWithoutAPlayerIsNeverReady)
{
    // The scene shares ownership of the world. Without this call the reset below would drop only
    // the fixture's reference and the old world would live on.
    scene->removeChild(world);
    world.reset();
    world = std::make_shared<BuiltWorld>(standardProfile(), nullptr, recordingFactories(log, doubles));
    scene->addChild(world);
    bool ready = true;
    inFrame([&] { ready = world->canAutosaveNow(); });
    EXPECT_FALSE(ready);
}

TEST_F(GameManagerReadinessTest, OnlyTheLoopOnTopMaySave)
{
    EXPECT_FALSE(world->canAutosaveNow()) << "no loop runs";

    bool insideModal = true;
    inFrame([&] {
        // A second scene, run from inside the first one's check, puts another loop on top of the
        // game's. It has its own check, which asks the same world, and it leaves the tree before
        // the outer frame goes on.
        auto modal = std::make_shared<Scene>();
        modal->check = [&] { insideModal = world->canAutosaveNow(); };
        world->addChild(modal);
        modal->run();
        world->removeChild(modal);
    });
    EXPECT_FALSE(insideModal) << "a modal loop above the game's";
}

TEST_F(GameManagerReadinessTest, TheViewIsTheLogicalScreen)
{
    int width = 0;
    int height = 0;
    // The size comes from the engine, which SetUp starts with 640 by 480; the world element itself
    // is given none.
    world->worldViewSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

}  // namespace
