/*
 * Maps a partner's part numbers to the character field, record section and goods file name that
 * belong to them, and reads a section's stored number.
 */
#include "PartnerEquipmentRecord.h"

#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "player/inventory/InventoryWorld.h"
#include "world/global/SlotLayouts.h"

#include <algorithm>
#include <limits>

namespace PartnerEquipmentRecord {

std::string& partField(NPC& npc, std::int32_t part)
{
    // Numbers outside 0..5 all land on FootEquip, so the caller must range-check.
    switch (part) {
    case 0:
        return npc.HeadEquip;
    case 1:
        return npc.NeckEquip;
    case 2:
        return npc.BodyEquip;
    case 3:
        return npc.BackEquip;
    case 4:
        return npc.HandEquip;
    case 5:
        return npc.WristEquip;
    default:
        return npc.FootEquip;
    }
}

std::string sectionOfPart(std::int32_t part)
{
    // Sections count from 1: slot index 4 is section "5".
    return std::to_string(InventoryWorld::layout().equipSlotToIndex(part) + 1);
}

std::string goodsFileName(std::int32_t index)
{
    return "goods" + std::to_string(index) + ".ini";
}

std::int32_t numberOf(const INIReader& goods, const std::string& section)
{
    const std::int64_t number = goods.getInteger(section, "Number", 0);
    // Clamping prevents wrap-around: 3000000000 becomes 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(number, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace PartnerEquipmentRecord
