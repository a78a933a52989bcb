// The scripts' character moves: blocking walks and runs that hold the
// script (and the user's input) until they end, walks that only start,
// following, attacks, magic, placing, turning and the special animations.
#include "script/api/npc/NpcOperations.h"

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

// The npcRuntimeProfile value that selects the extended branches below; any other value, or no
// global state, takes the ordinary ones.
constexpr std::int32_t kExtendedRuntimeProfile = 1;

// Each axis is filled in on its own: a character at 12, 30 sent to x -1 and y 8 gets 12, 8. Zero
// is a real coordinate and is kept.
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

TileCoord NpcOperations::npcPosition(LiveWorld& world, const std::string& name)
{
    // This comes before the player is considered too, so without a manager even an empty name
    // gives the default tile, the same answer as for an unknown name.
    if (!world.npcManager())
        return {};
    // An empty name means the player here, not the script's character as in most commands below.
    const std::shared_ptr<NPC> character = name.empty() ? world.player() : findFirstNpc(world, name);
    return character ? character->tile() : TileCoord{};
}

bool NpcOperations::interactNearestNpc(LiveWorld& world, bool useRightScript, bool run, std::int32_t radius)
{
    return world.interactWithNearestNpc(useRightScript, run, radius);
}

void NpcOperations::setNpcState(LiveWorld& world, const std::string& name, std::int32_t value)
{
    if (!world.npcManager())
        return;
    // An empty name is not turned into the script's character here.
    if (const std::shared_ptr<NPC> character = findFirstNpc(world, name))
        character->state = value;
}

void NpcOperations::npcGoto(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name);
    if (!character)
        return;
    // Taken only once a character is found, and held to the end of the function so that it spans
    // the whole blocking walk.
    const ScopeGuard input = pauseWorldInput(world);
    character->scriptWalkTo(NpcMotionDetail::ownTileFor(*character, x, y));
}

void NpcOperations::npcRunTo(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    // Unlike npcGoto, an empty name moves nobody.
    if (name.empty())
        return;
    const std::shared_ptr<NPC> character = findFirstNpc(world, name);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(world);
    character->scriptRunTo(NpcMotionDetail::ownTileFor(*character, x, y));
}

void NpcOperations::npcGotoDir(LiveWorld& world, const std::string& name, std::int32_t direction, std::int32_t steps)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name);
    if (!character)
        return;
    const ScopeGuard input = pauseWorldInput(world);
    // A negative direction keeps the present facing and negative steps count as 0: direction -1
    // with 4 steps walks 4 steps straight ahead.
    character->walkInDirection(direction < 0 ? character->direction : direction, steps < 0 ? 0 : steps);
}

void NpcOperations::npcGotoEx(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    // Nothing waits for the arrival, so the input is not paused as it is in npcGoto.
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        character->walkToDestination(NpcMotionDetail::ownTileFor(*character, x, y));
}

void NpcOperations::followNpc(LiveWorld& world, const std::string& name, const std::string& leader)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name);
    const Global* state = world.global();
    // The leader is kept by name, not by pointer, and nobody checks here that such a character
    // exists. Without global state the text is stored unresolved.
    if (character)
        character->followTargetName = state ? state->resolveNameToken(leader) : leader;
}

void NpcOperations::followPlayer(LiveWorld& world, const std::string& name)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    // The link is the player's Name, put into the same field that followNpc fills.
    if (const std::shared_ptr<NPC> character = findFirstNpc(world, name))
        character->followTargetName = player->Name;
}

void NpcOperations::npcAttack(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    // A negative coordinate is passed on as it is; the own-tile rule of the walks does not apply.
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        character->attackTile({x, y}, nullptr, true);
}

void NpcOperations::npcUseMagic(LiveWorld& world, const std::string& name, const std::string& magicFile,
                                std::int32_t x, std::int32_t y, std::int32_t level)
{
    MagicManager* magics = world.magicManager();
    if (magicFile.empty() || !magics)
        return;
    const std::shared_ptr<Magic> magic = magics->getCachedMagic(magicFile);
    // A definition that exists but is not marked as loaded counts as missing, and the character is
    // not even looked up.
    if (!magic || !magic->loaded)
        return;
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        character->useMagicAt(magic, {x, y}, level, nullptr);
}

void NpcOperations::setNpcPos(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name);
    if (!character)
        return;
    // Worked out before anything moves, so a negative axis means the tile the character stood on
    // when the command began.
    const TileCoord target = NpcMotionDetail::ownTileFor(*character, x, y);
    character->stand();
    character->destinationWalkActive = false;
    character->moveToTile(target, true, false);
    // Cleared after the move, so that no part-tile shift from an earlier step remains on the new
    // tile.
    character->setOffset({0.0f, 0.0f}, false);
    // Only the extended profile brings the camera along; it is given the character that was moved,
    // and a world without a camera is left at that.
    if (NpcMotionDetail::extendedRuntime(world))
        if (const std::shared_ptr<Camera>& camera = world.camera())
            camera->snapToFollowedCharacter(character);
}

void NpcOperations::setNpcDir(LiveWorld& world, const std::string& name, std::int32_t direction)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name);
    if (!character)
        return;
    // A negative direction means the present one, yet in the ordinary profile the command can
    // still stand the character and clear its destination walk.
    const std::int32_t facing = direction < 0 ? character->direction : direction;
    // Here the facing changes at once whatever the character is doing, and its walk is left alone.
    if (NpcMotionDetail::extendedRuntime(world)) {
        character->direction = facing;
        return;
    }
    // Only the script's own character is stood first, ahead of the idle test below. A named one
    // that is busy keeps its direction and the command is dropped.
    if (name.empty())
        character->stand();
    if (!character->isIdleOrForcedMoving())
        return;
    character->destinationWalkActive = false;
    character->direction = facing;
}

void NpcOperations::npcSpecialAction(LiveWorld& world, const std::string& name, const std::string& spriteFile)
{
    // Holds the script in the ordinary profile and returns at once in the extended one.
    playNpcSpecialAction(world, name, spriteFile, !NpcMotionDetail::extendedRuntime(world));
}

void NpcOperations::npcSpecialActionEx(LiveWorld& world, const std::string& name, const std::string& spriteFile)
{
    // Both branches wait for the animation; the extended profile differs in pausing the input
    // meanwhile.
    if (!NpcMotionDetail::extendedRuntime(world)) {
        playNpcSpecialAction(world, name, spriteFile, true);
        return;
    }
    const ScopeGuard input = pauseWorldInput(world);
    playNpcSpecialAction(world, name, spriteFile, true);
}

void NpcOperations::npcSpecialActionNonBlocking(LiveWorld& world, const std::string& name,
                                                const std::string& spriteFile)
{
    playNpcSpecialAction(world, name, spriteFile, false);
}

// The three special action commands above all end here. They settle whether to wait and whether to
// pause the input; this one finds the character and starts the animation.
void NpcOperations::playNpcSpecialAction(LiveWorld& world, const std::string& name, const std::string& spriteFile,
                                         bool wait)
{
    const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name);
    if (!character)
        return;
    if (wait)
        character->playSpecialActionAndWait(spriteFile);
    else
        character->playSpecialAction(spriteFile);
}

void NpcOperations::setNpcActionType(LiveWorld& world, const std::string& name, std::int32_t type)
{
    // Only the field changes; unlike setNPCAction, this makes no movement request.
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        character->Action = type;
}
