/*
 * One global pointer names the memo in force: opening a scope saves the previous pointer and
 * closing puts it back, so scopes must close in reverse order.
 */
#include "npc/ai/SightMemo.h"

#include <algorithm>

namespace {

SightMemo* activeMemo = nullptr;

}  // namespace

SightMemoScope::SightMemoScope() : outer_(activeMemo)
{
    activeMemo = &memo_;
}

SightMemoScope::~SightMemoScope()
{
    activeMemo = outer_;
}

SharedSightMemoScope::SharedSightMemoScope()
{
    if (!activeMemo)
        own_.emplace();
}

SightMemo* SightMemo::active()
{
    return activeMemo;
}

std::optional<bool> SightMemo::find(const Key& key) const
{
    const std::size_t kept = std::min(count_, looks_.size());
    for (std::size_t i = 0; i < kept; ++i)
        if (looks_[i].key == key)
            return looks_[i].seen;
    return std::nullopt;
}

void SightMemo::keep(const Key& key, bool seen)
{
    // With eight slots, the ninth look lands in slot 0, replacing the first.
    looks_[count_ % looks_.size()] = {key, seen};
    ++count_;
}
