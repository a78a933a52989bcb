#pragma once

#include <string_view>
#include <vector>

// The character attribute edit behind StateQueries::applyNpcAttribute, joined
// from the row groups of NpcAttributeEditRow.h.

// Every key of the edit, in row order (each occurs once).
std::vector<std::string_view> npcAttributeEditKeys();
