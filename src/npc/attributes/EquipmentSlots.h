#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The seven places a character wears equipment, by slot number. A goods
// definition names its place with "Part"; the attribute section keeps the
// worn file names under the slot's key.
inline constexpr std::int32_t kEquipmentSlotCount = 7;

inline constexpr std::array<std::string_view, kEquipmentSlotCount> kEquipmentPartNames = {
    "head", "neck", "body", "back", "hand", "wrist", "foot"};

inline constexpr std::array<std::string_view, kEquipmentSlotCount> kEquipmentSlotKeys = {
    "HeadEquip", "NeckEquip", "BodyEquip", "BackEquip", "HandEquip", "WristEquip", "FootEquip"};

// The slot of the part name "Part" gives, compared after ASCII
// lower-casing and without trimming; -1 for anything else.
std::int32_t equipSlotFromPartName(std::string_view name);
