// The player's level table: "ini\level\" + LevelIni, one record per level.
// Unlike a character's table a gap in the sections is a level of zeros, so
// the level numbers always match the record indices.
#include "player/core/Player.h"

#include "npc/levels/StrictIniInt.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/routing/ResourcePath.h"
#include "player/levels/PlayerLevelFiles.h"
#include "ui/components/core/ComponentIni.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <string>
#include <utility>

namespace {

constexpr std::int32_t kPlayerMaxLevels = 1024;

// Each record member beside its key.
constexpr std::pair<std::int32_t PlayerLevelRecord::*, std::string_view> kPlayerLevelKeys[] = {
    {&PlayerLevelRecord::LevelUpExp, "LevelUpExp"}, {&PlayerLevelRecord::LifeMax, "LifeMax"},
    {&PlayerLevelRecord::ThewMax, "ThewMax"},       {&PlayerLevelRecord::ManaMax, "ManaMax"},
    {&PlayerLevelRecord::Attack, "Attack"},         {&PlayerLevelRecord::Attack2, "Attack2"},
    {&PlayerLevelRecord::Attack3, "Attack3"},       {&PlayerLevelRecord::Defend, "Defend"},
    {&PlayerLevelRecord::Defend2, "Defend2"},       {&PlayerLevelRecord::Defend3, "Defend3"},
    {&PlayerLevelRecord::Evade, "Evade"},
};

std::int32_t worldPlayerIndex()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() ? world->global()->playerCharacterIndex : -1;
}

}  // namespace

namespace PlayerLevelFiles {

bool readLimitedIni(const std::string& path, INIReader& document)
{
    // A name from a save or script that is not a plain path inside the pack
    // is treated like a file that is not there.
    if (!File::isValidResourcePath(path) || !File::exists(path))
        return false;
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kPlayerLevelFileLimit) || !buffer || size <= 0)
        return false;
    document = INIReader::fromText(buffer.get());
    return true;
}

}  // namespace PlayerLevelFiles

PlayerLevelRecord Player::readLevelRecord(const INIReader& document, std::string_view section)
{
    PlayerLevelRecord record;
    for (const auto& [member, key] : kPlayerLevelKeys)
        record.*member = ComponentIni::getInt32(document, section, key, 0);
    record.NewMagic = document.getString(section, "NewMagic", "");
    record.NewGood = document.getString(section, "NewGood", "");
    return record;
}

void Player::loadLevelTable(std::string_view fileName, std::optional<std::int32_t> playerIndex)
{
    openingLevelRecord.reset();
    levelRecords.clear();
    Kind = 2;
    if (fileName.empty() || !File::isValidResourcePath(fileName))
        return;
    const std::string filePath = std::string(PlayerLevelFiles::kLevelFolder) + std::string(fileName);
    INIReader document;
    if (!PlayerLevelFiles::readLimitedIni(filePath, document))
        return;
    std::int32_t count = 0;
    if (document.parseError() != 0 || !readStrictIniInt(document, "Head", "Levels", 1, kPlayerMaxLevels, count)) {
        logMessage("Player: invalid level count in %s\n", filePath.c_str());
        return;
    }
    levelRecords.reserve(static_cast<std::size_t>(count));
    for (std::int32_t level = 1; level <= count; ++level)
        levelRecords.push_back(readLevelRecord(document, "Level" + std::to_string(level)));
    if (Level > 0 && levelRecords.size() >= static_cast<std::size_t>(Level))
        applyOpeningGrowth(fileName, playerIndex.value_or(worldPlayerIndex()));
}
