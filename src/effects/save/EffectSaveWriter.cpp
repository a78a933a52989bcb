/*
 * Stores the running state of an effect as keys of one ini section, from which the reader can
 * rebuild it. Effect::writeSaveSection settles which count of the character list to use, wraps it
 * with the document and section name in a SectionWriter, and passes that to one helper per group
 * of values. Clocks are stored as time run or time left, not as instants, and characters as
 * references made with that shared count. Values are mostly written as they stand; judging whether
 * they still apply is left to the reader.
 */
#include "effects/Effect.h"

#include "effects/save/CharacterOrdinals.h"
#include "effects/save/DetachedCasters.h"
#include "effects/save/EntityReference.h"
#include "effects/save/TimingModeNames.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/INIReaderValues.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Writes one effect's section of the effect save file. Each key carries the
// field of the same name; the reader (EffectSaveReader.cpp) gives the order
// in which they are applied again.

namespace {

// Binds the document, section name and character count for one section. It holds references only,
// so it must not outlive what it was built from; its const methods still change the document.
struct SectionWriter {
    INIReader& ini;
    const std::string& section;
    const CharacterOrdinals& ordinals;

    void integer(std::string_view key, std::int64_t value) const { ini.setInteger(section, key, value); }
    void unsignedValue(std::string_view key, std::uint64_t value) const { ini.setUnsigned(section, key, value); }
    // Values are narrowed to float, so the double counters of the timing group come back with
    // float precision.
    void real(std::string_view key, double value) const { ini.setFloat(section, key, static_cast<float>(value)); }
    void flag(std::string_view key, bool value) const { ini.setBoolean(section, key, value); }
    void reference(std::string_view name, const std::shared_ptr<GameElement>& element) const
    {
        // The 0 and the null collector match how the reader loads these references. User takes a 1
        // and the collector instead and is therefore written directly in writeSaveSection.
        EntityReference::write(ini, section, name, element, 0, nullptr, &ordinals);
    }
};

// The effect's level clamped to 1..10 is a self shield (MoveKind 13,
// SpecialKind 11) and the user's live shield is this effect's.
bool bindsUserShield(Effect& effect, const NPC* user)
{
    // The clamped record is used because Level itself may lie outside the range of the records.
    const MagicLevelData& level = effect.clampedLevelData();
    if (!user || level.MoveKind != 13 || level.SpecialKind != 11 || user->shieldCount <= 0)
        return false;
    // Compares identity, not content: a user whose shield has passed to another effect, or whose
    // shield effect is gone, does not match.
    return user->shieldEffect.lock().get() == &effect;
}

// What is left of the user's shield time: its duration less the time its
// clock has run past the shield's start.
std::uint64_t remainingShieldTime(NPC& user)
{
    const std::uint64_t now = user.time();
    // A clock that reads earlier than the start counts as no time run. Both subtractions are
    // guarded because unsigned values would wrap to huge ones. With start 1000, duration 5000 and
    // now 3000, 2000 has run and 3000 is left; from 6000 on the result is 0.
    const std::uint64_t elapsed = now >= user.shieldStartTime ? now - user.shieldStartTime : 0;
    return user.shieldDuration > elapsed ? user.shieldDuration - elapsed : 0;
}

// The modes are stored by name. The reader drops the whole group, wait counter included, if it
// cannot parse MagicTimingMode or if a counter fails its checks.
void writeTiming(Effect& effect, const SectionWriter& out)
{
    const MagicTiming& timing = effect.lifeTiming;
    out.ini.setString(out.section, "MagicTimingMode", magicTimingModeName(timing.mode));
    out.ini.setString(out.section, "MagicWaitTimingMode", magicTimingModeName(effect.MagicWaitTimingMode));
    out.real("MagicLifeFramesRemaining", timing.remainingFrames);
    out.real("MagicAnimationElapsedMilliseconds", timing.elapsedMilliseconds);
    out.real("MagicLogicalFrameRemainder", timing.frameRemainder);
    out.unsignedValue("MagicAnimationFrame", timing.animationFrame);
    out.real("MagicWaitFramesRemaining", effect.MagicWaitFramesRemaining);
}

void writeOwnerKeys(const Effect& effect, const SectionWriter& out)
{
    // Written before the manager is looked up, so the root file name is saved even when no owner
    // can be.
    out.ini.setString(out.section, "ExperienceOwnerMagicFile", effect.magic.rootFileName);
    const LiveWorld* game = LiveWorld::current();
    MagicManager* manager = game ? game->magicManager() : nullptr;
    // Without the player's magic manager no slot can be named; the reader
    // then finds no owner either.
    if (!manager)
        return;
    // The owner comes from the launch chain, not from the magic's own field; an effect without a
    // chain writes a default owner. On loading, the reader fills the magic's field and builds a
    // new chain from that magic.
    const MagicExperienceOwner owner =
        effect.dispatchContext ? effect.dispatchContext->experienceOwner : MagicExperienceOwner{};
    manager->writeExperienceOwner(out.ini, out.section, owner);
}

void writeMeteorPath(const Effect& effect, const SectionWriter& out)
{
    // The count is written even for an empty path, so that the key always matches the points
    // stored with it.
    out.integer("MeteorPathCount", static_cast<std::int64_t>(effect.MeteorPath.size()));
    // Up to 4096 points of four keys each, set in one pass: "MeteorPath10"
    // sorts before "MeteorPath2", so keys set one by one would each move
    // much of the path already stored.
    std::vector<std::pair<std::string, std::string>> keys;
    keys.reserve(effect.MeteorPath.size() * 4);
    std::uint64_t number = 0;
    for (const MeteorPoint& point : effect.MeteorPath) {
        // The increment comes first, so the first point is MeteorPath1, which is where the
        // reader's loop begins.
        const std::string prefix = "MeteorPath" + std::to_string(++number);
        keys.emplace_back(prefix + "MapX", std::to_string(point.tile.x));
        keys.emplace_back(prefix + "MapY", std::to_string(point.tile.y));
        keys.emplace_back(prefix + "OffsetX", formatFloatFixed(point.offset.x));
        keys.emplace_back(prefix + "OffsetY", formatFloatFixed(point.offset.y));
    }
    out.ini.setStrings(out.section, std::move(keys));
}

// Saves the attached characters that still exist and can be named by a reference. The keys after
// the prefix are the ones readAttachedEntry looks up, so both must change together.
void writeAttached(const Effect& effect, const SectionWriter& out)
{
    // Counts entries written, not entries visited. The reader walks from 1 to the count, so
    // numbers must have no gaps: if the second of three characters is gone, the third is stored as
    // AttachedNPC2 and the count is 2.
    std::int64_t written = 0;
    for (const AttachedCharacter& entry : effect.AttachedNPC) {
        const std::shared_ptr<NPC> character = entry.character.lock();
        // The locked pointer keeps the character alive while its entry is written. The kind is
        // checked before a number is spent on it.
        if (!character || EntityReference::of(character.get(), &out.ordinals).kind == EntityReference::kNone)
            continue;
        const std::string prefix = "AttachedNPC" + std::to_string(++written);
        out.reference(prefix, character);
        out.integer(prefix + "TileOffsetX", entry.TileOffsetX);
        out.integer(prefix + "TileOffsetY", entry.TileOffsetY);
        out.real(prefix + "OffsetDeltaX", entry.OffsetDeltaX);
        out.real(prefix + "OffsetDeltaY", entry.OffsetDeltaY);
        out.integer(prefix + "InitialMapX", entry.InitialMapX);
        out.integer(prefix + "InitialMapY", entry.InitialMapY);
        out.real(prefix + "InitialOffsetX", entry.InitialOffsetX);
        out.real(prefix + "InitialOffsetY", entry.InitialOffsetY);
        out.flag(prefix + "HasMoved", entry.HasMoved);
        out.flag(prefix + "PreserveOffset", entry.PreserveOffset);
        out.flag(prefix + "DestroyOnObstacle", entry.DestroyOnObstacle);
    }
    // Comes last because the count is known only after the loop.
    out.integer("AttachedNPCCount", written);
}

// A user that is null or not an NPC casts to null, which bindsUserShield answers with false. The
// conditionals on bound are therefore what keep the user from being dereferenced when null.
void writeShield(Effect& effect, const SectionWriter& out)
{
    const std::shared_ptr<NPC> user = std::dynamic_pointer_cast<NPC>(effect.User);
    const bool bound = bindsUserShield(effect, user.get());
    out.flag("SelfShieldBound", bound);
    // Without a bound shield, zeros are written rather than leaving the keys out, so no older
    // values stay behind in the section.
    out.integer("SelfShieldLife", bound ? user->shieldCount : 0);
    out.unsignedValue("SelfShieldRemainingMilliseconds", bound ? remainingShieldTime(*user) : 0);
}

// Saves state, position, path ends and times. BeginTime holds a span: with the clock at 9000 and a
// start at 7500 it stores 1500, and the reader places the start 1500 before its own clock.
void writePlace(Effect& effect, const SectionWriter& out)
{
    // Stored as it stands, even a 3; it is readDoing that turns such an effect into an ended one.
    out.integer("Doing", effect.Doing);
    out.integer("MapX", effect.tileX);
    out.integer("MapY", effect.tileY);
    out.integer("DirectionX", effect.directionVectorX);
    out.integer("DirectionY", effect.directionVectorY);
    out.integer("SrcX", effect.SrcX);
    out.integer("SrcY", effect.SrcY);
    out.real("SrcOffsetX", effect.SrcOffsetX);
    out.real("SrcOffsetY", effect.SrcOffsetY);
    out.integer("DestX", effect.DestX);
    out.integer("DestY", effect.DestY);
    out.real("DestOffsetX", effect.DestOffsetX);
    out.real("DestOffsetY", effect.DestOffsetY);
    out.real("OffsetX", effect.offsetX);
    out.real("OffsetY", effect.offsetY);
    // The time the effect has run, so that the reader can set its begin
    // instant against a clock that starts anew.
    out.unsignedValue("BeginTime", effect.time() - effect.BeginTime);
    out.unsignedValue("LifeTime", effect.LifeTime);
    out.unsignedValue("WaitTime", effect.WaitTime);
}

// These keys are written unconditionally, so the reader's presence tests succeed for a section
// made here and the saved values replace those derived from the magic.
void writeValues(Effect& effect, const SectionWriter& out)
{
    out.integer("Damage", effect.Damage);
    out.integer("Damage2", effect.Damage2);
    out.integer("Damage3", effect.Damage3);
    out.integer("DamageMana", effect.DamageMana);
    writeOwnerKeys(effect, out);
    out.integer("EffectSpeed", effect.speed);
    // Taken from the record of the clamped level, the same record the reader compares against and
    // changes if the speeds differ.
    out.integer("MagicLevelSpeed", effect.clampedLevelData().Speed);
    out.integer("AdditionalEffect", effect.AdditionalEffect);
    out.unsignedValue("RangeElapsedMilliseconds", effect.RangeElapsedMilliseconds);
    out.unsignedValue("FlyMagicElapsedMilliseconds", effect.FlyMagicElapsedMilliseconds);
    out.integer("LeapTimesRemaining", effect.LeapTimesRemaining);
    out.flag("LeapFlying", effect.LeapFlying);
    EntityReference::writeList(out.ini, out.section, "LeapHitTarget", effect.LeapHitTarget, &out.ordinals);
    EntityReference::writeList(out.ini, out.section, "PassThroughHitTarget", effect.PassThroughHitTarget,
                               &out.ordinals);
}

// The lead flags are written even when false. Their presence, not their value, makes the reader
// take the numbers that go with them.
void writeMovement(const Effect& effect, const SectionWriter& out)
{
    out.flag("MagicWhenNewPositionInitialized", effect.MagicWhenNewPositionInitialized);
    out.integer("MagicWhenNewPositionLastTileX", effect.MagicWhenNewPositionLastTileX);
    out.integer("MagicWhenNewPositionLastTileY", effect.MagicWhenNewPositionLastTileY);
    out.flag("ExplodeMagicTriggered", effect.ExplodeMagicTriggered);
    out.flag("MoveBackActive", effect.MoveBackActive);
    out.flag("MeteorMoveActive", effect.MeteorMoveActive);
    out.flag("MeteorArrivalPending", effect.MeteorArrivalPending);
    out.flag("FlightExpirationPending", effect.FlightExpirationPending);
    writeMeteorPath(effect, out);
    out.flag("CircleMoveBaseDirectionInitialized", effect.CircleMoveBaseDirectionInitialized);
    out.integer("CircleMoveBaseDirectionX", effect.CircleMoveBaseDirectionX);
    out.integer("CircleMoveBaseDirectionY", effect.CircleMoveBaseDirectionY);
    out.flag("RoundMoveActive", effect.RoundMoveActive);
    out.real("RoundMoveDegree", effect.RoundMoveDegree);
    out.flag("VibrationTriggered", effect.VibrationTriggered);
}

// The holds are saved without testing the magic; applyHolds decides on loading which of them
// count. Expired weak references lock to null and are passed on as such.
void writeHolds(const Effect& effect, const SectionWriter& out)
{
    out.reference("ParasiticTarget", effect.ParasiticTarget.lock());
    out.unsignedValue("ParasiticElapsedMilliseconds", effect.ParasiticElapsedMilliseconds);
    out.integer("ParasiticTotalEffect", effect.ParasiticTotalEffect);
    // The reader gives a parasite its host back only if this flag is saved as true, so the host
    // reference alone is not enough.
    out.flag("Vanishing", effect.Vanishing);
    out.flag("CarryUserActive", effect.CarryUserActive);
    out.reference("CarriedUser", effect.CarriedUser.lock());
    out.reference("StickyTarget", effect.StickyTarget.lock());
    writeAttached(effect, out);
}

}  // namespace

