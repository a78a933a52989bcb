// Which story character a partner is: its index in the character-index
// table, cached per Name, and the questions menus and magic code ask of a
// partner built on it.
#include "npc/core/NPC.h"

#include "PartnerFeature.h"
#include "PartnerRecordFile.h"

#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniResourceFile.h"
#include "world/LiveWorld.h"

namespace {

// Looks the index of `npc.Name` up again and notes whether its record file
// exists. A table that cannot be read leaves the index at -1 until the
// name changes or the cache is emptied.
void lookUpPartnerIndex(NPC& npc)
{
    npc.partnerRecordName = npc.Name;
    npc.partnerRecordExists = false;
    npc.partnerIndex = -1;
    INIReader table;
    if (PartnerRecordFile::readIndexTable(table) != IniResourceStatus::Loaded)
        return;
    const std::int32_t index = PartnerRecordFile::findIndex(table, npc.Name);
    if (index < 0)
        return;
    npc.partnerIndex = index;
    INIReader record;
    npc.partnerRecordExists = PartnerRecordFile::readRecord(index, record) != IniResourceStatus::Missing;
}

}  // namespace

std::int32_t NPC::partnerCharacterIndex() const
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !PartnerFeature::isOn() || Name.empty() || name == "player" || Kind == NPCKind::Player)
        return -1;
    // The cache is the character's own bookkeeping: a lookup changes no
    // value the character shows, and every character is made non-const
    // (make_shared), so filling it from a const query is sound.
    if (partnerRecordName != Name)
        lookUpPartnerIndex(const_cast<NPC&>(*this));
    // The character being played has no partner record of its own.
    if (partnerIndex == world->currentPlayerIndex())
        return -1;
    return partnerIndex;
}

bool NPC::hasPartnerRecord() const
{
    return partnerCharacterIndex() >= 0 && partnerRecordExists;
}

bool NPC::isActivePartnerElement(const GameElement* element)
{
    const auto* character = dynamic_cast<const NPC*>(element);
    return character && character->isActivePartner();
}

bool NPC::isPartnerSystemPartner() const
{
    return LiveWorld::current() && PartnerFeature::isOn() && isActivePartner();
}

bool NPC::isAlliedActivePartner() const
{
    return Relation == NPCRelation::Friend && isActivePartner();
}

bool NPC::canEquipAsPartner() const
{
    return isActivePartner() && partnerEquipmentValid && (CanEquip > 0 || hasPartnerRecord());
}

bool NPC::isEquippablePartner() const
{
    return isPartnerSystemPartner() && canEquipAsPartner();
}
