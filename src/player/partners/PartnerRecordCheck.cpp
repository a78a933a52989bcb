// The restriction a partner's character inventory record puts on its
// equipment: when the character's own bag had no room for the surplus of a
// worn stack, the record keeps the whole stack at the part. Changing that
// part's item would lose the surplus, so only the same item may sit there
// until the character, played again, makes room.
#include "PartnerManager.h"

#include "PartnerEquipmentRecord.h"

#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "player/inventory/GoodsManager.h"
#include "player/inventory/GoodsSlot.h"

namespace {

bool refuseRecordChange(std::string* message, const char* text)
{
    if (message)
        *message = text;
    return false;
}

}  // namespace

bool PartnerManager::checkCharacterRecordEquipment(const std::shared_ptr<NPC>& partner, std::int32_t part,
                                                   const std::string& item, std::string* message)
{
    if (!partner)
        return true;
    const std::int32_t index = partner->partnerCharacterIndex();
    if (index < 0 || !partner->hasPartnerRecord())
        return true;

    std::shared_ptr<INIReader> record;
    const std::int32_t status = readPartnerDataFile(PartnerEquipmentRecord::goodsFileName(index), record);
    if (status == IniResourceStatus::Missing)
        return true;
    if (status != IniResourceStatus::Loaded || !record || !record->hasSection("Head") ||
        record->getInteger("Head", "Count", -1) < 0)
        return refuseRecordChange(message, "角色装备记录无法读取");

    // Settled the way the next record update would settle it, in memory
    // only: the record file itself stays as it is.
    GoodsManager::normalizeListDocument(*record);
    const std::string section = PartnerEquipmentRecord::sectionOfPart(part);
    if (PartnerEquipmentRecord::numberOf(*record, section) <= 1)
        return true;

    GoodsSlot kept;
    kept.iniFile = record->getString(section, "IniFile", "");
    if (kept.matchesIniFile(item))
        return true;
    return refuseRecordChange(message, "该角色背包已满，请切换为主角并腾出空间后再更换此装备");
}
