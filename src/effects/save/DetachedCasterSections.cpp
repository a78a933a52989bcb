// The characters that effects still use after they left the world, saved in
// full: their section of the effect save file, the pass that links them to
// the character earning their experience, and the copy the player change
// keeps of a character something still refers to.
#include "effects/save/DetachedCasterSections.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/EntityReference.h"
#include "effects/save/SaveValues.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCPool.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Limit handed to SaveValues::readCount for the numbered entries of a caster's section, both the
// bonus tables and the hit counts.
constexpr std::int64_t kMaxCasterEntries = 4096;

// Prefix "MagicEffectNameBonus", number 2 and suffix "Percent" give
// "MagicEffectNameBonus2Percent". Writers and readers both build their keys here and number from
// 1, so a change to the format affects both sides.
std::string casterKey(std::string_view prefix, std::int64_t number, std::string_view suffix)
{
    return std::string(prefix) + std::to_string(number) + std::string(suffix);
}

// Saves what the caster has at this moment, on top of its ordinary attributes. Attack and evade
// are stored as effective values, which readCombatValues turns back into base values; the magic
// effect percent and amount are stored as base values and read back unchanged. The key names must
// match those in readPlace, readCombatValues and readHitCounts.
void writeRuntimeState(INIReader& ini, const std::string& section, NPC& caster)
{
    ini.setInteger(section, "RuntimeMapX", caster.tileX);
    ini.setInteger(section, "RuntimeMapY", caster.tileY);
    ini.setFloat(section, "RuntimeOffsetX", caster.offsetX);
    ini.setFloat(section, "RuntimeOffsetY", caster.offsetY);
    ini.setInteger(section, "RuntimeDirection", caster.direction);
    ini.setInteger(section, "EffectiveAttack", caster.attack());
    ini.setInteger(section, "EffectiveAttack2", caster.attack2());
    ini.setInteger(section, "EffectiveAttack3", caster.attack3());
    ini.setInteger(section, "EffectiveEvade", caster.evade());
    ini.setInteger(section, "MagicEffectBonusPercent", caster.baseMagicEffectPercent);
    ini.setInteger(section, "MagicEffectBonusAmount", caster.baseMagicEffectAmount);
    writeMagicEffectBonusTable(ini, section, "MagicEffectNameBonus", caster.magicEffectBonusByName);
    writeMagicEffectBonusTable(ini, section, "MagicEffectTypeBonus", caster.magicEffectBonusByType);
    // Copied into an ordered map so that the numbering follows the file names and not the
    // container's own order.
    const std::map<std::string, std::int32_t> counts(caster.magicHitCounts.begin(), caster.magicHitCounts.end());
    ini.setInteger(section, "ChangeMagicHitCountCount", static_cast<std::int64_t>(counts.size()));
    std::int64_t number = 0;
    for (const auto& [file, value] : counts) {
        ++number;
        ini.setString(section, casterKey("ChangeMagicHitCount", number, "MagicFile"), file);
        ini.setInteger(section, casterKey("ChangeMagicHitCount", number, "Value"), value);
    }
}

// The base value that gives the saved effective value under the equipment
// the caster has now.
std::int32_t baseFor(std::int32_t effective, std::int32_t bonus)
{
    // A saved 120 under a bonus of 30 gives a base of 90. The subtraction is done in 64 bits, so
    // extreme values are clamped instead of overflowing.
    return SaturatingConversions::clampToInt32(std::int64_t{effective} - bonus);
}

// Replaces the table instead of merging into it: with a count of 0 it ends up empty. Entries with
// an empty or missing key are skipped without ending the loop, and if a key occurs twice the later
// entry wins.
void readBonusTable(const IniSectionView& keys, std::string_view prefix,
                    std::unordered_map<std::string, MagicEffectBonusEntry>& table)
{
    table.clear();
    const std::int64_t count = SaveValues::readCount(keys, std::string(prefix) + "Count", kMaxCasterEntries);
    for (std::int64_t number = 1; number <= count; ++number) {
        const std::string key = keys.getString(casterKey(prefix, number, "Key"), "");
        if (key.empty())
            continue;
        table[key] = {SaveValues::readInt32(keys, casterKey(prefix, number, "Percent"), 0),
                      SaveValues::readInt32(keys, casterKey(prefix, number, "Amount"), 0)};
    }
}

