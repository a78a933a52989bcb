#include "effects/Effect.h"

#include "effects/save/CharacterOrdinals.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/EffectSaveSteps.h"
#include "effects/save/EntityReference.h"
#include "effects/save/MagicReadScope.h"
#include "effects/save/SaveValues.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Reads one effect's section of the effect save file into a fresh effect.
// The state the magic gives a new effect is derived again from the loaded
// magic; the saved values are applied over it, most of them only when the
// section holds them, so that sections of older writers still load.

namespace {

using EffectSaveSteps::SectionReader;

// The saved state word: a held modal strike (3), or a value no writer
// produces, would never end on its own, so it reads as an ended effect that
// the manager removes in its first frame.
void readDoing(Effect& effect, const SectionReader& in)
{
    const std::int64_t doing = in.keys.getInteger("Doing", 1);
    if (doing == 3 || doing < 0 || doing > 4) {
        effect.Doing = 2;
        effect.flags |= Effect::kFinishedState;
        return;
    }
    effect.Doing = static_cast<std::int32_t>(doing);
}

void readPlace(Effect& effect, const SectionReader& in)
{
    const IniSectionView& keys = in.keys;
    effect.FileName = keys.getString("FileName", "");
    readDoing(effect, in);
    effect.tileX = SaveValues::readInt32(keys, "MapX", 0);
    effect.tileY = SaveValues::readInt32(keys, "MapY", 0);
    effect.directionVectorX = SaveValues::readInt32(keys, "DirectionX", 0);
    effect.directionVectorY = SaveValues::readInt32(keys, "DirectionY", 0);
    effect.SrcX = SaveValues::readInt32(keys, "SrcX", 0);
    effect.SrcY = SaveValues::readInt32(keys, "SrcY", 0);
    effect.SrcOffsetX = SaveValues::readFiniteFloat(keys, "SrcOffsetX", 0.0f);
    effect.SrcOffsetY = SaveValues::readFiniteFloat(keys, "SrcOffsetY", 0.0f);
    effect.DestX = SaveValues::readInt32(keys, "DestX", 0);
    effect.DestY = SaveValues::readInt32(keys, "DestY", 0);
    effect.DestOffsetX = SaveValues::readFiniteFloat(keys, "DestOffsetX", 0.0f);
    effect.DestOffsetY = SaveValues::readFiniteFloat(keys, "DestOffsetY", 0.0f);
    effect.offsetX = SaveValues::readFiniteFloat(keys, "OffsetX", 0.0f);
    effect.offsetY = SaveValues::readFiniteFloat(keys, "OffsetY", 0.0f);
    // The saved value is the time already run; the begin instant lies that
    // far before this effect's clock (wrapping, as the clock's arithmetic does).
    effect.BeginTime = effect.time() - SaveValues::readUnsigned(keys, "BeginTime", 0);
    effect.LifeTime = SaveValues::readUnsigned(keys, "LifeTime", 0);
    effect.WaitTime = SaveValues::readUnsigned(keys, "WaitTime", 0);
    effect.Damage = SaveValues::readInt32(keys, "Damage", 0);
}

// The damage values are read before the magic recomputes them and applied
// last, each only when the section holds it.
struct SavedDamages {
    std::optional<std::int32_t> damage2;
    std::optional<std::int32_t> damage3;
    std::optional<std::int32_t> damageMana;
};

std::optional<std::int32_t> presentInt32(const SectionReader& in, std::string_view key)
{
    if (!in.present(key))
        return std::nullopt;
    return SaveValues::readInt32(in.keys, key, 0);
}

void readLaunchValues(Effect& effect, const SectionReader& in)
{
    effect.Evade = SaveValues::readInt32(in.keys, "Evade", 0);
    effect.Launcher = SaveValues::readInt32(in.keys, "Launcher", 2);
    effect.direction = SaveValues::readInt32(in.keys, "Direction", 0);
    effect.Level = SaveValues::readInt32(in.keys, "Level", 0);
}

// The magic, its experience owner and a fresh launch chain of its own.
void loadMagic(Effect& effect, const SectionReader& in)
{
    // The file name reaches only the magic loader, which keeps every read
    // inside the pack's magic folder.
    MagicReadScope::load(effect.magic, effect.FileName);
    const LiveWorld* game = LiveWorld::current();
    if (MagicManager* manager = game ? game->magicManager() : nullptr)
        effect.magic.experienceOwner = manager->readExperienceOwner(in.keys);
    else
        effect.magic.experienceOwner = {};
    if (effect.magic.loaded)
        effect.dispatchContext = makeMagicDispatchContext(effect.magic);
    else
        effect.dispatchContext.reset();
    if (in.present("ExperienceOwnerMagicFile"))
        effect.magic.rootFileName = in.keys.getString("ExperienceOwnerMagicFile", "");
}

void readShield(Effect& effect, const SectionReader& in)
{
    effect.SelfShieldBound = in.keys.getBoolean("SelfShieldBound", false);
    effect.SelfShieldLife = std::max(SaveValues::readInt32(in.keys, "SelfShieldLife", 0), 0);
    effect.SelfShieldRemainingMilliseconds =
        SaveValues::readUnsigned(in.keys, "SelfShieldRemainingMilliseconds", 0);
}

void readSection(Effect& effect, const SectionReader& in, const DetachedCasterList* casters)
{
    effect.User = EntityReference::load(in.keys, "User", 1, casters, &in.ordinals);
    effect.Target = EntityReference::load(in.keys, "Target", 0, nullptr, &in.ordinals);
    readPlace(effect, in);
    const SavedDamages damages{presentInt32(in, "Damage2"), presentInt32(in, "Damage3"),
                               presentInt32(in, "DamageMana")};
    std::vector<std::weak_ptr<NPC>> leapHits =
        EntityReference::readList(in.keys, "LeapHitTarget", &in.ordinals);
    std::vector<std::weak_ptr<NPC>> passHits =
        EntityReference::readList(in.keys, "PassThroughHitTarget", &in.ordinals);
    const EffectSaveSteps::HeldReferences held{
        EntityReference::load(in.keys, "ParasiticTarget", 0, nullptr, &in.ordinals),
        EntityReference::load(in.keys, "CarriedUser", 0, nullptr, &in.ordinals),
        EntityReference::load(in.keys, "StickyTarget", 0, nullptr, &in.ordinals)};
    readLaunchValues(effect, in);

    loadMagic(effect, in);
    // The state the magic gives a new effect at launch; the saved life and
    // wait times stay, and the life counts in milliseconds unless the
    // timing group says otherwise.
    effect.resetRuntimeState();
    EffectSaveSteps::applySpeedsAndCounters(effect, in);
    effect.LeapHitTarget = std::move(leapHits);
    effect.PassThroughHitTarget = std::move(passHits);
    EffectSaveSteps::applyMovementState(effect, in);
    EffectSaveSteps::applyHolds(effect, in, held);
    readShield(effect, in);
    if (damages.damage2)
        effect.Damage2 = *damages.damage2;
    if (damages.damage3)
        effect.Damage3 = *damages.damage3;
    if (damages.damageMana)
        effect.DamageMana = *damages.damageMana;
}

}  // namespace

bool EffectSaveSteps::SectionReader::present(std::string_view key) const
{
    return SaveValues::isPresent(keys, key);
}

void Effect::readSaveSection(const INIReader* ini, const std::string& section, const DetachedCasterList* casters)
{
    if (!ini) {
        freeResource();
        return;
    }
    IniSectionView keys = ini->section(section);
    keys.makeFlat();
    readSaveSection(*ini, section, keys, casters);
}

void Effect::readSaveSection(const INIReader& ini, const std::string& section, const IniSectionView& keys,
                             const DetachedCasterList* casters)
{
    freeResource();
    User.reset();
    Target.reset();
    // One count of the character list serves every reference of the
    // section; a file reader's caster list keeps one for the whole file.
    std::optional<CharacterOrdinals> ownOrdinals;
    const CharacterOrdinals& ordinals = casters ? casters->ordinals() : ownOrdinals.emplace();
    readSection(*this, SectionReader{ini, section, keys, ordinals}, casters);
}

bool Effect::loadFromIni(INIReader& ini, const std::string& section)
{
    readSaveSection(&ini, section, nullptr);
    return magic.loaded;
}