// Without a document nothing is written. The helpers write separate keys that are read back by
// name, so their order here does not decide the order in which values are applied.
void Effect::writeSaveSection(INIReader* ini, const std::string& section, DetachedCasterCollector* collector)
{
    if (!ini)
        return;
    // One count of the character list serves every reference of the
    // section; a file writer's collector keeps one for the whole file.
    std::optional<CharacterOrdinals> ownOrdinals;
    // The local count is built only when there is no collector. It is declared in this scope
    // because the SectionWriter below keeps a reference to it until the section is done.
    const CharacterOrdinals& ordinals = collector ? collector->ordinals() : ownOrdinals.emplace();
    const SectionWriter out{*ini, section, ordinals};

    // The reader loads the magic by this name, and the values it derives anew depend on it.
    ini->setString(section, "FileName", FileName);
    EntityReference::write(*ini, section, "User", User, 1, collector, &ordinals);
    out.reference("Target", Target.lock());
    writePlace(*this, out);
    writeTiming(*this, out);
    writeValues(*this, out);
    writeMovement(*this, out);
    writeHolds(*this, out);
    writeShield(*this, out);
    out.integer("Evade", Evade);
    out.integer("Launcher", Launcher);
    out.integer("Direction", direction);
    // The raw level is saved; both sides clamp it when they choose a level record.
    out.integer("Level", Level);
}

// Saves a single section on its own, without a collector, so the character list is counted just
// for it. The result is always true, unlike loadFromIni, which reports whether the magic loaded.
bool Effect::saveToIni(INIReader& ini, const std::string& section)
{
    writeSaveSection(&ini, section, nullptr);
    return true;
}
