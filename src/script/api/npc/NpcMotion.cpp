// The scripts' character moves: blocking walks and runs that hold the
// script (and the user's input) until they end, walks that only start,
// following, attacks, magic, placing, turning and the special animations.
#include "script/api/ScriptAPI.h"

#include "actors/NPCManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "script/api/InputPause.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"

namespace NpcMotionDetail {

constexpr std::int32_t kExtendedRuntimeProfile = 1;

TileCoord ownTileFor(const NPC& character, std::int32_t x, std::int32_t y)
{
    return {x < 0 ? character.tileX : x, y < 0 ? character.tileY : y};
}

bool extendedRuntime(const LiveWorld& game)
{
    const Global* state = game.global();
    return state && state->npcRuntimeProfile == kExtendedRuntimeProfile;
}

}  // namespace NpcMotionDetail

// Each blocking move holds its character until it returns: a script
// running inside the wait may remove it from the world.

TileCoord ScriptAPI::npcPosition(const std::string& name) const
{
    if (!game_->npcManager())
        return {};
    const std::shared_ptr<NPC> character = name.empty() ? game_->player() : findFirstNpc(name);
    return character ? character->tile() : TileCoord{};
}

bool ScriptAPI::interactNearestNpc(bool useRightScript, bool run, std::int32_t radius)
{
    return game_->interactWithNearestNpc(useRightScript, run, radius);
}

void ScriptAPI::setNpcState(const std::string& name, std::int32_t value)
{
    if (!game_->npcManager())
        return;
    if (const std::shared_ptr<NPC> character = findFirstNpc(name))
        character->state = value;
}

void ScriptAPI::npcGoto(const std::string& name, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(*game_);
    character->scriptWalkTo(NpcMotionDetail::ownTileFor(*character, x, y));
}

void ScriptAPI::npcRunTo(const std::string& name, std::int32_t x, std::int32_t y)
{
    if (name.empty())
        return;
    const std::shared_ptr<NPC> character = findFirstNpc(name);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(*game_);
    character->scriptRunTo(NpcMotionDetail::ownTileFor(*character, x, y));
}

void ScriptAPI::npcGotoDir(const std::string& name, std::int32_t direction, std::int32_t steps)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(*game_);
    character->walkInDirection(direction < 0 ? character->direction : direction, steps < 0 ? 0 : steps);
}

void ScriptAPI::npcGotoEx(const std::string& name, std::int32_t x, std::int32_t y)
{
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name))
        character->walkToDestination(NpcMotionDetail::ownTileFor(*character, x, y));
}

void ScriptAPI::followNpc(const std::string& name, const std::string& leader)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name);
    const Global* state = game_->global();
    if (character)
        character->followTargetName = state ? state->resolveNameToken(leader) : leader;
}

void ScriptAPI::followPlayer(const std::string& name)
{
    const std::shared_ptr<Player>& player = game_->player();
    if (!player)
        return;
    if (const std::shared_ptr<NPC> character = findFirstNpc(name))
        character->followTargetName = player->Name;
}

void ScriptAPI::npcAttack(const std::string& name, std::int32_t x, std::int32_t y)
{
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name))
        character->attackTile({x, y}, nullptr, true);
}

void ScriptAPI::npcUseMagic(const std::string& name, const std::string& magicFile, std::int32_t x, std::int32_t y,
                            std::int32_t level)
{
    MagicManager* magics = game_->magicManager();
    if (magicFile.empty() || !magics)
        return;
    const std::shared_ptr<Magic> magic = magics->getCachedMagic(magicFile);
    if (!magic || !magic->loaded)
        return;
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name))
        character->useMagicAt(magic, {x, y}, level, nullptr);
}

void ScriptAPI::setNpcPos(const std::string& name, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name);
    if (!character)
        return;
    const TileCoord target = NpcMotionDetail::ownTileFor(*character, x, y);
    character->stand();
    character->destinationWalkActive = false;
    character->moveToTile(target, true, false);
    character->setOffset({0.0f, 0.0f}, false);
    if (NpcMotionDetail::extendedRuntime(*game_))
        if (const std::shared_ptr<Camera>& camera = game_->camera())
            camera->snapToFollowedCharacter(character);
}

void ScriptAPI::setNpcDir(const std::string& name, std::int32_t direction)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name);
    if (!character)
        return;
    const std::int32_t facing = direction < 0 ? character->direction : direction;
    if (NpcMotionDetail::extendedRuntime(*game_)) {
        character->direction = facing;
        return;
    }
    if (name.empty())
        character->stand();
    if (!character->isIdleOrForcedMoving())
        return;
    character->destinationWalkActive = false;
    character->direction = facing;
}

void ScriptAPI::npcSpecialAction(const std::string& name, const std::string& spriteFile)
{
    playNpcSpecialAction(name, spriteFile, !NpcMotionDetail::extendedRuntime(*game_));
}

void ScriptAPI::npcSpecialActionEx(const std::string& name, const std::string& spriteFile)
{
    if (!NpcMotionDetail::extendedRuntime(*game_)) {
        playNpcSpecialAction(name, spriteFile, true);
        return;
    }
    const ScopeGuard input = pauseWorldInput(*game_);
    playNpcSpecialAction(name, spriteFile, true);
}

void ScriptAPI::npcSpecialActionNonBlocking(const std::string& name, const std::string& spriteFile)
{
    playNpcSpecialAction(name, spriteFile, false);
}

void ScriptAPI::playNpcSpecialAction(const std::string& name, const std::string& spriteFile, bool wait)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name);
    if (!character)
        return;
    if (wait)
        character->playSpecialActionAndWait(spriteFile);
    else
        character->playSpecialAction(spriteFile);
}

void ScriptAPI::setNpcActionType(const std::string& name, std::int32_t type)
{
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(name))
        character->Action = type;
}
