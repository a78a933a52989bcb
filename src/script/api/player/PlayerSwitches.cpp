// The scripts' settings of the player: luminance, level and level table,
// the run, jump, fight and mana switches, walking as running and the
// move-speed bonus.
#include "script/api/player/PlayerOperations.h"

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

void PlayerOperations::setPlayerLum(LiveWorld& world, std::int32_t lum)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    const std::int32_t value = std::min(lum & 0xFF, kMaxLum);
    player->Lum = value;
    // A stand-in for the player in a scripted scene shows the same light.
    if (const std::shared_ptr<NPCManager>& npcs = world.npcManager())
        if (const std::shared_ptr<NPC> standIn = npcs->firstNpcOfKind2())
            standIn->Lum = value;
}

void PlayerOperations::setPlayerLevel(LiveWorld& world, std::int32_t level)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->setLevel(level);
}

void PlayerOperations::setLevelFile(LiveWorld& world, const std::string& file)
{
    const std::shared_ptr<NPC> character = playerCommandTarget(world);
    if (!character)
        return;
    character->LevelIni = file;
    // The player's table has records of its own; a stand-in reads a
    // character's table.
    if (character == world.player())
        world.player()->loadLevelTable(file);
    else
        character->NPC::loadLevelTable(file);
}

void PlayerOperations::setPlayerCanRun(LiveWorld& world, bool on)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->CanRun = on;
}

void PlayerOperations::setPlayerCanJump(LiveWorld& world, bool on)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->CanJump = on;
}

void PlayerOperations::setPlayerCanFight(LiveWorld& world, bool on)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->CanFight = on;
}

void PlayerOperations::setPlayerCanUseMana(LiveWorld& world, bool on)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->CanUseMana = on;
}

void PlayerOperations::setPlayerWalkIsRun(LiveWorld& world, std::int32_t value)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->WalkIsRun = value;
}

void PlayerOperations::addPlayerMoveSpeedPercent(LiveWorld& world, std::int32_t percent)
{
    if (const std::shared_ptr<Player>& player = world.player())
        player->AddMoveSpeedPercent =
            SaturatingConversions::clampToInt32(static_cast<std::int64_t>(player->AddMoveSpeedPercent) + percent);
}
