// Who can be talked to or fought from a tile. The plain reach is the
// character's DialogRadius or the caller's radius; for the candidates of an
// interaction, a script character beyond its DialogRadius counts only when
// a walk of at most the radius from the tile, round walls and not through
// them, brings it within its DialogRadius.
#include "actors/NPCManager.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool hasScript(const NPC& npc)
{
    return !npc.ScriptFile.empty() || !npc.ScriptFileRight.empty();
}

bool isFighter(const NPC& npc)
{
    using namespace NPCRelation;
    const bool fighter = npc.Kind == NPCKind::Fighter;
    return (fighter && (npc.Relation == Enemy || npc.Relation == NonFighter || npc.Relation == Friend)) ||
           (npc.Kind == NPCKind::Partner && npc.Relation == Friend);
}

// The tiles a search of `radius` steps from `start` can reach, with a
// visited bit each. Only tiles inside the map are ever stepped onto, so the
// window is clipped to it: a huge radius from a script costs no more than
// the map.
class SearchWindow {
public:
    SearchWindow(const Map& map, TileCoord start, std::int32_t radius)
    {
        const MapOccupancyIndex& index = map.occupancy();
        // One step moves at most one column and two rows.
        const std::int64_t reachX = static_cast<std::int64_t>(radius) + 1;
        const std::int64_t reachY = 2 * static_cast<std::int64_t>(radius);
        left_ = clampTo(start.x - reachX, index.width());
        top_ = clampTo(start.y - reachY, index.height());
        const std::int32_t right = clampTo(start.x + reachX + 1, index.width());
        const std::int32_t bottom = clampTo(start.y + reachY + 1, index.height());
        width_ = std::max(0, right - left_);
        height_ = std::max(0, bottom - top_);
        visited_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), false);
    }

    // Marks the tile; false when it was marked already or lies outside.
    bool mark(TileCoord tile)
    {
        const std::int64_t column = static_cast<std::int64_t>(tile.x) - left_;
        const std::int64_t row = static_cast<std::int64_t>(tile.y) - top_;
        if (column < 0 || row < 0 || column >= width_ || row >= height_)
            return false;
        const auto slot = static_cast<std::size_t>(row * width_ + column);
        if (visited_[slot])
            return false;
        visited_[slot] = true;
        marked_.push_back(slot);
        return true;
    }

    // Unmarks what the last search marked, for the next character.
    void reset()
    {
        for (const std::size_t slot : marked_)
            visited_[slot] = false;
        marked_.clear();
    }

private:
    static std::int32_t clampTo(std::int64_t value, std::int32_t size)
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, size));
    }

    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<bool> visited_;
    std::vector<std::size_t> marked_;
};

// A breadth-first walk of at most `radius` steps from `start`, in direction
// order 0 to 7, that stops at the first tile within the character's
// DialogRadius.
bool isReachedByWalk(const Map& map, SearchWindow& window, TileCoord start, std::int32_t radius, const NPC& npc)
{
    window.reset();
    std::deque<std::pair<TileCoord, std::int32_t>> queue{{start, 0}};
    window.mark(start);
    while (!queue.empty()) {
        const auto [tile, depth] = queue.front();
        queue.pop_front();
        if (depth >= radius)
            continue;
        for (int direction = 0; direction < 8; ++direction) {
            const TileCoord next = neighborTile(tile, direction);
            if (!map.canStep(tile, direction) || !window.mark(next))
                continue;
            if (tileStepDistance(next, npc.tile()) <= npc.DialogRadius)
                return true;
            queue.emplace_back(next, depth + 1);
        }
    }
    return false;
}

}  // namespace

bool NPCManager::isApproachableNpc(const NPC& npc)
{
    return !npc.isWithdrawn && npc.isPresent && !npc.isInTransport() && npc.specialStateRemaining == 0 &&
           (hasScript(npc) || isFighter(npc));
}

NPCManager::NpcList NPCManager::interactableNpcsNear(TileCoord tile, std::int32_t radius) const
{
    NpcList found;
    for (const std::shared_ptr<NPC>& npc : npcs_)
        if (npc && isApproachableNpc(*npc) &&
            tileStepDistance(npc->tile(), tile) <= std::max(npc->DialogRadius, radius))
            found.push_back(npc);
    return found;
}

NPCManager::NpcList NPCManager::interactionCandidates(TileCoord tile, std::int32_t radius) const
{
    NpcList near = interactableNpcsNear(tile, radius);
    const LiveWorld* world = LiveWorld::current();
    const Map* map = world ? world->map().get() : nullptr;
    if (radius <= 0 || !map)
        return near;
    // A script character within the radius but beyond its DialogRadius is
    // taken only when a walk reaches it; the rest are taken as they stand,
    // and the walked-to ones follow them in list order.
    NpcList found;
    NpcList walkedTo;
    std::optional<SearchWindow> window;
    for (std::shared_ptr<NPC>& npc : near) {
        const std::int32_t distance = tileStepDistance(npc->tile(), tile);
        const bool needsWalk = npc->Kind != NPCKind::Fighter && npc->Kind != NPCKind::Partner && hasScript(*npc) &&
                               npc->CanInteractDirectly <= 0 && distance > npc->DialogRadius && distance <= radius;
        if (!needsWalk) {
            found.push_back(std::move(npc));
            continue;
        }
        if (!window)
            window.emplace(*map, tile, radius);
        if (isReachedByWalk(*map, *window, tile, radius, *npc))
            walkedTo.push_back(std::move(npc));
    }
    found.insert(found.end(), walkedTo.begin(), walkedTo.end());
    return found;
}

std::shared_ptr<NPC> NPCManager::nearestInteractableNpc(TileCoord tile, std::int32_t radius) const
{
    std::shared_ptr<NPC> nearest;
    std::int32_t best = 0;
    for (const std::shared_ptr<NPC>& npc : interactableNpcsNear(tile, radius)) {
        const std::int32_t distance = tileStepDistance(npc->tile(), tile);
        if (!nearest || distance < best) {
            nearest = npc;
            best = distance;
        }
    }
    return nearest;
}
