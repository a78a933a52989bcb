#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Magic;

// One numbered place of a character's magic list. The definition is the
// slot's own (never a cached one), so an effect launched from it can be
// traced back here by identity; it outlives the slot while an effect still
// holds it.
struct MagicSlot {
    std::shared_ptr<Magic> magic;
    std::string IniFile;  // below "ini\magic\", as the list file writes it; empty: an empty slot
    std::int32_t Level = 0;  // 1..10 in a usable slot
    std::int32_t Exp = 0;    // accumulated; a level-up never takes it back
    std::int32_t HideCount = 0;  // how many sources keep the magic visible; 0 in the hidden list
    std::int32_t LastIndexWhenHide = 0;  // the index the magic had when it was last hidden
    std::uint64_t cooldownMs = 0;  // remaining cooldown; 0 is ready

    bool isEmpty() const { return IniFile.empty(); }
    // A file, a definition and a level in 1..10. Only such slots count:
    // lookups, saving, the current magic and experience skip the rest.
    bool isUsable() const { return !IniFile.empty() && magic && Level >= 1 && Level <= 10; }
    void clear() { *this = MagicSlot{}; }
};

using MagicSlotList = std::vector<MagicSlot>;
