#pragma once

#include "actors/npcmanager/CombatFiling.h"
#include "actors/npcmanager/ListPositionTable.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/WorldCoords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class NPC;

// Where the listed characters stand, for the combat target scan: a coarse
// grid of tile buckets holding list positions and tiles, so that a fighter
// looks only at the characters within its vision radius, nearest first,
// instead of at the whole list. Within a bucket the characters are filed
// by what the target priority reads of them (CombatFiling), so that a
// fighter passes over its own side without touching a character.
//
// The index serves the update passes of the manager's characters. It is
// built from the list on the first query of a pass and then kept current by
// the characters' moves (noteMoved, from the one place a listed character
// changes tile) and dropped by every change of the list; a list that differs
// from the one it was built from in length or storage is rebuilt too, and so
// is one in which a character changed kind, relation or group (told by
// CombatKeyField) or the player or whom it controls changed. A later pass
// keeps the build, but its first query checks every listed character and
// tile against it (tiles may have been set by hand between passes), which
// costs less than building again.
// Outside a pass it is not used, so tests and callers that set tiles by
// hand always get the plain scan. Main thread only.
class CombatScanIndex {
public:
    // Vision radii beyond this are left to the plain scan; they would open
    // most of any map anyway.
    static constexpr std::int32_t kMaxRadius = 255;

    // One listed character (or the extra candidate): its tile when last
    // seen and its place in the scan.
    struct Entry {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint32_t order = 0;
    };

    void openPass();
    // Drops the build; queries until the next openPass are refused.
    void closePass();
    bool isPassOpen() const { return passOpen_; }

    // The list changed: rebuild on the next query.
    void invalidate();
    // A character changed tile; ignored unless it is listed in the build.
    void noteMoved(const NPC* npc);

    // Makes the index match `list` (a build or the recorded moves), filing
    // the characters with `relations`; false when no pass is open or the
    // list cannot be indexed (a character listed twice), in which case the
    // caller scans the list itself.
    bool refresh(const std::vector<std::shared_ptr<NPC>>& list, const RelationView& relations = {});

    // The character the build found at that list position.
    const NPC* slot(std::size_t order) const { return order < slots_.size() ? slots_[order] : nullptr; }

    // Calls visit(entry, distance) for every indexed character filed as
    // wanted(filing) asks, and for `extra` when given, whose tile lies
    // within `radius` steps of `from`:
    // all those at distance 0 in no set order, then ringDone(0), then those
    // at distance 1 and ringDone(1), and so on, until either returns true.
    // Returns whether one stopped it. `radius` must be at most kMaxRadius
    // (the caller scans the list itself beyond it).
    template <typename Wanted, typename Visit, typename RingDone>
    bool visitByDistance(TileCoord from, std::int32_t radius, const Entry* extra, Wanted&& wanted, Visit&& visit,
                         RingDone&& ringDone);
    // The same over every filing.
    template <typename Visit, typename RingDone>
    bool visitByDistance(TileCoord from, std::int32_t radius, const Entry* extra, Visit&& visit, RingDone&& ringDone)
    {
        return visitByDistance(
            from, radius, extra, [](const CombatFiling&) { return true; }, visit, ringDone);
    }

    // ---- Read by tests ----
    // Built and checked for this pass.
    bool isBuilt() const { return built_ && checked_ && passOpen_; }
    std::size_t indexedCount() const { return orders_.size(); }

private:
    // The characters of one filing in one cell.
    struct Bucket {
        std::uint32_t filing = 0;
        std::vector<Entry> entries;
    };
    using Cell = std::vector<Bucket>;
    struct Record {
        std::uint32_t cell = 0;
        std::uint32_t bucket = 0;  // within the cell
        std::uint32_t index = 0;   // within the bucket
        // The tile it was placed at, as its entry holds it: the checks
        // compare here instead of following the record into the cell.
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    void build(const std::vector<std::shared_ptr<NPC>>& list);
    // Brings the build of an earlier pass up to `list`, or builds again.
    void check(const std::vector<std::shared_ptr<NPC>>& list);
    bool isOnGrid(std::int32_t x, std::int32_t y) const;
    void applyMoves();
    std::uint32_t cellOf(std::int32_t x, std::int32_t y) const;
    std::uint32_t fileUnder(const CombatFiling& filing);
    void place(std::uint32_t order, std::int32_t x, std::int32_t y);
    void unplace(std::uint32_t order);
    std::int64_t cellColumn(std::int64_t x) const;
    std::int64_t cellRow(std::int64_t y) const;
    // The fewest columns or rows from x or y to any tile the column or row
    // of cells may hold.
    std::int64_t columnGap(std::int64_t x, std::int64_t column) const;
    std::int64_t rowGap(std::int64_t y, std::int64_t row) const;
    // The cells a radius can reach, by the fewest steps to any of their tiles.
    // Only cells holding a wanted filing count.
    void reachableCells(TileCoord from, std::int32_t radius);
    // A bit for each filing a cell holds, the last one shared by the rest.
    static std::uint64_t filingBit(std::uint32_t filing)
    {
        return std::uint64_t{1} << std::min<std::uint32_t>(filing, 63);
    }
    void refreshFilingBits(std::uint32_t cell);

