#pragma once

// Finding the first character an effect touched this frame. Characters are
// looked up through the map's occupancy index over a box of tiles around
// the effect's path instead of testing every character against every
// effect; the margins widen the box by the farthest any character strayed
// from its tile this frame, so a fast character is still found.

#include "effects/collision/SeenCharacters.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <climits>
#include <cstdint>
#include <memory>

class Effect;
class NPC;

// How far, in pixels, a character can reach from its tile centre this
// frame: its own movement, its radius and its offset.
struct CharacterSearchMargins {
    float horizontal = 0.0f;
    float vertical = 0.0f;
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
    // the index.
    TileRect searchBox(const Effect& effect) const;
    // The character the effect touched first; none when it touched none.
    // Each character is tested once, though it stands in several cells.
    CharacterHit findFirstHit(const Effect& effect);

    // Occupancy cells looked at so far, for measurements.
    std::uint64_t cellsVisited() const { return cellsVisited_; }

private:
    void consider(const std::shared_ptr<NPC>& character, const Effect& effect, CharacterHit& best);

    const MapOccupancyIndex& index_;
    CharacterSearchMargins margins_;
    std::uint64_t frameSerial_;
    SeenCharacters seen_;
    std::uint64_t cellsVisited_ = 0;
};
