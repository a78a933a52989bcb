#pragma once

// The nearest-enemy search of a tracing or homing effect: the update offers
// every character of the NPC manager's list and then the player, one at a
// time, and takes the best as the effect's new target.

#include <climits>
#include <cstdint>
#include <memory>

class Effect;
class GameElement;
class NPC;

struct TraceTargetSearch {
    const Effect* effect = nullptr;
    std::shared_ptr<GameElement> user;
    // Unlimited: any distance and no line of sight needed; otherwise within
    // 10 steps and in sight.
    bool unlimited = false;
    std::int32_t bestDistance = INT_MAX;
    std::shared_ptr<NPC> best;
};

// The character is fit to be chased at all: not dying or hiding, not taken
// out of the world or invisible, not carried by a transport, not under a
// SpecialKind 4/5 state.
bool isChaseableCharacter(const NPC& character);

// One candidate of the search; a nearer fit candidate becomes the best (the
// first of equal distances stays).
void considerTraceTarget(TraceTargetSearch& search, const std::shared_ptr<NPC>& candidate);
