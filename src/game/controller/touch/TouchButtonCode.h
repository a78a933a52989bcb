#pragma once

#include <cstdint>

// What the skills panel reports as its touched button: the game controller
// turns each code into a player action.
namespace TouchButtonCode {
inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t firstSkill = 0;  // skill buttons 1 to 5: 0 to 4
inline constexpr std::int32_t attack = 5;
inline constexpr std::int32_t sit = 6;
inline constexpr std::int32_t jump = 7;
inline constexpr std::int32_t minimap = 8;
inline constexpr std::int32_t firstMedicine = 9;  // medicine buttons 1 to 3: 9 to 11
inline constexpr std::int32_t firstFast = 20;     // fast-interaction buttons 1 to 4: 20 to 23
}  // namespace TouchButtonCode
