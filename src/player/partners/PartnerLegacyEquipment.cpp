/*
 * Takes a partner's equipment from its character's inventory record in two stages: every part is
 * read and checked into a temporary array, and only a complete set is copied onto the character,
 * so a bad record leaves the worn items alone. The outcome travels in partnerEquipmentValid, which
 * updateCharacterRecord tests before it writes a partner's records. restoreLegacyPartner decides
 * whether a partner qualifies and whether the character record is really its own before it starts
 * the restore.
 */
#include "PartnerManager.h"
#include "PartnerEquipmentRecord.h"

#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/partner/PartnerRecordFile.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/log/Log.h"
#include "player/goods/Goods.h"

#include <array>

namespace {

// The seven items the record lists, or false (logged) when one of them is
// no equipment.
bool collectRecordedEquipment(const INIReader& goods, const std::string& goodsName,
                              std::array<std::string, PartnerEquipmentRecord::kParts>& items)
{
    for (std::int32_t part = 0; part < PartnerEquipmentRecord::kParts; ++part) {
        const std::string section = PartnerEquipmentRecord::sectionOfPart(part);
        // A named item with a count of zero or less reads as an empty part.
        std::string item =
            PartnerEquipmentRecord::numberOf(goods, section) > 0 ? goods.getString(section, "IniFile", "") : "";
        if (!item.empty()) {
            Goods definition;
            definition.loadFromIni(item);
            if (!definition.valid || definition.kind != 1) {
                // One bad item rejects the whole record; the caller drops the partly filled array.
                logMessage("PartnerManager: invalid equipment %s in %s\n", item.c_str(), goodsName.c_str());
                return false;
            }
        }
        items[static_cast<std::size_t>(part)] = std::move(item);
    }
    return true;
}

}  // namespace

bool PartnerManager::restoreLegacyEquipment(NPC& character, std::int32_t index)
{
    // Cleared before the first read, so each failing return below leaves the partner unresolved.
    character.partnerEquipmentValid = false;
    const std::string goodsName = PartnerEquipmentRecord::goodsFileName(index);
    std::shared_ptr<INIReader> goods;
    const std::int32_t status = readPartnerDataFile(goodsName, goods);
    // Without a record the equipment of the partner's own section stands.
    if (status == IniResourceStatus::Missing) {
        character.partnerEquipmentValid = true;
        return true;
    }
    // An absent Count falls back to -1 and fails like a negative one, while 0 passes.
    if (status != IniResourceStatus::Loaded || !goods->hasSection("Head") || goods->getInteger("Head", "Count", -1) < 0) {
        logMessage("PartnerManager: invalid equipment record %s\n", goodsName.c_str());
        return false;
    }
    std::array<std::string, PartnerEquipmentRecord::kParts> items;
    if (!collectRecordedEquipment(*goods, goodsName, items))
        return false;
    for (std::int32_t part = 0; part < PartnerEquipmentRecord::kParts; ++part)
        PartnerEquipmentRecord::partField(character, part) = items[static_cast<std::size_t>(part)];
    // Runs after the last part is set, so the bonus is worked out from the complete set.
    character.recomputeEquipmentBonus(false);
    character.partnerEquipmentValid = true;
    return true;
}

void PartnerManager::restoreLegacyPartner(NPC& npc, std::int32_t sectionLevel)
{
    const std::int32_t index = npc.partnerCharacterIndex();
    if (index < 0 || !npc.hasPartnerRecord() || npc.CanEquip >= 1 ||
        (npc.Relation != NPCRelation::Friend && npc.Relation != NPCRelation::Neutral))
        return;
    // Unresolved until the record says what it wears; such a partner can
    // neither change equipment nor have its record rewritten.
    npc.partnerEquipmentValid = false;
    const std::string recordName = PartnerRecordFile::recordFileName(index);
    std::shared_ptr<INIReader> record;
    // hasValue keeps a record without a Name from matching a partner whose own name is empty.
    const bool ownRecord = readPartnerDataFile(recordName, record) == IniResourceStatus::Loaded &&
                           record->hasValue("Init", "Name") && record->getString("Init", "Name", "") == npc.Name;
    if (!ownRecord || !restoreLegacyEquipment(npc, index)) {
        logMessage("PartnerManager: cannot restore legacy equipment for %s\n", recordName.c_str());
        return;
    }
    // The record raised the partner above its saved level: it starts full.
    if (sectionLevel < npc.Level)
        npc.refillPartnerPools();
}
