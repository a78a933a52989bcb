// The scene objects as the scripts see them: found by name or as the
// current object, added from object files, removed, opened and closed, and
// their scripts run.
#include "script/api/objects/ObjectOperations.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "script/api/SharedOperations.h"
#include "world/LiveWorld.h"

// Null has two sources, no current script object for an empty name and no match or no manager for
// a given one, so callers must test the result.
std::shared_ptr<Object> ObjectOperations::findObject(LiveWorld& world, const std::string& name)
{
    if (name.empty())
        return world.currentScriptObject();
    const std::shared_ptr<ObjectManager>& objects = world.objectManager();
    return objects ? objects->findObjectByName(name) : nullptr;
}

void ObjectOperations::addObject(LiveWorld& world, const std::string& file, std::int32_t x, std::int32_t y,
                                 std::int32_t direction)
{
    const std::shared_ptr<ObjectManager>& objects = world.objectManager();
    if (!objects)
        return;
    // Has to run before the object is added, so that any default it puts into x, y or direction
    // reaches addObjectFromFile.
    defaultPlacementAtPlayer(world, x, y, direction);
    objects->addObjectFromFile(file, x, y, direction, PointF{0.0f, 0.0f});
}

void ObjectOperations::deleteObject(LiveWorld& world, const std::string& name)
{
    const std::shared_ptr<ObjectManager>& objects = world.objectManager();
    if (!objects)
        return;
    // A given name removes by name and never falls back to the current object, even when nothing
    // bears that name.
    if (!name.empty()) {
        objects->removeObjectsByName(name);
        return;
    }
    // Held here: the manager lets go of its own reference on the way.
    const std::shared_ptr<Object> current = world.currentScriptObject();
    // Null when an empty name comes from a script that runs for no object; nothing is removed
    // then.
    if (current)
        objects->removeObject(current);
}

void ObjectOperations::openBox(LiveWorld& world, const std::string& name)
{
    if (const std::shared_ptr<Object> object = findObject(world, name))
        object->openBox();
}

void ObjectOperations::closeBox(LiveWorld& world, const std::string& name)
{
    if (const std::shared_ptr<Object> object = findObject(world, name))
        object->closeBox();
}

void ObjectOperations::runObjectScript(LiveWorld& world, const std::string& name, bool right, bool automatic)
{
    const std::shared_ptr<Object> object = findObject(world, name);
    if (!object)
        return;
    // Automatic choice can only switch from left to right: with `right` false and an object that
    // has only a right script, `right` becomes true. A caller that asks for the right script keeps
    // it.
    if (automatic && !right)
        right = object->hasOnlyRightScript();
    const std::string script = object->interactionScript(right);
    // An object without a script on the chosen side ends the command here, so no empty script name
    // is handed to the world.
    if (script.empty())
        return;
    world.runObjectScript(object, script, true);
}
