// The first step of loading a saved game: the slot's "game.ini" is read and
// checked, the slot folder is measured, and only then is the slot copied
// over "save\game\". Everything that can refuse the slot does so before the
// copy starts, so a refusal costs the player nothing: the live world and
// its current save stay as they were. Touches only the file layer, so the
// loading worker may run it.
#include "script/api/ScriptAPI.h"

#include "platform/files/paths/PathResolution.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/ResourceKey.h"
#include "platform/tasks/ContinueCallback.h"
#include "platform/text/PathParts.h"
#include "platform/transactions/DirectoryCopy.h"
#include "resources/ResourceManager.h"
#include "save/folders/SaveFileNames.h"
#include "save/folders/SavedSlots.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SlotCopies.h"
#include "save/folders/SlotNames.h"
#include "save/versions/SaveSlotVersionCheck.h"
#include "script/api/loading/save/SaveSlotLoad.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMissingGameIni = "存档目录缺少 game.ini";
constexpr const char* kUnreadableGameIni = "存档状态文件 game.ini 无法读取或格式错误";
constexpr const char* kNoMapRecorded = "存档状态未记录地图文件（State.Map 为空）";
constexpr const char* kUnsafeListName = "存档包含不安全的 NPC 或物件清单路径";
constexpr const char* kSharedListName = "存档的 NPC 与物件清单使用了同一文件名";
constexpr const char* kUnreadableMap = "地图文件无法读取：";

// The save's own state must name a map that exists and lists that may be
// written back; the same checks the preparation makes after the copy.
bool checkSlotState(const INIReader& gameIni, std::string& message)
{
    const std::string mapName = gameIni.getString("State", "Map", "");
    const std::string npcList = gameIni.getString("State", "Npc", "");
    const std::string objectList = gameIni.getString("State", "Obj", "");
    if (mapName.empty()) {
        message = kNoMapRecorded;
        return false;
    }
    if ((!npcList.empty() && !SaveFileManager::isAllowedSaveFileName(npcList)) ||
        (!objectList.empty() && !SaveFileManager::isAllowedSaveFileName(objectList))) {
        message = kUnsafeListName;
        return false;
    }
    if (!SaveFileManager::namesDiffer(npcList, objectList)) {
        message = kSharedListName;
        return false;
    }
    if (!File::exists("map\\" + mapName)) {
        message = std::string(kUnreadableMap) + mapName;
        return false;
    }
    return true;
}

// The slot folder on disk: the first read candidate that holds something
// under the folder's resource key. None when no candidate does; the copy
// then meets the folder through its own lookup and its own caps.
std::optional<fs::path> slotFolderOnDisk(std::string_view folder)
{
    for (const RoutedResourcePath& candidate : resolveReadCandidates(folder)) {
        std::string path = resolveUnderRoot(candidate.root, candidate.relative);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (path.empty())
            continue;
        std::error_code error;
        if (fs::symlink_status(path, error).type() != fs::file_type::not_found && !error)
            return fs::path(path);
    }
    return std::nullopt;
}

bool isExcludedFromCopy(const std::string& name)
{
    for (const std::string& skipped : SaveFileManager::copyExclusions()) {
        if (normalizeResourceKey(name) == normalizeResourceKey(skipped))
            return true;
    }
    return false;
}

