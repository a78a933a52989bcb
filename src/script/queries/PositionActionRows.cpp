// The attribute rows of where a character stands and where it goes (tile,
// offset, destination, path, step timing, path type, patrol and random-walk
// tiles) and of the action it performs or could start.
#include "script/queries/NpcAttributeRow.h"

#include "npc/core/NPCKinds.h"
#include "npc/records/NPCActionResource.h"
#include "script/queries/CharacterQueries.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

// The rules of the rows below (a named namespace: the library builds in
// unity batches, where file-local names must not meet).
namespace PositionActionRules {

// Converts a container size to the 32-bit answer; a size above 2147483647 answers that maximum
// instead of turning negative.
std::int32_t clampedCount(std::size_t count)
{
    // The minimum is taken in size_t, before narrowing, so the cast cannot change the value.
    return static_cast<std::int32_t>(std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
}

// Shared by the step timing and step move rules, so both treat the same actions as movement.
bool isWalkingOrRunning(const NPC& c)
{
    return c.isWalking() || c.isRunning();
}

// The next tile on the path, or the tile the character stands on when the path is empty, so
// steptargetx and steptargety name a tile in either case.
TileCoord stepTarget(const NPC& c)
{
    return c.path.empty() ? c.tile() : c.path.front();
}

// Both halves of the step count: time before the step start gives nothing.
bool hasStepTiming(NPC& c)
{
    // The interval test keeps the per mille row from dividing by zero, and the time test keeps the
    // subtraction in stepElapsed from going below zero. Code that does either must check this
    // first.
    return isWalkingOrRunning(c) && c.stepInterval != 0 && c.time() >= c.stepStartTime;
}

// Time spent in the current step, between 0 and the step interval. It is also 0 when the character
// is neither walking nor running.
std::uint64_t stepElapsed(NPC& c)
{
    // Capped so that a late update does not report more than a full step: with start 1000 and
    // interval 400, time 1300 gives 300 and time 1600 gives 400.
    return hasStepTiming(c) ? std::min(c.time() - c.stepStartTime, c.stepInterval) : 0;
}

// Unlike hasStepTiming this ignores the clock, so it can hold before the step start time is
// reached.
bool isInStepMove(const NPC& c)
{
    // An empty path alone does not end the move: the last tile has left the path while the step
    // may still occupy tiles.
    return isWalkingOrRunning(c) && c.stepInterval != 0 && (!c.path.empty() || !stepOccupiedTiles(c).empty());
}

// The tiles the path search may give up after; -1 for the unbounded
// pursuit search a destination uses.
std::int32_t searchBudget(std::int32_t pathType)
{
    // Modes 1, 2 and 4 share one budget. A value outside 0 to 4, negative ones included, takes the
    // largest, 16384.
    switch (pathType) {
    case 0:
        return 10;
    case 1:
    case 2:
    case 4:
        return 100;
    case 3:
        return 500;
    default:
        return 16384;
    }
}

// Three kinds of answer: 0 without a destination, -1 for the unbounded search, otherwise a
// positive budget.
std::int32_t destinationSearchBudget(const NPC& c)
{
    if (!c.hasDestination())
        return 0;
    const std::int32_t type = c.destinationPathType();
    // Type 3 must be caught before searchBudget, which would answer 500 for it. That 500 is still
    // what pathsearchmaxtry gives for path finder mode 3.
    return type == 3 ? -1 : searchBudget(type);
}

// The path a destination walk would take now; nothing is kept.
std::deque<TileCoord> destinationPath(NPC& c, const AttributeWorld& world)
{
    // Without a world, a map or a destination the path is empty, so destinationpathlength answers
    // 0. destinationFirstStepCanWalk relies on these checks too.
    if (!world.game || !world.game->map() || !c.hasDestination())
        return {};
    // Planned afresh on each call and returned by value; c.path, which steplistlength counts, is a
    // separate list. Reading the length and first step keys therefore runs two searches.
    return c.planPathFromHere(TileCoord{c.DestinationMapPosX, c.DestinationMapPosY}, c.destinationPathType(), true);
}

// Whether the first tile of a freshly planned path is open to this character; false when there is
// no path.
bool destinationFirstStepCanWalk(NPC& c, const AttributeWorld& world)
{
    const std::deque<TileCoord> path = destinationPath(c, world);
    if (path.empty())
        return false;
    const TileCoord first = path.front();
    // The world and map need no check here: destinationPath returns a non-empty path only when
    // both are set.
    if (world.game->map()->isWalkable(first))
        return true;
    // A tile taken by the character's own step can count as not walkable on the map, yet it does
    // not block the character itself, so those tiles are accepted as well.
    const std::vector<TileCoord> held = stepOccupiedTiles(c);
    return std::find(held.begin(), held.end(), first) != held.end();
}

// This query can change the character: it fills an empty wander list and leaves it filled. The
// randwalkpathlength and actionpathtilepositioncount rows only count what is already there.
std::int32_t ensuredRandomWalkCount(NPC& c)
{
    // Built only when empty, so repeated queries keep the existing targets. The build may still
    // yield none, in which case the answer is 0 and the next query tries again.
    if (c.wanderTargets.empty())
        c.buildWanderTargets(c.Kind == NPCKind::TerrainFree, 8, -1);
    return clampedCount(c.wanderTargets.size());
}

// The controller's kind takes precedence when there is a controller; the nowaction row reads the
// stored actionKind directly, so the two keys can differ.
std::int32_t currentAction(const NPC& c)
{
    return c.actionController ? c.actionController->currentKind() : c.actionKind;
}

// Any one condition is enough, so a character counts as dead as soon as its life reaches 0, before
// a death action starts, and a hidden character counts as dead whatever its life.
bool isDead(const NPC& c)
{
    return c.isInDeathAction() || c.isHidden() || c.Life <= 0;
}

// True once the character has no death script set and no non-empty script waiting in the world's
// queue with it as target.
bool isDeathScriptEnd(const NPC& c, const AttributeWorld& world)
{
    // A script still set on the character answers false at once, whether or not the character has
    // died.
    if (!c.DeathScript.empty())
        return false;
    // Without a world there is no queue to wait for, so only the character's own script counts.
    if (!world.game)
        return true;
    for (const LiveWorld::PendingTargetScript& pending : world.game->pendingTargetScripts()) {
        // Targets are compared by address, so another character of the same name does not hold the
        // answer back. Queued entries with an empty script are ignored.
        if (pending.target.get() == &c && !pending.script.empty())
            return false;
    }
    return true;
}

// Collects the character's resource records for the given action kinds and lets minDirectionCount
// reduce them to one number. The jump rows, for example, pass kinds 4 and 23.
std::int32_t directionCountOfKinds(const NPC& c, std::initializer_list<std::int32_t> kinds)
{
    // The pointers lead into c.actionResources and are used only within this call, while that
    // container stays unchanged.
    std::vector<const NPCActionResource*> records;
    for (const std::int32_t kind : kinds) {
        const std::size_t index = actionResourceIndexOfKind(kind);
        // Skips a kind whose index lies outside the character's records, so the list handed on may
        // be shorter than the kinds, or empty.
        if (index < c.actionResources.size())
            records.push_back(&c.actionResources[index]);
    }
    return minDirectionCount(records);
}

}  // namespace PositionActionRules

// An alias is a row of its own here, so a changed rule has to reach every row that shares it. The
// functions of PositionActionRules keep such rows in step, for instance steplastmilliseconds
// aside, stepelapsed and stepelapsedmilliseconds both call stepElapsed.
std::span<const NpcAttributeRow> positionAndActionAttributeRows()
{
    using namespace AttributeRows;
    using namespace PositionActionRules;
    using W = const AttributeWorld&;
    // Static because the returned span only points at the rows. The lambdas capture nothing, so
    // they convert to the plain getter pointers a constexpr row needs.
    static constexpr NpcAttributeRow rows[] = {
        // ---- Position, destination and path ----
        stored("mapx", [](NPC& c, W) -> AttributeValue { return c.tileX; }),
        stored("mapy", [](NPC& c, W) -> AttributeValue { return c.tileY; }),
        stored("destinationmapposx", field<&NPC::DestinationMapPosX>),
        stored("destinationmapposy", field<&NPC::DestinationMapPosY>),
        low32("currentfixedposindex", field<&NPC::CurrentFixedPosIndex>),
        rounded("offx", [](NPC& c, W) -> AttributeValue { return c.offsetX; }),
        rounded("offsetx", [](NPC& c, W) -> AttributeValue { return c.offsetX; }),
        rounded("offy", [](NPC& c, W) -> AttributeValue { return c.offsetY; }),
        rounded("offsety", [](NPC& c, W) -> AttributeValue { return c.offsetY; }),
        flag("hasnonzerooffset",
             [](NPC& c, W) -> AttributeValue { return std::fabs(c.offsetX) >= 0.5f || std::fabs(c.offsetY) >= 0.5f; }),
        flag("hasdestination", call<&NPC::hasDestination>),
        flag("destinationmovepositioninworld", call<&NPC::hasDestination>),
        flag("destinationmovetileposition", call<&NPC::hasDestination>),
        flag("destinationattacktileposition", call<&NPC::hasDestination>),
        flag("destinationattackpositioninworld", call<&NPC::hasDestination>),
        stored("destinationpathtype", call<&NPC::destinationPathType>),
        flag("destinationtemporarydisablerestrict",
             [](NPC& c, W) -> AttributeValue { return c.hasDestination() && c.destinationPathType() == 3; }),
        flag("destinationusestemporarydisablerestrict",
             [](NPC& c, W) -> AttributeValue { return c.hasDestination() && c.destinationPathType() == 3; }),
        stored("destinationpathsearchmaxtry", [](NPC& c, W) -> AttributeValue { return destinationSearchBudget(c); }),
        stored("destinationpathtypemaxtry", [](NPC& c, W) -> AttributeValue { return destinationSearchBudget(c); }),
        flag("destinationblockedbycharacter", call<&NPC::isDestinationHeld>),
        flag("destinationblockedbynpc", call<&NPC::isDestinationHeld>),
        stored("destinationpathlength",
               [](NPC& c, W w) -> AttributeValue { return clampedCount(destinationPath(c, w).size()); }),
        flag("destinationfirststepcanwalk",
             [](NPC& c, W w) -> AttributeValue { return destinationFirstStepCanWalk(c, w); }),
        stored("steplistlength", [](NPC& c, W) -> AttributeValue { return clampedCount(c.path.size()); }),
        stored("pathlength", [](NPC& c, W) -> AttributeValue { return clampedCount(c.path.size()); }),
        stored("path", [](NPC& c, W) -> AttributeValue { return clampedCount(c.path.size()); }),
        stored("steptargetx", [](NPC& c, W) -> AttributeValue { return stepTarget(c).x; }),
        stored("steptargety", [](NPC& c, W) -> AttributeValue { return stepTarget(c).y; }),
        stored("stepstate", field<&NPC::stepState>),
        flag("isstepin", [](NPC& c, W) -> AttributeValue { return c.stepState == 0; }),
        flag("isstepout", [](NPC& c, W) -> AttributeValue { return c.stepState == 1; }),
        stored("stepoccupiedtilecount",
               [](NPC& c, W) -> AttributeValue { return clampedCount(stepOccupiedTiles(c).size()); }),
        stored("stepoccupiedcount",
               [](NPC& c, W) -> AttributeValue { return clampedCount(stepOccupiedTiles(c).size()); }),
        flag("isinstepmove", [](NPC& c, W) -> AttributeValue { return isInStepMove(c); }),
        flag("issmoothstepmoving", [](NPC& c, W) -> AttributeValue { return isInStepMove(c); }),
        low32("stepelapsedmilliseconds", [](NPC& c, W) -> AttributeValue { return stepElapsed(c); }),
        low32("stepelapsed", [](NPC& c, W) -> AttributeValue { return stepElapsed(c); }),
        low32("steplastmilliseconds", field<&NPC::stepInterval>),
        low32("steplasttime", field<&NPC::stepInterval>),
        low32("stepprogresspermille",
              [](NPC& c, W) -> AttributeValue {
                  // Multiplied before dividing, since the integer quotient alone would be 0 until
                  // the step ends: 300 of 400 gives 300000 / 400 = 750. The condition also keeps a
                  // zero interval away from the division.
                  return hasStepTiming(c) ? stepElapsed(c) * 1000 / c.stepInterval : std::uint64_t{0};
              }),
        stored("pathtype", call<&NPC::pathFinderMode>),
        stored("resolvedpathtype", call<&NPC::pathFinderMode>),
        stored("pathsearchmaxtry", [](NPC& c, W) -> AttributeValue { return searchBudget(c.pathFinderMode()); }),
        stored("pathtypemaxtry", [](NPC& c, W) -> AttributeValue { return searchBudget(c.pathFinderMode()); }),
        flag("usesimplepath", [](NPC& c, W) -> AttributeValue { return c.pathFinderMode() == 1; }),
        flag("issimplepathtype", [](NPC& c, W) -> AttributeValue { return c.pathFinderMode() == 1; }),
        flag("usepathfinder", call<&NPC::usesPathFinder>),
        flag("usespathfinder", call<&NPC::usesPathFinder>),
        flag("isusingpathfinder", call<&NPC::usesPathFinder>),
        flag("hasfixedpath", call<&NPC::hasFixedPath>),
        stored("fixedpathcount", [](NPC& c, W) -> AttributeValue { return clampedCount(c.fixedPosPoints.size()); }),
        stored("fixedpathtilepositioncount",
               [](NPC& c, W) -> AttributeValue { return clampedCount(c.fixedPosPoints.size()); }),
        low32("currpos", field<&NPC::CurrentFixedPosIndex>),
        stored("actionpathtilepositioncount",
               [](NPC& c, W) -> AttributeValue { return clampedCount(c.wanderTargets.size()); }),
        stored("randwalkpathlength", [](NPC& c, W) -> AttributeValue { return clampedCount(c.wanderTargets.size()); }),
        stored("randwalkcandidatecount",
               [](NPC& c, W) -> AttributeValue { return clampedCount(c.wanderTargets.size()); }),
        stored("ensurerandwalkpathlength", [](NPC& c, W) -> AttributeValue { return ensuredRandomWalkCount(c); }),
        stored("ensurerandwalkcandidatecount", [](NPC& c, W) -> AttributeValue { return ensuredRandomWalkCount(c); }),

        // ---- Actions ----
        stored("currentaction", [](NPC& c, W) -> AttributeValue { return currentAction(c); }),
        stored("nowaction", field<&NPC::actionKind>),
        flag("isfighting", field<&NPC::fighting>),
        flag("isinfighting", field<&NPC::fighting>),
        flag("fightstate", field<&NPC::fighting>),
        flag("isstanding", call<&NPC::isIdleOrForcedMoving>),
        flag("iswalking", call<&NPC::isWalking>),
        flag("isrunning", call<&NPC::isRunning>),
        flag("issitting", call<&NPC::isSitting>),
        flag("isattacking", call<&NPC::isAttacking>),
        flag("ismagicing", call<&NPC::isCasting>),
        flag("isjumping", call<&NPC::isJumping>),
        flag("ishurting", call<&NPC::isHurt>),
        flag("ishide", call<&NPC::isHidden>),
        flag("ishiding", call<&NPC::isHidden>),
        flag("isindeathing", call<&NPC::isInDeathAction>),
        flag("isdeath", [](NPC& c, W) -> AttributeValue { return isDead(c); }),
        flag("isdeathinvoked", [](NPC& c, W) -> AttributeValue { return isDead(c); }),
        flag("isdeathscriptend", [](NPC& c, W w) -> AttributeValue { return isDeathScriptEnd(c, w); }),
        flag("isdoingspecialaction", call<&NPC::isPlayingSpecial>),
        flag("isinspecialaction", call<&NPC::isPlayingSpecial>),
        flag("canwalkaction",
             [](NPC& c, W) -> AttributeValue { return c.canPerformAction(2) || c.canPerformAction(21); }),
        flag("canfightstandaction", [](NPC& c, W) -> AttributeValue { return c.canPerformAction(20); }),
        flag("canfightwalkaction", [](NPC& c, W) -> AttributeValue { return c.canPerformAction(21); }),
        flag("canfightrunaction", [](NPC& c, W) -> AttributeValue { return c.canPerformAction(22); }),
        flag("canfightjumpaction", [](NPC& c, W) -> AttributeValue { return c.canPerformAction(23); }),
        stored("canmovedircount", [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {2, 21, 3, 22}); }),
        stored("canmovedirectioncount",
               [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {2, 21, 3, 22}); }),
        stored("canattackdircount", [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {5, 6, 7}); }),
        stored("canattackdirectioncount",
               [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {5, 6, 7}); }),
        stored("canusemagicdircount", [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {8}); }),
        stored("canusemagicdirectioncount", [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {8}); }),
        stored("canjumpdircount", [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {4, 23}); }),
        stored("canjumpdirectioncount", [](NPC& c, W) -> AttributeValue { return directionCountOfKinds(c, {4, 23}); }),
    };
    // The array converts to a span that carries its length, so a row added above is included
    // without a count to update.
    return rows;
}