void readPlace(const IniSectionView& keys, NPC& caster)
{
    const TileCoord tile{SaveValues::readInt32(keys, "RuntimeMapX", caster.tileX),
                         SaveValues::readInt32(keys, "RuntimeMapY", caster.tileY)};
    // The move comes before the offset is read, so a file without offset keys keeps whatever
    // offset the caster has after the move.
    caster.moveToTile(tile, false, false);
    const PointF offset{SaveValues::readFiniteFloat(keys, "RuntimeOffsetX", caster.offsetX),
                        SaveValues::readFiniteFloat(keys, "RuntimeOffsetY", caster.offsetY)};
    caster.setOffset(offset, false);
    caster.direction = SaveValues::readInt32(keys, "RuntimeDirection", caster.direction);
}

void readCombatValues(const IniSectionView& keys, NPC& caster)
{
    // The bonus is that of the equipment the caster carries now, so the attributes must be loaded
    // before this runs; otherwise the wrong amount would be taken off the effective values.
    const EquipmentBonus& bonus = caster.equipmentBonus;
    // Each effective value is read before the base changes under it.
    caster.Attack = baseFor(SaveValues::readInt32(keys, "EffectiveAttack", caster.attack()), bonus.Attack);
    caster.Attack2 = baseFor(SaveValues::readInt32(keys, "EffectiveAttack2", caster.attack2()), bonus.Attack2);
    caster.Attack3 = baseFor(SaveValues::readInt32(keys, "EffectiveAttack3", caster.attack3()), bonus.Attack3);
    caster.Evade = baseFor(SaveValues::readInt32(keys, "EffectiveEvade", caster.evade()), bonus.Evade);
    caster.baseMagicEffectPercent =
        SaveValues::readInt32(keys, "MagicEffectBonusPercent", caster.baseMagicEffectPercent);
    caster.baseMagicEffectAmount =
        SaveValues::readInt32(keys, "MagicEffectBonusAmount", caster.baseMagicEffectAmount);
    readBonusTable(keys, "MagicEffectNameBonus", caster.magicEffectBonusByName);
    readBonusTable(keys, "MagicEffectTypeBonus", caster.magicEffectBonusByType);
}

// Replaces all counts the caster had. An entry without a file name is skipped, a negative value
// becomes 0, and a repeated file name keeps its last value.
void readHitCounts(const IniSectionView& keys, NPC& caster)
{
    caster.magicHitCounts.clear();
    const std::int64_t count = SaveValues::readCount(keys, "ChangeMagicHitCountCount", kMaxCasterEntries);
    for (std::int64_t number = 1; number <= count; ++number) {
        const std::string file = keys.getString(casterKey("ChangeMagicHitCount", number, "MagicFile"), "");
        if (file.empty())
            continue;
        const std::int32_t value = SaveValues::readInt32(keys, casterKey("ChangeMagicHitCount", number, "Value"), 0);
        caster.magicHitCounts[file] = std::max(value, 0);
    }
}

// Slots count from 0 and sections from 1: slot 0 is DetachedCaster001. Three digits are a minimum,
// so slot 1000 becomes DetachedCaster1001.
std::string casterSectionName(std::size_t slot)
{
    char name[40];  // room for any slot number
    std::snprintf(name, sizeof name, "DetachedCaster%03zu", slot + 1);
    return name;
}

// The reference is the character itself, or hands its experience to it.
bool refersTo(const std::shared_ptr<GameElement>& referenced, const std::shared_ptr<NPC>& character)
{
    // An effect without a user, or a motion source that no longer exists, refers to nobody.
    if (!referenced)
        return false;
    return referenced == character || NPC::resolveExperienceOwner(referenced) == character;
}

