// The attribute rows of a character's combat target and attack options, of
// a knock-back it suffers and of a forced move a magic imposes on it.
#include "script/queries/NpcAttributeRow.h"

#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "script/queries/CharacterQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The rules of the rows below (a named namespace: the library builds in
// unity batches, where file-local names must not meet).
namespace CombatMotionRules {

// The null test comes first because a definition pointer can be empty, for example after a magic
// key was set while the world had no magic manager. A definition that is held but not loaded also
// counts as absent.
bool isLoadedMagic(const std::shared_ptr<Magic>& magic)
{
    return magic && magic->loaded;
}

// A field of the locked target; 0 when it is gone or no character.
template <typename Read>
AttributeValue ofTarget(const std::weak_ptr<GameElement>& reference, Read read)
{
    // The lock yields a shared pointer that keeps the target alive until the read is done, so the
    // reader can take a plain reference.
    const std::shared_ptr<NPC> target = lockAsNpc(reference);
    // Both branches are wrapped in AttributeValue so that the conditional has one type whatever
    // the reader returns. The fallback is an integer 0, also for readers that return a bool.
    return target ? AttributeValue(read(*target)) : AttributeValue(std::int32_t{0});
}

// The target fields the rows read, 0 when the target is gone.
AttributeValue targetX(NPC& c, const AttributeWorld&)
{
    // A target standing on column 0 gives the same answer as no target at all, so a caller that
    // must tell them apart has to ask a key backed by hasTarget as well.
    return ofTarget(c.currentCombatTarget, [](NPC& t) { return t.tileX; });
}
AttributeValue targetY(NPC& c, const AttributeWorld&)
{
    return ofTarget(c.currentCombatTarget, [](NPC& t) { return t.tileY; });
}
// Compares the target's Kind with NPCKind::Player rather than asking the world for its player. A
// missing target reads as not the player.
AttributeValue targetIsPlayer(NPC& c, const AttributeWorld&)
{
    return ofTarget(c.currentCombatTarget, [](NPC& t) { return t.Kind == NPCKind::Player; });
}
AttributeValue targetKind(NPC& c, const AttributeWorld&)
{
    return ofTarget(c.currentCombatTarget, [](NPC& t) { return t.Kind; });
}
// This is the Relation field as stored. It can differ from StateQueries::runtimeRelation, which
// reports 0 for the world's player and for a character of relation 1 that the player controls.
AttributeValue targetRelation(NPC& c, const AttributeWorld&)
{
    return ofTarget(c.currentCombatTarget, [](NPC& t) { return t.Relation; });
}
// The last target is remembered by reference, not by position: the answer is the tile where it
// stands now, not where it stood when it was the target. Once it is gone the coordinate falls back
// to 0.
AttributeValue lastTargetX(NPC& c, const AttributeWorld&)
{
    return ofTarget(c.lastCombatTarget, [](NPC& t) { return t.tileX; });
}
AttributeValue lastTargetY(NPC& c, const AttributeWorld&)
{
    return ofTarget(c.lastCombatTarget, [](NPC& t) { return t.tileY; });
}
AttributeValue lastTargetIsPlayer(NPC& c, const AttributeWorld&)
{
    return ofTarget(c.lastCombatTarget, [](NPC& t) { return t.Kind == NPCKind::Player; });
}
// Tests only that the referenced element still exists, not that it is a character. For an element
// that is no character this is true while the target field readers above give 0.
AttributeValue hasTarget(NPC& c, const AttributeWorld&)
{
    return !c.currentCombatTarget.expired();
}

// The target's present tile is handed to canAttackTile, so the answer can change from one query to
// the next as either character moves.
AttributeValue canHitTarget(NPC& c)
{
    const std::shared_ptr<NPC> target = lockAsNpc(c.currentCombatTarget);
    // The null test must stay on the left, as it guards the dereference. A missing target
    // therefore gives false, not an error.
    return target && c.canAttackTile(target->tile());
}

// Runs the character's own choice of attack magic against the target's tile and keeps only whether
// something was chosen. The choice itself is dropped, so this row cannot tell which option it was.
AttributeValue hasReadyAttackOption(NPC& c)
{
    const std::shared_ptr<NPC> target = lockAsNpc(c.currentCombatTarget);
    return target && c.chooseAttackMagic(target->tile()).has_value();
}

// Each axis is tested on its own against 0.001, so float residue near zero does not count as a
// direction. (0.0005, 0) has none, while (0, -0.5) has one; fabs is what lets negative components
// count.
bool hasBounceDirection(const NPC& c)
{
    const PointF d = c.knockBack.bounceDirection;
    return std::fabs(d.x) >= 0.001f || std::fabs(d.y) >= 0.001f;
}

// Share of the forced move already covered, from 0 to 1. Without a running move, or with a length
// of zero or less, it is 1, so a full value alone does not prove that a move took place; the
// ismagicforcedmoving key tells the cases apart.
double forcedMoveProgress(const NPC& c)
{
    const ForcedMoveRecord& move = c.forcedMove;
    // Returning here also protects the division below from a zero length.
    if (!c.isMagicForcedMoving() || move.forcedMoveLength <= 0.0f)
        return 1.0;
    // The cast makes the division run in double. Progress 30 of length 120 gives 0.25, and an
    // overshoot such as 130 of 120 is held at 1.
    return std::clamp(static_cast<double>(move.forcedMoveProgress) / move.forcedMoveLength, 0.0, 1.0);
}

// True while a forced move runs and the character's tile is not yet the destination. The running
// test is needed because the stored destination is compared whatever it holds; without it an idle
// character would be measured against a destination that does not apply.
bool isForcedMoveOffTarget(const NPC& c)
{
    return c.isMagicForcedMoving() && c.tile() != c.forcedMove.forcedMoveDestination;
}

}  // namespace CombatMotionRules

