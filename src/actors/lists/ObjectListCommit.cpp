// The second phase of an object list load: the objects are built off the
// live list, then replace it in one step on the main thread.
#include "actors/ObjectManager.h"
#include "actors/lists/ListFileCommon.h"
#include "actors/lists/PreparedObjectList.h"
#include "actors/objects/Object.h"
#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"

#include <memory>
#include <utility>
#include <vector>

// Builds the objects first and touches the live list only when all of them are ready. A refusal or
// a stop before that returns false and leaves the listed objects alone.
bool ObjectManager::commitPreparedObjectList(PreparedObjectList& prepared, const BeforeReplace& beforeReplace,
                                             const ShouldContinue& shouldContinue)
{
    if (!prepared.reader_ || !engine)
        return false;
    if (!Engine::isMainThread()) {
        logMessage("ObjectManager: prepared object commit must run on the SDL main thread\n");
        return false;
    }
    // Reader and count are taken out before the reset, so the prepared list is used up from here
    // on, even if the build is then stopped. Another attempt has to parse the file again.
    const std::shared_ptr<INIReader> document = std::move(prepared.reader_);
    const std::int32_t count = prepared.count_ > 0 ? prepared.count_ : 0;
    prepared.reset();

    std::vector<std::shared_ptr<Object>> built;
    built.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Asked before each object and again after the last; a stop just drops what was built.
        if (shouldContinue && !shouldContinue())
            return false;
        auto object = std::make_shared<Object>();
        object->loadSection(document.get(), ListFiles::sectionName("OBJ", i));
        built.push_back(std::move(object));
    }
    if (shouldContinue && !shouldContinue())
        return false;

    // Nothing can refuse from here on. A count of 0 still runs the callback and clears the list,
    // so loading an empty list empties the map's objects.
    if (beforeReplace)
        beforeReplace();
    clearObjects(false);
    for (const std::shared_ptr<Object>& object : built)
        listObject(object);
    pruneImageCache();
    return true;
}

bool ObjectManager::loadObjectList(const std::string& fileName, const BeforeReplace& beforeReplace,
                                   const ShouldContinue& shouldContinue, bool compatible)
{
    PreparedObjectList prepared;
    // This parse serves both modes: with `compatible` false it is the strict standard read.
    if (!parseCompatibleObjectList(fileName, prepared, compatible))
        return false;
    return commitPreparedObjectList(prepared, beforeReplace, shouldContinue);
}

bool ObjectManager::loadExactObjectListFromBytes(const std::string& path, std::string_view bytes,
                                                 const BeforeReplace& beforeReplace,
                                                 const ShouldContinue& shouldContinue)
{
    // The commit does not test for a map, so it is done here, before any parsing.
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->map())
        return false;
    PreparedObjectList prepared;
    if (!parseExactObjectList(path, bytes, prepared))
        return false;
    return commitPreparedObjectList(prepared, beforeReplace, shouldContinue);
}