    bool passOpen_ = false;
    bool built_ = false;
    // The build matches the list's tiles in this pass.
    bool checked_ = false;
    // The list the build came from.
    const void* listData_ = nullptr;
    std::size_t listSize_ = 0;
    // What the filings were read with.
    std::uint64_t keyRevision_ = 0;
    RelationView relations_;

    // The grid: origin tile, cell size in tiles and cells across and down.
    std::int64_t originX_ = 0;
    std::int64_t originY_ = 0;
    std::int64_t cellWidth_ = 1;
    std::int64_t cellHeight_ = 1;
    std::int64_t columns_ = 1;
    std::int64_t rows_ = 1;
    std::vector<Cell> cells_;
    std::vector<std::uint64_t> cellFilingBits_;  // by cell

    // The filings met, and each one's place there by its key.
    std::vector<CombatFiling> filings_;
    std::vector<std::uint64_t> filingKeys_;                        // by filing
    std::unordered_map<std::uint64_t, std::uint32_t> filingIds_;   // beyond the first few

    std::vector<const NPC*> slots_;                          // by list position
    std::vector<std::uint32_t> filingOf_;                    // by list position
    std::vector<Record> records_;                            // by list position
    ListPositionTable orders_;                               // listed character -> list position
    std::vector<const NPC*> moved_;

    // Scratch of one query.
    std::vector<char> wanted_;  // by filing
    std::uint64_t wantedBits_ = 0;
    std::vector<std::vector<std::uint32_t>> byBound_;
    std::vector<std::int64_t> columnGaps_;
    std::vector<std::vector<Entry>> byDistance_;
};

template <typename Wanted, typename Visit, typename RingDone>
bool CombatScanIndex::visitByDistance(TileCoord from, std::int32_t radius, const Entry* extra, Wanted&& wanted,
                                      Visit&& visit, RingDone&& ringDone)
{
    if (radius < 0)
        return false;
    wanted_.resize(filings_.size());
    wantedBits_ = 0;
    for (std::uint32_t filing = 0; filing < filings_.size(); ++filing) {
        wanted_[filing] = wanted(filings_[filing]) ? 1 : 0;
        if (wanted_[filing])
            wantedBits_ |= filingBit(filing);
    }
    reachableCells(from, radius);
    const auto size = static_cast<std::size_t>(radius) + 1;
    if (byDistance_.size() < size)
        byDistance_.resize(size);
    for (std::size_t d = 0; d < size; ++d)
        byDistance_[d].clear();
    const auto offer = [&](const Entry& entry) {
        const std::int32_t distance = tileStepDistance(from, {entry.x, entry.y});
        if (distance <= radius)
            byDistance_[static_cast<std::size_t>(distance)].push_back(entry);
    };
    if (extra)
        offer(*extra);
    for (std::size_t d = 0; d < size; ++d) {
        // Every cell that can hold something this near is opened before
        // the distance is handed out.
        for (const std::uint32_t cell : byBound_[d])
            for (const Bucket& bucket : cells_[cell])
                // An empty bucket may still bear the filing of an older build.
                if (!bucket.entries.empty() && wanted_[bucket.filing])
                    for (const Entry& entry : bucket.entries)
                        offer(entry);
        const auto distance = static_cast<std::int32_t>(d);
        for (const Entry& entry : byDistance_[d])
            if (visit(entry, distance))
                return true;
        if (ringDone(distance))
            return true;
    }
    return false;
}
