#include "effects/manager/EffectCollisions.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/EffectPrefetch.h"
#include "effects/collision/CharacterSearch.h"
#include "effects/collision/CollisionGeometry.h"
#include "effects/collision/EffectObstacles.h"
#include "effects/collision/EffectTargets.h"
#include "effects/collision/EffectVersusEffect.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "world/map/Map.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

bool isMover(const Effect* effect)
{
    return effect && (effect->Doing == 0 || effect->Doing == 4) && !effect->MeteorMoveActive;
}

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

bool opensEffectPhase(const std::vector<std::shared_ptr<Effect>>& snapshot, std::uint64_t frameSerial)
{
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        // The phase, the frame's motion and the two magic values.
        if (const Effect* next = EffectPrefetch::ahead(snapshot, i, 8)) {
            EffectPrefetch::line(&next->Doing);
            EffectPrefetch::line(&next->spawnFrameSerial);
            EffectPrefetch::line(&next->frameStartValid);
            EffectPrefetch::line(&next->magic.DiscardOppositeMagic);
        }
        const Effect* effect = snapshot[i].get();
        if (effect && !effect->MeteorMoveActive && takesPartInEffectCollisions(*effect, frameSerial))
            return true;
    }
    return false;
}

// The storage of the collision pass's snapshot, taken from a spare list
// and given back empty.
struct CollisionSnapshotStorage {
    CollisionSnapshotStorage() { list.swap(spare()); }
    ~CollisionSnapshotStorage()
    {
        list.clear();
        list.swap(spare());
    }
    CollisionSnapshotStorage(const CollisionSnapshotStorage&) = delete;
    CollisionSnapshotStorage& operator=(const CollisionSnapshotStorage&) = delete;

    static std::vector<std::shared_ptr<Effect>>& spare()
    {
        thread_local std::vector<std::shared_ptr<Effect>> kept;
        return kept;
    }

    std::vector<std::shared_ptr<Effect>> list;
};

}  // namespace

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
    const GameManager* world = GameManager::getInstance();
    const std::shared_ptr<Map> map = world ? world->map() : nullptr;
    const std::uint64_t serial = manager.frameSerial();
    // Effects added by a handler wait for the next frame; removed ones
    // stay alive until the pass ends. The snapshot's storage is kept from
    // frame to frame (a pass inside a handler makes its own).
    CollisionSnapshotStorage storage;
    std::vector<std::shared_ptr<Effect>>& snapshot = storage.list;
    snapshot.assign(manager.effects().begin(), manager.effects().end());

    std::optional<CharacterSearch> search;
    if (map && map->occupancy().width() > 0 && map->occupancy().height() > 0)
        search.emplace(map->occupancy(), characterSearchMargins(serial), serial);

    const bool effectPhase = opensEffectPhase(snapshot, serial);
    std::vector<bool> candidate(effectPhase ? snapshot.size() : 0, false);
    std::vector<bool> done(candidate.size(), false);

    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        // Ahead of use: the state two effects on, the level's lines (whose
        // address needs the level) one effect on.
        if (i + 2 < snapshot.size() && snapshot[i + 2])
            EffectPrefetch::stateLines(*snapshot[i + 2]);
        if (i + 1 < snapshot.size() && snapshot[i + 1])
            EffectPrefetch::levelLines(*snapshot[i + 1]);
        const std::shared_ptr<Effect>& effect = snapshot[i];
        if (!isMover(effect.get()))
            continue;
        const bool collided = resolveMover(effect, search ? &*search : nullptr, map.get());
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
