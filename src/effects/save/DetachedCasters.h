#pragma once

#include "effects/save/CharacterOrdinals.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class NPC;

// An effect save file holds at most this many detached casters.
inline constexpr std::int32_t kMaxDetachedCasters = 4096;

// The users of effects that have no place in the world (dead, gone from
// the map, summoned, or the character the player switched away from),
// gathered while one effect save file is written: each gets one ordinal for
// the whole file, and the file writer saves one caster section per held
// character in ordinal order.
//
// It takes one character more than a file may hold, so that the file
// writer's count check fails such a save and keeps the previous file,
// rather than losing a user in silence. Every further character gets -1.
class DetachedCasterCollector {
public:
    // The character's ordinal (the same each time for one character); -1
    // for no character or once kMaxDetachedCasters + 1 are held.
    std::int32_t add(const std::shared_ptr<NPC>& character);

    std::size_t size() const { return casters_.size(); }
    // More casters than a file may hold: the save must fail.
    bool overflowed() const { return casters_.size() > static_cast<std::size_t>(kMaxDetachedCasters); }
    // The held characters in ordinal order.
    const std::vector<std::shared_ptr<NPC>>& casters() const { return casters_; }
    // The character list counted once for this file, on first use.
    const CharacterOrdinals& ordinals();

private:
    std::unordered_map<const NPC*, std::int32_t> ordinalOf_;
    std::vector<std::shared_ptr<NPC>> casters_;
    std::optional<CharacterOrdinals> ordinals_;
};

// The detached casters rebuilt from one effect save file while it is read,
// by ordinal. The file reader sizes it from the file's count (at most
// kMaxDetachedCasters) and fills it before any effect names a caster.
class DetachedCasterList {
public:
    explicit DetachedCasterList(std::int64_t count = 0);

    // Replaces the entry at an ordinal below the size; any other is ignored.
    void set(std::int32_t ordinal, std::shared_ptr<NPC> caster);
    // The caster at the ordinal; nothing for an empty slot or an ordinal
    // outside the list.
    std::shared_ptr<NPC> at(std::int32_t ordinal) const;
    std::size_t size() const { return casters_.size(); }
    // The character list counted once for this file, on first use (after
    // the characters have been rebuilt).
    const CharacterOrdinals& ordinals() const;

private:
    std::vector<std::shared_ptr<NPC>> casters_;
    mutable std::optional<CharacterOrdinals> ordinals_;
};
