#pragma once

// The start of a game through Element::run: the Lua test world's real game
// manager (recording what the world looked like when it was entered, then
// ending its loop) over a temporary pack with a map and its tile set, a
// user-data root for the saves, and the active profile under the test's
// control.

#include "GroundMapFiles.h"
#include "Headless.h"
#include "ScriptWorld.h"
#include "TempPackFiles.h"

#include "../../resources/ResourceManagerTestAccess.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "platform/config/Config.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace StartTest {

// The game manager, recording the world as the start left it: the loop's
// exit frees the world, so the test reads this record afterwards.
class StartProbe : public GameManager {
public:
    using GameManager::GameManager;

    void enter() override
    {
        GameManager::enter();
        entered = true;
        mapLoaded = map() && map()->hasMap();
        mapName = currentMapName();
        npcCount = npcManager() ? npcManager()->npcs().size() : 0;
        objectCount = objectManager() ? objectManager()->objects().size() : 0;
        queuedRequests = scriptRequests().snapshot().size();
        if (player())
            playerTile = player()->tile();
        lit = weather() && (weather()->fadingIn || weather()->fadeLevel == 255);
        exitLoop(flags);
    }

    bool entered = false;
    bool mapLoaded = false;
    std::string mapName;
    std::size_t npcCount = 0;
    std::size_t objectCount = 0;
    std::size_t queuedRequests = 0;
    TileCoord playerTile{};
    // Lit or lighting up.
    bool lit = false;
};

using TestSupport::FolderContents;

class StartFixture : public TestSupport::ScriptWorldTest, protected TestSupport::TempPackFiles {
protected:
    StartFixture() : TempPackFiles("start-test") {}

    void SetUp() override
    {
        savedSettings_ = Config::settings();
        ResourceManager& resources = ResourceManager::instance();
        savedProfile_ = ResourceManagerTestAccess::activeProfile(resources);
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
        routeToTempPack();
        ASSERT_TRUE(File::initUserDataRoot(dir.path().string(), ""));
        Config::settings().loadAsync = false;
        // A pack profile without a new-game script of its own.
        GameProfile profile = resources.activeGameProfile();
        profile.newGameScript.clear();
        ResourceManagerTestAccess::activeProfile(resources) = profile;
        ResourceManagerTestAccess::hasActive(resources) = true;

        writePack("map/town.map", TestSupport::openGroundMapFile(40, 80));
        writePack("mpc/map/town/a.mpc", TestSupport::tileSetFile());
        writePack("ini/map/mapname.ini", "[Init]\r\ntown.map=town\r\n");
        TestSupport::ScriptWorldTest::SetUp();
    }
    void TearDown() override
    {
        TestSupport::ScriptWorldTest::TearDown();
        ResourceManager& resources = ResourceManager::instance();
        ResourceManagerTestAccess::activeProfile(resources) = savedProfile_;
        ResourceManagerTestAccess::hasActive(resources) = savedActive_;
        Config::settings() = savedSettings_;
        restoreRouting();
    }

    TestSupport::ScriptWorld::Options worldOptions() const override
    {
        TestSupport::ScriptWorld::Options options;
        options.make = [](GameManager::ChildFactories factories) {
            return std::make_shared<StartProbe>(ScriptLibraryProfile::Standard, nullptr, std::move(factories));
        };
        return options;
    }

    StartProbe& game() { return static_cast<StartProbe&>(world->game()); }

    static void setNewGameScript(const std::string& name)
    {
        ResourceManagerTestAccess::activeProfile(ResourceManager::instance()).newGameScript = name;
    }

    // Runs the game manager from `slot` without a map of its own; answers
    // its result and keeps what it logged in `log`.
    std::uint32_t runGame(std::int32_t slot)
    {
        game().setStartSlot(slot);
        game().entered = false;
        game().mapLoaded = false;
        game().mapName.clear();
        game().queuedRequests = 0;
        if (game().map())
            game().map()->freeResource();
        testing::internal::CaptureStderr();
        const std::uint32_t result = game().run();
        log = TestSupport::withoutLogStamps(testing::internal::GetCapturedStderr());
        return result;
    }

    // The town loaded and saved into the current save and into `slot`.
    void saveTownInto(std::int32_t slot)
    {
        // A played character with a number of its own, as a save keeps it.
        game().global()->playerCharacterIndex = 2;
        game().setCurrentPlayerIndex(2);
        game().player()->LifeMax = 321;
        game().player()->Life = 300;
        testing::internal::CaptureStderr();
        const bool loaded = game().worldLoading().loadMap("town.map", true);
        const bool saved = game().saveGame(slot);
        const std::string saveLog = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded) << saveLog;
        ASSERT_TRUE(saved) << saveLog;
    }
    // The pack's base save: a copy of the current save, which then goes.
    void makeBaseSaveFromCurrent()
    {
        for (const auto& [name, bytes] : folder("game"))
            writePack("ini/save/" + name, bytes);
        std::filesystem::remove_all(savePath("game"));
    }

    std::string log;

private:
    ConfigSettings savedSettings_;
    GameProfile savedProfile_;
    bool savedActive_ = false;
};

}  // namespace StartTest
