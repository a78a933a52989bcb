// Trails and delayed launches: the queues of magics whose effects appear
// later than their cast.
#include "EffectQueuePasses.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/launch/EffectSpawn.h"
#include "npc/core/NPC.h"
#include "world/element/GameElement.h"

#include <algorithm>
#include <utility>

namespace {

// A given context is passed on as the same shared object, so the later launch stays in the chain
// of the cast that queued it.
std::shared_ptr<MagicDispatchContext> contextOrNew(const std::shared_ptr<MagicDispatchContext>& context,
                                                   const std::shared_ptr<Magic>& magic)
{
    return context ? context : makeMagicDispatchContext(magic);
}

// Fires one due launch. Its value and evade are the user's at firing time,
// not at queueing: the caster may have changed meanwhile.
void fireDelayedEffect(DelayedEffectRecord record)
{
    // runDelayedEffectPass tests the magic but not the user, so a record without a user ends here:
    // it has already left the list and nothing is launched.
    if (!record.user)
        return;
    const auto npc = std::dynamic_pointer_cast<NPC>(record.user);
    const std::int32_t evade = npc ? npc->evade() : 0;
    const std::int32_t value = Magic::effectValueForUser(record.magic.get(), record.user, record.level, 0);
    // A target that is gone by now becomes null, and the launch still goes ahead with its
    // destination tile.
    const std::shared_ptr<GameElement> target = record.target.lock();
    Magic::use(record.magic, record.user, record.fromTile, record.destinationTile, record.level, value, evade,
               record.launcher, target, record.dispatchContext);
}

// Drops the trail's effect on the tile its user left, when it left one.
void dropTrailEffect(TrailRecord& trail, const std::function<void(const std::shared_ptr<Effect>&)>& addEffect)
{
    // Positions are compared once per pass, so a user that crossed several tiles since the last
    // pass leaves one effect, on lastTile, and none on the tiles between.
    const TileCoord now = trail.user->tile();
    if (now == trail.lastTile)
        return;
    // The raw value: spawnEffect adds the user's magic-effect bonus itself.
    std::shared_ptr<Effect> effect = spawnEffect(trail.magic, trail.user, trail.lastTile, trail.level,
                                                 trail.effectValue, PointF{}, trail.evade, trail.launcher,
                                                 trail.dispatchContext);
    if (addEffect)
        addEffect(effect);
    effect->BeginTime = effect->time();
    // Moved on only after the spawn, which needs the tile the user left.
    trail.lastTile = now;
}

}  // namespace

bool queueTrail(std::vector<TrailRecord>& trails, const std::shared_ptr<Magic>& magic,
                const std::shared_ptr<GameElement>& user, std::int32_t level, std::int32_t effectValue,
                std::int32_t evade, std::int32_t launcher, const std::shared_ptr<MagicDispatchContext>& context)
{
    if (!magic || !user)
        return false;
    // Clamped before the lookup, so the duration and the stored level belong together: a level of
    // 15 takes both from level 10.
    const std::int32_t clamped = std::clamp(level, 1, 10);
    const std::int32_t keep = Magic::keepMillisecondsForLevel(*magic, clamped);
    // A negative time must not get past this point, since the unsigned cast below would turn it
    // into an enormous one.
    if (keep <= 0)
        return false;
    TrailRecord record;
    record.user = user;
    record.magic = magic;
    // Starting on the user's own tile means that nothing is dropped until the user moves.
    record.lastTile = user->tile();
    record.remainingMilliseconds = static_cast<std::uint64_t>(keep);
    record.level = clamped;
    record.effectValue = effectValue;
    record.evade = evade;
    record.launcher = launcher;
    record.dispatchContext = contextOrNew(context, magic);
    trails.push_back(std::move(record));
    return true;
}

bool queueDelayedEffect(std::vector<DelayedEffectRecord>& delays, const std::shared_ptr<Magic>& magic,
                        const std::shared_ptr<GameElement>& user, TileCoord origin, TileCoord destination,
                        std::int32_t level, std::int32_t launcher, const std::weak_ptr<GameElement>& target,
                        std::uint64_t delayMilliseconds, const std::shared_ptr<MagicDispatchContext>& context)
{
    if (!magic || !user)
        return false;
    DelayedEffectRecord record;
    record.user = user;
    record.target = target;
    record.magic = magic;
    record.fromTile = origin;
    record.destinationTile = destination;
    // A delay of 0 is accepted and fires in the next pass that counts this record, even when that
    // pass has a delta of 0.
    record.remainingMilliseconds = delayMilliseconds;
    record.level = std::clamp(level, 1, 10);
    record.launcher = launcher;
    record.dispatchContext = contextOrNew(context, magic);
    delays.push_back(std::move(record));
    return true;
}

void runTrailPass(std::vector<TrailRecord>& trails, std::uint64_t delta,
                  const std::function<void(const std::shared_ptr<Effect>&)>& addEffect)
{
    std::size_t i = 0;
    while (i < trails.size()) {
        if (!trails[i].user || !trails[i].magic) {
            // The next record slides into position i, so i is not advanced.
            trails.erase(trails.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        dropTrailEffect(trails[i], addEffect);
        // Compared before subtracting, so the unsigned time never wraps.
        if (delta < trails[i].remainingMilliseconds) {
            // With 50 ms left and a delta of 16, 34 remain. A trail with exactly 16 left is erased
            // by the same delta.
            trails[i].remainingMilliseconds -= delta;
            ++i;
        } else {
            trails.erase(trails.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void runDelayedEffectPass(std::vector<DelayedEffectRecord>& delays, std::uint64_t delta)
{
    // Launches fired here may queue more (a SecondMagic of a SecondMagic);
    // those are appended behind the records counted now and wait a pass.
    const std::size_t count = delays.size();
    std::size_t i = 0;
    // looked counts the records examined and i is the position in the shrinking list. When the
    // first of three records is due, looked becomes 1 while i stays 0, where the second record now
    // stands. The test against the size keeps i in range should the list get shorter during a
    // launch.
    for (std::size_t looked = 0; looked < count && i < delays.size(); ++looked) {
        if (!delays[i].magic) {
            delays.erase(delays.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (delta < delays[i].remainingMilliseconds) {
            delays[i].remainingMilliseconds -= delta;
            ++i;
            continue;
        }
        // Taken out of the list before it fires, because a launch may append to this same vector
        // and move its storage, which would leave a reference to the record dangling and could
        // make i point at the wrong record for the erase.
        DelayedEffectRecord due = std::move(delays[i]);
        delays.erase(delays.begin() + static_cast<std::ptrdiff_t>(i));
        fireDelayedEffect(std::move(due));
    }
}
