#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

class Effect;
class NPC;

// The characters a carrying effect sweeps up this frame, in the order they
// were found, each once.
struct SweepTargets {
    std::vector<std::shared_ptr<NPC>> ordered;
    std::unordered_set<const NPC*> listed;
};

// Adds the character when the effect may sweep it up: present and on the
// ground, not held yet, and hostile to the effect's user.
void collectSweepTarget(const Effect& effect, SweepTargets& targets, const std::shared_ptr<NPC>& character);
