// What a hostile character leaves on its tile as it dies: one generic
// pickup with a script that fits its level, or the objects of its own drop
// table.
#include "actors/NPCManager.h"

#include "actors/ObjectManager.h"
#include "actors/npcmanager/DeathDropTable.h"
#include "actors/objects/Object.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

bool dropsAllowed(const NPC& npc, const LiveWorld& world)
{
    if (!world.objectManager() || npc.Relation != NPCRelation::Enemy)
        return false;
    if (world.global() && world.global()->dropDisabled)
        return false;
    return npc.NoDropWhenDie <= 0;
}

// The pick (0 weapon, 1 armour, 2 money, 3 medicine), or -1 when the roll
// says nothing drops. An elite always drops a weapon or armour.
std::int32_t rollGenericPick(const NPC& npc, bool rolls)
{
    if (npc.ExpBonus > 0)
        return rolls ? Engine::getRandomInt(0, 1) : 0;
    const std::int32_t pick = rolls ? Engine::getRandomInt(0, 3) : 0;
    const std::int32_t range = pick <= 1 ? 9 : 1;
    if (rolls && Engine::getRandomInt(0, range) != 0)
        return -1;
    return pick;
}

// An elite's drop may come from a level or two above its own.
std::int32_t dropLevel(const NPC& npc, bool rolls)
{
    if (npc.ExpBonus <= 0 || !rolls)
        return npc.Level;
    const std::int32_t roll = Engine::getRandomInt(0, 99);
    const std::int32_t bonus = roll < 10 ? 0 : (roll < 60 ? 12 : 24);
    return npc.Level > INT32_MAX - bonus ? INT32_MAX : npc.Level + bonus;
}

void dropGeneric(const NPC& npc, ObjectManager& objects, bool rolls)
{
    const std::int32_t pick = rollGenericPick(npc, rolls);
    if (pick < 0)
        return;
    const std::string templateFile = DeathDrops::pickupTemplate(pick);
    if (!DeathDrops::objectIniExists(templateFile))
        return;
    const std::shared_ptr<Object> object = objects.addObjectFromFile(templateFile, npc.tileX, npc.tileY, 0, {0, 0});
    if (object)
        object->ScriptFile = DeathDrops::pickupScript(pick, dropLevel(npc, rolls));
}

}  // namespace

void NPCManager::dropDeathLoot(const std::shared_ptr<NPC>& npc)
{
    const LiveWorld* world = LiveWorld::current();
    if (!npc || !world || !dropsAllowed(*npc, *world))
        return;
    ObjectManager& objects = *world->objectManager();
    const bool rolls = engine != nullptr;
    if (npc->DropIni.empty()) {
        dropGeneric(*npc, objects, rolls);
        return;
    }
    const TileCoord tile = npc->tile();
    for (const std::string& file : DeathDrops::planTableDrop(npc->DropIni, DeathDrops::packTableAccess(rolls)))
        objects.addObjectFromFile(file, tile.x, tile.y, 0, {0, 0});
}
