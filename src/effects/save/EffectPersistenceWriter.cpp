// Writing the effect persistence file: the document and its checks.

#include "effects/save/EffectPersistenceFile.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/save/DetachedCasterSections.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/EntityReference.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/manager/MagicManager.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"
#include "save/folders/SaveFiles.h"
#include "save/folders/SaveRoot.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace EffectPersistence {

std::string numberedSection(const char* prefix, std::int64_t number)
{
    return prefix + std::to_string(number);
}

std::string casterSection(std::int64_t number)
{
    char name[40];
    std::snprintf(name, sizeof name, "DetachedCaster%03lld", static_cast<long long>(number));
    return name;
}

std::string filePath()
{
    return SaveFileManager::currentSaveRoot() + std::string(kFileName);
}

namespace {

// A count key read back from the built document must lie in 0..4096; a
// missing key reads as -1 and fails too.
bool countFits(const IniText* value)
{
    const std::int64_t count = iniIntegerOr(value, -1);
    return count >= 0 && count <= kMaxCount;
}

// The keys in the form `ini` stores them, in the order a section holds its
// keys.
std::vector<std::string> storedKeys(const INIReader& ini, std::initializer_list<const char*> keys)
{
    std::vector<std::string> stored(keys.begin(), keys.end());
    if (ini.getCaseMode() != INIReader::keepKeyCase)
        for (std::string& key : stored)
            for (char& c : key)
                c = iniLowerAscii(c);
    std::sort(stored.begin(), stored.end(), IniNameLess());
    return stored;
}

// Each of a thousand sections is checked in one walk through its keys,
// which lie in the same order as `keys`.
bool sectionCountsFit(const INIReader& ini, const char* prefix, std::int64_t count,
                      std::initializer_list<const char*> keys, bool casters)
{
    const std::vector<std::string> wanted = storedKeys(ini, keys);
    for (std::int64_t n = 1; n <= count; ++n) {
        const IniSectionView section = ini.section(casters ? casterSection(n) : numberedSection(prefix, n));
        const IniEntry* entry = section.begin();
        for (const std::string& key : wanted) {
            while (entry != section.end() && IniNameLess()(entry->first, key))
                ++entry;
            if (!countFits(entry != section.end() && entry->first == key ? &entry->second : nullptr))
                return false;
        }
    }
    return true;
}

}  // namespace

bool documentCountsFit(const INIReader& ini)
{
    const IniSectionView head = ini.section("Head");
    for (const char* key : {"Count", "TrailCount", "DelayedCount", "DetachedCasterCount"})
        if (!countFits(head.find(key)))
            return false;
    return sectionCountsFit(ini, "PRO", ini.getInteger("Head", "Count", 0),
                            {"LeapHitTargetCount", "PassThroughHitTargetCount", "MeteorPathCount", "AttachedNPCCount"},
                            false) &&
           sectionCountsFit(ini, "", ini.getInteger("Head", "DetachedCasterCount", 0),
                            {"MagicEffectNameBonusCount", "MagicEffectTypeBonusCount", "ChangeMagicHitCountCount"},
                            true);
}

}  // namespace EffectPersistence

