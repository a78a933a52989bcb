#include "resourceselect/scene/ResourceSelectScene.h"

#include "resources/ResourceManager.h"
#include "resources/profile/ProgramVersion.h"
#include "resourceselect/import/ImportPlan.h"

// The import's plan against the live collection: the writable root and the
// installed packs of the resource manager, this program's version.

bool ResourceSelectScene::buildImportPlan(const OnlineUpdate::PackageImportPreview& package,
                                          std::int32_t incremental, InstallRequest& request,
                                          std::string& error) const
{
    const ResourceManager& resources = ResourceManager::instance();
    const ResourceSelect::ImportPlanContext context{resources.writableCollectionRoot(), resources.entries(),
                                                    kProgramVersion};
    return ResourceSelect::buildImportPlan(package, incremental, context, request, error);
}
