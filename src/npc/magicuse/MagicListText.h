#pragma once

// The fly-ini list of a character ("FlyInis"): entries "name:number" closed by
// ";". The magic list build and the scripts' duplicate test read it here, so
// both see the same entries.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MagicListEntry {
    std::string name;
    std::int32_t number = 0;  // what follows ":"; the list build reads it as a distance
    bool operator==(const MagicListEntry&) const = default;
};

// The entries in the order of the text. Full-width ":" and ";" count as
// their ASCII forms; pieces are trimmed of blanks, tabs, CR and LF; a piece
// without ":" is a name with number 0; a number that is empty, no decimal
// number or out of the 32-bit range reads 0; pieces with an empty name are
// skipped.
std::vector<MagicListEntry> readMagicListText(std::string_view text);