namespace {

// The file name credited with the experience and the five owner keys of
// a queued launch, from its dispatch context.
void writeQueuedOwner(INIReader& ini, const std::string& section, const Magic& magic,
                      const std::shared_ptr<MagicDispatchContext>& context)
{
    ini.setString(section, "ExperienceOwnerMagicFile", magic.rootFileName);
    const LiveWorld* game = LiveWorld::current();
    MagicManager* manager = game ? game->magicManager() : nullptr;
    if (!manager)
        return;
    manager->writeExperienceOwner(ini, section, context ? context->experienceOwner : MagicExperienceOwner{});
}

bool isSavedEffect(const std::shared_ptr<Effect>& effect)
{
    return effect && !effect->FileName.empty() && !effect->isFinished() && effect->moveKind() != 22;
}

void writeTrail(INIReader& ini, const std::string& section, const TrailRecord& trail,
                DetachedCasterCollector& collector)
{
    EntityReference::write(ini, section, "User", trail.user, 1, &collector, &collector.ordinals());
    ini.setString(section, "MagicFile", trail.magic->fileName);
    writeQueuedOwner(ini, section, *trail.magic, trail.dispatchContext);
    ini.setInteger(section, "LastMapX", trail.lastTile.x);
    ini.setInteger(section, "LastMapY", trail.lastTile.y);
    ini.setUnsigned(section, "RemainingTime", trail.remainingMilliseconds);
    ini.setInteger(section, "Level", trail.level);
    ini.setInteger(section, "Damage", trail.effectValue);
    ini.setInteger(section, "Evade", trail.evade);
    ini.setInteger(section, "Launcher", trail.launcher);
}

void writeDelayed(INIReader& ini, const std::string& section, const DelayedEffectRecord& delayed,
                  DetachedCasterCollector& collector)
{
    EntityReference::write(ini, section, "User", delayed.user, 1, &collector, &collector.ordinals());
    // A target that is gone is written as no character.
    EntityReference::write(ini, section, "Target", delayed.target.lock(), 0, nullptr, &collector.ordinals());
    ini.setString(section, "MagicFile", delayed.magic->fileName);
    writeQueuedOwner(ini, section, *delayed.magic, delayed.dispatchContext);
    ini.setInteger(section, "FromMapX", delayed.fromTile.x);
    ini.setInteger(section, "FromMapY", delayed.fromTile.y);
    ini.setInteger(section, "ToMapX", delayed.destinationTile.x);
    ini.setInteger(section, "ToMapY", delayed.destinationTile.y);
    ini.setUnsigned(section, "RemainingTime", delayed.remainingMilliseconds);
    ini.setInteger(section, "Level", delayed.level);
    ini.setInteger(section, "Launcher", delayed.launcher);
}

}  // namespace

void EffectManager::writeSections(INIReader& ini)
{
    DetachedCasterCollector collector;
    // The keys of a section come in the writers' order, not in key order:
    // batched, each section is stored in one pass, its entries side by
    // side for toText and the destructor, which walk them in key order.
    const INIReader::BatchScope batch(ini);
    std::int64_t written = 0;
    for (const std::shared_ptr<Effect>& effect : effects_) {
        if (!isSavedEffect(effect))
            continue;
        const std::string section = EffectPersistence::numberedSection("PRO", ++written);
        effect->writeSaveSection(&ini, section, &collector);
    }
    ini.setInteger("Head", "Count", written);

    written = 0;
    for (const TrailRecord& trail : trails_) {
        if (!trail.user || !trail.magic || !trail.magic->loaded)
            continue;
        const std::string section = EffectPersistence::numberedSection("Trail", ++written);
        writeTrail(ini, section, trail, collector);
    }
    ini.setInteger("Head", "TrailCount", written);

    written = 0;
    for (const DelayedEffectRecord& delayed : delayedEffects_) {
        if (!delayed.user || !delayed.magic || !delayed.magic->loaded)
            continue;
        const std::string section = EffectPersistence::numberedSection("Delayed", ++written);
        writeDelayed(ini, section, delayed, collector);
    }
    ini.setInteger("Head", "DelayedCount", written);
    ini.setInteger("Head", "EffectPersistenceVersion", EffectPersistence::kVersion);

    // Writing a caster may add its experience owner as a further caster:
    // the length is read again on every turn.
    for (std::size_t i = 0; i < collector.size(); ++i) {
        const std::shared_ptr<NPC> caster = collector.casters()[i];
        const std::string section = EffectPersistence::casterSection(static_cast<std::int64_t>(i) + 1);
        writeDetachedCaster(ini, section, *caster, &collector);
    }
    ini.setInteger("Head", "DetachedCasterCount", static_cast<std::int64_t>(collector.size()));
}

bool EffectManager::saveProjIni()
{
    INIReader document;
    writeSections(document);
    if (!EffectPersistence::documentCountsFit(document))
        return false;
    // Every file written must load again under the reader's cap.
    if (!document.saveToFile(EffectPersistence::filePath(),
                             static_cast<std::size_t>(EffectPersistence::kMaxFileBytes)))
        return false;
    SaveFileManager::onSaveFileWritten();
    return true;
}