// Both sources are weak references, so each is locked for the comparison and comes back null once
// its character is gone.
bool motionSourcesReferTo(const NPC& holder, const std::shared_ptr<NPC>& character)
{
    return refersTo(holder.forcedMove.forcedMoveSource.lock(), character) ||
           refersTo(holder.knockBack.bounceSource.lock(), character);
}

// Looks for the first holder that still needs the character: the motion sources of the player and
// of the listed characters, then the users of running effects, delayed effects and trails. The
// player is asked separately from the list. Without a current game the character part is skipped,
// but the manager's effects are still searched.
bool isReferenced(EffectManager& manager, const std::shared_ptr<NPC>& character)
{
    const LiveWorld* game = LiveWorld::current();
    if (game && game->player() && motionSourcesReferTo(*game->player(), character))
        return true;
    if (game && game->npcManager())
        for (const std::shared_ptr<NPC>& npc : game->npcManager()->npcs())
            if (npc && motionSourcesReferTo(*npc, character))
                return true;
    for (const std::shared_ptr<Effect>& effect : manager.effects())
        if (effect && refersTo(effect->User, character))
            return true;
    for (std::size_t i = 0; i < manager.delayedEffects().size(); ++i)
        if (refersTo(manager.delayedEffectUser(i), character))
            return true;
    for (std::size_t i = 0; i < manager.trails().size(); ++i)
        if (refersTo(manager.trailUser(i), character))
            return true;
    return false;
}

}  // namespace

// Writes a count and then entries numbered from 1, the layout readBonusTable expects. An empty
// table still writes its count of 0, so reading it back clears the table.
void writeMagicEffectBonusTable(INIReader& ini, std::string_view section, std::string_view prefix,
                                const std::unordered_map<std::string, MagicEffectBonusEntry>& table)
{
    // std::map orders by bytes, a prefix before the keys it begins.
    const std::map<std::string, MagicEffectBonusEntry> sorted(table.begin(), table.end());
    ini.setInteger(section, std::string(prefix) + "Count", static_cast<std::int64_t>(sorted.size()));
    std::int64_t number = 0;
    for (const auto& [key, entry] : sorted) {
        ++number;
        ini.setString(section, casterKey(prefix, number, "Key"), key);
        ini.setInteger(section, casterKey(prefix, number, "Percent"), entry.percent);
        ini.setInteger(section, casterKey(prefix, number, "Amount"), entry.amount);
    }
}

// Gives code outside this file the same reader the casters use; the table's earlier contents are
// dropped here too.
void readMagicEffectBonusTable(const INIReader& ini, std::string_view section, std::string_view prefix,
                               std::unordered_map<std::string, MagicEffectBonusEntry>& table)
{
    readBonusTable(ini.section(section), prefix, table);
}

// Writes the ordinary attributes first, then the marker without which readDetachedCaster rejects
// the section, then the values that hold only at run time. A null collector leaves out the
// experience owner, and the caller has to carry that link over itself, as snapshotReferencedCaster
// does.
void writeDetachedCaster(INIReader& ini, const std::string& section, NPC& caster, DetachedCasterCollector* collector)
{
    caster.saveToIni(ini, section);
    ini.setString(section, "DetachedEffectCaster", "1");
    ini.setInteger(section, "RuntimeKind", caster.Kind);
    ini.setInteger(section, "RuntimeRelation", caster.Relation);
    ini.setInteger(section, "RuntimeGroup", caster.Group);
    ini.setInteger(section, "RuntimeLevel", caster.Level);
    if (collector) {
        const std::shared_ptr<NPC> self = std::static_pointer_cast<NPC>(caster.sharedFromThis());
        const std::shared_ptr<NPC> owner = NPC::resolveExperienceOwner(self);
        // A character that earns its own experience gets no owner keys;
        // restoreSummonExperienceOwners takes their absence to mean there is no link to make.
        if (owner && owner != self)
            EntityReference::write(ini, section, "SummonExperienceOwner", owner, 1, collector);
    }
    writeRuntimeState(ini, section, caster);
}

