#pragma once

// The start of a game through Element::run: the Lua test world's real game
// manager (recording what the world looked like when it was entered, then
// ending its loop) over a temporary pack with a map and its tile set, a
// user-data root for the saves, and the active profile under the test's
// control.

#include "FolderContents.h"
#include "Headless.h"
#include "MapFixtures.h"
#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "SpriteFixtures.h"
#include "TempDir.h"

#include "../../resources/ResourceManagerTestAccess.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "game/GameManager.h"
#include "platform/config/Config.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "player/core/Player.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "script/api/ScriptAPI.h"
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

using TestSupport::contentsOf;
using TestSupport::FolderContents;

inline std::string bytesText(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

class StartFixture : public TestSupport::ScriptWorldTest {
protected:
    static constexpr const char* kNamespace = "start-test";

    void SetUp() override
    {
        savedRouting_ = SavedRouting();
        savedSettings_ = Config::settings();
        ResourceManager& resources = ResourceManager::instance();
        savedProfile_ = ResourceManagerTestAccess::activeProfile(resources);
        savedActive_ = ResourceManagerTestAccess::hasActive(resources);
        std::filesystem::create_directories(dir.path() / "assets/pack");
        File::setCollectionRoot((dir.path() / "assets").string() + "/");
        File::setActivePackRoot((dir.path() / "assets/pack").string() + "/");
        File::setSaveNamespace(kNamespace);
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot(dir.path().string(), ""));
        Config::settings().loadAsync = false;
        // A pack profile without a new-game script of its own.
        GameProfile profile = resources.activeGameProfile();
        profile.newGameScript.clear();
        ResourceManagerTestAccess::activeProfile(resources) = profile;
        ResourceManagerTestAccess::hasActive(resources) = true;

        writePack("map/town.map", openGroundMap(40, 80));
        writePack("mpc/map/town/a.mpc", tileSet());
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
        savedRouting_.restore();
        forgetUserDataRootForTesting();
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

    void writePack(const std::string& path, const std::string& bytes) const
    {
        dir.writeFile("assets/pack/" + path, bytes);
    }
    std::filesystem::path savePath(const std::string& relative) const
    {
        return dir.path() / "save" / kNamespace / relative;
    }
    void writeSaveFile(const std::string& relative, const std::string& bytes) const
    {
        dir.writeFile("save/" + std::string(kNamespace) + "/" + relative, bytes);
    }
    FolderContents folder(const std::string& name) const { return contentsOf(savePath(name)); }

    // The town loaded and saved into the current save and into `slot`.
    void saveTownInto(std::int32_t slot)
    {
        // A played character with a number of its own, as a save keeps it.
        game().global()->playerCharacterIndex = 2;
        game().setCurrentPlayerIndex(2);
        game().player()->LifeMax = 321;
        game().player()->Life = 300;
        testing::internal::CaptureStderr();
        const bool loaded = game().scriptAPI()->loadMap("town.map", true);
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

    static std::string openGroundMap(std::int32_t columns, std::int32_t rows)
    {
        MapFixtures::MapDescription map;
        map.columns = columns;
        map.rows = rows;
        map.records = {{"a.mpc", 0, 0, 0, 0}};
        map.tiles.assign(static_cast<std::size_t>(columns) * rows, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
        return bytesText(MapFixtures::encodeMap(map).bytes);
    }
    static std::string tileSet()
    {
        std::vector<SpriteFixtures::SpriteFrame> pictures;
        for (std::int32_t i = 0; i < 4; ++i)
            pictures.push_back(SpriteFixtures::makeMpcFrame(4, 3, 16 + i));
        return bytesText(SpriteFixtures::encodeMpc(pictures).bytes);
    }

    TestSupport::TempDir dir;
    std::string log;

private:
    SavedRouting savedRouting_;
    ConfigSettings savedSettings_;
    GameProfile savedProfile_;
    bool savedActive_ = false;
};

}  // namespace StartTest
