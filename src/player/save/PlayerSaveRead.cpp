// Loading the player save file: the refusals that leave the player as it
// was, then the reset of the character and the read of its keys.
#include "PlayerSaveFile.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "player/points/AttributePoints.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <cstring>
#include <optional>

namespace {

constexpr const char* kPlayerSaveSection = "Init";

void setPlayerSaveMessage(std::string* message, const char* text, const std::string& displayName)
{
    if (message)
        *message = text + displayName;
}

// The parsed file, or nothing with the message set and one line logged.
std::optional<INIReader> readPlayerDocument(const std::string& path, const std::string& displayName,
                                            std::string* message)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, PlayerSaveFile::kReadLimit) || !buffer) {
        setPlayerSaveMessage(message, "玩家数据文件不存在或无法读取：", displayName);
        logMessage("Player: player save is missing or unreadable %s\n", path.c_str());
        return std::nullopt;
    }
    if (size == 0) {
        setPlayerSaveMessage(message, "玩家数据文件为空：", displayName);
        logMessage("Player: player save is empty %s\n", path.c_str());
        return std::nullopt;
    }
    // A NUL byte would end the text early and silently drop the rest.
    INIReader document;
    const bool hasNul = std::memchr(buffer.get(), '\0', static_cast<std::size_t>(size)) != nullptr;
    if (!hasNul)
        document = INIReader::fromText(buffer.get());
    if (hasNul || document.parseError() != 0) {
        setPlayerSaveMessage(message, "玩家数据格式错误：", displayName);
        logMessage("Player: invalid player save %s\n", path.c_str());
        return std::nullopt;
    }
    if (!document.hasSection(kPlayerSaveSection)) {
        setPlayerSaveMessage(message, "玩家数据缺少 [Init]：", displayName);
        logMessage("Player: player save has no Init section %s\n", path.c_str());
        return std::nullopt;
    }
    return document;
}

// Puts the player back into the map's occupancy index when it is the
// world's player on a loaded map.
void registerWithWorld(Player& player)
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->map() || world->player().get() != &player)
        return;
    world->map()->occupancy().registerNpc(world->player());
}

}  // namespace

bool Player::loadSaveFile(const std::string& filePath, const std::string& displayName, std::int32_t characterIndex,
                          std::string* message)
{
    if (message)
        message->clear();
    std::optional<INIReader> document = readPlayerDocument(filePath, displayName, message);
    if (!document)
        return false;

    // Nothing of the previous character may outlive the load.
    cancelScriptWaits();
    stopMovement();
    detachAllEffects();
    removeFromOccupancy();
    freeResource();

    loadFromIni(*document, kPlayerSaveSection);
    miniGameResult = 0;
    PlayerSaveFile::readPlayerKeys(*this, *document);
    // Also makes the character a player again and may apply the opening
    // growth record for this index.
    loadLevelTable(LevelIni, characterIndex);
    actionController->forceAction(NPCActionKind::Stand);
    registerWithWorld(*this);
    checkMovementBlocked();
    return true;
}

bool Player::loadSave(std::int32_t characterIndex, std::string* message)
{
    const std::string fileName = PlayerSaveFile::fileName(characterIndex);
    if (!loadSaveFile(SaveFileManager::currentSaveRoot() + fileName, fileName, characterIndex, message))
        return false;
    loadAttributePoints(attributePoints, characterIndex, false);
    return true;
}

bool Player::loadSaveTemplate(std::int32_t characterIndex, std::string* message)
{
    const std::string fileName = PlayerSaveFile::fileName(characterIndex);
    if (!loadSaveFile(PlayerSaveFile::kTemplateFolder + fileName, fileName, characterIndex, message))
        return false;
    loadAttributePoints(attributePoints, characterIndex, true);
    return true;
}
