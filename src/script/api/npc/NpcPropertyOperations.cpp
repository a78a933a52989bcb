// The scripts' edits of single character properties: side, pools, kind
// value, sprites, drop file and signal tip, the world's drop and partner
// combat switches, and counting characters by side.
#include "script/api/npc/NpcOperations.h"

#include "actors/NPCManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/VariableList.h"

#include <array>
#include <cstdint>
#include <limits>

namespace NpcPropertyDetail {

// Clamps instead of wrapping: 3000000000 becomes 2147483647, and the two limits themselves pass
// unchanged.
std::int32_t clampedToInt32(std::int64_t value)
{
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < low ? low : (value > high ? high : value));
}

// Truncates toward zero like the scripts expect; 64 bits so that large
// maxima do not wrap.
std::int32_t percentOf(std::int32_t maximum, std::int32_t percent)
{
    // The cast comes before the multiplication, so the product is formed in 64 bits: 50000000 at
    // 100 percent passes through 5000000000 before the division. Dividing last keeps the
    // precision: a maximum of 55 at 50 percent gives 2750 / 100 = 27, and at -50 percent -27.
    return clampedToInt32(static_cast<std::int64_t>(maximum) * percent / 100);
}

// Under the non-legacy action profiles the scripts number actions 9 and 10
// the other way round and 12 to 15 are the combat stances.
constexpr std::array<std::int32_t, 16> kScriptActionKinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 20, 21, 22, 23};
// Cannot collide with a real kind: profile 0 lets through only numbers from 0 up, and the table
// holds no negative entry.
constexpr std::int32_t kNoActionKind = -1;

// Profile 0 passes the number on unchanged and without an upper limit. Any other profile goes
// through the table, so 9 gives 10, 12 gives 20, and 16, one past the end, gives kNoActionKind.
std::int32_t actionKindOfScriptAction(std::int32_t action, std::int32_t actionProfile)
{
    if (action < 0)
        return kNoActionKind;
    if (actionProfile == 0)
        return action;
    if (action >= static_cast<std::int32_t>(kScriptActionKinds.size()))
        return kNoActionKind;
    return kScriptActionKinds[static_cast<std::size_t>(action)];
}

}  // namespace NpcPropertyDetail

// The player is told apart by pointer, not by name, so a listed character that shares the player's
// name stays in the result.
NpcOperations::NpcList NpcOperations::findNpcsWithoutPlayer(LiveWorld& world, const std::string& name)
{
    NpcList found = findNpcsByName(world, name);
    const NPC* player = world.player().get();
    std::erase_if(found, [player](const std::shared_ptr<NPC>& character) { return character.get() == player; });
    return found;
}

void NpcOperations::setNpcKind(LiveWorld& world, const std::string& name, std::int32_t kind)
{
    // For an empty name the list has one entry, which is null when no script target exists; the
    // loop has to test for that. The script target is taken as it is, without the visibility
    // filter of findShownNpcsByName.
    const NpcList targets = name.empty() ? NpcList{scriptTarget(world)} : findShownNpcsByName(world, name);
    for (const std::shared_ptr<NPC>& character : targets)
        if (character)
            // A refusal has told the player and set the script's error; the
            // other characters still change.
            character->setKindAndRelation(kind, character->Relation, false);
}

void NpcOperations::setNpcRelation(LiveWorld& world, const std::string& name, std::int32_t relation)
{
    const NpcList targets = name.empty() ? NpcList{scriptTarget(world)} : findShownNpcsByName(world, name);
    const Global* state = world.global();
    // A world without a Global counts as not extended, so its characters stand after the change.
    const bool extendedRuntime = state && state->npcRuntimeProfile == 1;
    for (const std::shared_ptr<NPC>& character : targets) {
        if (!character)
            continue;
        // Has to be read before setKindAndRelation; afterwards the field no longer tells which
        // side the character came from.
        const std::int32_t before = character->Relation;
        // A character whose change was refused neither stands nor loses its target, and the loop
        // goes on with the next one.
        if (!character->setKindAndRelation(character->Kind, relation, true))
            continue;
        if (!extendedRuntime) {
            character->stand();
            continue;
        }
        // Friend to Enemy sets the first flag, Enemy to any other relation the second. Enemy to
        // Enemy sets neither, and neither does a change to Enemy from a relation other than
        // Friend, so the target is kept in those cases.
        const bool turnedHostile = before == NPCRelation::Friend && relation == NPCRelation::Enemy;
        const bool leftHostility = before == NPCRelation::Enemy && relation != NPCRelation::Enemy;
        if (turnedHostile || leftHostility)
            character->clearTarget();
    }
}

void NpcOperations::changeLife(LiveWorld& world, const std::string& name, std::int32_t percent)
{
    // The pool is computed from the maximum alone, whatever it held before: with lifeMax() at 200,
    // 25 percent sets 50 and 150 percent sets 300. An empty name is not the script target here;
    // findFirstNpc takes it literally. The same holds for changeMana and changeThew.
    if (const std::shared_ptr<NPC> character = findFirstNpc(world, name))
        character->Life = NpcPropertyDetail::percentOf(character->lifeMax(), percent);
}

