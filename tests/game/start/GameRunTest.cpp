// Game::run in this process on generated sample collections, with the real
// title driven by pushed events: the roads to the title and out of it, the
// pack choice at start-up, the window size, a failed engine start, the
// engine shut-down by ~Game, and the game's input hooks around the title
// (the close confirmation, a gamepad on the title, the hooks emptied after
// every road out).
#include "SampleCollection.h"
#include "SavedRouting.h"
#include "SdlInput.h"
#include "TempDir.h"
#include "VirtualGamepad.h"

#include "../../resources/ResourceManagerTestAccess.h"
#include "../../resourceselect/scene/ResourceSelectSceneTestAccess.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "engine/core/TickSource.h"
#include "game/PendingRoads.h"
#include "game/start/Game.h"
#include "game/start/GameInputRegistration.h"
#include "game/start/ResourceScanScreen.h"
#include "menus/control/hints/ControllerHintState.h"
#include "menus/system/title/Title.h"
#include "menus/system/title/TitleResourceListButton.h"
#include "menus/system/yesno/YesNo.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ResourceSelectScene.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/labels/Label.h"
#include "ui/element/Element.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace GameRunTests {
namespace {

// Id and save namespace given to the copied pack in SetUpTestSuite. It has to differ from
// kSamplePackId, because the tests tell by this id alone which of the two packs became active.
constexpr const char* kSecondId = "veskara-second";
// Frames a title gets before the test's action, so that its fade-in has begun.
constexpr int kActionFrame = 3;
// Measured in drawn frames. runGame starts counting again at each new title or scene, while
// runSteps counts over the whole run, so a script and all its waiting must fit into 400 frames.
constexpr int kGiveUpFrame = 400;

// What the test does to the running title.
using TitleAction = std::function<void(Title& title)>;
// What the test does to the running selection scene.
using SceneAction = std::function<void(ResourceSelectScene& scene)>;
// One step of a test's script, called after each drawn frame with the
// element on top of the run stack until it answers true; the next step
// starts on the following frame.
using FrameStep = std::function<bool(Element* top)>;

// What a finished run leaves for the expectations. The observer fills in the title, scene and
// window fields while the game runs; status and log follow once run() has returned. runSteps sets
// only status, log and gaveUp, so the other fields keep their defaults there.
struct RunRecord {
    std::int32_t status = 0;
    std::string log;  // the log and standard error together
    int titlesSeen = 0;
    std::string activeIdAtTitle;
    int scenesSeen = 0;
    std::string selectedIdAtScene;  // the id of the row the last scene had selected first
    int windowWidth = 0;
    int windowHeight = 0;
    // Set when the helper had to end the run itself. The forced quit yields the same status 2 as a
    // wanted one, so a test that expects 2 needs this flag to notice a run that hung.
    bool gaveUp = false;
};

// A click at the centre of an element.
void clickOn(const Element& element)
{
    // The centre in whole pixels: x = 100 and w = 51 give 125. The motion goes first so that the
    // pointer is already over the element when the press arrives. The events are only queued here;
    // their effect shows on a later frame.
    const int x = element.x + element.w / 2;
    const int y = element.y + element.h / 2;
    TestSupport::pushMouseMotion(x, y);
    TestSupport::pushMouseButton(true, x, y);
    TestSupport::pushMouseButton(false, x, y);
}

void pushSdl(Uint32 type)
{
    // SDL_PushEvent copies the event into SDL's queue, so the local may go out of scope right
    // after the call.
    SDL_Event event = TestSupport::sdlEvent(type);
    SDL_PushEvent(&event);
}

// Every one of the element tree's seven hooks is empty.
void expectNoHooks()
{
    // These are EXPECTs rather than ASSERTs, so one call reports every hook left behind. Call it
    // only after the Game is destroyed, which both run helpers ensure by ending the Game's scope
    // before they return. The last check covers the controller hints, which are kept outside the
    // hooks.
    const ElementState::Hooks& hooks = ElementState::globals().hooks;
    EXPECT_FALSE(hooks.closeRequest);
    EXPECT_FALSE(hooks.frameBegin);
    EXPECT_FALSE(hooks.eventObserver);
    EXPECT_FALSE(hooks.afterEvents);
    EXPECT_FALSE(hooks.beforeUpdate);
    EXPECT_FALSE(hooks.afterDraw);
    EXPECT_FALSE(hooks.nestedRun);
    EXPECT_FALSE(controllerHintState().active);
}

// The sample collections are generated once for the whole suite and shared, so a test must not
// change them. Whatever a test writes goes into its own `dir`, and SetUp and TearDown put the
// process-wide state (routing, settings, resource manager, element globals) back around each test.
class GameRunTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by a raw pointer so that TearDownTestSuite decides when it is destroyed, not the
        // end of the program. A failing ASSERT below leaves the function early, but the pointer is
        // already set and is still deleted.
        collections_ = new TestSupport::TempDir;
        ASSERT_TRUE(SampleGen::writeSampleCollection(onePack()).ok);
        ASSERT_TRUE(SampleGen::writeSampleCollection(twoPacks()).ok);
        // The second pack: the sample pack under another id and save namespace.
        const std::filesystem::path second = twoPacks() / "second";
        // The recursive option is needed for the pack's subfolders; without it only the files
        // directly in the folder are copied.
        std::filesystem::copy(twoPacks() / SampleGen::kSamplePackFolder, second,
                              std::filesystem::copy_options::recursive);
        // Only the value behind each key is exchanged. For "Id=" found at position 10, the
        // replacement starts at 13 and covers exactly the length of the sample id, so the key and
        // the rest of the line stay.
        std::string profile = SampleGen::sampleGameProfileText();
        for (const std::string& key : {std::string("Id="), std::string("Namespace=")}) {
            const std::size_t at = profile.find(key + SampleGen::kSamplePackId);
            // Without this check a profile text that no longer holds the key would fail obscurely:
            // npos plus the key's length wraps round to a small position, and replace would
            // overwrite the start of the text.
            ASSERT_NE(at, std::string::npos);
            profile.replace(at + key.size(), std::string(SampleGen::kSamplePackId).size(), kSecondId);
        }
        // Overwrites the profile that came with the copy; otherwise both packs would carry the
        // same id. The path is relative to the shared folder and names the same place as `second`
        // above.
        collections_->writeFile("two/second/game_profile.ini", profile);
    }
    static void TearDownTestSuite()
    {
        delete collections_;
        collections_ = nullptr;
    }
    static std::filesystem::path onePack() { return collections_->path() / "one"; }
    static std::filesystem::path twoPacks() { return collections_->path() / "two"; }

    void SetUp() override
    {
        // Must come before the lines below change the routing, because this is the state that
        // TearDown restores.
        saved_ = SavedRouting();
        // The resource manager is one instance for the whole process. Without forgetting its
        // start, the pack chosen by an earlier run would still count in the next one, which is why
        // tests with several runs repeat this call between them.
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        // The provider captures the fixture and is called later, so TearDown has to remove it
        // before the fixture dies.
        setPreferencePathProviderForTesting([this] { return (dir / "prefs").string(); });
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot((dir / "user").string(), ""));
        // The settings are global as well. Starting from defaults keeps a window size read by one
        // test out of the next.
        Config::settings() = ConfigSettings{};
    }
    void TearDown() override
    {
        // The hooks go first, because they may hold lambdas that refer to locals of a test body
        // that has already ended. A test that stopped at an ASSERT has not removed them itself.
        ScopedGameInputRegistration::setAfterDrawObserverForTesting({});
        Element::setAfterDrawHook({});
        ResourceScanScreen::setAttemptHookForTesting({});
        setResourceSelectionHookForTesting({});
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        saved_.restore();
        forgetUserDataRootForTesting();
        setPreferencePathProviderForTesting({});
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        // Throws away every event still queued. A leftover close request or click would otherwise
        // be delivered to the next test's game.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    // Runs a Game on the collection; `action` runs once on each title's
    // frame kActionFrame. A title still running long after is ended by a
    // quit, and the record says so.
    // A selection scene gets `sceneAction` on its frame kActionFrame; by
    // default it is quit.
    RunRecord runGame(const std::filesystem::path& collection, const std::string& resourceId,
                      const TitleAction& action, const SceneAction& sceneAction = {})
    {
        RunRecord record;
        int frame = 0;
        Title* lastTitle = nullptr;
        // The last title and scene seen are kept only to recognise a new one by its address; they
        // are never dereferenced later.
        ResourceSelectScene* lastScene = nullptr;
        // The game's own after-draw hook holds the element tree's while it runs.
        ScopedGameInputRegistration::setAfterDrawObserverForTesting([&](Engine* hookEngine) {
            // The back of the run stack is the element whose loop is running now. The casts give
            // null for anything else, so frames of other screens pass through without touching the
            // title or scene fields.
            const auto& stack = ElementState::globals().runStack;
            Title* title = stack.empty() ? nullptr : dynamic_cast<Title*>(stack.back().get());
            auto* scene = stack.empty() ? nullptr : dynamic_cast<ResourceSelectScene*>(stack.back().get());
            if (scene && scene != lastScene) {
                lastScene = scene;
                frame = 0;
                ++record.scenesSeen;
                const auto list = ResourceSelectSceneTestAccess::packList(*scene);
                // A missing list gives -1, which as size_t becomes the largest value. It then
                // fails the comparison with rows().size(), and the recorded id is empty instead of
                // an access out of range.
                const auto selected = static_cast<std::size_t>(list ? list->selectedIndex() : -1);
                record.selectedIdAtScene = selected < scene->rows().size() ? scene->rows()[selected].id : "";
            }
            // Forgetting the scene once something else is on top lets a later scene count as new
            // even if it is allocated at the same address.
            if (!scene)
                lastScene = nullptr;
            // The counter is raised only further down, hence the + 1. On a scene's first frame it
            // is 0, on the third it is 2, and 2 + 1 meets kActionFrame, the same drawn frame on
            // which a title gets its action.
            if (scene && frame + 1 == kActionFrame) {
                if (sceneAction)
                    sceneAction(*scene);
                else
                    Element::requestQuit();
            }
            if (title && title != lastTitle) {
                lastTitle = title;
                frame = 0;
                ++record.titlesSeen;
                // Overwritten at each new title, so after a pack switch the record holds the pack
                // of the last one.
                record.activeIdAtTitle = ResourceManager::instance().activeGameProfile().id;
                hookEngine->getLogicalSize(record.windowWidth, record.windowHeight);
            }
            ++frame;
            if (title && frame == kActionFrame && action)
                action(*title);
            // Compared for equality, so the quit is requested once per count and not again on each
            // frame that the game still needs to end.
            if (frame == kGiveUpFrame) {
                record.gaveUp = true;
                Element::requestQuit();
            }
        });
        // The log is read from standard error. GoogleTest allows one capture at a time, so each
        // CaptureStderr needs its GetCapturedStderr before the next run begins.
        testing::internal::CaptureStderr();
        {
            // The Game lives in its own block so that its destructor has run, and anything it logs
            // is captured, before the log is fetched. The callers also rely on this when they look
            // for leftover hooks.
            Game game;
            game.setAssetsRoot(collection.string());
            game.setResourceId(resourceId);
            game.setSkipStartupVideos(true);
            record.status = game.run();
        }
        record.log = testing::internal::GetCapturedStderr();
        // The observer refers to locals of this function and must be gone before they are.
        ScopedGameInputRegistration::setAfterDrawObserverForTesting({});
        return record;
    }

    // Runs a Game on the one-pack collection through `steps`; a run still
    // going long after the last step (or stuck in one) is ended by a quit.
    RunRecord runSteps(std::vector<FrameStep> steps)
    {
        // The steps are run by the observer, one at most per drawn frame. A step that answers
        // false is called again on the next frame, so it can wait for an element to appear but
        // must not do its work before answering true.
        std::size_t next = 0;
        int frames = 0;
        RunRecord record;
        ScopedGameInputRegistration::setAfterDrawObserverForTesting([&](Engine*) {
            const auto& stack = ElementState::globals().runStack;
            Element* top = stack.empty() ? nullptr : stack.back().get();
            // `next` moves on only when the step is done. Past the last step nothing is called any
            // more, and the frames go on counting until the game ends or is given up.
            if (next < steps.size() && steps[next](top))
                ++next;
            if (++frames == kGiveUpFrame) {
                record.gaveUp = true;
                Element::requestQuit();
            }
        });
        testing::internal::CaptureStderr();
        {
            Game game;
            game.setAssetsRoot(onePack().string());
            game.setSkipStartupVideos(true);
            record.status = game.run();
        }
        record.log = testing::internal::GetCapturedStderr();
        ScopedGameInputRegistration::setAfterDrawObserverForTesting({});
        // Catches a run that ended before its script did: with five steps and an early quit in the
        // third, this reports 2 against 5.
        EXPECT_EQ(next, steps.size()) << "steps done";
        return record;
    }

    static bool has(const RunRecord& record, const std::string& text)
    {
        // A plain, case-sensitive search for a part of the text, so a message may be given without
        // its changing end.
        return record.log.find(text) != std::string::npos;
    }

    // Private to one test: "prefs" holds the remembered pack and "user" the user data, as set in
    // SetUp.
    TestSupport::TempDir dir;

private:
    static TestSupport::TempDir* collections_;
    SavedRouting saved_;
};

