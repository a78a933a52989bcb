#pragma once

// Which character or scene object the player means when it acts without
// pointing: the gamepad and touch buttons, the support target search and
// the game manager's ranked interaction requests all collect the candidates
// around the searching character and take the first of the ranked list.
//
// The ranking prefers, in this order: the target chosen before, what can be
// used from where the searcher stands, what is close, what the searcher
// faces, what is nearer, objects over characters, and finally list order.

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <vector>

class GameElement;
class Map;
class NPC;
class NPCManager;
class Object;
class ObjectManager;

// The modes of a search are InteractionKind's: 0 talk or use (any script),
// 1 the right-button script, 2 attack (a hostile character in sight),
// 3 support (a fighter of the player's side that can receive a magic).

// Where one search stands and what it prefers.
struct InteractionQuery {
    TileCoord origin;          // the searching character's tile; distances count from here
    std::int32_t facing = 0;   // grid direction the searcher faces; only the lowest 3 bits count
    std::int32_t maxSteps = 0;  // farther candidates are left out; negative counts as 0
    // Candidates at most this many steps away are close; limited to
    // maxSteps and to at least 0.
    std::int32_t closeRange = 0;
    std::weak_ptr<GameElement> remembered;  // the target chosen before; it ranks first while it is one
};

// One entry of a ranked list.
struct InteractionCandidate {
    static constexpr std::int32_t kObject = 1;
    static constexpr std::int32_t kNpc = 2;

    std::int32_t mode = 0;
    std::int32_t type = 0;  // kObject or kNpc
    std::shared_ptr<Object> object;  // for kObject
    std::shared_ptr<NPC> npc;        // for kNpc
    std::int32_t distance = 0;       // tile steps from the query's origin
    std::int32_t directionDifference = 0;  // 0 to 4 eighths of a turn away from the facing
    bool inReach = false;  // usable from where the searcher stands
    bool close = false;    // within the query's close range
    bool isRemembered = false;
    std::uint64_t index = 0;  // position in its manager's list
};

// The candidates of the mode around the query's origin for `searcher`,
// best first. Objects are collected in modes 0 and 1 when an object
// manager is given, characters from the NPC manager's live list when one is
// given; in mode 2 only characters the map has a line of sight to. No map
// or no searcher: an empty list.
std::vector<InteractionCandidate> collectInteractionCandidates(std::int32_t mode, const InteractionQuery& query,
                                                               const Map* map, const NPCManager* npcManager,
                                                               const ObjectManager* objectManager,
                                                               const std::shared_ptr<NPC>& searcher);

// The candidate's object or character as a world element; empty for an
// unknown type.
std::shared_ptr<GameElement> candidateElement(const InteractionCandidate& candidate);

// How far, in eighths of a turn (0 to 4), the direction from `origin`
// toward `tile` is from `facing`; 0 when the tile is the origin itself
// (`distance` 0), whatever the facing.
std::int32_t directionDifference(std::int32_t facing, TileCoord origin, TileCoord tile, std::int32_t distance);

// Whether `a` ranks before `b`: the first of the ranking's rules that tells
// them apart decides. A strict weak order, so a stable sort by it is
// well-defined.
bool candidateRanksBefore(const InteractionCandidate& a, const InteractionCandidate& b);
