#include "ExportFileList.h"

#include "save/folders/SavedSlots.h"
#include "save/folders/SlotNames.h"

#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

namespace fs = std::filesystem;

namespace SavePackage {

namespace {

constexpr const char* kUnreadableSlot = "存档目录不可读取或缺少 game.ini";
constexpr const char* kLinkedThumbnail = "存档截图不能是链接";
constexpr const char* kBadName = "存档含不兼容或重复的文件名";

// The regular files below `folder`, each folder's entries in name order
// (so a package's order does not depend on the file system), without
// following a link. False when anything but folders and regular files is
// met or the folder cannot be read.
bool walkSlotFolder(const fs::path& folder, const std::string& relative, std::vector<std::string>& files)
{
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(*it);
    if (error)
        return false;
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        const fs::file_type type = entry.symlink_status(error).type();
        const std::string name = relative + entry.path().filename().string();
        if (error)
            return false;
        if (type == fs::file_type::directory) {
            if (!walkSlotFolder(entry.path(), name + "/", files))
                return false;
        } else if (type == fs::file_type::regular) {
            files.push_back(name);
        } else {
            return false;
        }
    }
    return true;
}

bool isLink(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::symlink;
}

bool isRegularFileOnly(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

bool collectSlot(const fs::path& saveFolder, int slot, std::vector<ExportItem>& items, std::string& error)
{
    const std::string folderName = SaveFileManager::slotFolderName(slot);
    const fs::path folder = saveFolder / folderName;
    std::error_code statusError;
    if (!fs::is_regular_file(fs::status(folder / "game.ini", statusError)) ||
        !SaveFileManager::isPlainSaveTree(folder)) {
        error = kUnreadableSlot;
        return false;
    }
    std::vector<std::string> files;
    if (!walkSlotFolder(folder, "", files)) {
        error = kUnreadableSlot;
        return false;
    }
    for (const std::string& relative : files) {
        // "list.ini" of the slot itself is never written into a save.
        if (toLowerCopy(relative) != "list.ini")
            items.push_back({folderName + "/" + relative, folder / relative});
    }
    for (const char* extension : {".png", ".bmp"}) {
        const std::string name = SaveFileManager::slotThumbnailEntryName(slot, extension);
        if (isLink(saveFolder / "shot") || isLink(saveFolder / name)) {
            error = kLinkedThumbnail;
            return false;
        }
        if (isRegularFileOnly(saveFolder / name))
            items.push_back({name, saveFolder / name});
    }
    return true;
}

// Every entry name must be an acceptable relative path, and no two may
// differ only in letter case: an importer on a case-insensitive system
// would lose one of them.
bool normalizeNames(std::vector<ExportItem>& items, std::string& error)
{
    std::unordered_set<std::string> seen;
    for (ExportItem& item : items) {
        const NormalizedRelativePath normalized = normalizeRelativeResourcePath(item.entryName);
        if (normalized.status != RelativePathStatus::Ok || !seen.insert(toLowerCopy(normalized.path)).second) {
            error = kBadName;
            return false;
        }
        item.entryName = normalized.path;
    }
    return true;
}

}  // namespace

bool collectExportItems(const fs::path& saveFolder, const std::vector<int>& slots, std::vector<ExportItem>& items,
                        std::string& error)
{
    items.clear();
    for (const int slot : slots) {
        if (!collectSlot(saveFolder, slot, items, error))
            return false;
    }
    return normalizeNames(items, error);
}

}  // namespace SavePackage
