#pragma once

// Finding the first character an effect touched this frame. Characters are
// looked up through the map's occupancy index over the tiles around the
// effect's path instead of testing every character against every effect;
// the margins widen the area by the farthest any character strayed from
// its tile this frame, so a fast character is still found. The area holds
// only the tiles a character that meets the effect can stand on, give or
// take a pixel for rounding.

#include "effects/collision/CollisionGeometry.h"
#include "effects/collision/SeenCharacters.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class Effect;
class NPC;

// How far, in pixels, a character can reach from its tile centre this
// frame: its own movement, its radius and its offset.
struct CharacterSearchMargins {
    float horizontal = 0.0f;
    float vertical = 0.0f;
    // The few characters that reach much farther than the rest (a dash, a
    // leap) and the margins over all the others: each of these is tested
    // against every effect on its own, so that one of them does not widen
    // every effect's search. Empty when none stands out.
    std::vector<std::weak_ptr<NPC>> far;
    float nearHorizontal = 0.0f;
    float nearVertical = 0.0f;
};

// The margins over the world's player and listed characters in play.
CharacterSearchMargins characterSearchMargins(std::uint64_t frameSerial);

// The best character hit of one effect: earliest, then smallest rank.
struct CharacterHit {
    std::shared_ptr<NPC> character;
    float time = 1.0f;
    std::int32_t rank = INT_MAX;
};

class CharacterSearch {
public:
    CharacterSearch(const MapOccupancyIndex& index, CharacterSearchMargins margins, std::uint64_t frameSerial);

    // The tiles whose characters can meet the effect's path, clamped to
    // the index: the rectangle round the search area.
    TileRect searchBox(const Effect& effect) const;
    // The character the effect touched first; none when it touched none.
    // Each character is tested once, though it stands in several cells.
    CharacterHit findFirstHit(const Effect& effect);

    // Occupancy cells looked at so far, for measurements.
    std::uint64_t cellsVisited() const { return cellsVisited_; }

private:
    // The tiles searched: rows y0..y1, and on each row the columns of its
    // parity (odd rows lie half a tile to the right).
    struct SearchArea {
        std::int32_t y0 = 0;
        std::int32_t y1 = -1;
        std::int32_t x0[2] = {0, 0};
        std::int32_t x1[2] = {-1, -1};
    };

    // Only the tiles a character that meets the effect can stand on, the
    // far characters aside.
    SearchArea searchArea(const Effect& effect) const;
    // A box a tile wider all round than the reach: it holds the search
    // area, and in it the cells some characters are stepping into.
    TileRect wideBox(const Effect& effect) const;
    CharacterHit walk(const SearchArea& area, const Effect& effect, const EffectSweep& sweep);
    // The far characters against the effect; false when one it meets may
    // be found by the wide walk otherwise than on its own tile.
    bool considerFar(const Effect& effect, const EffectSweep& sweep, CharacterHit& best);
    // Whether the character is listed as standing on its tile, and that
    // tile lies in the wide box.
    bool standsWhereFound(const NPC& character, const std::weak_ptr<NPC>& reference, const Effect& effect) const;

    // One character reference of a cell as this search first read it.
    struct CopiedEntry {
        std::weak_ptr<NPC> reference;
        NPC* character = nullptr;
    };
    // Where a cell's copied references lie in entries_: standing first,
    // then stepping.
    struct CellCopy {
        std::uint32_t first = 0;
        std::uint32_t standing = 0;
        std::uint32_t stepping = 0;
    };

    // The cell's references with the characters they point to. Locking
    // every reference on every search costs two atomic operations each,
    // and the boxes of neighbouring effects cover the same cells; so each
    // cell is locked once and its copy reused while the cell still holds
    // the same references (compared by owner, which needs no lock). A
    // character that has gone since the copy is skipped as a failed lock
    // would be.
    const CopiedEntry* copiedEntries(std::uint32_t number, const MapOccupancyIndex::Cell& cell);
    void consider(NPC* character, const std::weak_ptr<NPC>& reference, const Effect& effect,
                  const EffectSweep& sweep, CharacterHit& best);
    // Whether the target rules let the effect hit the character.
    static bool isTarget(const std::shared_ptr<NPC>& character, const Effect& effect);
    // A target the effect met at `time`, against the best so far.
    void record(const std::shared_ptr<NPC>& character, const Effect& effect, float time, CharacterHit& best);

    const MapOccupancyIndex& index_;
    CharacterSearchMargins margins_;
    std::uint64_t frameSerial_;
    SeenCharacters seen_;
    std::uint64_t cellsVisited_ = 0;
    bool tied_ = false;  // the last walk met two characters at the same time and rank
    std::vector<CellCopy> copies_;  // by cell number; standing + stepping 0 when not copied
    std::vector<CopiedEntry> entries_;
};
