// Script action numbers: the pack's action profile decides which request
// a number makes, because the rule sets number some actions differently.
#include "script/api/npc/NpcOperations.h"

#include "npc/core/NPC.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <optional>

namespace NpcActionProfileDetail {

// What an action number comes down to once the profile is applied. The Fight entries share their
// movement branches with the plain ones and add the fight stance.
enum class ScriptAction {
    Stand, Walk, Run, Jump, Attack, Magic, Sit, Hurt, Die, Special, FightStand, FightWalk, FightRun, FightJump
};

// Each fight action sets the remaining time back to this value; it is not added to what is left.
constexpr std::int32_t kFightStanceMs = 10000;

// Profile 1 and 2 differ from the legacy numbering from 9 upward.
std::optional<ScriptAction> scriptActionFor(std::int32_t action, std::int32_t profile)
{
    using enum ScriptAction;
    // Every profile value but 1 and 2 counts as legacy, including the 0 used without global state.
    const bool legacy = profile != 1 && profile != 2;
    switch (action) {
    case -1:
    case 0:
    case 1: return Stand;
    case 2: return Walk;
    case 3: return Run;
    case 4: return Jump;
    case 5:
    case 6:
    case 7: return Attack;
    case 8: return Magic;
    // 9 and 10 trade places: legacy reads them as Hurt and Sit, profiles 1 and 2 as Sit and Hurt.
    case 9: return legacy ? Hurt : Sit;
    case 10: return legacy ? Sit : Hurt;
    case 11: return Die;
    case 12: return legacy ? Special : FightStand;
    case 13:
        if (legacy)
            return std::nullopt;
        // The one number on which profiles 1 and 2 disagree: under 2 it is a plain Stand, without
        // the fight stance.
        return profile == 1 ? FightWalk : Stand;
    case 14:
        if (legacy)
            return std::nullopt;
        return FightRun;
    case 15:
        if (legacy)
            return std::nullopt;
        return FightJump;
    default: return std::nullopt;
    }
}

void carryOut(NPC& character, ScriptAction action, TileCoord tile)
{
    using enum ScriptAction;
    // Two passes: this one sets only the stance, the next makes the request, so FightRun is
    // already marked as fighting when runTo is called.
    switch (action) {
    case FightStand:
    case FightWalk:
    case FightRun:
    case FightJump:
        character.fighting = true;
        character.fightingTimeLeft = kFightStanceMs;
        break;
    default: break;
    }
    switch (action) {
    case Stand:
    case FightStand:
        character.destinationWalkActive = false;
        character.stand();
        break;
    case Walk:
    case FightWalk:
        character.destinationWalkActive = false;
        character.walkTo(tile);
        break;
    case Run:
    case FightRun:
        character.destinationWalkActive = false;
        character.runTo(tile, true);
        break;
    case Jump:
    case FightJump:
        character.destinationWalkActive = false;
        character.jumpTo(tile, true);
        break;
    case Attack: character.attackTile(tile, nullptr, true); break;
    case Magic:
        // Only the flyIniMagic slot is used, and without it nothing happens. castMagic is not
        // handed the magic, so it has to be set pending first.
        if (const std::shared_ptr<::Magic> magic = character.flyIniMagic) {
            character.setPendingMagic(magic, tile, 1, {}, -1);
            character.castMagic(tile, {}, true);
        }
        break;
    case Sit: character.sit(); break;
    case Hurt: character.enterHurtAction(); break;
    case Die: character.die(); break;
    case Special: character.playSpecial(); break;
    }
}

}  // namespace NpcActionProfileDetail

// The number is mapped before the character is looked up, so an unsupported one is logged even if
// nobody bears the name. For example, 13 is logged and dropped under profile 0.
void NpcOperations::setNPCAction(LiveWorld& world, const std::string& name, std::int32_t action, std::int32_t x,
                                 std::int32_t y)
{
    const Global* state = world.global();
    const std::int32_t profile = state ? state->npcActionProfile : 0;
    const std::optional<NpcActionProfileDetail::ScriptAction> operation =
        NpcActionProfileDetail::scriptActionFor(action, profile);
    if (!operation) {
        logMessage("ScriptAPI::setNPCAction: unsupported script action %d for profile %d\n", action, profile);
        return;
    }
    // The tile is passed as given; a negative coordinate does not stand for the character's own
    // here.
    if (const std::shared_ptr<NPC> character = findNpcOrScriptTarget(world, name))
        NpcActionProfileDetail::carryOut(*character, *operation, {x, y});
}
