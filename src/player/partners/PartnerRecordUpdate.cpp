/*
 * Writes a partner's growth and worn equipment back into the character record and the inventory
 * record of the current save. updateCharacterRecord first asks whether there is anything to write,
 * then loads both documents, settles and checks them in memory, and saves only at the end, so a
 * refusal before that leaves both files as they were. Comparing the partner's level with the
 * recorded one decides whether both files are written, only the inventory record, or neither.
 */
#include "PartnerManager.h"
#include "PartnerEquipmentRecord.h"

#include "actors/lists/ListFileCommon.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/levels/StrictIniInt.h"
#include "npc/partner/PartnerFeature.h"
#include "npc/partner/PartnerRecordFile.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/log/Log.h"
#include "player/inventory/GoodsManager.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"

namespace {

constexpr const char* kBagOverflowNotice = "角色背包已满，需先腾出空间保存多余装备";

// An empty first name matches nothing, not even another empty one. Only the letters A to Z are
// folded, so "Sword.ini" equals "sword.INI" while other bytes must be identical.
bool sameItemIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.empty() || a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The checks before any file is touched; true when the partner has records
// to write, with its character index.
bool needsRecordUpdate(NPC& partner, std::int32_t& index)
{
    // A false result is no failure: updateCharacterRecord then reports success, so a partner with
    // nothing to write does not stop the others.
    if (!PartnerFeature::isOn() || !PartnerManager::isPartner(partner))
        return false;
    if (partner.Relation != NPCRelation::Friend && partner.Relation != NPCRelation::Neutral)
        return false;
    // Set before the final test, so the caller may use the index only when the result is true.
    index = partner.partnerCharacterIndex();
    return index >= 0 && partner.hasPartnerRecord();
}

// The character record, which must belong to this partner and hold a sound
// level; null (logged) otherwise.
std::shared_ptr<INIReader> readOwnRecord(const NPC& partner, const std::string& recordName, std::int32_t& level)
{
    std::shared_ptr<INIReader> record;
    // The status is tested first because the record may be null unless it was loaded. The name
    // comparison keeps one character's progress from being written over another's.
    if (PartnerManager::readPartnerDataFile(recordName, record) != IniResourceStatus::Loaded ||
        !record->hasValue("Init", "Name") || record->getString("Init", "Name", "") != partner.Name ||
        !readStrictIniInt(*record, "Init", "Level", 1, 1024, level)) {
        logMessage("PartnerManager: cannot update character record %s\n", recordName.c_str());
        return nullptr;
    }
    return record;
}

// The inventory record, or a new one when the character has none yet;
// null (logged) for a broken one.
std::shared_ptr<INIReader> readGoodsRecord(const std::string& goodsName)
{
    std::shared_ptr<INIReader> goods;
    const std::int32_t status = PartnerManager::readPartnerDataFile(goodsName, goods);
    // An empty document is enough to start from, since writeEquipment fills in the part sections
    // and the Head count.
    if (status == IniResourceStatus::Missing)
        return std::make_shared<INIReader>();
    if (status == IniResourceStatus::Loaded && goods->hasSection("Head") && goods->getInteger("Head", "Count", -1) >= 0)
        return goods;
    logMessage("PartnerManager: cannot update equipment record %s\n", goodsName.c_str());
    return nullptr;
}

// Extra pieces that found no room in the bag stay in an equipment slot;
// replacing that item would lose them, so the player must make room first.
bool blockedByBagOverflow(NPC& partner, const INIReader& goods, const std::string& goodsName)
{
    for (std::int32_t part = 0; part < PartnerEquipmentRecord::kParts; ++part) {
        const std::string section = PartnerEquipmentRecord::sectionOfPart(part);
        // A count below 2 has no surplus to lose. With 3 pieces recorded, the part passes if the
        // partner wears the same item and blocks if it wears another one or nothing.
        if (PartnerEquipmentRecord::numberOf(goods, section) < 2 ||
            sameItemIgnoringCase(goods.getString(section, "IniFile", ""), PartnerEquipmentRecord::partField(partner, part)))
            continue;
        logMessage("PartnerManager: cannot replace equipment while saved bag overflow remains in %s\n",
                   goodsName.c_str());
        // The notice needs a live world; the log line above is written either way.
        if (LiveWorld* world = LiveWorld::current())
            world->showMessage(kBagOverflowNotice);
        return true;
    }
    return false;
}

// Changes the document in memory only. Name is not among the keys written, so the record still
// passes the ownership check in readOwnRecord next time.
void writeStatistics(const NPC& partner, INIReader& record)
{
    const std::pair<const char*, std::int32_t> values[] = {
        {"Level", partner.Level},     {"Exp", partner.Exp},         {"LevelUpExp", partner.LevelUpExp},
        {"Life", partner.Life},       {"LifeMax", partner.LifeMax}, {"Thew", partner.Thew},
        {"ThewMax", partner.ThewMax}, {"Mana", partner.Mana},       {"ManaMax", partner.ManaMax},
        {"Attack", partner.Attack},   {"Attack2", partner.Attack2}, {"Attack3", partner.Attack3},
        {"Defend", partner.Defend},   {"Defend2", partner.Defend2}, {"Defend3", partner.Defend3},
        {"Evade", partner.Evade},
    };
    for (const auto& [key, value] : values)
        record.setInteger("Init", key, value);
    record.setString("Init", "LevelIni", partner.LevelIni);
}

void writeEquipment(NPC& partner, INIReader& goods)
{
    for (std::int32_t part = 0; part < PartnerEquipmentRecord::kParts; ++part) {
        const std::string section = PartnerEquipmentRecord::sectionOfPart(part);
        const std::string& item = PartnerEquipmentRecord::partField(partner, part);
        // Read before the section is overwritten, because the new count depends on the old one.
        const std::int32_t previous = PartnerEquipmentRecord::numberOf(goods, section);
        goods.setString(section, "IniFile", item);
        // Keeps a surplus that found no room: a count of 3 stays 3, a count of 0 becomes 1 for a
        // newly worn item, and an empty part gets 0. A count above 1 can only belong to the same
        // item here, since blockedByBagOverflow has already turned away the rest.
        goods.setInteger(section, "Number", item.empty() ? 0 : std::max(previous, 1));
    }
    // Counted afresh over all sections, not just the equipment parts: two worn items and five
    // filled bag slots give 7. A section counts only with both an item name and a number above
    // zero.
    std::int32_t filled = 0;
    for (const std::string& section : goods.getSections()) {
        if (!goods.getString(section, "IniFile", "").empty() && PartnerEquipmentRecord::numberOf(goods, section) > 0)
            ++filled;
    }
    goods.setInteger("Head", "Count", filled);
}

bool writeSaveFile(const INIReader& document, const std::string& saveFolder, const std::string& name)
{
    // Folder and name are joined as they are, so the folder must already end in a separator. The
    // save manager is told only about a write that succeeded.
    if (!document.saveToFile(saveFolder + name))
        return false;
    SaveFileManager::onSaveFileWritten();
    return true;
}

}  // namespace