// Rows pair a lower-case key with a reader. Many readers serve several spellings, such as the
// magicforcedmove and forcedmove pairs, and each spelling has its own row. When a rule changes,
// change it in all its spellings, or scripts get different answers to the same question. Shared
// rules are kept in the functions above for that reason; the short lambdas repeated in the rows
// have to be kept in step by hand.
std::span<const NpcAttributeRow> combatAndForcedMoveAttributeRows()
{
    using namespace AttributeRows;
    using namespace CombatMotionRules;
    using W = const AttributeWorld&;
    // Static storage keeps the array alive after the call, which the returned span relies on.
    // Being constexpr, each row must be a constant expression, so the lambdas capture nothing and
    // take all they need from the character. Most knock-back and forced-move rows hand out their
    // record's field without asking whether a movement is running, so a caller that needs a
    // current value should also ask isbouncing or ismagicforcedmoving.
    static constexpr NpcAttributeRow rows[] = {
        // ---- Combat target and attack options ----
        stored("attackoptioncount",
               [](NPC& c, W) -> AttributeValue {
                   // The size is limited while it is still a size_t, before the cast, so a count
                   // beyond the 32-bit range would give the largest int32 instead of a wrapped or
                   // negative number.
                   return static_cast<std::int32_t>(
                       std::min<std::size_t>(c.attackOptions.size(), std::numeric_limits<std::int32_t>::max()));
               }),
        flag("npcmagicloaded", [](NPC& c, W) -> AttributeValue { return isLoadedMagic(c.flyIniMagic); }),
        flag("npcmagic2loaded", [](NPC& c, W) -> AttributeValue { return isLoadedMagic(c.flyIni2Magic); }),
        flag("haslastusedattackoption", field<&NPC::hasLastUsedAttackOption>),
        flag("haspreparedattackmagic",
             [](NPC& c, W) -> AttributeValue { return c.attackLaunch.hasPreparedAttackMagic; }),
        stored("attackadditionaleffect", field<&NPC::handWeaponEffectType>),
        stored("equipmentattackadditionaleffect", field<&NPC::handWeaponEffectType>),
        stored("additionaleffect", field<&NPC::handWeaponEffectType>),
        flag("hascurrentcombattarget", hasTarget),
        flag("followtarget", hasTarget),
        flag("isfollowtargetfound", hasTarget),
        flag("hasfollowtarget", hasTarget),
        stored("currentcombattargetmapx", targetX),
        stored("followtargetmapx", targetX),
        stored("followtargetx", targetX),
        stored("currentcombattargetmapy", targetY),
        stored("followtargetmapy", targetY),
        stored("followtargety", targetY),
        flag("currentcombattargetisplayer", targetIsPlayer),
        flag("followtargetisplayer", targetIsPlayer),
        stored("currentcombattargetkind", targetKind),
        stored("followtargetkind", targetKind),
        stored("currentcombattargetrelation", targetRelation),
        stored("followtargetrelation", targetRelation),
        flag("canhitcurrentcombattarget", [](NPC& c, W) -> AttributeValue { return canHitTarget(c); }),
        flag("readyattackoptionavailable", [](NPC& c, W) -> AttributeValue { return hasReadyAttackOption(c); }),
        flag("haslastcombattarget", [](NPC& c, W) -> AttributeValue { return !c.lastCombatTarget.expired(); }),
        stored("lastcombattargetmapx", lastTargetX),
        stored("lastcombattargetmapy", lastTargetY),
        flag("lastcombattargetisplayer", lastTargetIsPlayer),

        // ---- Knock-back ----
        flag("isbouncing", [](NPC& c, W) -> AttributeValue { return c.isBouncing(); }),
        rounded("bouncedvelocity", [](NPC& c, W) -> AttributeValue { return c.knockBack.bounceDistance; }),
        rounded("bouncevelocity", [](NPC& c, W) -> AttributeValue { return c.knockBack.bounceDistance; }),
        flag("bounceddirection", [](NPC& c, W) -> AttributeValue { return hasBounceDirection(c); }),
        flag("hasbounceddirection", [](NPC& c, W) -> AttributeValue { return hasBounceDirection(c); }),
        perMille("bouncedirectionxpermille", [](NPC& c, W) -> AttributeValue { return c.knockBack.bounceDirection.x; }),
        perMille("bouncedirectionypermille", [](NPC& c, W) -> AttributeValue { return c.knockBack.bounceDirection.y; }),
        stored("bouncecollisionhurt", [](NPC& c, W) -> AttributeValue { return c.knockBack.bounceHurt; }),
        flag("lastbounceblockedbycharacter",
             [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceBlockedByCharacter; }),
        flag("lastbounceblockedbynpc",
             [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceBlockedByCharacter; }),
        flag("bouncelastblockedbycharacter",
             [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceBlockedByCharacter; }),
        stored("lastbounceblockedx", [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceBlockedTile.x; }),
        stored("lastbounceblockedmapx",
               [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceBlockedTile.x; }),
        stored("lastbounceblockedy", [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceBlockedTile.y; }),
        stored("lastbounceblockedmapy",
               [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceBlockedTile.y; }),
        stored("lastbounceendx", [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceEndTile.x; }),
        stored("lastbounceendmapx", [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceEndTile.x; }),
        stored("lastbounceendy", [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceEndTile.y; }),
        stored("lastbounceendmapy", [](NPC& c, W) -> AttributeValue { return c.knockBack.lastBounceEndTile.y; }),

        // ---- Forced move by a magic ----
        flag("ismagicforcedmoving", call<&NPC::isMagicForcedMoving>),
        flag("isforcedmoving", call<&NPC::isMagicForcedMoving>),
        flag("movedbymagicsprite", call<&NPC::isMagicForcedMoving>),
        flag("boundbymagicsprite", call<&NPC::isMagicForcedMoving>),
        flag("movedbymagicspriteoffset", [](NPC& c, W) -> AttributeValue { return isForcedMoveOffTarget(c); }),
        stored("magicforcedmovedestinationx",
               [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDestination.x; }),
        stored("forcedmovedestinationx",
               [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDestination.x; }),
        stored("magicforcedmovedestinationy",
               [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDestination.y; }),
        stored("forcedmovedestinationy",
               [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDestination.y; }),
        rounded("magicforcedmovespeed", [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveSpeed; }),
        rounded("forcedmovespeed", [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveSpeed; }),
        stored("magicforcedmoveendhurt", [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveEndHurt; }),
        stored("forcedmoveendhurt", [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveEndHurt; }),
        stored("magicforcedmovetouchhurt",
               [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchHurt; }),
        stored("forcedmovetouchhurt", [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchHurt; }),
        stored("magicforcedmovetouchdistance",
               [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchDistance; }),
        stored("forcedmovetouchdistance",
               [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchDistance; }),
        flag("magicforcedmovehastouchdirection",
             [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveHasTouchDirection; }),
        flag("forcedmovehastouchdirection",
             [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveHasTouchDirection; }),
        rounded("magicforcedmovetouchdirectionx",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchDirection.x; }),
        rounded("forcedmovetouchdirectionx",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchDirection.x; }),
        rounded("magicforcedmovetouchdirectiony",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchDirection.y; }),
        rounded("forcedmovetouchdirectiony",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveTouchDirection.y; }),
        flag("magicforcedmovehasendmagic",
             [](NPC& c, W) -> AttributeValue { return isLoadedMagic(c.forcedMove.forcedMoveEndMagic); }),
        flag("forcedmovehasendmagic",
             [](NPC& c, W) -> AttributeValue { return isLoadedMagic(c.forcedMove.forcedMoveEndMagic); }),
        flag("magicforcedmoveblockcharactersonpath",
             [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveBlocksOnCharacters; }),
        flag("forcedmoveblockcharactersonpath",
             [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveBlocksOnCharacters; }),
        flag("magicforcedmoveusesbezier",
             [](NPC& c, W) -> AttributeValue {
                 // Uses the same two conditions as forcedMoveProgress: where this is false, the
                 // progress rows report their full value. A running move of length 0 therefore
                 // reads as false here although ismagicforcedmoving is true.
                 return c.isMagicForcedMoving() && c.forcedMove.forcedMoveLength > 0.0f;
             }),
        flag("forcedmoveusesbezier",
             [](NPC& c, W) -> AttributeValue {
                 // Same condition as the magicforcedmoveusesbezier row; the two must change
                 // together.
                 return c.isMagicForcedMoving() && c.forcedMove.forcedMoveLength > 0.0f;
             }),
        perMille("magicforcedmoveprogresspermille", [](NPC& c, W) -> AttributeValue { return forcedMoveProgress(c); }),
        perMille("forcedmoveprogresspermille", [](NPC& c, W) -> AttributeValue { return forcedMoveProgress(c); }),
        rounded("magicforcedmovebezieroffsetx",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDisplayOffset.x; }),
        rounded("forcedmovebezieroffsetx",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDisplayOffset.x; }),
        rounded("magicforcedmovebezieroffsety",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDisplayOffset.y; }),
        rounded("forcedmovebezieroffsety",
                [](NPC& c, W) -> AttributeValue { return c.forcedMove.forcedMoveDisplayOffset.y; }),
        rounded("magicforcedmovebezieroffsetlength",
                [](NPC& c, W) -> AttributeValue {
                    // Copies the offset once so both components come from one value. The rows
                    // before this one give the components, this one their straight-line length.
                    const PointF o = c.forcedMove.forcedMoveDisplayOffset;
                    // Widening to double before hypot keeps the result from being rounded to float
                    // first. An offset of (3, -4) gives 5, so the sign and direction are lost and
                    // only the component rows carry them.
                    return std::hypot(static_cast<double>(o.x), static_cast<double>(o.y));
                }),
        rounded("forcedmovebezieroffsetlength",
                [](NPC& c, W) -> AttributeValue {
                    // The shorter spelling of the length row above, with the same calculation.
                    const PointF o = c.forcedMove.forcedMoveDisplayOffset;
                    return std::hypot(static_cast<double>(o.x), static_cast<double>(o.y));
                }),
        flag("lastmagicforcedmoveblockedbycharacter",
             [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveBlockedByCharacter; }),
        flag("lastmagicforcedmoveblockedbynpc",
             [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveBlockedByCharacter; }),
        flag("magicforcedmovelastblockedbycharacter",
             [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveBlockedByCharacter; }),
        stored("lastmagicforcedmoveblockedx",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveBlockedTile.x; }),
        stored("lastmagicforcedmoveblockedmapx",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveBlockedTile.x; }),
        stored("lastmagicforcedmoveblockedy",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveBlockedTile.y; }),
        stored("lastmagicforcedmoveblockedmapy",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveBlockedTile.y; }),
        stored("lastmagicforcedmoveendx",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveEndTile.x; }),
        stored("lastmagicforcedmoveendmapx",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveEndTile.x; }),
        stored("lastmagicforcedmoveendy",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveEndTile.y; }),
        stored("lastmagicforcedmoveendmapy",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveEndTile.y; }),
        stored("lastmagicforcedmovetouchtargetcount",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveTouchTargetCount; }),
        stored("lastforcedmovetouchtargetcount",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveTouchTargetCount; }),
        stored("lastmagicforcedmovetouchhurtcount",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveTouchHurtCount; }),
        stored("lastforcedmovetouchhurtcount",
               [](NPC& c, W) -> AttributeValue { return c.forcedMoveResults.lastForcedMoveTouchHurtCount; }),
    };
    // The span takes its length from the array, so a new row needs no count to be updated
    // elsewhere in this function.
    return rows;
}
