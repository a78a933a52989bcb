#pragma once

// The selection scene tests: the element loop of the pack list tests, the
// process resource manager started on a temporary collection per case and
// reset after it, the file routing and the preference folder put back.
#include "../packlist/PackListFixture.h"
#include "ResourceSelectSceneTestAccess.h"

#include "../../resources/ResourceManagerTestAccess.h"

#include "platform/routing/PreferenceFolder.h"
#include "ActivePad.h"
#include "VirtualGamepad.h"
#include "engine/Engine.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resources/ResourceManager.h"
#include "resourceselect/scene/ResourceSelectScene.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace SceneTest {

using namespace PackListTest;
using Access = ResourceSelectSceneTestAccess;

class SceneLoopTest : public ButtonLoopTest {
protected:
    void SetUp() override
    {
        ButtonLoopTest::SetUp();
        const std::string prefs = (folder / "prefs").generic_string() + "/";
        setPreferencePathProviderForTesting([prefs] { return prefs; });
    }
    void TearDown() override
    {
        pad.reset();
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        setPreferencePathProviderForTesting({});
        ButtonLoopTest::TearDown();
    }

    // A pack folder below the test's collection with these manifest lines.
    void pack(const std::string& folderName, const std::string& manifest)
    {
        folder.writeFile("packs/" + folderName + "/game_profile.ini", manifest);
    }
    static std::string manifest(const std::string& id, const std::string& more = "")
    {
        return "[Game]\nId=" + id + "\nName=" + id + " name\n" + more;
    }
    // Starts the process resource manager on the collection.
    bool startManager()
    {
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        testing::internal::CaptureStderr();
        const bool started = ResourceManager::instance().initialize((folder / "packs").generic_string());
        testing::internal::GetCapturedStderr();
        return started;
    }
    std::shared_ptr<ResourceSelectScene> makeScene(const std::string& preferredId = "")
    {
        auto made = std::make_shared<ResourceSelectScene>(preferredId);
        made->w = 1280;
        made->h = 720;
        return made;
    }
    // A scene started on the manager's collection; what its start logged
    // stays in startLog.
    std::shared_ptr<ResourceSelectScene> startedScene()
    {
        auto made = makeScene();
        testing::internal::CaptureStderr();
        const bool started = made->start();
        startLog = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(started) << startLog;
        return made;
    }
    // The ids of the rows, in order.
    static std::vector<std::string> rowIds(const ResourceSelectScene& s)
    {
        std::vector<std::string> ids;
        for (const ResourceListRow& row : s.rows())
            ids.push_back(row.id.empty() ? "<" + row.name + ">" : row.id);
        return ids;
    }

    // A virtual pad made the engine's gamepad with the Back button, which
    // feeds no action: the input mode stays as it was.
    void plugInPad() { EngineTest::plugInActivePad(engine, pad, "Selection Pad"); }

    // An install task that runs until `release` is set or it is cancelled:
    // the scene has a download or import under way.
    static std::unique_ptr<GameLoading::ExclusiveLoadingRunner> busyInstallRunner(std::atomic<bool>& release)
    {
        return std::make_unique<GameLoading::ExclusiveLoadingRunner>(
            [&release](const GameLoading::LoadingCancellationToken& token) {
                while (!release && !token.isCancellationRequested())
                    std::this_thread::yield();
                return GameLoading::LoadingTaskResult::success();
            });
    }

    std::string startLog;
    std::unique_ptr<EngineTest::VirtualGamepad> pad;
};

// The scene started on a collection of one pack, "first".
class OnePackSceneTest : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        pack("a", manifest("first"));
        startManager();
        s = startedScene();
    }
    void TearDown() override
    {
        s.reset();
        SceneLoopTest::TearDown();
    }

    std::shared_ptr<ResourceSelectScene> s;
};

}  // namespace SceneTest
