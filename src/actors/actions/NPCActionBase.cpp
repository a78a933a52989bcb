/*
 * Supplies the defaults a state falls back on when it overrides nothing, and the arithmetic that
 * states share: elapsed time, plain or fight sprite, step duration and the release moment of a
 * blow. The defaults allow every switch and give no frame, length or destination. The member
 * helpers read the character through npc at each call; stepFrameInterval also writes its result
 * back to it.
 */
#include "actors/actions/NPCActionBase.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <cmath>
#include <limits>

namespace {

// Rounds half away from zero into an unsigned count, saturating: a NaN or
// negative value gives 0, one beyond the range the largest count.
std::uint64_t roundToCount(double value)
{
    // Written as a negated comparison because a NaN fails every comparison and so lands here too.
    if (!(value > 0.0))
        return 0;
    const double rounded = std::round(value);
    // As a double this constant is 2^64, one past the largest count; converting such a value to
    // the integer type would be undefined.
    if (rounded >= 18446744073709551615.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(rounded);
}

// The pack's run speed in pixels per second, 0 when it sets none or there
// is no world.
std::int32_t packRunSpeedPixelsPerSecond()
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    return global ? global->runSpeedPixelsPerSecond : 0;
}

}  // namespace

bool NPCActionBase::canSwitchTo(std::int32_t) const
{
    return true;
}

ActionFrame NPCActionBase::draw(std::int32_t&, std::int32_t&)
{
    return {};
}

ActionFrame NPCActionBase::drawShadow(std::int32_t&, std::int32_t&)
{
    return {};
}

std::uint32_t NPCActionBase::animationLength()
{
    return 0;
}

void NPCActionBase::playSound() {}

std::optional<TileCoord> NPCActionBase::destination() const
{
    return std::nullopt;
}

std::vector<TileCoord> NPCActionBase::destinations() const
{
    // Goes through the virtual destination, so a state that overrides only that one gets a
    // matching list.
    if (const std::optional<TileCoord> tile = destination())
        return {*tile};
    return {};
}

void NPCActionBase::continuePath() {}

std::uint64_t NPCActionBase::elapsedInAction() const
{
    const std::uint64_t now = npc->time();
    // The times are unsigned: without the comparison an earlier clock would wrap to a huge elapsed
    // time.
    return now > npc->actionStartTime ? now - npc->actionStartTime : 0;
}

bool NPCActionBase::useFightVariant(std::int32_t plain, std::int32_t fight) const
{
    const bool fightAvailable = npc->canPerformAction(fight);
    if (npc->fighting)
        return fightAvailable;
    if (!fightAvailable)
        return false;
    // Outside the combat stance the fight sprite is only a substitute. With both sprites present
    // the answer is false here, but true while fighting.
    return !npc->canPerformAction(plain);
}

bool NPCActionBase::useFightVariantForDraw(std::int32_t plain, std::int32_t fight) const
{
    // The setting matters for a player only, and only if the plain sprite exists; otherwise the
    // normal choice stands, so that hiding the stance does not leave the player without a picture.
    if (CharacterCasts::asPlayer(static_cast<const NPC*>(npc)) && !Config::settings().showCombatStance
        && npc->canPerformAction(plain))
        return false;
    return useFightVariant(plain, fight);
}

float NPCActionBase::stepFrameInterval(float speed)
{
    if (!npc)
        return speed;
    // A NaN speed counts as no speed.
    const float s = speed > 0.0f ? speed : 0.1f;
    const TileCoord own = npc->tile();
    // Without a path the step is measured to the neighbour the character faces, so there is a tile
    // to measure to.
    const TileCoord next = npc->path.empty() ? neighborTile(own, npc->direction) : npc->path.front();

    const std::int32_t runSpeed = packRunSpeedPixelsPerSecond();
    // The test for a positive run speed also keeps the division below from dividing by zero.
    if (NPCActionKind::isRunKind(kind()) && runSpeed > 0) {
        const PointI vector = tileToPixelOffsetRounded(next, own, {}, {});
        const double length = std::hypot(static_cast<double>(vector.x), static_cast<double>(vector.y));
        // The speed argument plays no part here. For a length of 64, a runSpeed of 320 and a
        // moveSpeedFactor of 1, 64 * 500 / 320 * 0.004 is 0.4; a config factor of 0.004 would make
        // that 100.
        const double v = length * 500.0 / runSpeed / static_cast<double>(npc->moveSpeedFactor()) * 0.004
                         / static_cast<double>(Config::getSpeedFactor());
        const std::uint64_t rounded = roundToCount(v);
        npc->stepInterval = rounded > 1 ? rounded : 1;
        return static_cast<float>(npc->stepInterval);
    }

    float distance = tileDistance(own, next, {}, {});
    // Catches a NaN as well as zero, so the step is timed as if it were one unit long.
    if (!(distance > 0.0f))
        distance = 1.0f;
    // Half a unit divided by speed: with s = 2, a config factor of 0.001 and a distance of 1 the
    // interval is 250.
    const float interval = 0.5f / s / Config::getSpeedFactor() * distance;
    npc->stepInterval = roundToCount(static_cast<double>(interval));
    return static_cast<float>(npc->stepInterval);
}

bool NPCActionBase::applyQueuedNextAction(Player* player, bool atPathEnd, bool callerRuns)
{
    if (!player || !player->hasQueuedNextAction())
        return false;
    // Which queued moves are handed over, and how, is the player's queue's
    // own rule.
    return player->handOverQueuedMove(atPathEnd, callerRuns);
}

std::uint64_t NPCActionBase::releaseTime(std::uint64_t durationMs, std::uint64_t framesPerDirection,
                                         std::int32_t ratioNumerator, std::int32_t ratioDenominator)
{
    if (durationMs == 0 || framesPerDirection == 0)
        return 0;
    if (ratioNumerator <= 0 || ratioDenominator <= 0 || ratioNumerator > ratioDenominator)
        return durationMs;
    const auto a = static_cast<std::uint64_t>(ratioNumerator);
    const auto b = static_cast<std::uint64_t>(ratioDenominator);
    // The division comes first and drops the remainder: 9 frames at 3 of 4 give 3 * (9 / 4) = 6,
    // and 1000 ms are released at ceil(6000 / 9) = 667. With 3 frames at 3 of 4 it gives 0, which
    // the next step raises to 1, for 334 ms.
    std::uint64_t k = a * (framesPerDirection / b);
    if (k < 1)
        k = 1;
    // ceil(D k / F), in 128 bits so that long animations cannot wrap.
    const unsigned __int128 product = static_cast<unsigned __int128>(durationMs) * k;
    // As a is not above b, k is not above the frame count; the result therefore stays within
    // durationMs and fits 64 bits.
    return static_cast<std::uint64_t>((product + framesPerDirection - 1) / framesPerDirection);
}

std::uint64_t NPCActionBase::framesPerDirection(const IMPImagePtr& image)
{
    if (!image)
        return 0;
    return static_cast<std::uint64_t>(IMP::frameGrouping(*image).perDirection);
}
