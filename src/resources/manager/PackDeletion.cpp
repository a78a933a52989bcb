#include "resources/collection/DirectoryKeys.h"
#include "PackDeletionPlan.h"
#include "PackSaveFolders.h"
#include "ResourceManagerText.h"
#include "resources/ResourceManager.h"
#include "resources/collection/FileBelowFolder.h"
#include "resources/collection/ResourceFolders.h"
#include "resources/profile/GameProfile.h"

#include <filesystem>
#include <limits>
#include <system_error>

// Removing the pack folders of a deletion plan, and their save folders when
// the player asks for that. A plan goes stale when the collection changes,
// so every folder is checked again before anything is removed.

namespace fs = std::filesystem;

namespace {

constexpr int32_t kDeleteSaveFolders = 2;

// The folder's manifest still names the planned pack.
bool manifestStillNames(const fs::path& folder, const std::string& gameId)
{
    const FileBelowFolder manifest = readFileBelowFolder(folder, "game_profile.ini");
    if (manifest.status != FileBelowFolderStatus::Read || manifest.bytes.empty() ||
        manifest.bytes.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    GameProfile profile;
    return profile.parse(manifest.bytes.data(), static_cast<int32_t>(manifest.bytes.size())) &&
           !profile.id.empty() && asciiLowerCopy(profile.id) == asciiLowerCopy(gameId);
}

// The recorded root is a real folder directly inside the writable
// collection, reached without links or relative steps, and still the
// planned pack.
bool isPlannedPackFolder(const std::string& writableRoot, const ResourceDeletionItem& item)
{
    fs::path canonical;
    return isDirectChildDirectory(writableRoot, item.rootPath, canonical) &&
           directoryKey(item.rootPath) == directoryKey(canonical.generic_string()) &&
           manifestStillNames(canonical, item.gameId);
}

}  // namespace

ResourceValidationResult ResourceManager::deletePacks(const ResourceDeletionPlan& plan, int32_t saveMode)
{
    ResourceValidationResult result;
    if (plan.status != ResourceDeletionStatus::Ready || plan.items.empty() || saveMode == 0)
        return result;
    const std::string writableRoot = writableCollectionRoot_;
    const fs::path saveRoot = saveFoldersRoot();

    for (const ResourceDeletionItem& item : plan.items) {
        if (writableRoot.empty() || !isPlannedPackFolder(writableRoot, item)) {
            result.status = 4;
            result.message = item.rootPath;
            return result;
        }
        // Only a valid name can reach a save folder of its own: never the
        // "system" folder, never a path.
        if (saveMode == kDeleteSaveFolders && item.saveFolderExists &&
            (!item.saveFolderIsRealChild || !isValidSaveFolderName(item.saveFolder))) {
            result.status = 4;
            result.message = (saveRoot / item.saveFolder).generic_string();
            return result;
        }
    }

    for (const ResourceDeletionItem& item : plan.items) {
        if (!removeDirectChildFolder(writableRoot, item.rootPath)) {
            result.status = 5;
            result.message = item.rootPath;
            refreshCatalog();
            return result;
        }
        result.deletedPackIds.push_back(item.gameId);
    }
    if (saveMode != kDeleteSaveFolders) {
        result.status = 0;
        refreshCatalog();
        return result;
    }

    for (const ResourceDeletionItem& item : plan.items) {
        if (!item.saveFolderExists)
            continue;
        const fs::path folder = saveRoot / item.saveFolder;
        std::error_code error;
        const bool exists = pathExists(folder, error);
        if (!exists && !error)
            continue;  // a folder shared with an earlier item is gone already
        fs::path canonical;
        if (error || !isDirectChildDirectory(saveRoot, folder, canonical)) {
            result.status = 4;
            result.message = folder.generic_string();
            refreshCatalog();
            return result;
        }
        if (!removeDirectChildFolder(saveRoot, canonical)) {
            result.status = 5;
            result.message = canonical.generic_string();
            refreshCatalog();
            return result;
        }
        result.deletedSaveFolders.push_back(item.saveFolder);
    }
    result.status = 0;
    refreshCatalog();
    return result;
}
