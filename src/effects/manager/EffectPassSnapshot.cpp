#include "effects/manager/EffectPassSnapshot.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"

#include <algorithm>

namespace {

// The snapshot's storage is kept from frame to frame; a snapshot opened
// while another is open makes its own.
std::vector<Effect*>& spareSnapshotList()
{
    thread_local std::vector<Effect*> kept;
    return kept;
}

// The snapshots open now, innermost last; the managers run on one thread.
struct OpenSnapshot {
    const EffectManager* manager;
    EffectPassSnapshot* snapshot;
};

std::vector<OpenSnapshot>& openSnapshots()
{
    thread_local std::vector<OpenSnapshot> open;
    return open;
}

}  // namespace

EffectPassSnapshot::EffectPassSnapshot(const EffectManager& manager)
{
    effects_.swap(spareSnapshotList());
    const std::vector<std::shared_ptr<Effect>>& listed = manager.effects();
    effects_.resize(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        effects_[i] = listed[i].get();
    openSnapshots().push_back({&manager, this});
}

EffectPassSnapshot::~EffectPassSnapshot()
{
    std::vector<OpenSnapshot>& open = openSnapshots();
    open.erase(std::find_if(open.begin(), open.end(),
                            [this](const OpenSnapshot& entry) { return entry.snapshot == this; }));
    effects_.clear();
    effects_.swap(spareSnapshotList());
    std::sort(held_.begin(), held_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : held_)
        entry.second.reset();
}

void EffectPassSnapshot::holdIfListed(const std::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    // The place the manager last gave the effect is nearly always still
    // its place here.
    std::size_t at = effect->listPositionHint;
    if (at >= effects_.size() || effects_[at] != effect.get()) {
        const auto found = std::find(effects_.begin(), effects_.end(), effect.get());
        if (found == effects_.end())
            return;
        at = static_cast<std::size_t>(found - effects_.begin());
    }
    for (const auto& entry : held_)
        if (entry.second == effect)
            return;
    held_.emplace_back(at, effect);
}

std::shared_ptr<Effect> sharedEffect(Effect& effect)
{
    return std::static_pointer_cast<Effect>(effect.shared_from_this());
}

void holdForOpenSnapshots(const EffectManager& manager, const std::shared_ptr<Effect>& effect)
{
    for (const OpenSnapshot& entry : openSnapshots())
        if (entry.manager == &manager)
            entry.snapshot->holdIfListed(effect);
}
