#include "effects/collision/CharacterSearch.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/collision/CollisionGeometry.h"
#include "effects/collision/EffectTargets.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>

namespace {

// A character an effect can meet this frame at all.
bool isInPlay(const NPC& character)
{
    return !character.isWithdrawn && character.isPresent && !character.isInTransport();
}

void widenMargins(CharacterSearchMargins& margins, const NPC& character, std::uint64_t frameSerial)
{
    TileCoord startTile = character.tile();
    PointF startOffset = character.offset();
    character.frameStartPosition(frameSerial, startTile, startOffset);
    const PointF moved = isoDisplacement(startTile, character.tile(), startOffset, character.offset());
    const float radius = character.collisionRadius;
    const float h = radius > 0.0f ? radius * 32.0f / 1.4142135f : 0.0f;
    margins.horizontal = std::max(margins.horizontal, (std::fabs(moved.x) + h) * 2.0f + std::fabs(character.offsetX));
    margins.vertical = std::max(margins.vertical, std::fabs(moved.y) + h + std::fabs(character.offsetY));
}

// A box edge in tiles, one tile beyond the reach; far-off or broken
// positions saturate.
std::int32_t firstCell(double pixels, double cellSize)
{
    return SaturatingConversions::truncToInt32(std::floor(pixels / cellSize) - 1.0);
}

std::int32_t lastCell(double pixels, double cellSize)
{
    return SaturatingConversions::truncToInt32(std::ceil(pixels / cellSize) + 1.0);
}

}  // namespace

CharacterSearchMargins characterSearchMargins(std::uint64_t frameSerial)
{
    CharacterSearchMargins margins;
    const GameManager* world = GameManager::getInstance();
    if (!world)
        return margins;
    if (const std::shared_ptr<Player>& player = world->player(); player && isInPlay(*player))
        widenMargins(margins, *player, frameSerial);
    if (const std::shared_ptr<NPCManager>& npcs = world->npcManager())
        for (const std::shared_ptr<NPC>& npc : npcs->npcs())
            if (npc && isInPlay(*npc))
                widenMargins(margins, *npc, frameSerial);
    return margins;
}

CharacterSearch::CharacterSearch(const MapOccupancyIndex& index, CharacterSearchMargins margins,
                                 std::uint64_t frameSerial)
    : index_(index), margins_(margins), frameSerial_(frameSerial)
{
}

TileRect CharacterSearch::searchBox(const Effect& effect) const
{
    const PointF now = Effect::worldPixel({effect.tileX, effect.tileY}, effect.offset());
    const PointF start =
        effect.frameStartValid ? Effect::worldPixel(effect.frameStartTile, effect.frameStartOffset) : now;
    const float half = 0.5f * effect.collisionSize;
    const double w = half > 0.0f ? static_cast<double>(half * 32.0f / 1.4142135f) : 0.0;
    const double halfWidth = 2.0 * w + margins_.horizontal;
    const double halfHeight = w + margins_.vertical;
    TileRect box;
    box.x0 = firstCell(std::min(start.x, now.x) - halfWidth, 64.0);
    box.x1 = lastCell(std::max(start.x, now.x) + halfWidth, 64.0);
    box.y0 = firstCell(std::min(start.y, now.y) - halfHeight, 16.0);
    box.y1 = lastCell(std::max(start.y, now.y) + halfHeight, 16.0);
    index_.clampRect(box);
    return box;
}

CharacterHit CharacterSearch::findFirstHit(const Effect& effect)
{
    CharacterHit best;
    seen_.clear();
    const EffectSweep sweep(effect, frameSerial_);
    const TileRect box = searchBox(effect);
    for (std::int32_t row = box.y0; row <= box.y1; ++row) {
        for (std::int32_t column = box.x0; column <= box.x1; ++column) {
            const std::uint32_t number = index_.cellNumberAt({column, row});
            const MapOccupancyIndex::Cell* cell = number != 0 ? index_.findCell({column, row}) : nullptr;
            if (!cell)
                continue;
            ++cellsVisited_;
            if (cell->standing.empty() && cell->stepping.empty())
                continue;
            const CopiedEntry* entries = copiedEntries(number, *cell);
            for (const std::weak_ptr<NPC>& reference : cell->standing)
                consider((entries++)->character, reference, effect, sweep, best);
            for (const std::weak_ptr<NPC>& reference : cell->stepping)
                consider((entries++)->character, reference, effect, sweep, best);
        }
    }
    return best;
}

const CharacterSearch::CopiedEntry* CharacterSearch::copiedEntries(std::uint32_t number,
                                                                   const MapOccupancyIndex::Cell& cell)
{
    if (number >= copies_.size())
        copies_.resize(static_cast<std::size_t>(number) + 1);
    CellCopy& copy = copies_[number];
    const auto same = [](const std::weak_ptr<NPC>& a, const std::weak_ptr<NPC>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    // A cell never copied has no references in its copy, and this one has some.
    bool current = copy.standing == cell.standing.size() && copy.stepping == cell.stepping.size();
    for (std::size_t i = 0; current && i < cell.standing.size(); ++i)
        current = same(entries_[copy.first + i].reference, cell.standing[i]);
    for (std::size_t i = 0; current && i < cell.stepping.size(); ++i)
        current = same(entries_[copy.first + copy.standing + i].reference, cell.stepping[i]);
    if (current)
        return entries_.data() + copy.first;

    copy.first = static_cast<std::uint32_t>(entries_.size());
    copy.standing = static_cast<std::uint32_t>(cell.standing.size());
    copy.stepping = static_cast<std::uint32_t>(cell.stepping.size());
    for (const auto* list : {&cell.standing, &cell.stepping})
        for (const std::weak_ptr<NPC>& reference : *list)
            entries_.push_back({reference, reference.lock().get()});
    return entries_.data() + copy.first;
}

void CharacterSearch::consider(NPC* character, const std::weak_ptr<NPC>& reference, const Effect& effect,
                               const EffectSweep& sweep, CharacterHit& best)
{
    if (!character || reference.expired())
        return;
    // All three tests must hold; the swept geometry is plain arithmetic and
    // rules out most characters in the box, while the target rules walk the
    // character list, so the geometry comes first. It also comes before the
    // test for a character met already: the geometry gives a character the
    // same answer in every cell, so only those it lets through need to be
    // remembered.
    float time = 1.0f;
    if (!sweptCharacterHit(*character, sweep, time) || !seen_.insert(character))
        return;
    const std::shared_ptr<NPC> held = reference.lock();
    if (!held || !isCharacterHittable(held, effect) || !isValidEffectTarget(held, effect))
        return;
    const std::int32_t rank = effectTargetRank(held, effect);
    if (!best.character || time < best.time || (time == best.time && rank < best.rank)) {
        best.character = held;
        best.time = time;
        best.rank = rank;
    }
}
