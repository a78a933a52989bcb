// Reading the effect persistence file back into the manager.

#include "effects/save/EffectPersistenceFile.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/EffectPool.h"
#include "effects/save/DetachedCasterSections.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/EntityReference.h"
#include "effects/save/MagicReadScope.h"
#include "effects/save/MeteorPathBudget.h"
#include "effects/save/SaveValues.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/levels/LevelTableReadScope.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/files/writing/CheckedWrite.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Damaged copies kept beside the file: the first free number of these.
constexpr int kKeptCopyAttempts = 1000;
// A damaged file larger than this is not copied (its copy would cost as
// much memory again); the log line says so.
constexpr std::int32_t kKeptCopyLimit = 256 * 1024 * 1024;

std::int32_t readLevel(const IniSectionView& keys)
{
    return std::clamp(SaveValues::readInt32(keys, "Level", 1), 1, 10);
}

// The damaged file stays beside the one the next save writes, so nothing
// of it is lost without trace.
void keepDamagedCopy(const std::string& path)
{
    FileBuffer bytes;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, bytes, size, kKeptCopyLimit)) {
        logMessage("EffectManager: could not keep the damaged effect data %s\n", path.c_str());
        return;
    }
    for (int number = 1; number <= kKeptCopyAttempts; ++number) {
        const std::string keptPath = path + ".unreadable-" + std::to_string(number);
        if (File::exists(keptPath))
            continue;
        if (!File::writeFileChecked(keptPath, bytes.get(), size))
            break;
        logMessage("EffectManager: kept the damaged effect data as %s\n", keptPath.c_str());
        return;
    }
    logMessage("EffectManager: could not keep the damaged effect data %s\n", path.c_str());
}

// The parsed file; nothing when it is over the cap, holds a NUL, does not
// parse or has no "Head".
std::optional<INIReader> parseFile(const std::string& path)
{
    FileBuffer bytes;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, bytes, size, EffectPersistence::kMaxFileBytes))
        return std::nullopt;
    const char* data = bytes ? bytes.get() : "";
    if (size > 0 && std::memchr(data, '\0', static_cast<std::size_t>(size)))
        return std::nullopt;
    // The read ends the bytes with a 0, so they parse in place.
    INIReader document = INIReader::fromText(data);
    if (document.parseError() != 0 || !document.hasSection("Head"))
        return std::nullopt;
    return document;
}

}  // namespace

std::shared_ptr<Magic> EffectManager::readPersistedMagic(const INIReader& ini, const std::string& section)
{
    const std::string file = ini.getString(section, "MagicFile", "");
    if (file.empty())
        return {};
    // The name reaches only the magic loader, which keeps every read inside
    // the pack's magic folder.
    std::shared_ptr<Magic> magic = MagicReadScope::loadShared(file);
    if (!magic->loaded)
        return {};
    const std::string ownerFile = ini.getString(section, "ExperienceOwnerMagicFile", "");
    const LiveWorld* game = LiveWorld::current();
    if (MagicManager* manager = game ? game->magicManager() : nullptr)
        magic->experienceOwner = manager->readExperienceOwner(ini, section);
    if (!ownerFile.empty())
        magic->rootFileName = ownerFile;
    return magic;
}

