#pragma once

// What the tests of the load and commit steps share: the Lua test world
// (the real game manager with its managers on open ground, the engine on
// the offscreen driver) over a temporary pack and save root, so that list
// files written below "save/test/game/" are what the list managers read,
// and ways to build a world state to take apart.

#include "SavedRouting.h"
#include "ScriptWorld.h"
#include "TempDir.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "loading/WorldLoading.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace LoadStepsTest {

// A character or object list: [Head] Count, then one section per name,
// each standing on a tile of its own.
inline std::string listText(std::string_view prefix, const std::vector<std::string>& names)
{
    const bool objects = prefix == "OBJ";
    std::string text = "[Head]\r\nCount=" + std::to_string(names.size()) + "\r\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "%03zu", i);
        text += "[" + std::string(prefix) + section + "]\r\n";
        text += std::string(objects ? "ObjName=" : "Name=") + names[i] + "\r\n";
        text += "MapX=" + std::to_string(2 + i) + "\r\nMapY=" + std::to_string(3 + 2 * i) + "\r\n";
    }
    return text;
}
inline std::string npcList(const std::vector<std::string>& names) { return listText("NPC", names); }
inline std::string objectList(const std::vector<std::string>& names) { return listText("OBJ", names); }

// Records the moments a body reports, in order.
struct Moments {
    std::vector<std::string> calls;
    std::function<void()> started()
    {
        return [this] { calls.emplace_back("started"); };
    }
    std::function<void()> completed()
    {
        return [this] { calls.emplace_back("completed"); };
    }
};

class LoadStepsTest : public TestSupport::ScriptWorldTest {
protected:
    static constexpr std::string_view kSaveNamespace = "test";

    void SetUp() override
    {
        saved_ = SavedRouting();
        std::filesystem::create_directories(dir.path() / "assets/pack");
        File::setCollectionRoot((dir.path() / "assets").string() + "/");
        File::setActivePackRoot((dir.path() / "assets/pack").string() + "/");
        File::setSaveNamespace(kSaveNamespace);
        forgetUserDataRootForTesting();
        TestSupport::ScriptWorldTest::SetUp();
    }
    void TearDown() override
    {
        TestSupport::ScriptWorldTest::TearDown();
        saved_.restore();
        forgetUserDataRootForTesting();
    }

    // A file of the current save ("game/" + name).
    void writeSave(std::string_view name, std::string_view bytes) const
    {
        dir.writeFile((std::filesystem::path("save") / kSaveNamespace / "game" / name).string(), bytes);
    }

    GameManager& game() { return world->game(); }
    WorldLoading& loading() { return game().worldLoading(); }
    NPCManager& npcs() { return *game().npcManager(); }
    ObjectManager& objects() { return *game().objectManager(); }
    Global& state() { return *game().global(); }

    std::vector<std::string> npcNames()
    {
        std::vector<std::string> names;
        for (const auto& npc : npcs().npcs())
            names.push_back(npc->Name);
        return names;
    }
    std::vector<std::string> objectNames()
    {
        std::vector<std::string> names;
        for (const auto& object : objects().objects())
            names.push_back(object->ObjName);
        return names;
    }
    // A character of that kind listed the way a list commit lists it.
    std::shared_ptr<NPC> addNpc(const std::string& name, std::int32_t kind, TileCoord tile)
    {
        auto npc = std::make_shared<NPC>();
        npc->Name = name;
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs().addNpc(npc, false);
        return npc;
    }
    // Living characters standing on the tile, in the map's occupancy.
    std::int32_t standing(TileCoord tile) { return world->world.standing(tile); }

    // Runs `action` and answers what it logged.
    static std::string capturedLog(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    TestSupport::TempDir dir;

private:
    SavedRouting saved_;
};

}  // namespace LoadStepsTest
