#pragma once

#include <string_view>
#include <vector>

// Every key GetMagicState answers, aliases and the slot keys included, in
// table order.
std::vector<std::string_view> magicStateKeys();
