// Game::run in this process on generated sample collections, with the real
// title driven by pushed events: the roads to the title and out of it, the
// pack choice at start-up, the window size, a failed engine start and the
// engine shut-down by ~Game.
#include "SampleCollection.h"
#include "SdlInput.h"
#include "TempDir.h"

#include "../../resources/ResourceManagerTestAccess.h"

#include "engine/Engine.h"
#include "engine/audio/Mixer.h"
#include "game/PendingRoads.h"
#include "game/start/Game.h"
#include "game/start/ResourceScanScreen.h"
#include "menus/system/title/Title.h"
#include "menus/system/title/TitleResourceListButton.h"
#include "platform/config/Config.h"
#include "platform/routing/PreferenceFolder.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "ui/components/buttons/Button.h"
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
#include <string>
#include <vector>

namespace GameRunTests {
namespace {

constexpr const char* kSecondId = "veskara-second";
constexpr const char* kSelectionLine =
    "No resource pack is chosen: start with --resource-id <id> (the selection scene is not built yet)";
// Frames a title gets before the test's action, so that its fade-in has begun.
constexpr int kActionFrame = 3;
constexpr int kGiveUpFrame = 400;

// What the test does to the running title.
using TitleAction = std::function<void(Title& title)>;

struct RunRecord {
    std::int32_t status = 0;
    std::string log;  // the log and standard error together
    int titlesSeen = 0;
    std::string activeIdAtTitle;
    int windowWidth = 0;
    int windowHeight = 0;
    bool gaveUp = false;
};

// A click at the centre of an element.
void clickOn(const Element& element)
{
    const int x = element.x + element.w / 2;
    const int y = element.y + element.h / 2;
    TestSupport::pushMouseMotion(x, y);
    TestSupport::pushMouseButton(true, x, y);
    TestSupport::pushMouseButton(false, x, y);
}

void pushSdl(Uint32 type)
{
    SDL_Event event = TestSupport::sdlEvent(type);
    SDL_PushEvent(&event);
}

class GameRunTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        collections_ = new TestSupport::TempDir;
        ASSERT_TRUE(SampleGen::writeSampleCollection(onePack()).ok);
        ASSERT_TRUE(SampleGen::writeSampleCollection(twoPacks()).ok);
        // The second pack: the sample pack under another id and save namespace.
        const std::filesystem::path second = twoPacks() / "second";
        std::filesystem::copy(twoPacks() / SampleGen::kSamplePackFolder, second,
                              std::filesystem::copy_options::recursive);
        std::string profile = SampleGen::sampleGameProfileText();
        for (const std::string& key : {std::string("Id="), std::string("Namespace=")}) {
            const std::size_t at = profile.find(key + SampleGen::kSamplePackId);
            ASSERT_NE(at, std::string::npos);
            profile.replace(at + key.size(), std::string(SampleGen::kSamplePackId).size(), kSecondId);
        }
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
        saved_ = File::snapshotRoutingState();
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        setPreferencePathProviderForTesting([this] { return (dir / "prefs").string(); });
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot((dir / "user").string(), ""));
        Config::settings() = ConfigSettings{};
    }
    void TearDown() override
    {
        Element::setAfterDrawHook({});
        ResourceScanScreen::setAttemptHookForTesting({});
        setResourceSelectionHookForTesting({});
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        File::setCollectionRoot(saved_.collectionRoot);
        File::setActivePackRoot(saved_.activePackRoot);
        File::setUiRoot(saved_.uiRoot);
        File::setUiFallbackRoots(saved_.uiFallbackRoots);
        File::setDependencyRoots(saved_.dependencyRoots);
        File::setCommonRoots(saved_.furtherCommonRoots, saved_.packFirst, saved_.commonRoot);
        File::setSaveNamespace(saved_.saveNamespace);
        forgetUserDataRootForTesting();
        setPreferencePathProviderForTesting({});
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    // Runs a Game on the collection; `action` runs once on each title's
    // frame kActionFrame. A title still running long after is ended by a
    // quit, and the record says so.
    RunRecord runGame(const std::filesystem::path& collection, const std::string& resourceId,
                      const TitleAction& action)
    {
        RunRecord record;
        int frame = 0;
        Title* lastTitle = nullptr;
        Element::setAfterDrawHook([&](Engine* hookEngine) {
            const auto& stack = ElementState::globals().runStack;
            Title* title = stack.empty() ? nullptr : dynamic_cast<Title*>(stack.back().get());
            if (title && title != lastTitle) {
                lastTitle = title;
                frame = 0;
                ++record.titlesSeen;
                record.activeIdAtTitle = ResourceManager::instance().activeGameProfile().id;
                hookEngine->getLogicalSize(record.windowWidth, record.windowHeight);
            }
            ++frame;
            if (title && frame == kActionFrame && action)
                action(*title);
            if (frame == kGiveUpFrame) {
                record.gaveUp = true;
                Element::requestQuit();
            }
        });
        testing::internal::CaptureStderr();
        {
            Game game;
            game.setAssetsRoot(collection.string());
            game.setResourceId(resourceId);
            game.setSkipStartupVideos(true);
            record.status = game.run();
        }
        record.log = testing::internal::GetCapturedStderr();
        Element::setAfterDrawHook({});
        return record;
    }

    static bool has(const RunRecord& record, const std::string& text)
    {
        return record.log.find(text) != std::string::npos;
    }

    TestSupport::TempDir dir;

private:
    static TestSupport::TempDir* collections_;
    RoutingState saved_;
};

