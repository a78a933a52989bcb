#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

class Effect;
class NPC;

// The characters a carrying effect sweeps up this frame, in the order they
// were found, each once. `considered` holds everyone already judged, taken
// or not: nothing changes while the sweep looks, so a character met again
// (in a second cell, then in the list) is not judged again.
struct SweepTargets {
    std::vector<std::shared_ptr<NPC>> ordered;
    std::unordered_set<const NPC*> considered;
};

// Adds the character when the effect may sweep it up: present and on the
// ground, not held yet, and hostile to the effect's user.
void collectSweepTarget(const Effect& effect, SweepTargets& targets, const std::shared_ptr<NPC>& character);
