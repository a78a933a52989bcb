#pragma once

// A live world for the list file tests: open ground, a character manager
// that records the partner detach/reattach and the partner record refreshes
// it is asked for, the real object manager, and a temporary pack and save
// tree for the files.
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "actors/objects/Object.h"
#include "npc/core/NPC.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ListFileTest {

// Stands in for the partner manager's detach and reattach around a list
// replacement (recorded, then the manager's own keeping of the partners).
class PartnerRecordingNpcs : public TestSupport::ListingNPCManager {
public:
    void detachPartners() override
    {
        calls.emplace_back("detach");
        NPCManager::detachPartners();
    }
    void reattachPartners() override
    {
        calls.emplace_back("reattach");
        NPCManager::reattachPartners();
    }
    void refreshPartnerRecord(NPC& npc) override { refreshed.push_back(npc.Name); }

    std::vector<std::string> calls;
    std::vector<std::string> refreshed;
};

// A list text: [Head] with `count` as its Count (no key without one), then
// one section per index named `prefix` + "%03d", each with the name
// prefix-in-lower-case + index and a tile of its own.
inline std::string listText(std::string_view prefix, const std::optional<std::string>& count,
                            const std::vector<int>& indices)
{
    const bool objects = prefix == "OBJ";
    std::string text = "[Head]\r\n";
    if (count)
        text += "Count=" + *count + "\r\n";
    for (int index : indices) {
        char section[16];
        std::snprintf(section, sizeof section, "%03d", index);
        text += "[" + std::string(prefix) + section + "]\r\n";
        text += std::string(objects ? "ObjName=" : "Name=") + (objects ? "obj" : "npc") + std::to_string(index) + "\r\n";
        text += "MapX=" + std::to_string(index % 40) + "\r\nMapY=" + std::to_string(index / 40 % 80) + "\r\n";
    }
    return text;
}

inline std::vector<int> indicesUpTo(int count)
{
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back(i);
    return indices;
}

class ListFileFixture : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        world = std::make_unique<TestSupport::GameWorld>(40, 80, [](GameManager::ChildFactories& factories) {
            factories.npcManager = [] { return std::make_shared<PartnerRecordingNpcs>(); };
        });
        npcs = std::static_pointer_cast<PartnerRecordingNpcs>(world->npcs);
        objects = world->manager->objectManager();
    }
    void TearDown() override
    {
        npcs.reset();
        objects.reset();
        world.reset();
        SaveFolderFixture::TearDown();
    }

    std::vector<std::string> npcNames() const
    {
        std::vector<std::string> names;
        for (const auto& npc : npcs->npcs())
            names.push_back(npc->Name);
        return names;
    }
    std::vector<std::string> objectNames() const
    {
        std::vector<std::string> names;
        for (const auto& object : objects->objects())
            names.push_back(object->ObjName);
        return names;
    }
    // A character of `kind` named `name`, listed.
    std::shared_ptr<NPC> listNpc(const std::string& name, std::int32_t kind, TileCoord tile = {1, 1})
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = kind;
        npc->Name = name;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npcs->addNpc(npc, false);
        return npc;
    }

    std::unique_ptr<TestSupport::GameWorld> world;
    std::shared_ptr<PartnerRecordingNpcs> npcs;
    std::shared_ptr<ObjectManager> objects;
};

}  // namespace ListFileTest
