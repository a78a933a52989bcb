// Every motion and combat key of getnpcstate asked of six characters the
// live world has moved into their states: one standing, one walking
// mid-step, one knocked back, one thrown along a curve by a magic, one
// with a live and one with a vanished combat target. Each answer is held
// against the character's own state, so a key wired to the wrong field or
// answering another character shows.
#include "NpcAttributeFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/NPCManager.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/records/NPCActionResource.h"
#include "script/queries/CharacterQueries.h"
#include "script/queries/NpcAttributeRow.h"
#include "world/map/Map.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NpcMotionTable {
namespace {

using Expect = std::function<std::int64_t(NPC&)>;

// Rounds to the closest whole number, halves away from zero, so an offset of 0.4 gives 0 and one
// of -2.5 gives -3.
std::int64_t nearest(double value)
{
    return std::lround(value);
}

// Brings a container's size to the signed type that Expect returns, so that it can be held against
// a script answer without mixing signs.
std::int64_t count(std::size_t size)
{
    return static_cast<std::int64_t>(size);
}

// Gives null both when the element is gone and when it is something other than a character. The
// caller must keep the returned pointer for as long as it reads from the character.
std::shared_ptr<NPC> asCharacter(const std::weak_ptr<GameElement>& reference)
{
    return std::dynamic_pointer_cast<NPC>(reference.lock());
}

// A field of the locked character target, 0 without one.
Expect ofTarget(std::weak_ptr<GameElement> NPC::*reference, std::function<std::int64_t(NPC&)> read)
{
    // The member pointer picks the reference only when the expectation is asked, so one helper
    // serves both the current and the last target and follows later changes to either. Both
    // captures are by value because the returned function outlives this call.
    return [reference, read](NPC& c) -> std::int64_t {
        // Holding the locked pointer in a local keeps the target alive until read has finished.
        const std::shared_ptr<NPC> target = asCharacter(c.*reference);
        return target ? read(*target) : 0;
    };
}

// Maps a path finder mode to its search limit: mode 3 gives 500, and a mode missing from the
// table, such as 7, gives 16384. These numbers are the test's own copy, so a change to the limits
// behind the script keys has to be made here as well.
std::int64_t budgetOfPathType(std::int32_t type)
{
    static const std::map<std::int32_t, std::int64_t> budgets = {{0, 10}, {1, 100}, {2, 100}, {3, 500}, {4, 100}};
    const auto found = budgets.find(type);
    return found == budgets.end() ? 16384 : found->second;
}

// Shared by stepElapsed and the isinstepmove entry, so both agree on what counts as being under
// way.
bool moving(const NPC& c)
{
    return c.isWalking() || c.isRunning();
}

// Time spent in the current step, capped at the step's length. It is 0 for a character that
// neither walks nor runs, for a step without length and for a clock still before the step's start.
// The cap keeps the per mille figure made from it at 1000 or below.
std::int64_t stepElapsed(NPC& c)
{
    if (!moving(c) || c.stepInterval == 0 || c.time() < c.stepStartTime)
        return 0;
    return static_cast<std::int64_t>(std::min(c.time() - c.stepStartTime, c.stepInterval));
}

// Plans the route afresh from where the character stands instead of reading its stored path, so a
// character that has a destination but has not set out still gets a length and a first step.
// Without a destination the route is empty.
std::deque<TileCoord> destinationPath(NPC& c)
{
    if (!c.hasDestination())
        return {};
    return c.planPathFromHere(TileCoord{c.DestinationMapPosX, c.DestinationMapPosY}, c.destinationPathType(), true);
}

// Share of the throw already covered, from 0 to 1. No active throw, or one without length, counts
// as complete, which also keeps the division below away from zero. That is why Still, never
// thrown, is expected to answer 1000 per mille.
double forcedProgress(const NPC& c)
{
    const ForcedMoveRecord& f = c.forcedMove;
    if (!f.forcedMoveActive || f.forcedMoveLength <= 0.0f)
        return 1.0;
    return std::clamp(static_cast<double>(f.forcedMoveProgress) / f.forcedMoveLength, 0.0, 1.0);
}

// The answer each key owes, from the character's own state. Keys that name
// the same thing share one entry.
std::map<std::string, Expect> expectedAnswers(const std::function<bool(const NPC&)>& dressed)
{
    // The table holds functions, not values: nothing is read from a character until the test calls
    // an entry, so one table serves all six characters.
    std::map<std::string, Expect> table;
    const auto add = [&table](std::initializer_list<const char*> keys, const Expect& expect) {
        // emplace leaves an existing entry alone, so a key listed twice would keep its first
        // expectation. The table would then come out smaller than the list of keys, and the size
        // check in the test would fail.
        for (const char* key : keys)
            table.emplace(key, expect);
    };
    // The entries capture this by value, since they are called after this function has returned.
    const auto flag = [](bool value) -> std::int64_t { return value ? 1 : 0; };

    // Position, destination and path.
    add({"mapx"}, [](NPC& c) -> std::int64_t { return c.tileX; });
    add({"mapy"}, [](NPC& c) -> std::int64_t { return c.tileY; });
    add({"destinationmapposx"}, [](NPC& c) -> std::int64_t { return c.DestinationMapPosX; });
    add({"destinationmapposy"}, [](NPC& c) -> std::int64_t { return c.DestinationMapPosY; });
    add({"currentfixedposindex", "currpos"},
        [](NPC& c) -> std::int64_t { return static_cast<std::int32_t>(c.CurrentFixedPosIndex); });
    add({"offx", "offsetx"}, [](NPC& c) { return nearest(c.offsetX); });
    add({"offy", "offsety"}, [](NPC& c) { return nearest(c.offsetY); });
    // Judged on the rounded offsets, not the raw ones: Still's 0.4 rounds to 0 and counts as no
    // offset, in line with what offx answers.
    add({"hasnonzerooffset"}, [flag](NPC& c) { return flag(nearest(c.offsetX) != 0 || nearest(c.offsetY) != 0); });
    // The position keys in this group answer only whether there is a destination, as 1 or 0, and
    // not a coordinate. The coordinates come from destinationmapposx and destinationmapposy.
    add({"hasdestination", "destinationmovepositioninworld", "destinationmovetileposition",
         "destinationattacktileposition", "destinationattackpositioninworld"},
        [flag](NPC& c) { return flag(c.hasDestination()); });
    add({"destinationpathtype"}, [](NPC& c) -> std::int64_t { return c.destinationPathType(); });
    add({"destinationtemporarydisablerestrict", "destinationusestemporarydisablerestrict"},
        [flag](NPC& c) { return flag(c.hasDestination()); });
    // The answer is -1 with a destination and 0 without one, whatever the path type; Hunter and
    // Still cover the two cases.
    add({"destinationpathsearchmaxtry", "destinationpathtypemaxtry"},
        [](NPC& c) -> std::int64_t { return c.hasDestination() ? -1 : 0; });
    add({"destinationblockedbycharacter", "destinationblockedbynpc"},
        [flag](NPC& c) { return flag(c.isDestinationHeld()); });
    add({"destinationpathlength"}, [](NPC& c) { return count(destinationPath(c).size()); });
    add({"destinationfirststepcanwalk"}, [flag](NPC& c) {
        const std::deque<TileCoord> path = destinationPath(c);
        // An empty route has no first step, and front() on an empty deque is undefined, so this
        // has to come before the walkable test.
        if (path.empty())
            return flag(false);
        // Tiles the character holds for its own step count as open, even where the map does not
        // call them walkable. Otherwise it would appear to block itself.
        const std::vector<TileCoord> held = stepOccupiedTiles(c);
        return flag(GameManager::getInstance()->map()->isWalkable(path.front())
                    || std::find(held.begin(), held.end(), path.front()) != held.end());
    });
    add({"steplistlength", "pathlength", "path"}, [](NPC& c) { return count(c.path.size()); });
    // With no path left the step target is the character's own tile, so Still answers 14 and 30
    // here and not 0.
    add({"steptargetx"}, [](NPC& c) -> std::int64_t { return c.path.empty() ? c.tileX : c.path.front().x; });
    add({"steptargety"}, [](NPC& c) -> std::int64_t { return c.path.empty() ? c.tileY : c.path.front().y; });
    add({"stepstate"}, [](NPC& c) -> std::int64_t { return c.stepState; });
    add({"isstepin"}, [flag](NPC& c) { return flag(c.stepState == 0); });
    add({"isstepout"}, [flag](NPC& c) { return flag(c.stepState == 1); });
    add({"stepoccupiedtilecount", "stepoccupiedcount"}, [](NPC& c) { return count(stepOccupiedTiles(c).size()); });
    // Needs a walking or running character, a step with length, and either path left to go or
    // tiles still held. The last choice keeps the answer at 1 when the path is used up but the
    // step still holds its tiles.
    add({"isinstepmove", "issmoothstepmoving"}, [flag](NPC& c) {
        return flag(moving(c) && c.stepInterval != 0 && (!c.path.empty() || !stepOccupiedTiles(c).empty()));
    });
    add({"stepelapsedmilliseconds", "stepelapsed"}, stepElapsed);
    add({"steplastmilliseconds", "steplasttime"},
        [](NPC& c) -> std::int64_t { return static_cast<std::int32_t>(c.stepInterval); });
    // Multiplies before dividing because the division is whole-numbered: 50 of 200 gives 50 * 1000
    // / 200 = 250, where dividing first would give 0. A step without length answers 0 and is never
    // divided by.
    add({"stepprogresspermille"}, [](NPC& c) -> std::int64_t {
        return c.stepInterval == 0 ? 0 : stepElapsed(c) * 1000 / static_cast<std::int64_t>(c.stepInterval);
    });
    add({"pathtype", "resolvedpathtype"}, [](NPC& c) -> std::int64_t { return c.pathFinderMode(); });
    // Goes through the mode the character reports, so it must stay in step with the pathtype entry
    // above: mode 0 there means 10 here.
    add({"pathsearchmaxtry", "pathtypemaxtry"}, [](NPC& c) { return budgetOfPathType(c.pathFinderMode()); });
    // A fixed 0 for every character; no state is read.
    add({"usesimplepath", "issimplepathtype"}, [](NPC&) -> std::int64_t { return 0; });
    add({"usepathfinder", "usespathfinder", "isusingpathfinder"}, [flag](NPC& c) { return flag(c.usesPathFinder()); });
    add({"hasfixedpath"}, [flag](NPC& c) { return flag(c.hasFixedPath()); });
    add({"fixedpathcount", "fixedpathtilepositioncount"}, [](NPC& c) { return count(c.fixedPosPoints.size()); });
    add({"actionpathtilepositioncount", "randwalkpathlength", "randwalkcandidatecount"},
        [](NPC& c) { return count(c.wanderTargets.size()); });
    // Read after the ask, which builds the list.
    add({"ensurerandwalkpathlength", "ensurerandwalkcandidatecount"},
        [](NPC& c) { return count(c.wanderTargets.size()); });

    // Actions.
    add({"currentaction"}, [](NPC& c) -> std::int64_t { return c.actionController->currentKind(); });
    // Read from the character's own field, while currentaction above asks the action controller.
    // The two are separate sources, so they have separate entries.
    add({"nowaction"}, [](NPC& c) -> std::int64_t { return c.actionKind; });
    add({"isfighting", "isinfighting", "fightstate"}, [flag](NPC& c) { return flag(c.fighting); });
    // The answer does not depend on being alive: Forlorn has no life and is still expected to
    // stand, because no death action was started for it.
    add({"isstanding"}, [flag](NPC& c) { return flag(c.isIdleOrForcedMoving()); });
    add({"iswalking"}, [flag](NPC& c) { return flag(c.isWalking()); });
    add({"isrunning"}, [flag](NPC& c) { return flag(c.isRunning()); });
    add({"issitting"}, [flag](NPC& c) { return flag(c.isSitting()); });
    add({"isattacking"}, [flag](NPC& c) { return flag(c.isAttacking()); });
    add({"ismagicing"}, [flag](NPC& c) { return flag(c.isCasting()); });
    add({"isjumping"}, [flag](NPC& c) { return flag(c.isJumping()); });
    add({"ishurting"}, [flag](NPC& c) { return flag(c.isHurt()); });
    add({"ishide", "ishiding"}, [flag](NPC& c) { return flag(c.isHidden()); });
    add({"isindeathing"}, [flag](NPC& c) { return flag(c.isInDeathAction()); });
    // Any one of the three conditions is enough. Forlorn has Life 0 and no death action, and must
    // still answer 1.
    add({"isdeath", "isdeathinvoked"},
        [flag](NPC& c) { return flag(c.isInDeathAction() || c.isHidden() || c.Life <= 0); });
    // Answers 0 while a script that is not empty waits for this very character, and otherwise 1
    // only if it has no death script at all. Still answers 0 because of its DeathScript, with
    // nothing waiting.
    add({"isdeathscriptend"}, [flag](NPC& c) {
        for (const auto& pending : GameManager::getInstance()->pendingTargetScripts()) {
            // Characters are compared by address, so another one's waiting script does not count.
            // An entry with an empty script is passed over, which is the case set up for Forlorn.
            if (pending.target.get() == &c && !pending.script.empty())
                return flag(false);
        }
        return flag(c.DeathScript.empty());
    });
    add({"isdoingspecialaction", "isinspecialaction"}, [flag](NPC& c) { return flag(c.isPlayingSpecial()); });
    // Either action 2 or action 21 is enough here, whereas canfightwalkaction below insists on 21.
    add({"canwalkaction"}, [flag](NPC& c) { return flag(c.canPerformAction(2) || c.canPerformAction(21)); });
    add({"canfightstandaction"}, [flag](NPC& c) { return flag(c.canPerformAction(20)); });
    add({"canfightwalkaction"}, [flag](NPC& c) { return flag(c.canPerformAction(21)); });
    add({"canfightrunaction"}, [flag](NPC& c) { return flag(c.canPerformAction(22)); });
    add({"canfightjumpaction"}, [flag](NPC& c) { return flag(c.canPerformAction(23)); });
    // Dressed characters carry eight directions in every sprite.
    add({"canmovedircount", "canmovedirectioncount", "canattackdircount", "canattackdirectioncount",
         "canusemagicdircount", "canusemagicdirectioncount", "canjumpdircount", "canjumpdirectioncount"},
        [dressed](NPC& c) -> std::int64_t { return dressed(c) ? 8 : 0; });

    // Combat target and attack options.
    add({"attackoptioncount"}, [](NPC& c) { return count(c.attackOptions.size()); });
    // The pointer is tested first, so a character without this magic answers 0, as does one whose
    // magic is present but not loaded.
    add({"npcmagicloaded"}, [flag](NPC& c) { return flag(c.flyIniMagic && c.flyIniMagic->loaded); });
    add({"npcmagic2loaded"}, [flag](NPC& c) { return flag(c.flyIni2Magic && c.flyIni2Magic->loaded); });
    add({"haslastusedattackoption"}, [flag](NPC& c) { return flag(c.hasLastUsedAttackOption); });
    add({"haspreparedattackmagic"}, [flag](NPC& c) { return flag(c.attackLaunch.hasPreparedAttackMagic); });
    add({"attackadditionaleffect", "equipmentattackadditionaleffect", "additionaleffect"},
        [](NPC& c) -> std::int64_t { return c.handWeaponEffectType; });
    // Asks only whether the referenced element still exists. Unlike the ofTarget entries it does
    // not check that the element is a character.
    add({"hascurrentcombattarget", "followtarget", "isfollowtargetfound", "hasfollowtarget"},
        [flag](NPC& c) { return flag(!c.currentCombatTarget.expired()); });
    // Pointers to the members, not to any one character's target; ofTarget applies them to
    // whichever character is asked about.
    const auto current = &NPC::currentCombatTarget;
    const auto last = &NPC::lastCombatTarget;
    add({"currentcombattargetmapx", "followtargetmapx", "followtargetx"},
        ofTarget(current, [](NPC& t) -> std::int64_t { return t.tileX; }));
    add({"currentcombattargetmapy", "followtargetmapy", "followtargety"},
        ofTarget(current, [](NPC& t) -> std::int64_t { return t.tileY; }));
    // A player is told by Kind 2. Prey has Kind 3, so Hunter's current target answers 0 here.
    add({"currentcombattargetisplayer", "followtargetisplayer"},
        ofTarget(current, [](NPC& t) -> std::int64_t { return t.Kind == 2 ? 1 : 0; }));
    add({"currentcombattargetkind", "followtargetkind"},
        ofTarget(current, [](NPC& t) -> std::int64_t { return t.Kind; }));
    add({"currentcombattargetrelation", "followtargetrelation"},
        ofTarget(current, [](NPC& t) -> std::int64_t { return t.Relation; }));
    // A missing target ends the test before its tile is read, so Forlorn answers 0 without
    // touching a null pointer.
    add({"canhitcurrentcombattarget"}, [flag](NPC& c) {
        const std::shared_ptr<NPC> target = asCharacter(c.currentCombatTarget);
        return flag(target && c.canAttackTile(target->tile()));
    });
    // Asks the character to choose a magic for the target's tile and reports only whether it found
    // one, not which.
    add({"readyattackoptionavailable"}, [flag](NPC& c) {
        const std::shared_ptr<NPC> target = asCharacter(c.currentCombatTarget);
        return flag(target && c.chooseAttackMagic(target->tile()).has_value());
    });
    add({"haslastcombattarget"}, [flag](NPC& c) { return flag(!c.lastCombatTarget.expired()); });
    add({"lastcombattargetmapx"}, ofTarget(last, [](NPC& t) -> std::int64_t { return t.tileX; }));
    add({"lastcombattargetmapy"}, ofTarget(last, [](NPC& t) -> std::int64_t { return t.tileY; }));
    add({"lastcombattargetisplayer"}, ofTarget(last, [](NPC& t) -> std::int64_t { return t.Kind == 2 ? 1 : 0; }));

    // Knock-back.
    add({"isbouncing"}, [flag](NPC& c) { return flag(c.isBouncing()); });
    // Both names report the distance still stored in the knock-back. Bouncer starts with 100 and
    // has used up part of it by the time it is asked.
    add({"bouncedvelocity", "bouncevelocity"}, [](NPC& c) { return nearest(c.knockBack.bounceDistance); });
    // One axis beyond a thousandth is enough, so Bouncer's direction (0, 1) counts. The threshold
    // keeps rounding residue from passing for a direction.
    add({"bounceddirection", "hasbounceddirection"}, [flag](NPC& c) {
        const PointF d = c.knockBack.bounceDirection;
        return flag(std::fabs(d.x) >= 0.001f || std::fabs(d.y) >= 0.001f);
    });
    // Scaled before rounding, so that fractions of a unit direction survive: 0.6 becomes 600,
    // where rounding first would give 1000.
    add({"bouncedirectionxpermille"}, [](NPC& c) { return nearest(c.knockBack.bounceDirection.x * 1000.0); });
    add({"bouncedirectionypermille"}, [](NPC& c) { return nearest(c.knockBack.bounceDirection.y * 1000.0); });
    add({"bouncecollisionhurt"}, [](NPC& c) -> std::int64_t { return c.knockBack.bounceHurt; });
    add({"lastbounceblockedbycharacter", "lastbounceblockedbynpc", "bouncelastblockedbycharacter"},
        [flag](NPC& c) { return flag(c.knockBack.lastBounceBlockedByCharacter); });
    add({"lastbounceblockedx", "lastbounceblockedmapx"},
        [](NPC& c) -> std::int64_t { return c.knockBack.lastBounceBlockedTile.x; });
    add({"lastbounceblockedy", "lastbounceblockedmapy"},
        [](NPC& c) -> std::int64_t { return c.knockBack.lastBounceBlockedTile.y; });
    add({"lastbounceendx", "lastbounceendmapx"}, [](NPC& c) -> std::int64_t { return c.knockBack.lastBounceEndTile.x; });
    add({"lastbounceendy", "lastbounceendmapy"}, [](NPC& c) -> std::int64_t { return c.knockBack.lastBounceEndTile.y; });

    // Forced move by a magic.
    add({"ismagicforcedmoving", "isforcedmoving", "movedbymagicsprite", "boundbymagicsprite"},
        [flag](NPC& c) { return flag(c.forcedMove.forcedMoveActive); });
    // Stays 1 only while the throw is active and the character's tile differs from the landing
    // tile; reaching that tile turns it to 0 even if the throw is still active.
    add({"movedbymagicspriteoffset"},
        [flag](NPC& c) { return flag(c.forcedMove.forcedMoveActive && c.tile() != c.forcedMove.forcedMoveDestination); });
    add({"magicforcedmovedestinationx", "forcedmovedestinationx"},
        [](NPC& c) -> std::int64_t { return c.forcedMove.forcedMoveDestination.x; });
    add({"magicforcedmovedestinationy", "forcedmovedestinationy"},
        [](NPC& c) -> std::int64_t { return c.forcedMove.forcedMoveDestination.y; });
    add({"magicforcedmovespeed", "forcedmovespeed"}, [](NPC& c) { return nearest(c.forcedMove.forcedMoveSpeed); });
    add({"magicforcedmoveendhurt", "forcedmoveendhurt"},
        [](NPC& c) -> std::int64_t { return c.forcedMove.forcedMoveEndHurt; });
    add({"magicforcedmovetouchhurt", "forcedmovetouchhurt"},
        [](NPC& c) -> std::int64_t { return c.forcedMove.forcedMoveTouchHurt; });
    add({"magicforcedmovetouchdistance", "forcedmovetouchdistance"},
        [](NPC& c) -> std::int64_t { return c.forcedMove.forcedMoveTouchDistance; });
    add({"magicforcedmovehastouchdirection", "forcedmovehastouchdirection"},
        [flag](NPC& c) { return flag(c.forcedMove.forcedMoveHasTouchDirection); });
    add({"magicforcedmovetouchdirectionx", "forcedmovetouchdirectionx"},
        [](NPC& c) { return nearest(c.forcedMove.forcedMoveTouchDirection.x); });
    add({"magicforcedmovetouchdirectiony", "forcedmovetouchdirectiony"},
        [](NPC& c) { return nearest(c.forcedMove.forcedMoveTouchDirection.y); });
    // No end magic at all answers 0 like one that is not loaded. Thrown is started with a null
    // one.
    add({"magicforcedmovehasendmagic", "forcedmovehasendmagic"}, [flag](NPC& c) {
        return flag(c.forcedMove.forcedMoveEndMagic && c.forcedMove.forcedMoveEndMagic->loaded);
    });
    add({"magicforcedmoveblockcharactersonpath", "forcedmoveblockcharactersonpath"},
        [flag](NPC& c) { return flag(c.forcedMove.forcedMoveBlocksOnCharacters); });
    // The same two conditions under which forcedProgress works out a real share instead of
    // returning 1.
    add({"magicforcedmoveusesbezier", "forcedmoveusesbezier"},
        [flag](NPC& c) { return flag(c.forcedMove.forcedMoveActive && c.forcedMove.forcedMoveLength > 0.0f); });
    add({"magicforcedmoveprogresspermille", "forcedmoveprogresspermille"},
        [](NPC& c) { return nearest(forcedProgress(c) * 1000.0); });
    add({"magicforcedmovebezieroffsetx", "forcedmovebezieroffsetx"},
        [](NPC& c) { return nearest(c.forcedMove.forcedMoveDisplayOffset.x); });
    add({"magicforcedmovebezieroffsety", "forcedmovebezieroffsety"},
        [](NPC& c) { return nearest(c.forcedMove.forcedMoveDisplayOffset.y); });
    // The length is taken from the exact components and rounded once. An offset of (0.4, 0.4) has
    // length 0.57 and answers 1, although each component alone rounds to 0.
    add({"magicforcedmovebezieroffsetlength", "forcedmovebezieroffsetlength"}, [](NPC& c) {
        const PointF o = c.forcedMove.forcedMoveDisplayOffset;
        return nearest(std::sqrt(static_cast<double>(o.x) * o.x + static_cast<double>(o.y) * o.y));
    });
    // The written return type keeps this a reference; without it every call would copy the whole
    // record.
    const auto results = [](NPC& c) -> const ForcedMoveResults& { return c.forcedMoveResults; };
    add({"lastmagicforcedmoveblockedbycharacter", "lastmagicforcedmoveblockedbynpc",
         "magicforcedmovelastblockedbycharacter"},
        [flag, results](NPC& c) { return flag(results(c).lastForcedMoveBlockedByCharacter); });
    add({"lastmagicforcedmoveblockedx", "lastmagicforcedmoveblockedmapx"},
        [results](NPC& c) -> std::int64_t { return results(c).lastForcedMoveBlockedTile.x; });
    add({"lastmagicforcedmoveblockedy", "lastmagicforcedmoveblockedmapy"},
        [results](NPC& c) -> std::int64_t { return results(c).lastForcedMoveBlockedTile.y; });
    // During a flight this does not name the landing tile: Thrown, still on its way to (26, 44),
    // is expected to answer its starting tile, 32 and 30.
    add({"lastmagicforcedmoveendx", "lastmagicforcedmoveendmapx"},
        [results](NPC& c) -> std::int64_t { return results(c).lastForcedMoveEndTile.x; });
    add({"lastmagicforcedmoveendy", "lastmagicforcedmoveendmapy"},
        [results](NPC& c) -> std::int64_t { return results(c).lastForcedMoveEndTile.y; });
    add({"lastmagicforcedmovetouchtargetcount", "lastforcedmovetouchtargetcount"},
        [results](NPC& c) -> std::int64_t { return results(c).lastForcedMoveTouchTargetCount; });
    add({"lastmagicforcedmovetouchhurtcount", "lastforcedmovetouchhurtcount"},
        [results](NPC& c) -> std::int64_t { return results(c).lastForcedMoveTouchHurtCount; });
    return table;
}

// An answer a character's state makes plain, between low and high.
struct Plain {
    // Borrowed, not copied, so it has to point to text that lasts, such as the literals used
    // below.
    const char* key;
    // Both ends are included.
    std::int64_t low, high;
};

// For answers the setup fixes completely; a Plain with two different ends is for those that depend
// on how many frames have run.
Plain exactly(const char* key, std::int64_t value)
{
    return Plain{key, value, value};
}

// Puts characters into the fixture's running world and questions them through its scripts. A
// character has to be placed before it is asked about, under a name of its own, because the script
// finds it by name alone.
class NpcMotionTableTest : public ScriptQueryTest::NpcAttributeWorldTest {
protected:
    std::shared_ptr<NPC> place(const std::string& name, std::int32_t kind, std::int32_t relation, TileCoord tile,
                               bool withSprites)
    {
        // Added as the game adds them, so that the world's frames move them.
        auto character = std::make_shared<NPC>();
        character->Name = name;
        character->Kind = kind;
        character->Relation = relation;
        character->tileX = tile.x;
        character->tileY = tile.y;
        character->Life = 100;
        // Without sprites the action records keep no image. Forlorn is placed that way and must
        // answer that it cannot walk and has no directions.
        if (withSprites) {
            for (NPCActionResource& record : character->actionResources) {
                auto image = std::make_shared<IMPImage>();
                image->directions = 8;
                image->interval = 50;
                image->frames.resize(16);
                record.image = std::move(image);
            }
            // Kept only to recognise the character later; the pointer gives no ownership.
            dressedOnes.insert(character.get());
        }
        world->game().npcManager()->addNpc(character, false);
        return character;
    }

