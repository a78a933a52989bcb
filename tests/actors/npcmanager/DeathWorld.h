#pragma once

// A live world for the manager's frame, deaths and combat AI: the real NPC
// manager, an object manager that records every object asked of it (and
// makes it when the pack has the file), an effect manager whose super mode
// the test switches, and a temporary pack for object files and drop tables.

#include "ManagerWorld.h"
#include "SaveFolderFixture.h"
#include "ScriptedRandom.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "world/global/Global.h"

#include <memory>
#include <string>
#include <vector>

namespace DeathTest {

class RecordingObjects : public ObjectManager {
public:
    struct Request {
        std::string file;
        TileCoord tile;
        std::int32_t direction = 0;
    };

    std::shared_ptr<Object> addObjectFromFile(const std::string& fileName, std::int32_t tileX, std::int32_t tileY,
                                              std::int32_t direction, PointF offset) override
    {
        requests.push_back({fileName, {tileX, tileY}, direction});
        std::shared_ptr<Object> object = ObjectManager::addObjectFromFile(fileName, tileX, tileY, direction, offset);
        made.push_back(object);
        return object;
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const Request& request : requests)
            names.push_back(request.file);
        return names;
    }

    std::vector<Request> requests;
    std::vector<std::shared_ptr<Object>> made;
};

class DeathWorld : public TestSupport::GameWorld {
public:
    DeathWorld()
        : GameWorld(40, 80, [](GameManager::ChildFactories& factories) {
              factories.npcManager = [] { return std::make_shared<ManagerTest::ManagerUnderTest>(); };
              factories.objectManager = [] { return std::make_shared<RecordingObjects>(); };
          })
    {
        list = std::static_pointer_cast<ManagerTest::ManagerUnderTest>(npcs);
        objects = std::static_pointer_cast<RecordingObjects>(manager->objectManager());
    }

    // A listed character of that kind and relation on the tile.
    std::shared_ptr<NPC> join(TileCoord tile, std::int32_t kind = 1, std::int32_t relation = 1)
    {
        auto npc = ManagerTest::ManagerWorld::make(tile, kind);
        npc->Relation = relation;
        list->addNpc(npc, true);
        return npc;
    }

    std::shared_ptr<ManagerTest::ManagerUnderTest> list;
    std::shared_ptr<RecordingObjects> objects;
};

// The world over a temporary pack that holds the four generic pickup
// templates.
class DeathFixture : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        for (const char* name : {"可捡武器.ini", "可捡防具.ini", "可捡钱.ini", "可捡药品.ini"})
            writeObject(name);
        world = std::make_unique<DeathWorld>();
    }
    void TearDown() override
    {
        world.reset();
        SaveFolderFixture::TearDown();
    }
    // An object file under "ini\obj\" that the object manager can make.
    void writeObject(const std::string& name, const std::string& text = "[Init]\r\nObjName=drop\r\nKind=7\r\n") const
    {
        writePack("ini/obj/" + name, text);
    }

    std::unique_ptr<DeathWorld> world;
};

}  // namespace DeathTest
