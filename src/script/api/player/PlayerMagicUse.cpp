// The player's magics as the scripts use them: a cast from the player's
// own slot of a magic file, and the magic it answers attacks with.
#include "script/api/player/PlayerOperations.h"

#include "actors/NPCManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

#include <utility>

namespace {

// The MoveKind of a magic that takes control of a character.
constexpr std::int32_t kControlMoveKind = 21;

// The slot of that file that can be cast: a definition at level 1..10.
MagicSlot* castableSlot(LiveWorld& game, const std::string& file)
{
    MagicManager* magics = game.magicManager();
    MagicSlot* slot = magics ? magics->findSlotByFile(file) : nullptr;
    if (!slot || !slot->magic || slot->Level < 1 || slot->Level > 10)
        return nullptr;
    return slot;
}

// The character a control magic takes at the tile: the first one standing
// exactly there that can be seen and is free of transports and timed
// special states.
std::shared_ptr<NPC> controlTargetAt(LiveWorld& game, TileCoord tile)
{
    const std::shared_ptr<NPCManager>& npcs = game.npcManager();
    if (!npcs)
        return nullptr;
    for (const std::shared_ptr<NPC>& character : npcs->npcsWithin(tile, 1))
        if (character->tile() == tile && character->isPresent && !character->isWithdrawn
            && !character->isInTransport() && character->specialStateRemaining == 0)
            return character;
    return nullptr;
}

}  // namespace

void PlayerOperations::usePlayerMagic(LiveWorld& world, const std::string& file)
{
    const std::shared_ptr<Player>& player = world.player();
    MagicSlot* slot = player ? castableSlot(world, file) : nullptr;
    if (!slot)
        return;
    const TileCoord inFront = neighborTile(player->tile(), player->direction);
    player->castMagicFromSlot(*player, *slot, inFront, {}, -1, true);
}

void PlayerOperations::usePlayerMagicAt(LiveWorld& world, const std::string& file, std::int32_t x, std::int32_t y)
{
    const std::shared_ptr<Player>& player = world.player();
    MagicSlot* slot = player ? castableSlot(world, file) : nullptr;
    if (!slot)
        return;
    const TileCoord tile{x, y};
    std::shared_ptr<NPC> target;
    // What is cast is the player's replacement of the slot's magic.
    const std::shared_ptr<Magic> resolved = player->resolveMagicReplacement(slot->magic);
    if (resolved && std::as_const(resolved->levels)[static_cast<std::size_t>(slot->Level)].MoveKind == kControlMoveKind)
        target = controlTargetAt(world, tile);
    player->castMagicFromSlot(*player, *slot, tile, target, -1, true);
}

void PlayerOperations::setPlayerMagicWhenAttacked(LiveWorld& world, const std::string& file, std::int32_t direction)
{
    const std::shared_ptr<Player>& player = world.player();
    if (!player)
        return;
    player->MagicToUseWhenBeAttacked = file;
    player->MagicDirectionWhenBeAttacked = direction;
    MagicManager* magics = world.magicManager();
    player->beAttackedMagic = magics ? magics->getCachedMagic(file) : nullptr;
}
