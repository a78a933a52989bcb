#include "effects/manager/EffectCollisions.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/EffectPrefetch.h"
#include "effects/collision/CharacterSearch.h"
#include "effects/collision/CollisionGeometry.h"
#include "effects/collision/EffectObstacles.h"
#include "effects/collision/EffectTargets.h"
#include "effects/collision/EffectVersusEffect.h"
#include "effects/manager/EffectPassSnapshot.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/map/Map.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// An obstacle stops the effect: a ball bounces back from the last free
// tile, anything else ends its flight there.
void stopAtObstacle(Effect& effect, const ObstacleHit& obstacle)
{
    if (!effect.bounceOffObstacle(obstacle.tile, obstacle.lastFree))
        effect.beginVanish(obstacle.tile, false, {});
}

// What one mover met first this frame; true when it collided.
bool resolveMover(const std::shared_ptr<Effect>& effect, CharacterSearch* search, const Map* map)
{
    CharacterHit best;
    if (search && effect->Doing != 4 && !effect->skipsCharacterHits())
        best = search->findFirstHit(*effect);
    const ObstacleHit obstacle = map ? findFirstObstacle(*effect, *map) : ObstacleHit{};
    if (best.character && (!obstacle.found || obstacle.time >= best.time)) {
        if (hitCharacterWithEffect(best.character, effect, positionAtTime(*effect, best.time)))
            return true;
        if (!obstacle.found)
            return false;
    } else if (!obstacle.found) {
        return false;
    }
    stopAtObstacle(*effect, obstacle);
    return true;
}

// Whether each effect of the snapshot was a mover when it was taken: only
// a hint for reading ahead (a handler may change that). Its storage is kept
// from frame to frame; a pass inside a handler makes its own.
struct MoverHints {
    MoverHints() { list.swap(spare()); }
    ~MoverHints()
    {
        list.clear();
        list.swap(spare());
    }
    MoverHints(const MoverHints&) = delete;
    MoverHints& operator=(const MoverHints&) = delete;

    static std::vector<bool>& spare()
    {
        thread_local std::vector<bool> kept;
        return kept;
    }

    std::vector<bool> list;
};

// Notes the movers of the snapshot from `from` on and, on the same walk (it
// calls nothing back), finds whether one opens the effect-versus-effect
// phase. With `toFirstMover` the walk ends at the first mover, whose place
// it answers; else, and without a mover, it answers the end.
std::size_t scanSnapshot(const std::vector<Effect*>& snapshot, std::size_t from, std::uint64_t frameSerial,
                         std::vector<bool>& movers, bool& effectPhase, bool toFirstMover)
{
    for (std::size_t i = from; i < snapshot.size(); ++i) {
        // The phase sixteen effects on; eight on, once the phase is there,
        // the frame's motion and the two magic values, which only a moving
        // effect is asked for.
        constexpr std::size_t far = EffectPrefetch::kLineWalkDistance;
        if (i + far < snapshot.size() && snapshot[i + far])
            EffectPrefetch::farLine(&snapshot[i + far]->Doing);
        if (i + 16 < snapshot.size() && snapshot[i + 16])
            EffectPrefetch::line(&snapshot[i + 16]->Doing);
        if (i + 8 < snapshot.size() && isCollisionMover(snapshot[i + 8])) {
            const Effect* next = snapshot[i + 8];
            EffectPrefetch::line(&next->spawnFrameSerial);
            EffectPrefetch::line(&next->frameStartValid);
            EffectPrefetch::line(&next->magic.DiscardOppositeMagic);
        }
        const Effect* effect = snapshot[i];
        movers[i] = isCollisionMover(effect);
        if (!effectPhase && effect && !effect->MeteorMoveActive && takesPartInEffectCollisions(*effect, frameSerial))
            effectPhase = true;
        if (toFirstMover && movers[i])
            return i;
    }
    return snapshot.size();
}

}  // namespace

bool isCollisionMover(const Effect* effect)
{
    return effect && (effect->Doing == 0 || effect->Doing == 4) && !effect->MeteorMoveActive;
}

void settleAfterCollisions(Effect& effect, bool collided)
{
    if (collided)
        effect.takeMeteorArrivalPending();
    else
        effect.settleMeteorArrival();
    effect.settleFlightExpiration();
    if (effect.Doing != 2)
        effect.sweepAroundCarried();
}

void resolveEffectCollisions(EffectManager& manager)
{
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<Map> map = world ? world->map() : nullptr;
    const std::uint64_t serial = manager.frameSerial();
    // Effects added by a handler wait for the next frame; removed ones
    // stay alive until the pass ends.
    const EffectPassSnapshot pass(manager);
    const std::vector<Effect*>& snapshot = pass.effects();
    MoverHints movers;
    movers.list.assign(snapshot.size(), false);
    bool effectPhase = false;
    // The pass acts on nothing before the first mover, so up to it the walk
    // that looks at the effects is the only one: with a few thousand effects
    // a second walk would fetch each of them from memory again. From that
    // mover on every effect is looked at before any is acted on. Without a
    // mover there is nothing to do (only a mover opens the effect phase).
    const std::size_t firstMover = scanSnapshot(snapshot, 0, serial, movers.list, effectPhase, true);
    if (firstMover == snapshot.size())
        return;
    scanSnapshot(snapshot, firstMover + 1, serial, movers.list, effectPhase, false);

    // Set up at the first mover: the margins read every character, and
    // nothing before that mover changes what they read.
    std::optional<CharacterSearch> search;
    const bool searchable = map && map->occupancy().width() > 0 && map->occupancy().height() > 0;

    std::vector<bool> candidate(effectPhase ? snapshot.size() : 0, false);
    std::vector<bool> done(candidate.size(), false);

    for (std::size_t i = firstMover; i < snapshot.size(); ++i) {
        // Ahead of use: of a mover the state two effects on and the level's
        // lines (whose address needs the level) one effect on; of the
        // others, which are only asked whether they move, that one line.
        if (i + 8 < snapshot.size() && snapshot[i + 8])
            EffectPrefetch::line(&snapshot[i + 8]->Doing);
        if (i + 2 < snapshot.size() && movers.list[i + 2])
            EffectPrefetch::stateLines(*snapshot[i + 2]);
        if (i + 1 < snapshot.size() && movers.list[i + 1])
            EffectPrefetch::levelLines(*snapshot[i + 1]);
        Effect* effect = snapshot[i];
        if (!isCollisionMover(effect))
            continue;
        if (searchable && !search)
            search.emplace(map->occupancy(), characterSearchMargins(serial), serial);
        const bool collided = resolveMover(sharedEffect(*effect), search ? &*search : nullptr, map.get());
        if (!effectPhase) {
            settleAfterCollisions(*effect, collided);
            continue;
        }
        candidate[i] = true;
        done[i] = collided;
    }
    if (!effectPhase)
        return;
    resolveEffectContacts(snapshot, candidate, done, serial);
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (candidate[i])
            settleAfterCollisions(*snapshot[i], done[i]);
}