    // Runs getnpcstate as a script would and returns what it left in the variable. Name and key
    // are pasted between single quotes, so neither may contain one.
    std::int64_t ask(const std::string& name, const std::string& key)
    {
        VariableList& variables = *world->game().variableList();
        // Preset on every call, so a key that writes nothing returns -777 instead of passing off
        // the previous key's answer as its own.
        variables.setInt("v", -777);
        // A failed script is reported but does not stop the test, so the remaining keys are still
        // asked.
        EXPECT_EQ(world->run("getnpcstate('" + name + "', '" + key + "', 'v')").status, 0) << name << " " << key;
        return variables.getInt("v");
    }

    // A magic built in memory and marked as loaded by hand, with the same MoveKind on every level
    // so that the caster's level does not matter.
    static std::shared_ptr<Magic> reachingMagic()
    {
        auto magic = std::make_shared<Magic>();
        magic->fileName = "reach.ini";
        magic->loaded = true;
        for (MagicLevelData& level : magic->levels)
            level.MoveKind = 1;
        return magic;
    }

    // Characters placed with sprites. Both the direction counts and the closing check on the
    // wander list depend on it.
    std::set<const NPC*> dressedOnes;
};

// The three moving characters are placed first and the world runs for a moment; the other three
// are set up afterwards, so those frames cannot disturb them. Every key is then asked of each
// character and checked twice, against its live state and against numbers known from the setup.
TEST_F(NpcMotionTableTest, EveryKeyOfSixCharactersAnswersFromItsOwnState)
{
    // Walking six tiles down the screen.
    const std::shared_ptr<NPC> walker = place("Walker", 1, 0, TileCoord{20, 30}, true);
    // The target is far enough away that some of the path must be left after the sleep, as the
    // checks below demand.
    walker->walkTo(TileCoord{20, 42});

    // Pushed down the screen by a blow.
    const std::shared_ptr<NPC> bouncer = place("Bouncer", 1, 1, TileCoord{26, 30}, true);
    // The blow is written straight into the knock-back record. It points along one axis only, so
    // that swapped x and y keys would give themselves away: 0 against 1000 per mille.
    bouncer->knockBack.bounceDirection = {0.0f, 1.0f};
    bouncer->knockBack.bounceDistance = 100.0f;
    bouncer->knockBack.bounceHurt = 9;
    bouncer->actionController->setActionUnlessFinal(NPCActionKind::Bounce);

    // Thrown by a magic toward a tile well away, slowly enough to be in
    // flight after a few frames.
    const std::shared_ptr<NPC> thrown = place("Thrown", 1, 1, TileCoord{32, 30}, true);
    const TileCoord landing{26, 44};
    // The numbers differ from one another on purpose of telling keys apart: 11 for the hurt at the
    // end, 12 on touch, 2 for the touch distance, 40 for the speed, and a touch direction with
    // unequal parts, one of them negative.
    thrown->startForcedMove(landing, hero, nullptr, 1, 1, 40.0f, {3.0f, -2.0f}, 0, 11, 12, 2, true, nullptr);

    // The world moves these for a few frames.
    ASSERT_EQ(world->run("sleep(100)").status, 0);
    // These checks stop the test at once if the sleep left a mover outside its intended state,
    // since the later answers would then prove nothing.
    ASSERT_TRUE(walker->isWalking());
    ASSERT_FALSE(walker->path.empty());
    // The clock has to lie strictly between the start and the end of the step, or the progress
    // could be 0 or 1000 and fall outside the 1 to 999 expected below.
    ASSERT_GT(walker->time(), walker->stepStartTime) << "mid-step";
    ASSERT_LT(walker->time(), walker->stepStartTime + walker->stepInterval) << "mid-step";
    ASSERT_TRUE(bouncer->isBouncing());
    ASSERT_TRUE(thrown->isMagicForcedMoving());
    // The throw, too, must have begun and not yet ended, so that its progress is a real fraction
    // and not the 1000 of a character at rest.
    ASSERT_GT(thrown->forcedMove.forcedMoveProgress, 0.0f);
    ASSERT_LT(thrown->forcedMove.forcedMoveProgress, thrown->forcedMove.forcedMoveLength);

    // The others are set up as they stand.
    // Standing with a patrol, an offset below half a pixel and a death script.
    const std::shared_ptr<NPC> still = place("Still", 1, 1, TileCoord{14, 30}, true);
    still->fixedPosPoints = {TileCoord{14, 30}, TileCoord{15, 32}, TileCoord{16, 34}};
    // Neither 0 nor the number of points, so currpos cannot be confused with an unset index or
    // with fixedpathcount, which is 3.
    still->CurrentFixedPosIndex = 1;
    still->offsetX = 0.4f;
    still->DeathScript = "fall.lua";
    // Differs from Hunter's 6, so an answer taken from the wrong character shows.
    still->handWeaponEffectType = 4;

    // A fighter after a live foe in reach, heading for the tile beside it.
    const std::shared_ptr<NPC> hunter = place("Hunter", 1, 1, TileCoord{14, 50}, true);
    const std::shared_ptr<NPC> prey = place("Prey", 3, 0, TileCoord{15, 54}, false);
    hunter->currentCombatTarget = prey;
    // A different character from the current target, and a player, so that keys mixing up the two
    // references give the wrong kind.
    hunter->lastCombatTarget = hero;
    hunter->fighting = true;
    hunter->AttackRadius = 10;
    hunter->AttackLevel = 1;
    AttackOption option;
    option.magic = reachingMagic();
    // Prey stands one column and four rows away, at (15, 54) from (14, 50), and both
    // canhitcurrentcombattarget and readyattackoptionavailable are expected to answer 1.
    option.distance = 6;
    option.distanceGiven = true;
    option.moveKind = 1;
    option.notSelfCast = true;
    hunter->attackOptions = {option};
    // The very magic of the attack option, already marked as loaded. The second magic stays unset,
    // so npcmagicloaded and npcmagic2loaded must differ.
    hunter->flyIniMagic = option.magic;
    hunter->hasLastUsedAttackOption = true;
    hunter->handWeaponEffectType = 6;
    // Neither Hunter's own tile nor Prey's, so the destination keys cannot pass by answering one
    // of those.
    hunter->DestinationMapPosX = 15;
    hunter->DestinationMapPosY = 52;

    // Bare, without life, its foes gone.
    const std::shared_ptr<NPC> forlorn = place("Forlorn", 1, 1, TileCoord{24, 56}, false);
    // Lowered only after place has added the character with 100, and after the sleep, so those
    // frames never see it without life.
    forlorn->Life = 0;
    forlorn->fighting = true;
    {
        // This local is the only owner, and the two target references are weak, so both expire at
        // the closing brace. The tile (3, 4) is not zero, so a value left over from it could not
        // pass for the expected 0.
        auto gone = std::make_shared<NPC>();
        gone->tileX = 3;
        gone->tileY = 4;
        forlorn->currentCombatTarget = gone;
        forlorn->lastCombatTarget = gone;
    }
    // An entry with an empty script must not count as waiting, so isdeathscriptend is still
    // expected to be 1 for Forlorn.
    world->game().pendingTargetScripts().push_back({forlorn, "", "map"});

    // Read after the sleep, because the tile Walker has reached depends on the frames that ran.
    const TileCoord walkerTile = walker->tile();
    // A second measure beside expectedAnswers, which often calls the character's own methods and
    // would agree with them even if they were wrong. These values come from the setup above, with
    // ranges where the number of frames matters.
    const std::map<std::string, std::vector<Plain>> plain = {
        {"Still",
         {exactly("mapx", 14), exactly("mapy", 30), exactly("offx", 0), exactly("hasnonzerooffset", 0),
          exactly("steptargetx", 14), exactly("steptargety", 30), exactly("steplistlength", 0),
          exactly("stepprogresspermille", 0), exactly("stepelapsedmilliseconds", 0), exactly("isinstepmove", 0),
          exactly("isstanding", 1), exactly("iswalking", 0), exactly("currentaction", NPCActionKind::Stand),
          exactly("fixedpathcount", 3), exactly("currpos", 1), exactly("isdeathscriptend", 0),
          exactly("isbouncing", 0), exactly("ismagicforcedmoving", 0), exactly("forcedmoveprogresspermille", 1000),
          exactly("hascurrentcombattarget", 0), exactly("hasdestination", 0), exactly("destinationpathlength", 0),
          exactly("destinationpathsearchmaxtry", 0), exactly("canmovedircount", 8), exactly("canwalkaction", 1),
          exactly("attackadditionaleffect", 4), exactly("usesimplepath", 0)}},
        {"Walker",
         {exactly("mapx", walkerTile.x), exactly("mapy", walkerTile.y), exactly("iswalking", 1),
          exactly("isstanding", 0), exactly("isinstepmove", 1), exactly("issmoothstepmoving", 1),
          Plain{"stepprogresspermille", 1, 999}, Plain{"stepelapsedmilliseconds", 1, 10000},
          Plain{"steplistlength", 1, 12}, exactly("currentaction", NPCActionKind::Walk), exactly("isbouncing", 0),
          exactly("isdeathscriptend", 1), exactly("isdeath", 0)}},
        {"Bouncer",
         {exactly("isbouncing", 1), exactly("bounceddirection", 1), exactly("bouncedirectionxpermille", 0),
          exactly("bouncedirectionypermille", 1000), Plain{"bouncevelocity", 1, 99}, exactly("bouncecollisionhurt", 9),
          exactly("currentaction", NPCActionKind::Bounce), exactly("iswalking", 0), exactly("stepprogresspermille", 0),
          exactly("ismagicforcedmoving", 0)}},
        {"Thrown",
         {exactly("ismagicforcedmoving", 1), exactly("movedbymagicspriteoffset", 1),
          exactly("magicforcedmovedestinationx", landing.x), exactly("forcedmovedestinationy", landing.y),
          exactly("forcedmovespeed", 40), exactly("forcedmoveendhurt", 11), exactly("forcedmovetouchhurt", 12),
          exactly("forcedmovetouchdistance", 2), exactly("forcedmovehastouchdirection", 1),
          exactly("forcedmovetouchdirectionx", 3), exactly("forcedmovetouchdirectiony", -2),
          exactly("forcedmovehasendmagic", 0), exactly("forcedmoveblockcharactersonpath", 1),
          exactly("forcedmoveusesbezier", 1), Plain{"forcedmoveprogresspermille", 1, 999},
          Plain{"forcedmovebezieroffsetlength", 1, 100000}, exactly("lastmagicforcedmoveendx", 32),
          exactly("lastmagicforcedmoveendy", 30), exactly("currentaction", NPCActionKind::MagicForcedMove),
          exactly("isbouncing", 0)}},
        {"Hunter",
         {exactly("hascurrentcombattarget", 1), exactly("currentcombattargetmapx", 15),
          exactly("currentcombattargetmapy", 54), exactly("currentcombattargetkind", 3),
          exactly("currentcombattargetrelation", 0), exactly("currentcombattargetisplayer", 0),
          exactly("canhitcurrentcombattarget", 1), exactly("readyattackoptionavailable", 1),
          exactly("haslastcombattarget", 1), exactly("lastcombattargetisplayer", 1), exactly("isfighting", 1),
          exactly("attackoptioncount", 1), exactly("npcmagicloaded", 1), exactly("npcmagic2loaded", 0),
          exactly("haslastusedattackoption", 1), exactly("attackadditionaleffect", 6), exactly("hasdestination", 1),
          exactly("destinationmapposx", 15), exactly("destinationmapposy", 52), exactly("destinationpathsearchmaxtry", -1),
          Plain{"destinationpathlength", 1, 10}, exactly("destinationfirststepcanwalk", 1)}},
        {"Forlorn",
         {exactly("hascurrentcombattarget", 0), exactly("currentcombattargetmapx", 0),
          exactly("currentcombattargetkind", 0), exactly("canhitcurrentcombattarget", 0),
          exactly("readyattackoptionavailable", 0), exactly("haslastcombattarget", 0),
          exactly("lastcombattargetmapx", 0), exactly("isfighting", 1), exactly("isdeath", 1),
          exactly("isstanding", 1), exactly("isdeathscriptend", 1), exactly("canmovedircount", 0),
          exactly("canwalkaction", 0), exactly("mapx", 24), exactly("mapy", 56)}},
    };

    // The lambda refers to this fixture, so the table must not be kept beyond the test.
    const std::map<std::string, Expect> expected =
        expectedAnswers([this](const NPC& c) { return dressedOnes.count(&c) != 0; });
    // The keys come from the rows the script query itself uses, not from a list written here, so a
    // new row is asked about as soon as it exists.
    std::vector<std::string> keys;
    for (const auto group : {positionAndActionAttributeRows(), combatAndForcedMoveAttributeRows()}) {
        for (const NpcAttributeRow& row : group)
            keys.emplace_back(row.key);
    }
    // Pinned, so adding or removing a row fails here until this number and expectedAnswers are
    // brought up to date.
    ASSERT_EQ(keys.size(), 194u);
    ASSERT_EQ(expected.size(), keys.size()) << "every key has one expected answer";

    // Each name must match both the one given to place and an entry in plain, since plain.at
    // throws for a name it does not know.
    const std::vector<std::pair<std::string, std::shared_ptr<NPC>>> characters = {
        {"Still", still}, {"Walker", walker}, {"Bouncer", bouncer},
        {"Thrown", thrown}, {"Hunter", hunter}, {"Forlorn", forlorn},
    };
    for (const auto& [name, character] : characters) {
        std::map<std::string, std::int64_t> answers;
        for (const std::string& key : keys) {
            // Equal sizes do not show that the keys match; this lookup does, and names the key
            // that has no expectation.
            const auto found = expected.find(key);
            ASSERT_NE(found, expected.end()) << key;
            // The question comes before the expectation is worked out, because asking an ensure
            // key may build the wander list that the expectation then counts.
            const std::int64_t answer = ask(name, key);
            answers[key] = answer;
            EXPECT_EQ(answer, found->second(*character)) << name << " " << key;
        }
        // Uses the answers already collected, so both checks judge the same reply.
        for (const Plain& p : plain.at(name)) {
            EXPECT_GE(answers.at(p.key), p.low) << name << " " << p.key;
            EXPECT_LE(answers.at(p.key), p.high) << name << " " << p.key;
        }
        // A character with sprites must have at least one wander target by now. For one without,
        // the bound of -1 lets an empty list pass.
        EXPECT_GT(answers.at("ensurerandwalkpathlength"), dressedOnes.count(character.get()) ? 0 : -1) << name;
    }
    // Removes the entry added for Forlorn, so the queue does not keep it after the test.
    world->game().pendingTargetScripts().clear();
}

}  // namespace
}  // namespace NpcMotionTable
