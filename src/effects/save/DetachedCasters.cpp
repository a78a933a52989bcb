/*
 * Gives each character a save refers to a stable number, its index in a vector, and on load maps
 * that number back to the rebuilt character. Loading must call set before at can find anything.
 */
#include "effects/save/DetachedCasters.h"

#include <algorithm>

std::int32_t DetachedCasterCollector::add(const std::shared_ptr<NPC>& character)
{
    if (!character)
        return -1;
    // Looked up before the limit check, so a held character keeps its ordinal even when the
    // collector is full.
    if (const auto held = ordinalOf_.find(character.get()); held != ordinalOf_.end())
        return held->second;
    if (overflowed())
        return -1;
    const auto ordinal = static_cast<std::int32_t>(casters_.size());
    // The raw pointer key stays unique because casters_ shares ownership, so the address cannot be
    // reused meanwhile.
    ordinalOf_.emplace(character.get(), ordinal);
    casters_.push_back(character);
    return ordinal;
}

const CharacterOrdinals& DetachedCasterCollector::ordinals()
{
    if (!ordinals_)
        ordinals_.emplace();
    return *ordinals_;
}

// Clamped before the cast: -1 gives an empty list, not a huge size. Slots start null.
DetachedCasterList::DetachedCasterList(std::int64_t count)
    : casters_(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, kMaxDetachedCasters)))
{
}

void DetachedCasterList::set(std::int32_t ordinal, std::shared_ptr<NPC> caster)
{
    if (ordinal >= 0 && static_cast<std::size_t>(ordinal) < casters_.size())
        casters_[static_cast<std::size_t>(ordinal)] = std::move(caster);
}

std::shared_ptr<NPC> DetachedCasterList::at(std::int32_t ordinal) const
{
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= casters_.size())
        return nullptr;
    return casters_[static_cast<std::size_t>(ordinal)];
}

const CharacterOrdinals& DetachedCasterList::ordinals() const
{
    if (!ordinals_)
        ordinals_.emplace();
    return *ordinals_;
}
