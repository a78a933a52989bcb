// A partner takes its character record's values when the record is ahead
// of it, so that the story character's growth does not split in two; the
// record is read when the attribute section is read, when the character
// enters the world and when its kind or relation changes.
#include "npc/core/NPC.h"

#include "PartnerFeature.h"
#include "PartnerRecordFile.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "platform/files/paths/DirectoryCache.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "platform/log/Log.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"

#include <algorithm>

namespace {

// The record and the level file resolve names in the same few folders; the
// scope keeps their listings for the sync and closes on every return.
class PartnerSyncDirectoryScope {
public:
    PartnerSyncDirectoryScope() { File::beginDirectoryCacheScope(); }
    ~PartnerSyncDirectoryScope() { File::endDirectoryCacheScope(); }
    PartnerSyncDirectoryScope(const PartnerSyncDirectoryScope&) = delete;
    PartnerSyncDirectoryScope& operator=(const PartnerSyncDirectoryScope&) = delete;
};

constexpr std::string_view kDefaultLevelFile = "level-npc.ini";

bool maySyncPartnerRecord(const NPC& npc)
{
    if (!LiveWorld::current() || !PartnerFeature::isOn())
        return false;
    const bool sideAllowed = npc.Relation == NPCRelation::Friend ||
                             (npc.Kind == NPCKind::Partner && npc.Relation == NPCRelation::Neutral);
    return sideAllowed && !npc.Name.empty() && npc.name != "player" && npc.Life > 0 &&
           npc.actionKind != NPCActionKind::Death && npc.actionKind != NPCActionKind::Hide;
}

// The partner manager restores the equipment the record belongs with.
bool restorePartnerEquipment(NPC& npc, std::int32_t index)
{
    const LiveWorld* world = LiveWorld::current();
    PartnerManager* partners = world ? world->partnerManager() : nullptr;
    return partners && partners->restoreLegacyEquipment(npc, index);
}

// Only the level table and, where the character has none, its threshold.
void takeLevelTableFromRecord(NPC& npc, const INIReader& record)
{
    const std::string levelIni = record.getString("Init", "LevelIni", "");
    if (!levelIni.empty()) {
        npc.LevelIni = levelIni;
        npc.loadLevelTable(npc.LevelIni);
    }
    if (npc.LevelUpExp < 1 && npc.Level > 0 && npc.levelTable.size() >= static_cast<std::size_t>(npc.Level))
        npc.LevelUpExp = npc.levelTable[static_cast<std::size_t>(npc.Level - 1)].levelUpExp;
}

void applyPartnerRecord(NPC& npc, const PartnerRecordFile::Record& record)
{
    npc.Attack = record.Attack;
    npc.Attack2 = record.Attack2;
    npc.Attack3 = record.Attack3;
    npc.Defend = record.Defend;
    npc.Defend2 = record.Defend2;
    npc.Defend3 = record.Defend3;
    npc.Evade = record.Evade;
    // A record never takes life maximum away that the partner has gained.
    npc.LifeMax = std::max(record.LifeMax, npc.LifeMax);
    npc.ThewMax = record.ThewMax;
    npc.ManaMax = record.ManaMax;
    npc.Exp = record.Exp;
    npc.LevelUpExp = record.LevelUpExp;
    npc.Level = record.Level;
    npc.LevelIni = record.LevelIni;
    npc.loadLevelTable(npc.LevelIni.empty() ? kDefaultLevelFile : std::string_view(npc.LevelIni));
    if (npc.Kind == NPCKind::Partner && npc.Relation == NPCRelation::Neutral)
        npc.recomputeEquipmentBonus(false);
    npc.refillPartnerPools();
}

}  // namespace

bool NPC::syncPartnerRecord(bool refresh)
{
    if (!maySyncPartnerRecord(*this))
        return false;
    const PartnerSyncDirectoryScope scope;
    const std::int32_t index = partnerCharacterIndex();
    if (index < 0 || !partnerRecordExists)
        return false;
    if (refresh)
        partnerEquipmentValid = false;

    INIReader document;
    PartnerRecordFile::Record record;
    if (PartnerRecordFile::readRecord(index, document) != IniResourceStatus::Loaded ||
        !PartnerRecordFile::readRecordValues(document, *this, record)) {
        logMessage("NPC: invalid partner character record %s\n", PartnerRecordFile::recordFileName(index).c_str());
        return false;
    }

    const bool newer = record.Level > Level || (record.Level == Level && refresh);
    if (newer) {
        // A refresh takes the record only together with its equipment.
        if (refresh && !restorePartnerEquipment(*this, index))
            return false;
        applyPartnerRecord(*this, record);
        return true;
    }
    if (record.Level == Level) {
        if (LevelIni.empty())
            takeLevelTableFromRecord(*this, document);
        return false;
    }
    if (LevelIni.empty())
        takeLevelTableFromRecord(*this, document);
    if (refresh && !restorePartnerEquipment(*this, index))
        partnerEquipmentValid = false;
    return false;
}

void NPC::refreshPartnerRecord()
{
    if (!isActivePartner())
        return;
    // Entering the world reads the table again.
    partnerRecordName.clear();
    if (Relation == NPCRelation::Neutral) {
        syncPartnerRecord(true);
        return;
    }
    resetPartnerCache();
    syncPartnerRecord(true);
    recomputeEquipmentBonus(false);
    refillPartnerPools();
}

void NPC::refillPartnerPools()
{
    if (Relation != NPCRelation::Friend || Life < 1 || actionKind == NPCActionKind::Death ||
        actionKind == NPCActionKind::Hide || !isPresent || isWithdrawn || isInTransport() ||
        specialStateRemaining != 0)
        return;
    Life = std::max(0, lifeMax());
    Thew = std::max(0, thewMax());
    Mana = std::max(0, manaMax());
    outOfCombatTime = 0;
    regenCarry = {};
}
