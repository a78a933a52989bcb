// The character's ordered magic list: which magics it may attack with, at
// what distance and level, built from its attributes, its equipment, its
// magic replacements and a partner's saved magic list.
#include "npc/magicuse/MagicReach.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/magicuse/MagicListText.h"
#include "platform/log/Log.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <utility>

namespace {

std::int32_t clampMagicListLevel(std::int32_t level)
{
    return std::clamp(level, 1, 10);
}

}  // namespace

// Integer division makes the reach of the stepped kinds grow by 2 every three levels: levels 1 to
// 3 give 3, 4 to 6 give 5, 7 to 9 give 7 and 10 gives 9.
std::int32_t magicReachByLevel(std::int32_t moveKind, std::int32_t region, std::int32_t level)
{
    const std::int32_t L = clampMagicListLevel(level);
    switch (moveKind) {
    case 7: case 8: case 9: case 10: case 24:
        return L;
    case 11:
        return region >= 1 && region <= 5 ? (L - 1) / 3 * 2 + 3 : 0;
    case 4: case 5: case 6:
        return (L - 1) / 3 * 2 + 3;
    case 15:
        return 20;
    default:
        return 0;
    }
}

void parseMagicListText(NPC& npc, const std::string& text, std::int32_t firstPriority)
{
    // Advances for each entry read, even one addAttackOption drops because its magic is not
    // loaded, so the numbers may have gaps but keep the order of the text.
    std::int32_t priority = firstPriority;
    for (const MagicListEntry& entry : readMagicListText(text))
        npc.addAttackOption(entry.name, entry.number, priority++, false, 0);
}

// A positive level fixes the option to that level; zero or less follows the character's own
// AttackLevel. Nothing is added without a world, a magic manager or a loaded magic.
void NPC::addAttackOption(const std::string& magicFile, std::int32_t distance, std::int32_t optionPriority,
                          bool applyAdditionalEffect, std::int32_t level)
{
    LiveWorld* world = LiveWorld::current();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    const std::shared_ptr<Magic> magic = magics ? magics->getCachedMagic(magicFile) : nullptr;
    if (!magic || !magic->loaded)
        return;
    std::int32_t recordLevel = clampMagicListLevel(AttackLevel);
    if (level > 0) {
        // An option with its own level replaces earlier ones of the same magic; without one,
        // duplicates stay side by side.
        std::erase_if(attackOptions, [&](const AttackOption& option) { return option.magic == magic; });
        recordLevel = std::min(level, 10);
    }
    const MagicLevelData& record = std::as_const(magic->levels)[static_cast<std::size_t>(recordLevel)];
    AttackOption option;
    option.magic = magic;
    option.moveKind = record.MoveKind;
    option.region = record.Region;
    option.regionReach = magicReachByLevel(record.MoveKind, record.Region, recordLevel);
    option.distanceGiven = distance > 0;
    // A given distance wins. Otherwise the record's AttackRadius applies, except that kind 1
    // without a level of its own gets 0.
    if (distance > 0)
        option.distance = distance;
    else
        option.distance = record.MoveKind == 1 && level <= 0 ? 0 : record.AttackRadius;
    option.priority = optionPriority;
    option.notSelfCast = record.MoveKind != 13;
    option.applyAdditionalEffect = applyAdditionalEffect;
    option.level = level > 0 ? recordLevel : 0;
    attackOptions.push_back(std::move(option));
}

void NPC::rebuildMagicList()
{
    // Runs first because it settles partnerMagicActive and partnerMagics, which the end of this
    // method reads.
    loadPartnerMagic();
    attackOptions.clear();
    actionPlan.reset();
    hasLastUsedAttackOption = false;
    // A replacement text stands in for the whole list, partner magics included.
    if (!magicListReplacement.empty()) {
        parseMagicListText(*this, magicListReplacement, 0);
    } else {
        std::int32_t nextPriority = 0;
        const auto addFly = [&](const std::string& file, std::int32_t distance) {
            addAttackOption(file, distance, nextPriority++, true, 0);
        };
        // FlyIni counts only when both the equipment and the replacement lists are empty. It
        // passes distance 0 so that the magic's record sets the distance, while the lists pass
        // AttackRadius.
        if (!equipmentFlyMagics.empty()) {
            for (const std::string& file : equipmentFlyMagics)
                addFly(file, AttackRadius);
            for (const std::string& file : flyMagicReplacements)
                addFly(file, AttackRadius);
        } else if (!flyMagicReplacements.empty()) {
            for (const std::string& file : flyMagicReplacements)
                addFly(file, AttackRadius);
        } else if (!FlyIni.empty()) {
            addFly(FlyIni, 0);
        }
        if (!equipmentFlyMagics2.empty()) {
            for (const std::string& file : equipmentFlyMagics2)
                addFly(file, AttackRadius);
        } else if (!FlyIni2.empty()) {
            addFly(FlyIni2, 0);
        }
        // FlyInis and the partner magics share priority numbers.
        if (!FlyInis.empty())
            parseMagicListText(*this, FlyInis, nextPriority);
        // nextPriority did not move for FlyInis: if it is 2, three FlyInis entries take 2, 3 and 4
        // and two partner magics take 2 and 3. The stable sort then puts the FlyInis entry first
        // at each shared number.
        if (partnerMagicActive) {
            for (const MagicSlot& slot : partnerMagics)
                addAttackOption(slot.IniFile, 0, nextPriority++, false, slot.Level);
        }
    }
    // Stable, so a seeded AI run picks among equal priorities the same way.
    std::stable_sort(attackOptions.begin(), attackOptions.end(),
                     [](const AttackOption& a, const AttackOption& b) { return a.priority < b.priority; });
}

void NPC::loadPartnerMagic()
{
    std::int32_t index = -1;
    const bool partnerKind = Kind == NPCKind::Partner
                             && (Relation == NPCRelation::Friend || Relation == NPCRelation::Neutral);
    if (partnerKind && hasPartnerRecord())
        index = partnerCharacterIndex();
    // A neutral partner loads its list too but leaves it inactive, so a change to friend needs no
    // second read.
    partnerMagicActive = partnerKind && Relation == NPCRelation::Friend;
    if (index == partnerMagicIndex)
        return;
    // Stored before the load, so a failed one is not tried again until the index changes or
    // resetPartnerCache runs.
    partnerMagicIndex = index;
    partnerMagics.clear();
    if (index < 0)
        return;
    MagicManager list;
    std::string reason;
    if (!list.loadList(index, &reason)) {
        logMessage("NPC: cannot load partner magic index=%d reason=%s\n", index, reason.c_str());
        return;
    }
    for (std::size_t i = 0; i < list.activeSlots.size(); ++i) {
        const auto slot = static_cast<std::int32_t>(i);
        if (list.hasMagicAt(slot) && (list.isStoreIndex(slot) || list.isBottomIndex(slot) || list.isXiuLianIndex(slot)))
            partnerMagics.push_back(list.activeSlots[i]);
    }
}

void NPC::resetPartnerCache()
{
    partnerRecordName.clear();
    // Back to -1 so the rebuild below reads a valid index afresh instead of taking the early
    // return.
    partnerMagicIndex = -1;
    partnerMagics.clear();
    partnerMagicActive = false;
    rebuildMagicList();
}
