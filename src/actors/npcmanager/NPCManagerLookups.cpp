// Who is where: characters by name, by area and by side. Every lookup hands
// out shared pointers, so a caller may keep a character while the list
// changes.
#include "actors/NPCManager.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <algorithm>

namespace {

// Null both without a current world and while that world has no player, so each caller tests the
// result before using it.
std::shared_ptr<Player> worldPlayer()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->player() : nullptr;
}

bool isWithin(const NPC& npc, TileCoord tile, std::int32_t radius)
{
    return tileStepDistance(npc.tile(), tile) <= radius;
}

// The relation a side asks for; -1 for a side that has no fighters.
std::int32_t relationOfSide(std::int32_t side)
{
    // The side numbers are not relation values: side 1 asks for Friend and side 0 for Enemy. Side
    // 2, the player, is answered by npcsOfSide before it gets here and would otherwise fall to -1.
    switch (side) {
    case 1:
        return NPCRelation::Friend;
    case 0:
        return NPCRelation::Enemy;
    case 3:
        return NPCRelation::Neutral;
    default:
        return -1;
    }
}

// The first nearest of the candidates within `radius` steps that `accept`
// takes; candidates come in list order, so ties go to the earlier one.
template <class Accept>
std::shared_ptr<NPC> nearestOf(const NPCManager::NpcList& candidates, TileCoord tile, std::int32_t radius,
                               const Accept& accept)
{
    std::shared_ptr<NPC> nearest;
    std::int32_t best = 0;
    for (const std::shared_ptr<NPC>& npc : candidates) {
        const std::int32_t distance = tileStepDistance(npc->tile(), tile);
        // accept runs last, so a costly test such as line of sight is spent only on a candidate
        // that would win. With distances 5, 3, 3 the second replaces the first, and the third is
        // dropped because 3 >= 3. A refused candidate leaves best alone, so a hidden character at
        // 2 does not keep out a visible one at 4. Candidates must not be null.
        if (distance > radius || (nearest && distance >= best) || !accept(*npc))
            continue;
        nearest = npc;
        best = distance;
    }
    return nearest;
}

}  // namespace

NPCManager::NpcList NPCManager::findNpcsByName(const std::string& characterName) const
{
    const LiveWorld* world = LiveWorld::current();
    // Without a world or its global state the name is compared exactly as given.
    const std::string resolved =
        world && world->global() ? world->global()->resolveNameToken(characterName) : characterName;
    NpcList found;
    // The player goes in front of the listed characters. Names need not be unique, so the result
    // can hold several entries.
    if (const std::shared_ptr<Player> player = worldPlayer(); player && player->Name == resolved)
        found.push_back(player);
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc && npc->Name == resolved)
            found.push_back(npc);
    return found;
}

std::int32_t NPCManager::referenceIndexOf(const std::shared_ptr<NPC>& npc) const
{
    // Null has to be turned away first: with no player in the world it would equal worldPlayer()
    // and be reported as index 0.
    if (!npc)
        return -1;
    if (npc == worldPlayer())
        return 0;
    const auto entry = std::find(npcs_.begin(), npcs_.end(), npc);
    // Listed characters count from 1 because 0 stands for the player: the entry at npcs_[2] gives
    // 3. The number is a position, so it holds only until the list changes.
    return entry == npcs_.end() ? -1 : static_cast<std::int32_t>(entry - npcs_.begin()) + 1;
}

bool NPCManager::isActiveNpc(const std::shared_ptr<NPC>& character) const
{
    // Membership is tested by pointer, so a character somebody still holds after it left the list
    // is no longer active.
    return character && character->isPresent && referenceIndexOf(character) != -1;
}

bool NPCManager::isPersistentNpc(const std::shared_ptr<NPC>& entry) const
{
    return entry && !entry->isSummoned;
}

std::shared_ptr<NPC> NPCManager::firstNpcOfKind2() const
{
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc && npc->Kind == NPCKind::Player)
            return npc;
    return nullptr;
}

NPCManager::NpcList NPCManager::alliedFighters() const
{
    NpcList found;
    // This compares the stored Relation, not the effective one from relationOf, so a hostile
    // character under the player's control is left out.
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc && npc->isPresent && (npc->Kind == NPCKind::Fighter || npc->Kind == NPCKind::Partner) &&
            npc->Relation == NPCRelation::Friend)
            found.push_back(npc);
    return found;
}

NPCManager::NpcList NPCManager::npcsWithin(TileCoord tile, std::int32_t radius) const
{
    NpcList found;
    // A radius of 0 or less lifts the distance limit, and tile is then not read at all.
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc && npc->isPresent && (radius <= 0 || isWithin(*npc, tile, radius)))
            found.push_back(npc);
    return found;
}

NPCManager::NpcList NPCManager::npcsOfSide(std::int32_t side, TileCoord tile, std::int32_t radius) const
{
    NpcList found;
    // The player is returned whatever the tile and radius; a caller that needs the distance
    // respected must check it, as nearestOf does.
    if (side == 2) {
        if (std::shared_ptr<Player> player = worldPlayer())
            found.push_back(std::move(player));
        return found;
    }
    const std::int32_t relation = relationOfSide(side);
    if (relation < 0)
        return found;
    // Partners are not included here, unlike in alliedFighters, which takes both kinds.
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc && npc->isPresent && npc->Kind == NPCKind::Fighter && npc->Relation == relation &&
            (radius <= 0 || isWithin(*npc, tile, radius)))
            found.push_back(npc);
    return found;
}

NPCManager::NpcList NPCManager::allNpcsOfSide(std::int32_t side) const
{
    // Radius 0 turns the distance test off, so the empty tile has no effect.
    return npcsOfSide(side, {}, 0);
}

std::shared_ptr<NPC> NPCManager::nearestNpcOfSide(std::int32_t side, TileCoord tile, std::int32_t radius) const
{
    return nearestOf(npcsOfSide(side, tile, radius), tile, radius, [](const NPC&) { return true; });
}

std::shared_ptr<NPC> NPCManager::nearestVisibleNpcOfSide(std::int32_t side, TileCoord tile,
                                                         std::int32_t radius) const
{
    const LiveWorld* world = LiveWorld::current();
    const Map* map = world ? world->map().get() : nullptr;
    // Without a map sight cannot be judged, so nobody counts as visible.
    if (!map)
        return nullptr;
    return nearestOf(npcsOfSide(side, tile, radius), tile, radius,
                     [map, tile](const NPC& npc) { return map->hasLineOfSight(tile, npc.tile()); });
}
