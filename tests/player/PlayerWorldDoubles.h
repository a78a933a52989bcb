#pragma once

// Doubles of the world round the real player, shared by its fixtures: a game
// manager that records its notices and the object scripts it runs, and an
// object manager that lists the objects a test hands to it.

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "world/geometry/MapGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PlayerTestDoubles {

class NoticeWorld : public GameManager {
public:
    using GameManager::GameManager;
    void showMessage(const std::string& text) override { notices.push_back(text); }
    void runObjectScript(const std::shared_ptr<Object>& object, const std::string& script, bool) override
    {
        objectScripts.push_back(script);
        if (onObjectScript)
            onObjectScript(object);
    }
    std::vector<std::string> notices;
    std::vector<std::string> objectScripts;
    std::function<void(const std::shared_ptr<Object>&)> onObjectScript;
};

class ObjectList : public ObjectManager {
public:
    std::shared_ptr<Object> add(TileCoord tile, std::int32_t kind)
    {
        auto object = std::make_shared<Object>();
        object->ObjName = "thing";
        object->ScriptFile = "use.lua";
        object->Kind = kind;
        object->setTilePosition(tile.x, tile.y);
        objects_.push_back(object);
        return object;
    }
};

}  // namespace PlayerTestDoubles
