/*
 * Lists the folders found directly under the save root and deletes chosen ones. Both operations
 * start from saveFoldersRoot(), require it to be a real directory, and put each name through
 * isValidSaveFolderName and then isDirectChildDirectory. They differ in what a failing name does:
 * the listing skips it, while the deletion refuses the whole request. The listing also reads
 * entries_ to find a pack name for each folder, so that name depends on the latest catalog scan.
 */
#include "PackSaveFolders.h"

#include "ResourceManagerText.h"
#include "platform/routing/ResourcePath.h"
#include "platform/routing/UserDataRoot.h"
#include "resources/ResourceManager.h"
#include "resources/collection/ResourceFolders.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

std::string saveFoldersRoot()
{
    const std::string userDataRoot = File::getUserDataRoot();
    if (userDataRoot.empty())
        return {};
    return (fs::path(userDataRoot) / "save").generic_string();
}

bool isValidSaveFolderName(std::string_view name)
{
    return !name.empty() && asciiLowerCopy(name) != "system" && safeFolderName(name) == name;
}

namespace {

// A path that is missing or cannot be examined counts as no file; the error_code overload keeps
// such a path from throwing.
bool isRegularFileFollowingLinks(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) && !error;
}

int32_t countSavedSlots(const fs::path& folder)
{
    int32_t count = 0;
    // Slot 0 is never written and "rpg10" is no slot: only 1 to 9 and the
    // autosave count.
    for (int slot = 1; slot <= 9; ++slot) {
        if (isRegularFileFollowingLinks(folder / ("rpg" + std::to_string(slot)) / "game.ini"))
            ++count;
    }
    if (isRegularFileFollowingLinks(folder / "rpg_auto" / "game.ini"))
        ++count;
    return count;
}

// Compares the file-name-safe form of each pack's namespace, because that is the form a listed
// folder name has, and ignores ASCII letter case.
std::string packNameOfSaveFolder(const std::vector<ResourceEntry>& entries, const std::string& folderName)
{
    const std::string folded = asciiLowerCopy(folderName);
    for (const ResourceEntry& entry : entries) {
        if (asciiLowerCopy(safeFolderName(entry.saveNamespace)) == folded)
            return entry.displayName();
    }
    return {};
}

}  // namespace

std::vector<SaveFolderInfo> ResourceManager::enumerateSaveSlots() const
{
    std::vector<SaveFolderInfo> folders;
    try {
        const std::string root = saveFoldersRoot();
        if (root.empty() || !isRealDirectory(root))
            return {};
        std::error_code error;
        const fs::path canonicalRoot = fs::canonical(root, error);
        if (error)
            return {};
        fs::directory_iterator it(canonicalRoot, error);
        // A failed increment ends the loop, and the folders gathered so far are still sorted and
        // returned; an exception instead gives an empty list.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = it->path().filename().string();
            fs::path canonicalFolder;
            if (!isValidSaveFolderName(name) || !isDirectChildDirectory(canonicalRoot, it->path(), canonicalFolder))
                continue;
            SaveFolderInfo info;
            info.folderName = name;
            info.sizeBytes = directoryContentBytes(canonicalFolder);
            info.slotCount = countSavedSlots(canonicalFolder);
            info.packName = packNameOfSaveFolder(entries_, name);
            folders.push_back(std::move(info));
        }
        std::sort(folders.begin(), folders.end(), [](const SaveFolderInfo& a, const SaveFolderInfo& b) {
            return lessCaseInsensitive(a.folderName, b.folderName);
        });
    } catch (const std::exception&) {
        return {};
    }
    return folders;
}

ResourceValidationResult ResourceManager::deleteSaveFolders(const std::vector<std::string>& names)
{
    ResourceValidationResult result;
    if (names.empty())
        return result;
    const fs::path root = saveFoldersRoot();
    if (root.empty() || !isRealDirectory(root)) {
        result.status = 4;
        result.message = root.generic_string();
        return result;
    }
    // Every name is checked before anything goes, so a refusal deletes nothing.
    std::set<std::string> seen;
    // Stays in step with names: accepted[i] is the canonical path of names[i], which the second
    // loop relies on.
    std::vector<fs::path> accepted;
    for (const std::string& name : names) {
        fs::path canonicalFolder;
        // Duplicates are found without regard to ASCII case: asking for Alpha and alpha refuses
        // the request at the second name.
        if (!isValidSaveFolderName(name) || !seen.insert(asciiLowerCopy(name)).second ||
            !isDirectChildDirectory(root, root / name, canonicalFolder)) {
            result.status = 4;
            result.message = (root / name).generic_string();
            return result;
        }
        accepted.push_back(canonicalFolder);
    }
    // Deletion stops at the first failure. If the second of three folders cannot be removed,
    // deletedSaveFolders holds the first name, message the second path, and the third is not
    // tried.
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        if (!removeDirectChildFolder(root, accepted[i])) {
            result.status = 5;
            result.message = accepted[i].generic_string();
            return result;
        }
        result.deletedSaveFolders.push_back(names[i]);
    }
    result.status = 0;
    return result;
}