// Whether the copy could take the slot as it stands: a plain tree without
// links or special files, and its own files within the load's caps (the
// copy counts every name it lists, the excluded ones too, and takes no
// subfolder).
bool slotFitsCopy(std::string_view folder, const File::DirectoryCopyLimits& limits)
{
    const std::optional<fs::path> onDisk = slotFolderOnDisk(folder);
    if (!onDisk)
        return true;
    if (!SaveFileManager::isPlainSaveTree(*onDisk))
        return false;
    std::uint64_t entries = 0;
    std::uint64_t total = 0;
    std::error_code error;
    for (fs::directory_iterator entry(*onDisk, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code kindError;
        if (entry->symlink_status(kindError).type() == fs::file_type::directory)
            continue;
        if (limits.maxEntries > 0 && ++entries > limits.maxEntries)
            return false;
        if (isExcludedFromCopy(entry->path().filename().string()))
            continue;
        std::error_code sizeError;
        const std::uintmax_t size = entry->file_size(sizeError);
        if (sizeError || kindError)
            return false;
        if (limits.maxFileBytes > 0 && size > static_cast<std::uintmax_t>(limits.maxFileBytes))
            return false;
        total += size;
        if (limits.maxTotalBytes > 0 && total > limits.maxTotalBytes)
            return false;
    }
    return !error;
}

}  // namespace

namespace ScriptLoading {

std::string saveSlotSourceFolder(std::int32_t slot)
{
    if (slot == 0)
        return std::string(SaveFileManager::baseSaveFolder);
    if (slot < 0 || slot == SaveFileManager::kAutoSaveSlot)
        return SaveFileManager::slotSaveFolder(SaveFileManager::kAutoSaveSlot);
    return "save\\rpg" + std::to_string(slot) + "\\";
}

}  // namespace ScriptLoading

SaveSlotPreparation ScriptAPI::prepareSaveSlotForLoad(std::int32_t slot, const File::DirectoryCopyLimits& limits,
                                                      std::string& destination, std::string& message)
{
    SaveSlotPreparation result;
    const std::string source = ScriptLoading::saveSlotSourceFolder(slot);
    const std::string gameIniPath = source + "game.ini";
    result.source = source;
    message.clear();
    const auto refuse = [&](SaveSlotPreparationError error, std::string failedPath) {
        result.error = error;
        result.failedPath = std::move(failedPath);
        return result;
    };

    if (!File::exists(gameIniPath)) {
        message = kMissingGameIni;
        return refuse(SaveSlotPreparationError::InvalidGameIni, gameIniPath);
    }
    FileBuffer buffer;
    std::int32_t size = 0;
    const bool read = File::readFileWithLimit(gameIniPath, buffer, size, ScriptLoading::kMaxSlotGameIniBytes);
    if (!read || size <= 0 || !buffer || std::memchr(buffer.get(), 0, static_cast<std::size_t>(size)) != nullptr) {
        message = kUnreadableGameIni;
        return refuse(SaveSlotPreparationError::InvalidGameIni, gameIniPath);
    }
    const INIReader gameIni = INIReader::fromText(buffer.get(), INIReader::lowerCaseKeys);
    if (gameIni.parseError() != 0) {
        message = kUnreadableGameIni;
        return refuse(SaveSlotPreparationError::InvalidGameIni, gameIniPath);
    }
    if (!checkSaveSlotVersions(gameIni, slot, ResourceManager::instance().activeGameProfile(), message))
        return refuse(SaveSlotPreparationError::InvalidGameIni, gameIniPath);
    if (!checkSlotState(gameIni, message))
        return refuse(SaveSlotPreparationError::InvalidGameIni, gameIniPath);
    if (!slotFitsCopy(source, limits))
        return refuse(SaveSlotPreparationError::CopyFailed, source);
    // A stop asked for before the copy leaves the current save alone.
    if (GameLoading::askIfCancelled(limits.cancellation))
        return refuse(SaveSlotPreparationError::Cancelled, std::string(saveGameFolder));

    destination = std::string(saveGameFolder);
    result.destination = destination;
    const bool copied = File::overwriteDirectoryFiles(source, destination, SaveFileManager::copyExclusions(),
                                                      limits.cancellation, limits);
    if (copied)
        return result;
    const bool cancelled = GameLoading::askIfCancelled(limits.cancellation);
    return refuse(cancelled ? SaveSlotPreparationError::Cancelled : SaveSlotPreparationError::CopyFailed, destination);
}
