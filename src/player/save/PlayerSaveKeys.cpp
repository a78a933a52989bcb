// The keys that the player adds to its character section, read and
// written with the rules of the player file.
#include "PlayerSaveFile.h"

#include "platform/ini/INIReader.h"
#include "player/core/Player.h"
#include "resources/ResourceManager.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <limits>

namespace {

constexpr const char* kInitSection = "Init";
// The file stores only whether the player was fighting, not the time left, so a loaded fight
// starts again with this full time.
constexpr std::uint64_t kLoadedFightMs = 10000;

// Null when there is no live world or it has no global state; the callers here then treat the
// optional systems as off.
const Global* worldGlobal()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->global() : nullptr;
}

// The low 32 bits of the 64-bit value, as the file's integers are kept.
std::int32_t truncatedInteger(const INIReader& document, const char* key, std::int64_t fallback)
{
    const std::int64_t value = document.getInteger64(kInitSection, key, fallback);
    // Going through the unsigned types keeps the low bits as they are: 4294967297 becomes 1 and
    // 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Out-of-range values stop at the nearest limit instead of wrapping as in truncatedInteger: -5
// gives 0 and 3000000000 gives 2147483647.
std::int32_t nonNegativeInteger(const INIReader& document, const char* key)
{
    const std::int64_t value = document.getInteger64(kInitSection, key, 0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// The new key when it holds a value, else the negated legacy key.
bool permission(const INIReader& document, const char* key, const char* legacyDisabledKey)
{
    if (!document.getString(kInitSection, key, "").empty())
        return document.getBoolean(kInitSection, key, true);
    // With neither key present the legacy flag defaults to false, so the action is allowed.
    return !document.getBoolean(kInitSection, legacyDisabledKey, false);
}

void readRage(Player& player, const INIReader& document)
{
    const Global* global = worldGlobal();
    // A negative maximum must be dealt with before the clamp below, since std::clamp needs its
    // lower bound not above its upper one.
    if (player.RageMax < 0) {
        player.RageMax = 0;
        player.Rage = 0;
        return;
    }
    if (!global || !global->rageSystem) {
        player.Rage = 0;
        return;
    }
    // With a maximum of 100, a stored 150 loads as 100 and a stored -5 as 0.
    player.Rage = std::clamp(truncatedInteger(document, "Rage", 0), 0, player.RageMax);
}

}  // namespace

namespace PlayerSaveFile {

std::string fileName(std::int32_t characterIndex)
{
    return characterIndex < 0 ? std::string("player.ini") : "player" + std::to_string(characterIndex) + ".ini";
}

bool keepsOpeningGrowthLevel(std::int32_t openingGrowthLevel, std::int32_t level, std::int32_t characterIndex,
                             const GameProfile& profile)
{
    // The level must match exactly: with a profile level of 10, a player who has reached 11 is
    // saved without the key, and the next load reads -1, meaning undecided.
    return openingGrowthLevel >= 0 && !profile.openingGrowthLevelFile.empty() &&
           characterIndex == profile.openingGrowthPlayerIndex && level == profile.openingGrowthLevel;
}

void readPlayerKeys(Player& player, const INIReader& document)
{
    player.SkillPoint = nonNegativeInteger(document, "SkillPoint");
    player.MagicValue = truncatedInteger(document, "Magic", 0);
    player.Money = nonNegativeInteger(document, "Money");
    readRage(player, document);
    player.CanRun = permission(document, "CanRun", "IsRunDisabled");
    player.CanJump = permission(document, "CanJump", "IsJumpDisabled");
    player.CanFight = permission(document, "CanFight", "IsFightDisabled");
    player.CanUseMana = document.getBoolean(kInitSection, "CanUseMana", true);
    player.WalkIsRun = truncatedInteger(document, "WalkIsRun", 0);
    // Exactly 1 means fighting; any other number loads as not fighting.
    const bool fighting = document.getInteger64(kInitSection, "Fight", 0) == 1;
    player.fighting = fighting;
    player.fightingTimeLeft = fighting ? kLoadedFightMs : 0;
    // Must be set before loadSaveFile goes on to loadLevelTable, which is given this name.
    player.LevelIni = document.getString(kInitSection, "LevelIni", "");
    player.OpeningGrowthLevel = truncatedInteger(document, "OpeningGrowthLevel", -1);
}

// Player::save calls this after saveToIni has filled the same section of the document, so the keys
// here are added to the character's own.
void writePlayerKeys(Player& player, INIReader& document, std::int32_t characterIndex)
{
    // A jump in flight is saved where it lands.
    const TileCoord tile = player.currentOrJumpTargetTile();
    document.setInteger(kInitSection, "MapX", tile.x);
    document.setInteger(kInitSection, "MapY", tile.y);
    document.setInteger(kInitSection, "Magic", player.MagicValue);
    const Global* global = worldGlobal();
    // Zero points are written only while the skill point system is on. Leaving the key out loses
    // nothing, because an absent key reads as 0.
    if (player.SkillPoint != 0 || (global && global->skillPointLevelUpEnabled))
        document.setInteger(kInitSection, "SkillPoint", std::max(player.SkillPoint, 0));
    document.setInteger(kInitSection, "Money", player.Money);
    // With the system off the key is left out, and readRage sets the rage to 0 in that case
    // without looking at the file.
    if (global && global->rageSystem)
        document.setInteger(kInitSection, "Rage", player.Rage);
    // Only the new permission keys are written. On reading they win over the legacy ones, which
    // matter just for files that lack them.
    document.setBoolean(kInitSection, "CanRun", player.CanRun);
    document.setBoolean(kInitSection, "CanJump", player.CanJump);
    document.setBoolean(kInitSection, "CanFight", player.CanFight);
    document.setBoolean(kInitSection, "CanUseMana", player.CanUseMana);
    document.setInteger(kInitSection, "WalkIsRun", player.WalkIsRun);
    document.setInteger(kInitSection, "Fight", player.fighting ? 1 : 0);
    document.setString(kInitSection, "LevelIni", player.LevelIni);
    if (keepsOpeningGrowthLevel(player.OpeningGrowthLevel, player.Level, characterIndex,
                                ResourceManager::instance().activeGameProfile()))
        document.setInteger(kInitSection, "OpeningGrowthLevel", player.OpeningGrowthLevel);
}

}  // namespace PlayerSaveFile
