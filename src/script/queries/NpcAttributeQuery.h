#pragma once

#include <string_view>
#include <vector>

// The character attribute table behind StateQueries::queryNpcAttribute, joined
// from the row groups of NpcAttributeRow.h.

// Every key of the table, in row order (each occurs once).
std::vector<std::string_view> npcAttributeKeys();
