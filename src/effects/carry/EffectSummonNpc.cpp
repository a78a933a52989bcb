// A summoning effect makes its character: read from the magic's NpcFile,
// placed next to the aimed tile, on its caster's side, crediting its
// caster's experience, and counted against the magic's MaxCount.
#include "effects/Effect.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/core/NPCPool.h"
#include "npc/summons/SummonQueue.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

namespace {

// A character file is a few kilobytes; the name comes from a pack's magic,
// so the read is capped rather than trusted.
constexpr std::int32_t kSummonFileReadLimit = 1024 * 1024;

// The summoned character as its file describes it; none when the file
// gives no bytes.
std::shared_ptr<NPC> readSummonFile(const std::string& npcFile)
{
    FileBuffer bytes;
    std::int32_t size = 0;
    if (!File::readFileWithLimit("ini\\npc\\" + npcFile, bytes, size, kSummonFileReadLimit) || size <= 0)
        return nullptr;
    INIReader ini = INIReader::fromText(bytes.get());
    auto npc = NPCPool::make();
    npc->loadFromIni(ini, "Init");
    return npc;
}

// The summon fights on its caster's side: an enemy's summon becomes a
// fighter of the caster's relation, anyone else's a friend of its own kind.
void takeCastersSide(NPC& summoned, const NPC& caster)
{
    if (caster.Kind != NPCKind::Player && caster.Relation != NPCRelation::Friend) {
        summoned.Kind = NPCKind::Fighter;
        summoned.Relation = caster.Relation;
    } else {
        summoned.Relation = NPCRelation::Friend;
    }
}

}  // namespace

bool Effect::summonNpc(const std::shared_ptr<Effect>& effect, TileCoord tile)
{
    if (!effect)
        return false;
    const std::shared_ptr<NPC> caster = std::dynamic_pointer_cast<NPC>(effect->User);
    const Magic& magic = effect->magic;
    const LiveWorld* game = LiveWorld::current();
    if (!caster || magic.NpcFile.empty() || !game || !game->map() || !game->npcManager())
        return false;
    const TileCoord place = game->map()->findNearestWalkableTile(tile);
    if (!game->map()->isWalkable(place))
        return false;
    // A full list would refuse the newcomer: nobody is dismissed for it.
    if (game->npcManager()->npcs().size() >= NPCManager::kMaxNpcs) {
        logMessage("Effect: no room in the character list for the summon %s", magic.NpcFile.c_str());
        return false;
    }
    // The oldest goes first, even when the new one's file then fails.
    if (caster->countSummons(magic) >= magic.MaxCount)
        caster->dismissOldestSummon(magic);
    const std::shared_ptr<NPC> summoned = readSummonFile(magic.NpcFile);
    if (!summoned)
        return false;
    summoned->direction = directionBetweenTiles(caster->tile(), place);
    takeCastersSide(*summoned, *caster);
    game->npcManager()->addNpc(summoned, false);
    // A full list refuses the character (and says so): nobody came.
    if (summoned->ownerManager.expired())
        return false;
    summoned->moveToTile(place, false, false);
    summoned->isSummoned = true;
    summoned->summoningEffect = effect;
    summoned->summonExperienceOwner = NPC::resolveExperienceOwner(caster);
    caster->registerSummon(magic, summoned);
    effect->summonedNpc = summoned;
    effect->tileX = place.x;
    effect->tileY = place.y;
    effect->offsetX = summoned->offsetX;
    effect->offsetY = summoned->offsetY;
    effect->direction = summoned->direction;
    return true;
}
