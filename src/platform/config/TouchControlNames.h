#pragma once

#include <cstdint>
#include <string_view>

// The on-screen touch controls by number. The names appear in the settings
// file ("TouchLayout." + name), so they are part of its format.
inline constexpr std::int32_t touchControlCount = 14;
// The fast-interaction strip may be much wider than a round button.
inline constexpr std::int32_t fastInteractionsControl = 13;

// The name of control 0 to 13 ("joystick", "attackBtn", ...), an empty text
// for any other number.
std::string_view touchControlName(std::int32_t control);
