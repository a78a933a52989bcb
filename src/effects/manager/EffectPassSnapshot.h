#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class Effect;
class EffectManager;

// The manager's effect list as plain pointers, for a pass that walks it
// while the handlers it calls add and remove effects: a copy of the shared
// pointers would write every effect's count twice a frame, each write
// waiting for the effect's line. An effect that leaves the list while the
// snapshot is open is held by it until it closes, as such a copy would have
// held it; effects added meanwhile are not in it.
class EffectPassSnapshot {
public:
    explicit EffectPassSnapshot(const EffectManager& manager);
    // Lets go of the held effects in list order, as the copy would have.
    ~EffectPassSnapshot();
    EffectPassSnapshot(const EffectPassSnapshot&) = delete;
    EffectPassSnapshot& operator=(const EffectPassSnapshot&) = delete;

    // In list order; entries may be null.
    const std::vector<Effect*>& effects() const { return effects_; }
    // The effect leaves the manager's list: held when the snapshot has it.
    void holdIfListed(const std::shared_ptr<Effect>& effect);

private:
    std::vector<Effect*> effects_;
    // By place in the snapshot.
    std::vector<std::pair<std::size_t, std::shared_ptr<Effect>>> held_;
};

// A shared reference to a live effect that a snapshot lists.
std::shared_ptr<Effect> sharedEffect(Effect& effect);

// The manager lets `effect` go from its list: each snapshot of that manager
// open now holds it while it lists it.
void holdForOpenSnapshots(const EffectManager& manager, const std::shared_ptr<Effect>& effect);
