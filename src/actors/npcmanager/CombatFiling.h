#pragma once

#include <cstdint>

class LiveWorld;
class NPC;

// What the combat target priority reads of a candidate: its kind, its
// effective relation, its group and whether it stands for the player.
struct CombatFiling {
    std::int32_t kind = 0;
    std::int32_t relation = 0;
    std::int32_t group = 0;
    bool playerLike = false;

    bool operator==(const CombatFiling&) const = default;
};

// What relationOf reads from the world, read once: the player and whom it
// controls.
struct RelationView {
    const NPC* player = nullptr;
    const NPC* controlled = nullptr;

    bool operator==(const RelationView&) const = default;
    // relationOf.
    std::int32_t of(const NPC& npc) const;
};

RelationView relationViewOf(const LiveWorld* world);

CombatFiling combatFilingOf(const NPC& npc, const RelationView& relations);

// The filing with the values the priority does not tell apart made one:
// other kinds as a plain character's, other relations as neutral, the group
// only of a hostile fighter. Same priority for every seeker, fewer filings.
CombatFiling coarseFiling(const CombatFiling& filing);

// How eagerly the seeker, of effective relation `own`, goes for a candidate
// so filed: the smaller the better, kNoHostilityRank not at all.
std::int32_t combatPriority(const NPC& seeker, std::int32_t own, const CombatFiling& candidate);