bool PartnerManager::updateCharacterRecord(NPC& character)
{
    std::int32_t index = -1;
    if (!needsRecordUpdate(character, index))
        return true;
    // Tested before any file is read: the part fields may not show what the character really
    // wears, and writing them would overwrite the inventory record that still holds the answer.
    if (!character.partnerEquipmentValid) {
        logMessage("PartnerManager: unresolved legacy equipment for %s\n", character.Name.c_str());
        saveRefusal_ = "存档失败：同伴" + character.Name + "的旧存档装备无法恢复";
        return false;
    }
    const ListFiles::DirectoryCacheScope directoryScope;
    const std::string recordName = PartnerRecordFile::recordFileName(index);
    const std::string goodsName = PartnerEquipmentRecord::goodsFileName(index);

    std::int32_t recordLevel = 0;
    const std::shared_ptr<INIReader> record = readOwnRecord(character, recordName, recordLevel);
    if (!record) {
        saveRefusal_ = "存档失败：同伴" + character.Name + "的角色记录损坏或属于其他角色";
        return false;
    }
    // With a recorded level of 10, a partner at 10 or 12 updates both files. At 8 a friend writes
    // nothing, and a neutral partner writes only the inventory record.
    const bool fullMode = character.Level >= recordLevel;
    // Behind its record, an allied partner keeps the record as it is; a
    // neutral one still hands its equipment back.
    if (!fullMode && character.Relation == NPCRelation::Friend)
        return true;

    const std::shared_ptr<INIReader> goods = readGoodsRecord(goodsName);
    if (!goods)
        return false;
    // Extra pieces stacked in an equipment slot go to the record's bag
    // first; only what finds no room there can block the update.
    GoodsManager::normalizeListDocument(*goods);
    // Has to come before writeEquipment, which replaces the recorded item names this check
    // compares with.
    if (blockedByBagOverflow(character, *goods, goodsName)) {
        saveRefusal_ = "存档失败：角色背包已满，需先腾出空间保存多余装备";
        return false;
    }
    if (fullMode)
        writeStatistics(character, *record);
    writeEquipment(character, *goods);

    const std::string saveFolder = SaveFileManager::currentSaveRoot();
    // The inventory record is written only after the character record succeeded or was not due.
    if (fullMode && !writeSaveFile(*record, saveFolder, recordName))
        return false;
    return writeSaveFile(*goods, saveFolder, goodsName);
}

bool PartnerManager::updateCharacterRecords()
{
    const ListFiles::DirectoryCacheScope directoryScope;
    // Stopping at the first failure also keeps a later partner from replacing the reason left in
    // saveRefusal_.
    for (const std::shared_ptr<NPC>& partner : partners()) {
        if (!updateCharacterRecord(*partner))
            return false;
    }
    return true;
}
