#pragma once

// A live world on the offscreen engine whose saves land in a temporary save
// tree: the pack holds the map file the world state names, and the world
// has partners, summons, objects and effects as a test adds them.
#include "FolderContents.h"
#include "Headless.h"
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "engine/Engine.h"
#include "platform/config/Config.h"
#include "save/folders/SaveRoot.h"
#include "world/global/Global.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace SaveTest {

using TestSupport::contentsOf;
using TestSupport::FolderContents;

class SaveCommitTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        ASSERT_EQ(engine.init("save test", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution,
                              0),
                  0);
        writePack("map/town.map", "map");
        world = std::make_unique<TestSupport::GameWorld>(8, 8);
        manager = world->manager;
        manager->global()->mapName = "town.map";
        // As a started game has them: the variables and traps read from
        // the (empty) current save.
        ASSERT_TRUE(manager->variableList()->load());
        ASSERT_TRUE(manager->traps()->loadFromSaveFolder());
    }
    void TearDown() override
    {
        manager.reset();
        world.reset();
        engine.shutdown();
        Element::resetGlobals();
        Config::settings() = ConfigSettings{};
        SaveFolderFixture::TearDown();
    }

    FolderContents folder(const std::string& name) const { return contentsOf(savePath(name)); }
    // Whether the save mutexes are free for another thread and the root is
    // back at the current save.
    static bool locksFreeAndRootBack()
    {
        bool free = false;
        std::thread([&] {
            std::unique_lock<std::recursive_mutex> save(SaveFileManager::saveMutex(), std::try_to_lock);
            std::unique_lock<std::recursive_mutex> root(SaveFileManager::saveRootMutex(), std::try_to_lock);
            free = save.owns_lock() && root.owns_lock();
        }).join();
        return free && SaveFileManager::currentSaveRoot() == "save\\game\\";
    }

    Engine& engine = Engine::getInstance();
    std::unique_ptr<TestSupport::GameWorld> world;
    std::shared_ptr<GameManager> manager;
};

}  // namespace SaveTest