void NpcOperations::changeMana(LiveWorld& world, const std::string& name, std::int32_t percent)
{
    if (const std::shared_ptr<NPC> character = findFirstNpc(world, name))
        character->Mana = NpcPropertyDetail::percentOf(character->manaMax(), percent);
}

void NpcOperations::changeThew(LiveWorld& world, const std::string& name, std::int32_t percent)
{
    if (const std::shared_ptr<NPC> character = findFirstNpc(world, name))
        character->Thew = NpcPropertyDetail::percentOf(character->thewMax(), percent);
}

void NpcOperations::addKindValue(LiveWorld& world, const std::string& name, std::int32_t delta)
{
    const std::shared_ptr<NPC> character = findFirstNpc(world, name);
    if (!character)
        return;
    // Added in 64 bits, so a large delta cannot wrap round and slip past the comparisons below.
    const std::int64_t sum = static_cast<std::int64_t>(character->KindValue) + delta;
    // With KindValue 90 and KindValueMax 100, a delta of 20 gives 110 and stores 100, while -95
    // gives -5 and stores 0. With KindValueMax at 0 or less, only the 32-bit limit caps the sum.
    if (sum < 0)
        character->KindValue = 0;
    else if (character->KindValueMax >= 1 && sum > character->KindValueMax)
        character->KindValue = character->KindValueMax;
    else
        character->KindValue = NpcPropertyDetail::clampedToInt32(sum);
}

void NpcOperations::setNpcRes(LiveWorld& world, const std::string& name, const std::string& file)
{
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name)) {
        character->NPCIni = file;
        character->setNpcIni(file);
    }
}

void NpcOperations::setNpcActionFile(LiveWorld& world, const std::string& name, std::int32_t action,
                                     const std::string& file)
{
    const Global* state = world.global();
    // A missing Global counts as profile 0, so the script's number is then used unchanged.
    const std::int32_t kind =
        NpcPropertyDetail::actionKindOfScriptAction(action, state ? state->npcActionProfile : 0);
    // Tested before the lookup: a number without a kind ends the command silently and no character
    // is touched.
    if (kind == NpcPropertyDetail::kNoActionKind)
        return;
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        character->setActionFile(file, kind);
}

void NpcOperations::setDropIni(LiveWorld& world, const std::string& name, const std::string& file)
{
    if (const std::shared_ptr<NPC> character = findFirstNpc(world, name))
        character->DropIni = file;
}

void NpcOperations::enableDrop(LiveWorld& world)
{
    // The flag records the prohibition, so enabling clears it; partnerCombat below is stored the
    // other way round, with true for enabled. Without a Global these switches do nothing.
    if (Global* state = world.global())
        state->dropDisabled = false;
}

void NpcOperations::disableDrop(LiveWorld& world)
{
    if (Global* state = world.global())
        state->dropDisabled = true;
}

void NpcOperations::enablePartnerCombat(LiveWorld& world)
{
    if (Global* state = world.global())
        state->partnerCombat = true;
}

void NpcOperations::disablePartnerCombat(LiveWorld& world)
{
    if (Global* state = world.global())
        state->partnerCombat = false;
}

void NpcOperations::showSignalTip(LiveWorld& world, const std::string& name, std::int32_t index,
                                  const std::string& type)
{
    const std::shared_ptr<NPC> character = findFirstNpc(world, name);
    if (!character)
        return;
    character->IsSignalShow = true;
    character->SignalIndex = index;
    character->SignalType = type;
    // The icon found for the former index and type must not outlive them, so the cache is dropped
    // once both new values are in place.
    character->clearSignalIconCache();
}

void NpcOperations::setSignalTipHidden(LiveWorld& world, const std::string& name)
{
    // Only the flag changes; index, type and cached icon stay as they were.
    if (const std::shared_ptr<NPC> character = findFirstNpc(world, name))
        character->IsSignalShow = false;
}

void NpcOperations::getNpcCount(LiveWorld& world, std::int32_t kind, std::int32_t relation)
{
    // One test for the player and the listed characters alike, so a character in its death action
    // counts on neither path.
    const auto counted = [kind, relation](const NPC& character) {
        return !character.isInDeathAction() && character.Kind == kind && character.Relation == relation;
    };
    std::int32_t count = 0;
    // A matching player ends the count at 1, even when three listed characters match as well. The
    // list is walked only when the player is missing, in its death action or of another kind or
    // relation.
    if (const std::shared_ptr<Player>& player = world.player(); player && counted(*player)) {
        count = 1;
    } else if (const std::shared_ptr<NPCManager>& npcs = world.npcManager()) {
        for (const std::shared_ptr<NPC>& character : npcs->npcs())
            if (character && counted(*character))
                ++count;
    }
    // Written for a count of 0 too, also when there is no NPC manager, so that the script does not
    // read the result of an earlier count.
    if (VariableList* variables = world.variableList())
        variables->setInt("NpcCount", count);
}
