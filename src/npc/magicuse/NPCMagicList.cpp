// The character's ordered magic list: which magics it may attack with, at
// what distance and level, built from its attributes, its equipment, its
// magic replacements and a partner's saved magic list.
#include "npc/magicuse/MagicReach.h"

#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {

std::int32_t clampMagicListLevel(std::int32_t level)
{
    return std::clamp(level, 1, 10);
}

std::string_view trimListBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A base-10 integer in the 32-bit range, else 0: a distance never wraps.
std::int32_t listDistance(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return 0;
    return value;
}

void replaceAllIn(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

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
    std::string normalized = text;
    replaceAllIn(normalized, "\xEF\xBC\x9A", ":");  // full-width colon
    replaceAllIn(normalized, "\xEF\xBC\x9B", ";");  // full-width semicolon
    std::int32_t priority = firstPriority;
    std::string_view rest = normalized;
    for (;;) {
        const std::size_t cut = rest.find(';');
        const std::string_view piece = trimListBlanks(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (!piece.empty()) {
            const std::size_t colon = piece.find(':');
            const std::string_view name = trimListBlanks(piece.substr(0, colon));
            const std::int32_t distance =
                colon == std::string_view::npos ? 0 : listDistance(trimListBlanks(piece.substr(colon + 1)));
            if (!name.empty())
                npc.addAttackOption(std::string(name), distance, priority++, false, 0);
        }
        if (cut == std::string_view::npos)
            break;
    }
}

void NPC::addAttackOption(const std::string& magicFile, std::int32_t distance, std::int32_t optionPriority,
                          bool applyAdditionalEffect, std::int32_t level)
{
    GameManager* world = GameManager::getInstance();
    MagicManager* magics = world ? world->magicManager() : nullptr;
    const std::shared_ptr<Magic> magic = magics ? magics->getCachedMagic(magicFile) : nullptr;
    if (!magic || !magic->loaded)
        return;
    std::int32_t recordLevel = clampMagicListLevel(AttackLevel);
    if (level > 0) {
        std::erase_if(attackOptions, [&](const AttackOption& option) { return option.magic == magic; });
        recordLevel = std::min(level, 10);
    }
    const MagicLevelData& record = magic->levels[static_cast<std::size_t>(recordLevel)];
    AttackOption option;
    option.magic = magic;
    option.moveKind = record.MoveKind;
    option.region = record.Region;
    option.regionReach = magicReachByLevel(record.MoveKind, record.Region, recordLevel);
    option.distanceGiven = distance > 0;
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
    loadPartnerMagic();
    attackOptions.clear();
    actionPlan.reset();
    hasLastUsedAttackOption = false;
    if (!magicListReplacement.empty()) {
        parseMagicListText(*this, magicListReplacement, 0);
    } else {
        std::int32_t nextPriority = 0;
        const auto addFly = [&](const std::string& file, std::int32_t distance) {
            addAttackOption(file, distance, nextPriority++, true, 0);
        };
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
    partnerMagicActive = partnerKind && Relation == NPCRelation::Friend;
    if (index == partnerMagicIndex)
        return;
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
    partnerMagicIndex = -1;
    partnerMagics.clear();
    partnerMagicActive = false;
    rebuildMagicList();
}
