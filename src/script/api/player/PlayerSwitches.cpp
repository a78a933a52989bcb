// The scripts' settings of the player: luminance, level and level table,
// the run, jump, fight and mana switches, walking as running and the
// move-speed bonus.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>

namespace {

// Luminance keeps only its low byte and never passes this.
constexpr std::int32_t kMaxLum = 31;

}  // namespace

void ScriptAPI::setPlayerLum(std::int32_t lum)
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player)
        return;
    const std::int32_t value = std::min(lum & 0xFF, kMaxLum);
    player->Lum = value;
    // A stand-in for the player in a scripted scene shows the same light.
    if (const std::shared_ptr<NPCManager>& npcs = game_->npcManager())
        if (const std::shared_ptr<NPC> standIn = npcs->firstNpcOfKind2())
            standIn->Lum = value;
}

void ScriptAPI::setPlayerLevel(std::int32_t level)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->setLevel(level);
}

void ScriptAPI::setLevelFile(const std::string& file)
{
    const std::shared_ptr<NPC> character = playerCommandTarget();
    if (!character)
        return;
    character->LevelIni = file;
    // The player's table has records of its own; a stand-in reads a
    // character's table.
    if (character == game_->player())
        game_->player()->loadLevelTable(file);
    else
        character->NPC::loadLevelTable(file);
}

void ScriptAPI::setPlayerCanRun(bool on)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->CanRun = on;
}

void ScriptAPI::setPlayerCanJump(bool on)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->CanJump = on;
}

void ScriptAPI::setPlayerCanFight(bool on)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->CanFight = on;
}

void ScriptAPI::setPlayerCanUseMana(bool on)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->CanUseMana = on;
}

void ScriptAPI::setPlayerWalkIsRun(std::int32_t value)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->WalkIsRun = value;
}

void ScriptAPI::addPlayerMoveSpeedPercent(std::int32_t percent)
{
    if (const std::shared_ptr<Player>& player = game_->player())
        player->AddMoveSpeedPercent =
            SaturatingConversions::clampToInt32(static_cast<std::int64_t>(player->AddMoveSpeedPercent) + percent);
}
