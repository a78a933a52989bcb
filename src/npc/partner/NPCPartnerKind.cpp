// The scripts change a character's Kind and Relation here. A partner that
// leaves the party, or changes sides, has its character record written
// first, so the growth it gained travelling with the player is kept; when
// that write fails the partner stays as it is and the script is told.
#include "npc/core/NPC.h"

#include "npc/core/NPCKinds.h"
#include "platform/log/Log.h"
#include "player/partners/PartnerManager.h"
#include "world/LiveWorld.h"

namespace {

constexpr const char* kDepartingSaveFailed = "伙伴资料保存失败，无法离队或改变阵营：";

bool isPartnerState(std::int32_t kind, std::int32_t relation, std::int32_t wantedRelation)
{
    return kind == NPCKind::Partner && relation == wantedRelation;
}

// Whether leaving (kind, relation) from the own relation needs the record
// written: an allied partner that stops being one, or a neutral partner
// with equipment or a record that stops being one.
bool needsDepartingSave(const NPC& npc, std::int32_t own, std::int32_t kind, std::int32_t relation)
{
    if (npc.Kind != NPCKind::Partner)
        return false;
    if (own == NPCRelation::Friend)
        return !isPartnerState(kind, relation, NPCRelation::Friend);
    if (own == NPCRelation::Neutral)
        return !isPartnerState(kind, relation, NPCRelation::Neutral) && (npc.CanEquip > 0 || npc.hasPartnerRecord());
    return false;
}

// Writes the record as the partner the character still is (its own
// relation, not a temporary one); on failure tells the player and the script.
bool saveDepartingPartner(NPC& npc, std::int32_t own)
{
    LiveWorld* world = LiveWorld::current();
    PartnerManager* partners = world ? world->partnerManager() : nullptr;
    // Without a partner roster there is no record to keep in line.
    if (!partners)
        return true;
    const std::int32_t shown = npc.Relation;
    npc.Relation = own;
    const bool written = partners->updateCharacterRecord(npc);
    npc.Relation = shown;
    if (written)
        return true;
    logMessage("NPC: cannot save departing partner %s\n", npc.Name.c_str());
    const std::string text = std::string(kDepartingSaveFailed) + npc.Name;
    world->showMessage(text);
    world->failRunningScript(text);
    return false;
}

// The character becomes a partner that takes part in the party: from
// outside the partners, or from a side that is not active to one that is.
bool becomesActivePartner(bool wasPartner, std::int32_t own, std::int32_t kind, std::int32_t relation)
{
    if (kind != NPCKind::Partner)
        return false;
    if (!wasPartner)
        return relation == NPCRelation::Friend || relation == NPCRelation::Neutral;
    if (relation == NPCRelation::Friend)
        return own != NPCRelation::Friend;
    if (relation == NPCRelation::Neutral)
        return own != NPCRelation::Friend && own != NPCRelation::Neutral;
    return false;
}

}  // namespace

bool NPC::setKindAndRelation(std::int32_t kind, std::int32_t relation, bool relationGiven)
{
    const bool sideChangeRunning = relationChangeRemaining != 0;
    const std::int32_t own = sideChangeRunning ? relationToRestore : Relation;
    if (sideChangeRunning && !relationGiven && kind == Kind)
        return true;
    const std::int32_t newRelation = relationGiven ? relation : own;

    const bool wasPartner = Kind == NPCKind::Partner;
    const bool departingSave = needsDepartingSave(*this, own, kind, newRelation);
    if (departingSave && !saveDepartingPartner(*this, own))
        return false;

    Kind = kind;
    Relation = newRelation;
    if (sideChangeRunning) {
        relationChangeRemaining = 0;
        relationToRestore = newRelation;
        clearTarget();
    }
    if (becomesActivePartner(wasPartner, own, kind, newRelation))
        refreshPartnerRecord();
    else
        syncPartnerRecord(false);

    if (!isPartnerState(kind, newRelation, NPCRelation::Friend)) {
        outOfCombatTime = 0;
        regenCarry = {};
    }
    if (departingSave && own == NPCRelation::Friend)
        resetPartnerCache();
    if (sideChangeRunning)
        rebuildMagicList();
    return true;
}