// Rebuilds one caster, or returns null when the section lacks the marker. The runtime values are
// applied after the ordinary attributes because they must override them. The experience owner is
// not restored here, since it may be a caster that has not been read yet.
std::shared_ptr<NPC> readDetachedCaster(const INIReader& ini, const std::string& section)
{
    IniSectionView keys = ini.section(section);
    keys.makeFlat();
    if (!keys.getBoolean("DetachedEffectCaster", false))
        return nullptr;
    auto caster = NPCPool::make();
    // The attribute reader takes a writable document: it gets this section
    // alone, since copying the whole file for each caster made a load with
    // hundreds of casters take a minute.
    INIReader own(ini.getCaseMode());
    own.setSection(section, keys);
    caster->loadFromIni(own, section);
    // Done before the runtime values are applied, so nothing reset here can overwrite them.
    caster->clearMagicStates();
    caster->Kind = SaveValues::readInt32(keys, "RuntimeKind", caster->Kind);
    caster->Relation = SaveValues::readInt32(keys, "RuntimeRelation", caster->Relation);
    // The file carries a single relation, so the one to go back to is set to the same value.
    caster->relationToRestore = caster->Relation;
    caster->Group = SaveValues::readInt32(keys, "RuntimeGroup", caster->Group);
    caster->Level = SaveValues::readInt32(keys, "RuntimeLevel", caster->Level);
    readPlace(keys, *caster);
    readCombatValues(keys, *caster);
    readHitCounts(keys, *caster);
    caster->isDetachedEffectCaster = true;
    caster->isHovered = false;
    caster->clearTarget();
    return caster;
}

// A second pass, to be run once the whole list of casters is filled, because an owner may sit in a
// later slot than the caster that names it. Empty slots, casters without owner keys and owners
// that cannot be found are passed over silently.
void restoreSummonExperienceOwners(const INIReader& ini, const DetachedCasterList& casters)
{
    for (std::size_t slot = 0; slot < casters.size(); ++slot) {
        const std::shared_ptr<NPC> caster = casters.at(static_cast<std::int32_t>(slot));
        if (!caster)
            continue;
        const std::string section = casterSectionName(slot);
        if (ini.getString(section, "SummonExperienceOwnerReferenceKind", "").empty())
            continue;
        const std::shared_ptr<NPC> owner = EntityReference::load(ini, section, "SummonExperienceOwner", 1, &casters);
        if (!owner)
            continue;
        const std::shared_ptr<NPC> earner = NPC::resolveExperienceOwner(owner);
        // The link is made only if following the owner leads to some earner other than this
        // caster. If slot 0 already resolves to slot 1, naming slot 0 as the owner of slot 1 leads
        // back to slot 1, so that link is refused and the loop never closes.
        if (earner && earner != caster) {
            // The direct owner is stored, not the earner it resolves to, so the steps between them
            // are kept.
            caster->summonExperienceOwner = owner;
            continue;
        }
        // The slot logged counts from 0, while section names count from 1: caster 4 is in
        // DetachedCaster005.
        logMessage("EffectManager: ignored cyclic summon experience owner for caster %zu\n", slot);
    }
}

// Copies a character by writing it to a document in memory and reading it back, so the copy holds
// just what a saved caster would. Returns null for a null character or one that nothing refers to.
// It does not redirect the existing references; they still point at the original.
std::shared_ptr<NPC> snapshotReferencedCaster(EffectManager& manager, const std::shared_ptr<NPC>& character)
{
    if (!character || !isReferenced(manager, character))
        return nullptr;
    INIReader document;
    writeDetachedCaster(document, "Caster", *character, nullptr);
    std::shared_ptr<NPC> copy = readDetachedCaster(document, "Caster");
    // With no collector the document holds no owner, so the link is set directly to the live
    // earner. A character that is its own earner gets none, as the copy would otherwise credit the
    // original.
    const std::shared_ptr<NPC> owner = NPC::resolveExperienceOwner(character);
    if (copy && owner && owner != character)
        copy->summonExperienceOwner = owner;
    return copy;
}