void EffectManager::readSections(const INIReader& ini)
{
    freeResource();
    // The sections name the same few magic and level files many times over.
    const MagicReadScope magics;
    const LevelTableReadScope levelTables;
    const MeteorPathBudget meteorPoints;
    const std::int64_t casterCount = SaveValues::readCount(ini, "Head", "DetachedCasterCount", EffectPersistence::kMaxCount);
    DetachedCasterList casters(casterCount);
    for (std::int64_t i = 0; i < casterCount; ++i)
        casters.set(static_cast<std::int32_t>(i), readDetachedCaster(ini, EffectPersistence::casterSection(i + 1)));
    restoreSummonExperienceOwners(ini, casters);

    const std::int64_t count = SaveValues::readCount(ini, "Head", "Count", EffectPersistence::kMaxCount);
    // The effects' sections hold the same keys: each is looked up where it
    // lay in the section before.
    IniKeyPlaces places;
    std::string nextSection = EffectPersistence::numberedSection("PRO", 1);
    IniSectionView next = ini.section(nextSection);
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string section = std::move(nextSection);
        // The effect's own reading below uses the same view. The next
        // effect's section, parsed long before, comes from memory while
        // this one is read.
        IniSectionView keys = std::move(next);
        nextSection = n < count ? EffectPersistence::numberedSection("PRO", n + 1) : std::string();
        next = n < count ? ini.section(nextSection) : IniSectionView();
        next.prefetch();
        keys.followPlaces(places);
        const std::int32_t level = SaveValues::readInt32(keys, "Level", 0);
        if (!SaveValues::isPresent(keys, "FileName") || level < 1 || level > 10)
            continue;
        auto effect = EffectPool::make();
        effect->readSaveSection(ini, section, keys, &casters);
        if (!effect->magic.loaded || effect->Level < 1 || effect->Level > 10 || effect->moveKind() == 22)
            continue;
        // Not addEffect: a restored effect goes on where it was, its clock
        // and frame serial untouched.
        touchEffects();
        listEffect(effect);
        addChild(effect);
        effect->restoreAfterLoad();
        if (isLiveSuperModeEffect(effect) && !currentSuperModeEffect())
            setSuperModeEffect(effect);
    }

    const CharacterOrdinals& ordinals = casters.ordinals();
    const std::int64_t trailCount = SaveValues::readCount(ini, "Head", "TrailCount", EffectPersistence::kMaxCount);
    for (std::int64_t n = 1; n <= trailCount; ++n) {
        const std::string section = EffectPersistence::numberedSection("Trail", n);
        const IniSectionView keys = ini.section(section);
        const std::shared_ptr<NPC> user = EntityReference::load(keys, "User", 1, &casters, &ordinals);
        std::shared_ptr<Magic> magic = user ? readPersistedMagic(ini, section) : nullptr;
        if (!magic)
            continue;
        TrailRecord trail;
        trail.user = user;
        trail.magic = magic;
        trail.lastTile = {SaveValues::readInt32(keys, "LastMapX", user->tileX),
                          SaveValues::readInt32(keys, "LastMapY", user->tileY)};
        trail.level = readLevel(keys);
        const std::int32_t keep = Magic::keepMillisecondsForLevel(*magic, trail.level);
        trail.remainingMilliseconds =
            SaveValues::readUnsigned(keys, "RemainingTime", static_cast<std::uint64_t>(std::max(keep, 0)));
        trail.effectValue = SaveValues::readInt32(keys, "Damage", 0);
        trail.evade = SaveValues::readInt32(keys, "Evade", 0);
        trail.launcher = SaveValues::readInt32(keys, "Launcher", 2);
        trail.dispatchContext = makeMagicDispatchContext(magic);
        trails_.push_back(std::move(trail));
    }

    const std::int64_t delayedCount = SaveValues::readCount(ini, "Head", "DelayedCount", EffectPersistence::kMaxCount);
    for (std::int64_t n = 1; n <= delayedCount; ++n) {
        const std::string section = EffectPersistence::numberedSection("Delayed", n);
        const IniSectionView keys = ini.section(section);
        const std::shared_ptr<NPC> user = EntityReference::load(keys, "User", 1, &casters, &ordinals);
        std::shared_ptr<Magic> magic = user ? readPersistedMagic(ini, section) : nullptr;
        if (!magic)
            continue;
        DelayedEffectRecord delayed;
        delayed.user = user;
        delayed.target = EntityReference::load(keys, "Target", 0, nullptr, &ordinals);
        delayed.magic = magic;
        delayed.fromTile = {SaveValues::readInt32(keys, "FromMapX", 0),
                            SaveValues::readInt32(keys, "FromMapY", 0)};
        delayed.destinationTile = {SaveValues::readInt32(keys, "ToMapX", 0),
                                   SaveValues::readInt32(keys, "ToMapY", 0)};
        delayed.remainingMilliseconds = SaveValues::readUnsigned(keys, "RemainingTime", 0);
        delayed.level = readLevel(keys);
        delayed.launcher = SaveValues::readInt32(keys, "Launcher", 2);
        delayed.dispatchContext = makeMagicDispatchContext(magic);
        delayedEffects_.push_back(std::move(delayed));
    }
}

bool EffectManager::loadProjIni()
{
    // The pack's base save is never consulted: no file is no effects.
    const std::string path = EffectPersistence::filePath();
    // Whatever the file holds, the current effects go. They go before it is
    // read: the memory they free serves the document, and the load never
    // holds both.
    freeResource();
    if (!File::exists(path))
        return true;
    std::optional<INIReader> document = parseFile(path);
    if (!document) {
        logMessage("EffectManager: ignored malformed or incomplete effect data %s\n", path.c_str());
        keepDamagedCopy(path);
        return false;
    }
    readSections(*document);
    return true;
}
