#pragma once

// The seven equipment parts of a partner as its character's inventory
// record keeps them: part p (0 head ... 6 foot) lives in the section named
// by its inventory slot index + 1, with the keys IniFile and Number.

#include <cstdint>
#include <string>

class INIReader;
class NPC;

namespace PartnerEquipmentRecord {

inline constexpr std::int32_t kParts = 7;

// The partner's field of part 0..6 (HeadEquip ... FootEquip).
std::string& partField(NPC& npc, std::int32_t part);
// The record's section of the part, by the pack's inventory layout.
std::string sectionOfPart(std::int32_t part);
// "goods" + index + ".ini".
std::string goodsFileName(std::int32_t index);
// A section's Number (0 when absent), within 32 bits.
std::int32_t numberOf(const INIReader& goods, const std::string& section);

}  // namespace PartnerEquipmentRecord
