/*
 * Decides whether a folder is the pack that a package names: common resources have their own
 * folder test, other packs are known by the game id in their manifest.
 */
#include "PackVerification.h"

#include "platform/text/StringUtils.h"
#include "resources/profile/GameProfile.h"
#include "update/workspace/SmallFileRead.h"
#include "update/workspace/WorkspaceEntries.h"

#include <string>

namespace OnlineUpdate {

bool verifyPackDirectory(const std::filesystem::path& directory, const ResourceInstallPackage& package)
{
    if (package.isCommonResources())
        return isCommonResourceDirectory(directory);
    if (!isDirectoryNoFollow(directory))
        return false;
    std::string manifest;
    if (!readSmallRegularFile(directory / "game_profile.ini", kPackManifestLimit, manifest))
        return false;
    GameProfile profile;
    // An empty id is refused here, or it would match a package whose gameId is empty.
    if (!profile.parse(manifest.data(), static_cast<int32_t>(manifest.size())) || profile.id.empty())
        return false;
    return toLowerCopy(profile.id) == toLowerCopy(package.gameId);
}

}  // namespace OnlineUpdate
