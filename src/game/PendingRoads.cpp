/*
 * Runs the pack selection scene to its end and reduces the outcome to a flag word and a yes or no,
 * after calling an optional hook held in one shared slot.
 */
#include "game/PendingRoads.h"

#include "resources/ResourceManager.h"
#include "resourceselect/scene/ResourceSelectScene.h"

#include <memory>
#include <utility>

namespace pending_roads_detail {

// Returned by reference, so the setter and the scene's start share the same slot.
std::function<void(const std::string&)>& selectionHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

}  // namespace pending_roads_detail

void cleanupProgramUpdateCache()
{
    ResourceSelectScene::cleanupProgramUpdateCache();
}

ResourceSelectionResult runResourceSelection(const std::string& preselectedId)
{
    if (pending_roads_detail::selectionHook())
        pending_roads_detail::selectionHook()(preselectedId);
    const auto scene = std::make_shared<ResourceSelectScene>(preselectedId);
    ResourceSelectionResult result;
    result.flags = scene->run();
    // Quitting counts as no choice even while a pack is active.
    result.packChosen = (result.flags & ResourceSelectScene::kQuitResult) == 0 &&
                        ResourceManager::instance().hasActivePack();
    return result;
}

void setResourceSelectionHookForTesting(std::function<void(const std::string& preselectedId)> hook)
{
    pending_roads_detail::selectionHook() = std::move(hook);
}