TestSupport::TempDir* GameRunTest::collections_ = nullptr;

TEST_F(GameRunTest, TitleEndingsBecomeTheExitStatus)
{
    struct Case {
        const char* name;
        TitleAction action;
        std::int32_t status;
        // Whether "Game End!" is logged. Both ways of quitting with status 2 go without it.
        bool gameEnd;
    };
    const std::vector<Case> cases = {
        {"exit button", [](Title& title) { clickOn(*title.exitBtn); }, 2, false},
        {"quit requested", [](Title&) { Element::requestQuit(); }, 2, false},
        // Any other result is handed on unchanged, the game's own back-to-title bit too.
        {"other result", [](Title& title) { title.exitLoop(0x200000); }, 0x200000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not once per case, so each case has to forget the previous
        // start itself.
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        const RunRecord record = runGame(onePack(), "", c.action);
        EXPECT_FALSE(record.gaveUp);
        EXPECT_EQ(record.status, c.status) << record.log;
        EXPECT_EQ(record.titlesSeen, 1);
        EXPECT_EQ(has(record, "Game End!"), c.gameEnd) << record.log;
        EXPECT_FALSE(has(record, "Resource selection is required")) << record.log;
        EXPECT_EQ(record.activeIdAtTitle, SampleGen::kSamplePackId);
    }
}

TEST_F(GameRunTest, PackSwitchFromTheTitleRunsTheSceneWithTheActivePackSelected)
{
    // runGame calls the action once for every title. The first title is left through the pack list
    // and the second is quit, which makes the road title, scene, title, end.
    int titles = 0;
    const RunRecord record = runGame(
        twoPacks(), kSecondId,
        [&](Title& title) {
            if (++titles == 1)
                clickOn(*title.resourceListButton);
            else
                Element::requestQuit();
        },
        [](ResourceSelectScene& scene) { scene.activateSelectedResource(); });
    EXPECT_FALSE(record.gaveUp);
    EXPECT_EQ(record.status, 2) << record.log;
    EXPECT_EQ(record.scenesSeen, 1);
    // The scene opens with the active pack's row selected. The second pack was requested for this
    // run because a scene that simply selected the sample pack would then be noticed.
    EXPECT_EQ(record.selectedIdAtScene, kSecondId);
    EXPECT_EQ(record.titlesSeen, 2) << "entering the pack leads back to its title";
    EXPECT_EQ(record.activeIdAtTitle, kSecondId);
    // The engine font was in use all along, so it is not read again.
    const std::string bundled = "Game: loaded bundled engine font";
    // The search begins at the first title, so a font load logged during start-up does not count.
    EXPECT_EQ(record.log.find(bundled, record.log.find("Begin Game Title")), std::string::npos) << record.log;
}

TEST_F(GameRunTest, PackSwitchFromTheTitleSilencesTheMusicAndDropsThePackCursor)
{
    struct Case {
        const char* name;
        TitleAction leave;
    };
    // The button stops the music itself; a title that merely ends with the
    // pack-list bit leaves it playing for the game to stop.
    const std::vector<Case> cases = {
        {"pack-list button", [](Title& title) { clickOn(*title.resourceListButton); }},
        {"pack-list result", [](Title& title) { title.exitLoop(Title::kBackToPackList); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        // The mix is rendered into memory so that what is heard can be read back.
        std::unique_ptr<Mixer> memory = Mixer::createMemoryRenderer(22050);
        ASSERT_NE(memory, nullptr);
        // Ownership moves to the engine on the following lines, so this plain pointer is kept for
        // reading the mix. It may be used only while the engine holds the mixer, which is why both
        // measurements are taken inside hooks of the running game.
        Mixer* mixer = memory.get();
        ASSERT_TRUE(Engine::getInstance().useSoundMixer(std::move(memory)));
        // The loudest sample of the next stretch of the mix; -1 if it failed.
        const auto loudness = [mixer] {
            constexpr int kFrames = 512;
            // Two samples per frame, left and right: 512 frames need 1024 values.
            std::vector<std::int16_t> frames(std::size_t(kFrames) * 2);
            if (!mixer->renderFrames(frames.data(), kFrames))
                return -1;
            int loudest = 0;
            // Widened to int before abs, because the magnitude of -32768 is 32768, which does not
            // fit into 16 bits.
            for (const std::int16_t sample : frames)
                loudest = std::max(loudest, std::abs(int(sample)));
            return loudest;
        };
        // Starting at -1 makes a measurement that never happened fail either way: -1 is neither
        // above 0 for the title nor equal to 0 for the selection.
        int atTitle = -1;
        int atSelection = -1;
        SDL_Cursor* titleCursor = nullptr;
        SDL_Cursor* selectionCursor = nullptr;
        SDL_Cursor* systemCursor = nullptr;
        int selections = 0;
        setResourceSelectionHookForTesting([&](const std::string&) {
            ++selections;
            atSelection = loudness();
            selectionCursor = SDL_GetCursor();
            // Fetched here while video is still running. After the run the cursors are only
            // compared as addresses, never used.
            systemCursor = SDL_GetDefaultCursor();
        });
        const RunRecord record = runGame(onePack(), "", [&](Title& title) {
            // The loudness and cursor are taken before leaving, since the button stops the music.
            atTitle = loudness();
            titleCursor = SDL_GetCursor();
            c.leave(title);
        });
        EXPECT_FALSE(record.gaveUp);
        EXPECT_EQ(record.status, 2) << "the scene was quit: " << record.log;
        // The values from the hook describe the switch only if the hook ran exactly once, so the
        // checks below make no sense otherwise.
        ASSERT_EQ(selections, 1) << record.log;
        EXPECT_GT(atTitle, 0) << "the title music plays before the switch";
        EXPECT_EQ(atSelection, 0) << "the music is stopped before the selection scene";
        // The pack's cursor is gone: the selection scene shows the system one.
        ASSERT_NE(systemCursor, nullptr);
        EXPECT_NE(titleCursor, systemCursor);
        EXPECT_EQ(selectionCursor, systemCursor);
    }
}

TEST_F(GameRunTest, PackChoiceAtStartUp)
{
    struct Case {
        const char* name;
        bool twoPacks;
        std::string resourceId;
        std::string remembered;  // the remembered pack's id; empty: none
        std::string titleId;     // the pack of the title; empty: no title
    };
    const std::vector<Case> cases = {
        {"one pack", false, "", "", SampleGen::kSamplePackId},
        {"unknown id", false, "no-such-pack", "", SampleGen::kSamplePackId},
        {"remembered choice", true, "", kSecondId, kSecondId},
        {"requested id", true, kSecondId, "", kSecondId},
        {"two packs, no choice", true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        // Drops the choice remembered for an earlier case. Without it "two packs, no choice" would
        // still find veskara-second in the preferences and go straight to a title instead of the
        // scene.
        std::filesystem::remove_all(dir / "prefs");
        if (!c.remembered.empty())
            dir.writeFile("prefs/save/system/resource_selection.ini",
                          "[ResourceSelection]\nId=" + c.remembered + "\n");
        const RunRecord record = runGame(c.twoPacks ? twoPacks() : onePack(), c.resourceId,
                                         [](Title&) { Element::requestQuit(); });
        EXPECT_FALSE(record.gaveUp);
        // No title is reached here, so the quitting action is never called; runGame quits the
        // scene by default because no scene action is given.
        if (c.titleId.empty()) {
            // The scene runs and is quit.
            EXPECT_EQ(record.status, 2) << record.log;
            EXPECT_EQ(record.titlesSeen, 0);
            EXPECT_EQ(record.scenesSeen, 1);
            EXPECT_TRUE(has(record, "Resource selection is required, showing selection scene")) << record.log;
            // The choice comes before the game font is set up, so quitting the scene must leave no
            // trace of that step.
            EXPECT_FALSE(has(record, "Init Game Font")) << record.log;
            continue;
        }
        EXPECT_EQ(record.status, 2) << record.log;
        EXPECT_EQ(record.titlesSeen, 1);
        EXPECT_EQ(record.activeIdAtTitle, c.titleId);
        EXPECT_FALSE(has(record, "Resource selection is required")) << record.log;
        EXPECT_EQ(record.scenesSeen, 0);
        // Comparing two truth values checks both directions: the message has to appear for the
        // unknown id and has to be absent in all other cases.
        EXPECT_EQ(has(record, "ResourceManager: failed to auto-select resource pack id no-such-pack (compatibility="),
                  c.resourceId == "no-such-pack")
            << record.log;
        EXPECT_EQ(has(record, "ResourceManager: continuing without the requested pack; available routing remains "
                              "active"),
                  c.resourceId == "no-such-pack");
    }
}

TEST_F(GameRunTest, TooSmallWindowInTheSettingsOpensAndKeeps640By480)
{
    // Lies under the user data root that SetUp has set, which is where the game reads its settings
    // from.
    dir.writeFile("user/save/config.ini", "[game]\nwindowwidth=320\nwindowheight=200\n");
    const RunRecord record = runGame(onePack(), "", [](Title&) { Element::requestQuit(); });
    EXPECT_EQ(record.status, 2) << record.log;
    // The size is taken from the engine while the title is shown, the settings from Config after
    // the run. Both 320 by 200 values must have been raised, so that window and settings agree.
    EXPECT_EQ(record.windowWidth, 640);
    EXPECT_EQ(record.windowHeight, 480);
    EXPECT_EQ(Config::settings().windowWidth, 640);
    EXPECT_EQ(Config::settings().windowHeight, 480);
}

TEST_F(GameRunTest, QuitOnTheScanScreenEndsBeforeTheResourceManager)
{
    for (const Uint32 ending : {SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_QUIT}) {
        SCOPED_TRACE(ending);
        // The event is queued from within the scan attempt, so it is waiting while the scan screen
        // is still the one running. Neither run gets as far as the resource manager, so no start
        // has to be forgotten between them.
        ResourceScanScreen::setAttemptHookForTesting([ending](int) { pushSdl(ending); });
        const RunRecord record = runGame(onePack(), "", {});
        EXPECT_EQ(record.status, 2) << record.log;
        EXPECT_TRUE(has(record, "Game Run!")) << record.log;
        EXPECT_FALSE(has(record, "Init ResourceManager")) << record.log;
        EXPECT_EQ(record.titlesSeen, 0);
    }
}

TEST_F(GameRunTest, EngineThatCannotStartEndsWithMinusOne)
{
    // Override priority is needed because an SDL_VIDEO_DRIVER set in the environment wins over a
    // hint of normal priority.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    const RunRecord record = runGame(onePack(), "", {});
    // Put back before the first expectation, so that later tests get a working driver whatever the
    // checks below find.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // As a process exit status only the low eight bits remain, so this -1 is the 255 that the
    // GameProgram test sees for the same failure.
    EXPECT_EQ(record.status, -1);
    EXPECT_TRUE(has(record, "Init SDL Error!")) << record.log;
    EXPECT_TRUE(has(record, "Cannot open the game window: ")) << record.log;
    EXPECT_FALSE(has(record, "Init ResourceManager")) << record.log;
}

TEST_F(GameRunTest, DestroyingTheGameShutsTheEngineDown)
{
    // Never started: nothing to tear down, and nothing breaks.
    { Game idle; }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    // The engine is started directly, without Game::run, to show that ~Game shuts it down even
    // when that Game did not start it.
    Engine& engine = Engine::getInstance();
    ASSERT_EQ(engine.init("running", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution, 0),
              0);
    // Makes sure video was really up; otherwise the final check for 0 would prove nothing.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    { Game owner; }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// ---- The game's input hooks around the title ----

TEST_F(GameRunTest, TheCloseButtonAsksFirstAndOnlyYesQuits)
{
    const auto box = [](Element* top) { return dynamic_cast<YesNo*>(top); };
    const auto title = [](Element* top) { return dynamic_cast<Title*>(top); };
    int titleFrames = 0;
    std::string question;
    bool secondCloseIgnored = false;
    bool backToPlay = false;
    const RunRecord record = runSteps({
        [&](Element* top) {
            // The frame count rises only while the title is on top, because the left side of the
            // condition is tested first.
            if (!title(top) || ++titleFrames < kActionFrame)
                return false;
            pushSdl(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
            return true;
        },
        [&](Element* top) {
            if (!box(top))
                return false;
            question = box(top)->label ? box(top)->label->text : "";
            // Queued while the question is showing. The next step sees on a later frame whether
            // the box survived it.
            pushSdl(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
            return true;
        },
        [&](Element* top) {
            // The second request went by and the box is still asking.
            if (!box(top))
                return true;
            // Reached only with the box still on top. If it has gone, the step answers true with
            // the flag unset, so the test fails on the flag.
            secondCloseIgnored = true;
            clickOn(*box(top)->noButton);
            return true;
        },
        [&](Element* top) {
            if (!title(top))
                return false;
            // Being on top of the run stack again is not enough: the box must also have left the
            // title's children, or it would stay in the element tree.
            backToPlay = std::none_of(top->children.begin(), top->children.end(),
                                      [](const auto& child) { return dynamic_cast<YesNo*>(child.get()) != nullptr; });
            pushSdl(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
            return true;
        },
        [&](Element* top) {
            if (!box(top))
                return false;
            clickOn(*box(top)->yesButton);
            return true;
        },
    });
    EXPECT_FALSE(record.gaveUp) << record.log;
    EXPECT_EQ(record.status, 2) << record.log;
    EXPECT_EQ(question, "是否退出游戏？");
    EXPECT_TRUE(secondCloseIgnored);
    EXPECT_TRUE(backToPlay) << "no took the box away and the title went on";
    EXPECT_FALSE(has(record, "Game End!")) << record.log;
    expectNoHooks();
}

TEST_F(GameRunTest, TheCloseButtonOnTheSelectionSceneQuitsAtOnceWhileItsExitButtonIsUsable)
{
    const auto title = [](Element* top) { return dynamic_cast<Title*>(top); };
    const auto scene = [](Element* top) { return dynamic_cast<ResourceSelectScene*>(top); };
    // The frame counters and the steps are made anew for each run, since the steps refer to the
    // locals of this iteration.
    for (const bool exitUsable : {true, false}) {
        SCOPED_TRACE(exitUsable ? "exit button usable" : "exit button disabled");
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        int titleFrames = 0;
        int sceneFrames = 0;
        std::string question;
        // The scene is reached from the title, so that the pack's question box exists.
        std::vector<FrameStep> steps = {
            [&](Element* top) {
                if (!title(top) || ++titleFrames < kActionFrame)
                    return false;
                clickOn(*title(top)->resourceListButton);
                return true;
            },
            [&](Element* top) {
                if (!scene(top) || ++sceneFrames < kActionFrame)
                    return false;
                // Set just before the close request, so the scene gets to its third frame in the
                // usual way and only the answer to the request differs.
                if (!exitUsable)
                    ResourceSelectSceneTestAccess::exitButton(*scene(top))->inputEnabled = 0;
                pushSdl(SDL_EVENT_WINDOW_CLOSE_REQUESTED);
                return true;
            }};
        // With the exit button usable there is no step to answer a question, so the run has to end
        // by itself after the request. A box that opened there would show up as gaveUp.
        if (!exitUsable)
            steps.push_back([&](Element* top) {
                const auto* box = dynamic_cast<YesNo*>(top);
                if (!box)
                    return false;
                question = box->label ? box->label->text : "";
                clickOn(*box->yesButton);
                return true;
            });
        const RunRecord record = runSteps(steps);
        EXPECT_FALSE(record.gaveUp) << record.log;
        EXPECT_EQ(record.status, 2) << record.log;
        EXPECT_EQ(question, exitUsable ? "" : "是否退出游戏？");
        expectNoHooks();
    }
}

TEST_F(GameRunTest, APadOnTheTitleShowsItsLabelDrivesTheTitleAndLeavingHidesTheLabel)
{
    // Lives outside the steps because several of them use it, and stays empty until the title is
    // running: the pad is plugged in during play, not found at start-up.
    std::unique_ptr<EngineTest::VirtualGamepad> pad;
    int titleFrames = 0;
    std::vector<std::string> shown;
    std::uint64_t hideAt = 0;
    std::uint64_t firstShownAt = 0;
    std::string focusBefore;
    std::string focusAfter;
    bool hiddenAfterUnplug = false;
    const auto title = [](Element* top) { return dynamic_cast<Title*>(top); };
    // Builds a step that presses or releases one button. `pad` is captured by reference because it
    // is still null when the script is put together; the button and direction are copied because
    // the parameters are gone by the time the step runs.
    const auto press = [&](SDL_GamepadButton button, bool down) {
        return [&pad, button, down](Element*) {
            pad->setButton(button, down);
            return true;
        };
    };
    const RunRecord record = runSteps({
        [&](Element* top) {
            if (!title(top) || ++titleFrames < kActionFrame)
                return false;
            pad = std::make_unique<EngineTest::VirtualGamepad>("Title Pad");
            return true;
        },
        [&](Element*) {
            const ControllerHintState& hints = controllerHintState();
            // The cache stays empty until the label has been drawn, so the step waits for it. The
            // texts are copied because the state changes once the pad is unplugged.
            if (hints.labelCache.empty())
                return false;
            for (const CachedText& text : hints.labelCache)
                shown.push_back(text.text);
            hideAt = hints.hideAtMs;
            firstShownAt = platformTicks();
            return true;
        },
        // The first use of a pad at rest makes it the active one.
        press(SDL_GAMEPAD_BUTTON_BACK, true),
        press(SDL_GAMEPAD_BUTTON_BACK, false),
        [&](Element* top) {
            if (!title(top))
                return false;
            // The focus is read before the press and again two steps later, after the release, so
            // the game has had frames to handle the press in between.
            focusBefore = title(top)->focusScope.focusedName();
            pad->setButton(SDL_GAMEPAD_BUTTON_DPAD_DOWN, true);
            return true;
        },
        press(SDL_GAMEPAD_BUTTON_DPAD_DOWN, false),
        [&](Element* top) {
            focusAfter = title(top) ? title(top)->focusScope.focusedName() : "";
            pad->unplug();
            return true;
        },
        [&](Element*) {
            const ControllerHintState& hints = controllerHintState();
            // Checked one frame after the unplugging: nothing asks for the label any more and its
            // end time is cleared, so it has not merely run out.
            hiddenAfterUnplug = !hints.requested && hints.hideAtMs == 0;
            Element::requestQuit();
            return true;
        },
    });
    pad.reset();
    EXPECT_FALSE(record.gaveUp) << record.log;
    EXPECT_EQ(record.status, 2) << record.log;
    EXPECT_EQ(shown, std::vector<std::string>{"手柄已连接"});
    // The showing started on the frame that first drew it, for 4000 ms (the
    // exact span is measured on a still clock in GameControllerHintsTest).
    EXPECT_LE(hideAt, firstShownAt + 4000);
    // The clock is read after the drawing, hence the range. Shown at 5000 and read at 5020, hideAt
    // is 9000: not above 9020, and with the 1000 ms allowance for slow frames 10000 is not below
    // it.
    EXPECT_GE(hideAt + 1000, firstShownAt + 4000);
    EXPECT_EQ(focusBefore, "new-game");
    EXPECT_EQ(focusAfter, "load-game") << "the pad's down reached the title as a UI action";
    EXPECT_TRUE(hiddenAfterUnplug);
    expectNoHooks();
}

TEST_F(GameRunTest, EveryRoadOutLeavesTheHooksEmpty)
{
    // Out of the title by an exception.
    bool thrown = false;
    ScopedGameInputRegistration::setAfterDrawObserverForTesting([](Engine*) {
        // Throws only when the title is the sole element running, so the exception leaves from the
        // title's own loop and not from an earlier screen.
        if (ElementState::globals().runStack.size() == 1 &&
            dynamic_cast<Title*>(ElementState::globals().runStack.back().get()))
            throw std::runtime_error("title failed");
    });
    testing::internal::CaptureStderr();
    try {
        // Created inside the try block so that its destructor runs during unwinding, before the
        // catch and before the hooks are checked.
        Game game;
        game.setAssetsRoot(onePack().string());
        game.setSkipStartupVideos(true);
        game.run();
    } catch (const std::runtime_error&) {
        thrown = true;
    }
    // The text is not needed, but the capture has to be ended before runGame starts the next one.
    testing::internal::GetCapturedStderr();
    ScopedGameInputRegistration::setAfterDrawObserverForTesting({});
    EXPECT_TRUE(thrown);
    expectNoHooks();
    EXPECT_TRUE(ElementState::globals().runStack.empty());

    // Out by quitting the pack selection, and out of the title by a quit.
    ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
    // Two packs and no requested or remembered one open the selection scene, which runGame quits
    // because it gets no scene action.
    const RunRecord noPack = runGame(twoPacks(), "", {});
    EXPECT_EQ(noPack.status, 2) << noPack.log;
    expectNoHooks();
    ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
    const RunRecord quit = runGame(onePack(), "", [](Title&) { Element::requestQuit(); });
    EXPECT_EQ(quit.status, 2) << quit.log;
    expectNoHooks();

    // A close request is the root element's own again.
    struct Root : Element {
        // Answering true marks the close request as handled, which is how a root element keeps its
        // window open.
        bool onEvent(AEvent& event) override
        {
            sawClose = sawClose || event.type == AEventType::CloseRequested;
            return true;
        }
        bool sawClose = false;
    };
    Element::resetGlobals();
    const auto root = std::make_shared<Root>();
    AEvent close{};
    close.type = AEventType::CloseRequested;
    // Sent straight to the root without a running Game. The three checks together show that the
    // event arrived, was accepted and did not turn into a quit request.
    EXPECT_TRUE(root->dispatchApplicationEvent(close));
    EXPECT_TRUE(root->sawClose);
    EXPECT_FALSE(Engine::getInstance().isQuitRequested()) << "the root kept the window open";
}

}  // namespace
}  // namespace GameRunTests
