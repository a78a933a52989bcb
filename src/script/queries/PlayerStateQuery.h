#pragma once

#include <string_view>
#include <vector>

// Every key GetPlayerState answers from its own table, aliases included, in
// table order; all other keys go to the character attribute table.
std::vector<std::string_view> playerStateKeys();
