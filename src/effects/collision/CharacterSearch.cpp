#include "effects/collision/CharacterSearch.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/collision/CollisionGeometry.h"
#include "effects/collision/EffectTargets.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>

namespace {

// A character an effect can meet this frame at all.
bool isInPlay(const NPC& character)
{
    return !character.isWithdrawn && character.isPresent && !character.isInTransport();
}

// How far the character reaches from its tile centre this frame, pixels
// across and down.
struct Reach {
    float horizontal = 0.0f;
    float vertical = 0.0f;
};

Reach reachOf(const NPC& character, std::uint64_t frameSerial)
{
    TileCoord startTile = character.tile();
    PointF startOffset = character.offset();
    character.frameStartPosition(frameSerial, startTile, startOffset);
    const PointF moved = isoDisplacement(startTile, character.tile(), startOffset, character.offset());
    const float radius = character.collisionRadius;
    const float h = radius > 0.0f ? radius * 32.0f / 1.4142135f : 0.0f;
    return {(std::fabs(moved.x) + h) * 2.0f + std::fabs(character.offsetX),
            std::fabs(moved.y) + h + std::fabs(character.offsetY)};
}

// At most this many characters of the largest reach across, and as many
// down, are set apart, and only when the others reach less by a column's
// half width or a row.
constexpr std::size_t kFarCharacters = 4;

// The reach the fifth farthest character has, along one axis.
float reachBelowTheFarthest(std::vector<float>& reaches)
{
    const auto at = reaches.end() - static_cast<std::ptrdiff_t>(kFarCharacters) - 1;
    std::nth_element(reaches.begin(), at, reaches.end());
    return *at;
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

// The pixel of a position on the map, in double so that neither the tile
// nor the offset loses bits: the box edges below are compared with whole
// tile centres.
double mapPixelX(TileCoord tile, PointF offset)
{
    return 64.0 * tile.x + 32.0 * (tile.y & 1) + offset.x;
}

double mapPixelY(TileCoord tile, PointF offset)
{
    return 16.0 * tile.y + offset.y;
}

// A tight edge narrows a wide one; a broken (NaN) edge leaves it.
std::int32_t raisedEdge(double tight, std::int32_t wide)
{
    return tight > wide ? SaturatingConversions::truncToInt32(tight) : wide;
}

std::int32_t loweredEdge(double tight, std::int32_t wide)
{
    return tight < wide ? SaturatingConversions::truncToInt32(tight) : wide;
}

}  // namespace

CharacterSearchMargins characterSearchMargins(std::uint64_t frameSerial)
{
    CharacterSearchMargins margins;
    const LiveWorld* world = LiveWorld::current();
    if (!world)
        return margins;
    // By pointer: only the few far ones are kept by reference.
    std::vector<std::pair<Reach, const std::shared_ptr<NPC>*>> reaches;
    const auto add = [&](const std::shared_ptr<NPC>& character) {
        const Reach reach = reachOf(*character, frameSerial);
        margins.horizontal = std::max(margins.horizontal, reach.horizontal);
        margins.vertical = std::max(margins.vertical, reach.vertical);
        // A character of broken position or size meets nothing.
        if (!std::isnan(reach.horizontal) && !std::isnan(reach.vertical))
            reaches.emplace_back(reach, &character);
    };
    const std::shared_ptr<NPC> player = world->player();
    if (player && isInPlay(*player))
        add(player);
    const std::shared_ptr<NPCManager> npcs = world->npcManager();
    if (npcs)
        for (const std::shared_ptr<NPC>& npc : npcs->npcs())
            if (npc && isInPlay(*npc))
                add(npc);
    if (reaches.size() <= kFarCharacters)
        return margins;

    std::vector<float> across;
    std::vector<float> down;
    across.reserve(reaches.size());
    down.reserve(reaches.size());
    for (const auto& [reach, character] : reaches) {
        across.push_back(reach.horizontal);
        down.push_back(reach.vertical);
    }
    const float nearAcross = reachBelowTheFarthest(across);
    const float nearDown = reachBelowTheFarthest(down);
    if (margins.horizontal - nearAcross < 32.0f && margins.vertical - nearDown < 16.0f)
        return margins;
    for (const auto& [reach, character] : reaches)
        if (reach.horizontal > nearAcross || reach.vertical > nearDown)
            margins.far.emplace_back(*character);
    margins.nearHorizontal = nearAcross;
    margins.nearVertical = nearDown;
    return margins;
}

CharacterSearch::CharacterSearch(const MapOccupancyIndex& index, CharacterSearchMargins margins,
                                 std::uint64_t frameSerial)
    : index_(index), margins_(margins), frameSerial_(frameSerial)
{
}

TileRect CharacterSearch::wideBox(const Effect& effect) const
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

// A character meets the effect at some time t of the frame when its
// position then lies within r (isometric metric) of the effect's, r being
// the effect's half size plus the character's radius: at most 2r pixels
// across and r down. Its tile centre now lies off that position by its own
// movement still to come in the frame and by its offset, which the margins
// bound, and the effect's position at t lies on its path. So the centre of
// every tile a hit character stands on lies within the margins (plus the
// effect's own share) of the box round the path. Tile centres are whole
// pixels: a column's centre is 64 x, or 64 x + 32 on odd rows, a row's 16 y.
// The hit test works in float on vectors no longer than the values summed
// in `scale`; a pixel plus a thousandth of a percent of them covers its
// rounding many times over.
CharacterSearch::SearchArea CharacterSearch::searchArea(const Effect& effect) const
{
    const TileCoord nowTile{effect.tileX, effect.tileY};
    const double nowX = mapPixelX(nowTile, effect.offset());
    const double nowY = mapPixelY(nowTile, effect.offset());
    const double startX = effect.frameStartValid ? mapPixelX(effect.frameStartTile, effect.frameStartOffset) : nowX;
    const double startY = effect.frameStartValid ? mapPixelY(effect.frameStartTile, effect.frameStartOffset) : nowY;
    const float half = 0.5f * effect.collisionSize;
    const double w = half > 0.0f ? static_cast<double>(half * 32.0f / 1.4142135f) : 0.0;
    const bool split = !margins_.far.empty();
    const double marginAcross = split ? margins_.nearHorizontal : margins_.horizontal;
    const double marginDown = split ? margins_.nearVertical : margins_.vertical;
    const double scale = 2.0 * w + marginAcross + w + marginDown + std::fabs(nowX - startX)
                         + std::fabs(nowY - startY) + std::fabs(effect.offsetX) + std::fabs(effect.offsetY)
                         + std::fabs(effect.frameStartOffset.x) + std::fabs(effect.frameStartOffset.y);
    const double slack = 1.0 + 1e-5 * scale;
    const double halfWidth = 2.0 * w + marginAcross + slack;
    const double halfHeight = w + marginDown + slack;
    // The area must lie in the wide box, so that both searches meet the
    // same characters. Below 2^20 pixels the wide box's float pixels are
    // off by a sixteenth at most; with that and the slack under a row, each
    // tight edge lies inside the wide one (a tile beyond the reach), and
    // the index's bounds are all that is left to clamp to.
    constexpr double kNearPixels = 1048576.0;
    const bool near = std::fabs(nowX) < kNearPixels && std::fabs(nowY) < kNearPixels
                      && std::fabs(startX) < kNearPixels && std::fabs(startY) < kNearPixels && slack < 8.0;
    const TileRect wide = near ? TileRect{0, 0, index_.width() - 1, index_.height() - 1} : wideBox(effect);
    const double left = std::min(startX, nowX) - halfWidth;
    const double right = std::max(startX, nowX) + halfWidth;

    SearchArea area;
    area.y0 = raisedEdge(std::ceil((std::min(startY, nowY) - halfHeight) / 16.0), wide.y0);
    area.y1 = loweredEdge(std::floor((std::max(startY, nowY) + halfHeight) / 16.0), wide.y1);
    for (int parity = 0; parity < 2; ++parity) {
        area.x0[parity] = raisedEdge(std::ceil((left - 32.0 * parity) / 64.0), wide.x0);
        area.x1[parity] = loweredEdge(std::floor((right - 32.0 * parity) / 64.0), wide.x1);
    }
    return area;
}

TileRect CharacterSearch::searchBox(const Effect& effect) const
{
    const SearchArea area = searchArea(effect);
    return {std::min(area.x0[0], area.x0[1]), area.y0, std::max(area.x1[0], area.x1[1]), area.y1};
}

CharacterHit CharacterSearch::findFirstHit(const Effect& effect)
{
    const EffectSweep sweep(effect, frameSerial_);
    CharacterHit best = walk(searchArea(effect), effect, sweep);
    if (considerFar(effect, sweep, best) && !tied_)
        return best;
    // Two characters met at the same time with the same rank: the first
    // in the walk over the wide box wins, and that walk may meet one of
    // them earlier, in a cell it is stepping into outside the tight area.
    // So may a far character met that is not where the index has it.
    const TileRect wide = wideBox(effect);
    return walk({wide.y0, wide.y1, {wide.x0, wide.x0}, {wide.x1, wide.x1}}, effect, sweep);
}

CharacterHit CharacterSearch::walk(const SearchArea& area, const Effect& effect, const EffectSweep& sweep)
{
    CharacterHit best;
    seen_.clear();
    tied_ = false;
    for (std::int32_t row = area.y0; row <= area.y1; ++row) {
        const int parity = row & 1;
        for (std::int32_t column = area.x0[parity]; column <= area.x1[parity]; ++column) {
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

bool CharacterSearch::considerFar(const Effect& effect, const EffectSweep& sweep, CharacterHit& best)
{
    for (const std::weak_ptr<NPC>& reference : margins_.far) {
        const std::shared_ptr<NPC> character = reference.lock();
        float time = 1.0f;
        if (!character || !sweptCharacterHit(*character, sweep, time) || !seen_.insert(character.get())
            || !isTarget(character, effect))
            continue;
        if (!standsWhereFound(*character, reference, effect))
            return false;
        record(character, effect, time, best);
    }
    return true;
}

bool CharacterSearch::standsWhereFound(const NPC& character, const std::weak_ptr<NPC>& reference,
                                       const Effect& effect) const
{
    const TileCoord tile = character.tile();
    const TileRect wide = wideBox(effect);
    if (tile.x < wide.x0 || tile.x > wide.x1 || tile.y < wide.y0 || tile.y > wide.y1)
        return false;
    const MapOccupancyIndex::Cell* cell = index_.findCell(tile);
    if (!cell)
        return false;
    return std::any_of(cell->standing.begin(), cell->standing.end(), [&](const std::weak_ptr<NPC>& entry) {
        return !entry.owner_before(reference) && !reference.owner_before(entry);
    });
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
    if (const std::shared_ptr<NPC> held = reference.lock(); held && isTarget(held, effect))
        record(held, effect, time, best);
}

bool CharacterSearch::isTarget(const std::shared_ptr<NPC>& character, const Effect& effect)
{
    return isCharacterHittable(character, effect) && isValidEffectTarget(character, effect);
}

void CharacterSearch::record(const std::shared_ptr<NPC>& held, const Effect& effect, float time, CharacterHit& best)
{
    const std::int32_t rank = effectTargetRank(held, effect);
    if (!best.character || time < best.time || (time == best.time && rank < best.rank)) {
        best.character = held;
        best.time = time;
        best.rank = rank;
        tied_ = false;
    } else if (time == best.time && rank == best.rank) {
        tied_ = true;
    }
}
