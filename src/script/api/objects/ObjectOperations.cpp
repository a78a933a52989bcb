// The scene objects as the scripts see them: found by name or as the
// current object, added from object files, removed, opened and closed, and
// their scripts run.
#include "script/api/ScriptAPI.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "script/api/SharedOperations.h"
#include "world/LiveWorld.h"

std::shared_ptr<Object> ScriptAPI::findObject(const std::string& name) const
{
    if (name.empty())
        return game_->currentScriptObject();
    const std::shared_ptr<ObjectManager>& objects = game_->objectManager();
    return objects ? objects->findObjectByName(name) : nullptr;
}

void ScriptAPI::addObject(const std::string& file, std::int32_t x, std::int32_t y, std::int32_t direction)
{
    const std::shared_ptr<ObjectManager>& objects = game_->objectManager();
    if (!objects)
        return;
    defaultPlacementAtPlayer(*game_, x, y, direction);
    objects->addObjectFromFile(file, x, y, direction, PointF{0.0f, 0.0f});
}

void ScriptAPI::deleteObject(const std::string& name)
{
    const std::shared_ptr<ObjectManager>& objects = game_->objectManager();
    if (!objects)
        return;
    if (!name.empty()) {
        objects->removeObjectsByName(name);
        return;
    }
    // Held here: the manager lets go of its own reference on the way.
    const std::shared_ptr<Object> current = game_->currentScriptObject();
    if (current)
        objects->removeObject(current);
}

void ScriptAPI::openBox(const std::string& name)
{
    if (const std::shared_ptr<Object> object = findObject(name))
        object->openBox();
}

void ScriptAPI::closeBox(const std::string& name)
{
    if (const std::shared_ptr<Object> object = findObject(name))
        object->closeBox();
}

void ScriptAPI::runObjectScript(const std::string& name, bool right, bool automatic)
{
    const std::shared_ptr<Object> object = findObject(name);
    if (!object)
        return;
    if (automatic && !right)
        right = object->hasOnlyRightScript();
    const std::string script = object->interactionScript(right);
    if (script.empty())
        return;
    game_->runObjectScript(object, script, true);
}
