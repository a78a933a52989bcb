#pragma once

#include "npc/records/AttributeRecords.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class DetachedCasterCollector;
class DetachedCasterList;
class EffectManager;
class INIReader;
class NPC;

// A detached caster's section of the effect save file: the character's
// attribute section plus what it carries only at run time (side, place,
// effective combat values, magic effect bonuses, hit counters and, with a
// collector, the character that earns its experience).
void writeDetachedCaster(INIReader& ini, const std::string& section, NPC& caster,
                         DetachedCasterCollector* collector);
// A new caster outside the list, the map and the element tree; none when
// the section is not marked as a caster.
std::shared_ptr<NPC> readDetachedCaster(const INIReader& ini, const std::string& section);

// A table of bonuses per magic name or type under `prefix`: written in
// ascending byte order of the keys; read with the count clamped, empty keys
// skipped and a later equal key winning.
void writeMagicEffectBonusTable(INIReader& ini, std::string_view section, std::string_view prefix,
                                const std::unordered_map<std::string, MagicEffectBonusEntry>& table);
void readMagicEffectBonusTable(const INIReader& ini, std::string_view section, std::string_view prefix,
                               std::unordered_map<std::string, MagicEffectBonusEntry>& table);

// The second pass over the casters of one file: each takes the character
// that earns its experience ("DetachedCaster" + its number from 001), which
// may be a later caster; a chain that leads back to the caster is ignored
// with a log line.
void restoreSummonExperienceOwners(const INIReader& ini, const DetachedCasterList& casters);

// A detached copy of the character for the player change, when something
// still refers to it (a knock-back or forced-move source, an effect's, a
// delayed launch's or a trail's user); none otherwise.
std::shared_ptr<NPC> snapshotReferencedCaster(EffectManager& manager, const std::shared_ptr<NPC>& character);
