// The scripts give characters new talk and death scripts, a kept
// destination, a tile to keep attacking, and take a character into the
// party.
#include "script/api/npc/NpcOperations.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

namespace NpcScriptOperationsDetail {

// The script fields a command may set.
using ScriptField = std::string NPC::*;

// The pointer to member lets one lookup serve both ScriptFile and DeathScript. The player is not
// excluded here, and an empty script is stored like any other, which empties the field.
void setScriptOfFirst(LiveWorld& world, const std::string& name, ScriptField field, const std::string& script)
{
    if (const std::shared_ptr<NPC> character = NpcOperations::findNpcOrScriptTarget(world, name))
        (*character).*field = script;
}

void setScriptOfAll(LiveWorld& world, const std::string& name, ScriptField field, const std::string& script)
{
    // Branches off before the name search, because findNpcsWithoutPlayer would take an empty name
    // as the unnamed characters rather than the script target.
    if (name.empty()) {
        setScriptOfFirst(world, name, field, script);
        return;
    }
    for (const std::shared_ptr<NPC>& character : NpcOperations::findNpcsWithoutPlayer(world, name))
        if (character)
            (*character).*field = script;
}

}  // namespace NpcScriptOperationsDetail

void NpcOperations::setNpcScript(LiveWorld& world, const std::string& name, const std::string& script)
{
    NpcScriptOperationsDetail::setScriptOfFirst(world, name, &NPC::ScriptFile, script);
}

void NpcOperations::setNpcDeathScript(LiveWorld& world, const std::string& name, const std::string& script)
{
    NpcScriptOperationsDetail::setScriptOfFirst(world, name, &NPC::DeathScript, script);
}

void NpcOperations::setAllNpcScript(LiveWorld& world, const std::string& name, const std::string& script)
{
    NpcScriptOperationsDetail::setScriptOfAll(world, name, &NPC::ScriptFile, script);
}

void NpcOperations::setAllNpcDeathScript(LiveWorld& world, const std::string& name, const std::string& script)
{
    NpcScriptOperationsDetail::setScriptOfAll(world, name, &NPC::DeathScript, script);
}

void NpcOperations::setNpcDestination(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    // The single entry made for an empty name may be null, hence the test in the loop.
    const NpcList targets = name.empty() ? NpcList{scriptTarget(world)} : findNpcsWithoutPlayer(world, name);
    for (const std::shared_ptr<NPC>& character : targets) {
        if (!character)
            continue;
        // Read anew for each character, so that a negative coordinate keeps that character's own
        // column or row and not one shared by the whole group.
        const TileCoord own = character->tile();
        // Each coordinate falls back separately: for a character on (10, 20), x -1 with y 5 gives
        // (10, 5), and two negative values give its own tile. Zero counts as a given coordinate.
        character->setDestination({x >= 0 ? x : own.x, y >= 0 ? y : own.y});
    }
}

void NpcOperations::setKeepAttack(LiveWorld& world, const std::string& name, std::int32_t x, std::int32_t y)
{
    // An empty name means the unnamed characters here, not the script target.
    for (const std::shared_ptr<NPC>& character : findNpcsWithoutPlayer(world, name)) {
        if (!character)
            continue;
        // Stored as given: unlike in setNpcDestination, a negative value is not replaced by the
        // character's own column or row.
        character->KeepAttackX = x;
        character->KeepAttackY = y;
    }
}

void NpcOperations::setNpcPartner(LiveWorld& world, const std::string& name)
{
    const std::shared_ptr<Player>& player = world.player();
    // The empty name is turned away first, since findFirstNpc would otherwise pick an unnamed
    // character for the party.
    if (name.empty() || !player)
        return;
    const std::shared_ptr<NPC> character = findFirstNpc(world, name);
    // findFirstNpc returns the player ahead of the list, so a name the player bears ends here even
    // when a listed character shares it.
    if (!character || character.get() == player.get())
        return;
    // A refusal has told the player and set the script's error.
    if (!character->setKindAndRelation(NPCKind::Partner, NPCRelation::Friend, true))
        return;
    // It follows the player from now on, not whoever or wherever it went.
    character->followTargetName.clear();
    // These resets run only after the new side was accepted; a refused character keeps its leader,
    // destination and target.
    character->partnerStays = false;
    character->nextIdleThinkTime = 0;
    character->destinationWalkActive = false;
    character->clearDestination();
    character->clearTarget();
    // Comes last, once the old leader, destination and target are gone, so that the character does
    // not stand with any of them still set.
    character->stand();
}
