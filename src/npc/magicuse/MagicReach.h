#pragma once

// How far a magic of a launch pattern reaches, by level: the AI sizes its
// stand positions with it and every magic list option carries it.

#include <cstdint>
#include <string>

class NPC;

// Tiles a magic of `moveKind` (and `region` for kind 11) reaches at
// `level` (clamped to 1..10); 0 for patterns without a fixed reach.
std::int32_t magicReachByLevel(std::int32_t moveKind, std::int32_t region, std::int32_t level);

// One option per entry of a ";"-separated "name:distance" text, priorities
// counting up from `firstPriority` over the entries that name a magic.
void parseMagicListText(NPC& npc, const std::string& text, std::int32_t firstPriority);