TestSupport::TempDir* GameRunTest::collections_ = nullptr;

TEST_F(GameRunTest, TitleEndingsBecomeTheExitStatus)
{
    struct Case {
        const char* name;
        TitleAction action;
        std::int32_t status;
        bool gameEnd;
    };
    const std::vector<Case> cases = {
        {"exit button", [](Title& title) { clickOn(*title.exitBtn); }, 2, false},
        {"window closed", [](Title&) { pushSdl(SDL_EVENT_WINDOW_CLOSE_REQUESTED); }, 2, false},
        {"quit requested", [](Title&) { Element::requestQuit(); }, 2, false},
        // Any other result is handed on unchanged, the game's own back-to-title bit too.
        {"other result", [](Title& title) { title.exitLoop(0x200000); }, 0x200000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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

TEST_F(GameRunTest, PackSwitchFromTheTitleReachesTheSelectionStandIn)
{
    const RunRecord record = runGame(onePack(), "", [](Title& title) { clickOn(*title.resourceListButton); });
    EXPECT_FALSE(record.gaveUp);
    EXPECT_EQ(record.status, 0) << record.log;
    EXPECT_EQ(record.titlesSeen, 1);
    EXPECT_TRUE(has(record, kSelectionLine)) << record.log;
    // The engine font was in use all along, so it is not read again.
    const std::string bundled = "Game: loaded bundled engine font";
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
        Mixer* mixer = memory.get();
        ASSERT_TRUE(Engine::getInstance().useSoundMixer(std::move(memory)));
        // The loudest sample of the next stretch of the mix; -1 if it failed.
        const auto loudness = [mixer] {
            constexpr int kFrames = 512;
            std::vector<std::int16_t> frames(std::size_t(kFrames) * 2);
            if (!mixer->renderFrames(frames.data(), kFrames))
                return -1;
            int loudest = 0;
            for (const std::int16_t sample : frames)
                loudest = std::max(loudest, std::abs(int(sample)));
            return loudest;
        };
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
            systemCursor = SDL_GetDefaultCursor();
        });
        const RunRecord record = runGame(onePack(), "", [&](Title& title) {
            atTitle = loudness();
            titleCursor = SDL_GetCursor();
            c.leave(title);
        });
        EXPECT_FALSE(record.gaveUp);
        EXPECT_EQ(record.status, 0) << record.log;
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
        std::filesystem::remove_all(dir / "prefs");
        if (!c.remembered.empty())
            dir.writeFile("prefs/save/system/resource_selection.ini",
                          "[ResourceSelection]\nId=" + c.remembered + "\n");
        const RunRecord record = runGame(c.twoPacks ? twoPacks() : onePack(), c.resourceId,
                                         [](Title&) { Element::requestQuit(); });
        EXPECT_FALSE(record.gaveUp);
        if (c.titleId.empty()) {
            EXPECT_EQ(record.status, 0) << record.log;
            EXPECT_EQ(record.titlesSeen, 0);
            EXPECT_TRUE(has(record, "Resource selection is required, showing selection scene")) << record.log;
            EXPECT_TRUE(has(record, kSelectionLine)) << record.log;
            EXPECT_TRUE(has(record, "ResourceManager: selection ended without a runnable active resource pack"))
                << record.log;
            EXPECT_FALSE(has(record, "Init Game Font")) << record.log;
            continue;
        }
        EXPECT_EQ(record.status, 2) << record.log;
        EXPECT_EQ(record.titlesSeen, 1);
        EXPECT_EQ(record.activeIdAtTitle, c.titleId);
        EXPECT_FALSE(has(record, "Resource selection is required")) << record.log;
        EXPECT_FALSE(has(record, kSelectionLine)) << record.log;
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
    dir.writeFile("user/save/config.ini", "[game]\nwindowwidth=320\nwindowheight=200\n");
    const RunRecord record = runGame(onePack(), "", [](Title&) { Element::requestQuit(); });
    EXPECT_EQ(record.status, 2) << record.log;
    EXPECT_EQ(record.windowWidth, 640);
    EXPECT_EQ(record.windowHeight, 480);
    EXPECT_EQ(Config::settings().windowWidth, 640);
    EXPECT_EQ(Config::settings().windowHeight, 480);
}

TEST_F(GameRunTest, QuitOnTheScanScreenEndsBeforeTheResourceManager)
{
    for (const Uint32 ending : {SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_QUIT}) {
        SCOPED_TRACE(ending);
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
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    const RunRecord record = runGame(onePack(), "", {});
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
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

    Engine& engine = Engine::getInstance();
    ASSERT_EQ(engine.init("running", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution, 0),
              0);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    { Game owner; }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace GameRunTests
