/*
 * Puts the saved state of an effect back over the state its magic has just given it. The entry
 * points run once the magic is loaded and the runtime state is reset: first speeds and counters
 * with the timing group, then movement, then the held characters. They read the magic, Level and
 * Doing from the effect, so those must be set beforehand. Most missing keys leave the current
 * value alone, while some flags fall back to false. The level index, list counts and timing
 * numbers are bounded before use, and characters are held again only if the loaded magic still
 * calls for it.
 */
#include "effects/Effect.h"

#include "effects/MagicTiming.h"
#include "effects/save/EffectSaveSteps.h"
#include "effects/save/EntityReference.h"
#include "effects/save/MeteorPathBudget.h"
#include "effects/save/SaveValues.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

// The keys of a saved effect that only count when present, applied over
// the state its magic gave it, and the rules that decide which of the
// characters named in the section the effect holds again.

namespace EffectSaveSteps {

namespace {

// Gives the index into the magic's level records: a saved Level of 0 selects record 1 and 15
// selects record 10. Level itself keeps its saved value; only the lookup is bounded.
std::int32_t savedLevelIndex(const Effect& effect)
{
    return std::clamp(effect.Level, 1, 10);
}

// In this helper and the two below, the value passed as current is the fallback for a missing key,
// so callers hand in the field's own value to leave it unchanged.
bool readFlag(const SectionReader& in, std::string_view key, bool current)
{
    return in.keys.getBoolean(key, current);
}

std::int32_t readInt(const SectionReader& in, std::string_view key, std::int32_t current)
{
    return SaveValues::readInt32(in.keys, key, current);
}

float readReal(const SectionReader& in, std::string_view key, float current)
{
    return SaveValues::readFiniteFloat(in.keys, key, current);
}

// The counters of the timing group as read, before they are checked.
struct SavedTiming {
    double lifeFrames = 0.0;
    double elapsedMilliseconds = 0.0;
    double remainder = 0.0;
    // -1 stands for a missing key and is also the lowest value isUsable accepts, so a section
    // without the wait counter can still pass.
    double waitFrames = -1.0;

    // Numbers the life counter can run down from: finite, in range, and a
    // remainder that is a part of one frame.
    bool isUsable() const
    {
        // Infinity would pass a lower bound such as elapsedMilliseconds >= 0, hence the isfinite
        // tests. The life is capped at the largest signed 32-bit number. A remainder of 0.75
        // passes, while 1.0 fails because it would be a whole frame.
        return std::isfinite(lifeFrames) && lifeFrames >= 0.0 && lifeFrames <= 2147483647.0 &&
               std::isfinite(elapsedMilliseconds) && elapsedMilliseconds >= 0.0 && std::isfinite(remainder) &&
               remainder >= 0.0 && remainder < 1.0 && std::isfinite(waitFrames) && waitFrames >= -1.0;
    }
};

// Rebuilds the path from numbered points, then settles the two meteor flags against it. Those
// flags must already hold their saved values when this runs.
void applyMeteorPath(Effect& effect, const SectionReader& in)
{
    // The writer gives every point four keys, so a section of K keys holds
    // fewer than K points: a count above that could only be made up of
    // default points, the section's few bytes standing for thousands.
    const IniSection* stored = in.keys.stored();
    // Without a stored section the key count is 0 and the path stays empty. With 40 keys and a
    // claimed count of 4000, the budget is asked for 40 points, and the loop builds as many as it
    // grants.
    const std::int64_t keyCount = stored ? static_cast<std::int64_t>(stored->size()) : 0;
    const std::int64_t count = MeteorPathBudget::take(
        std::min(SaveValues::readCount(in.keys, "MeteorPathCount", 4096), keyCount));
    std::deque<MeteorPoint> path;
    for (std::int64_t i = 1; i <= count; ++i) {
        // Points are numbered from 1, as in the writer. A point whose keys are missing lands on
        // tile 0,0 with no offset.
        const std::string prefix = "MeteorPath" + std::to_string(i);
        MeteorPoint point;
        point.tile.x = readInt(in, prefix + "MapX", 0);
        point.tile.y = readInt(in, prefix + "MapY", 0);
        point.offset.x = readReal(in, prefix + "OffsetX", 0.0f);
        point.offset.y = readReal(in, prefix + "OffsetY", 0.0f);
        path.push_back(point);
    }
    effect.MeteorPath = std::move(path);
    // A meteor with nowhere left to fall arrives instead of moving along an
    // empty path.
    if (effect.MeteorMoveActive && effect.MeteorPath.empty()) {
        effect.MeteorMoveActive = false;
        effect.MeteorArrivalPending = true;
    }
}

// Decides whether the effect lives in its host again. Vanishing is set on both paths from the
// section alone, so a missing key gives false whatever the magic had set.
void applyParasiticRule(Effect& effect, const SectionReader& in, const std::shared_ptr<NPC>& host)
{
    const bool vanishingSaved = in.present("Vanishing");
    const bool parasitic = Magic::levelRecord(effect.magic, savedLevelIndex(effect)).Parasitic > 0;
    // Doing has already been through readDoing, which turns a saved 3 or an out-of-range value
    // into 2, so such an effect leaves here without being given its host.
    if (!host || !parasitic || effect.Doing != 1) {
        effect.Vanishing = vanishingSaved && readFlag(in, "Vanishing", false);
        return;
    }
    // A parasite lives on its host only while it is hidden in it; a section
    // that does not say so leaves it without a host.
    if (vanishingSaved && readFlag(in, "Vanishing", false)) {
        effect.ParasiticTarget = host;
        effect.ParasiticElapsedMilliseconds =
            SaveValues::readUnsigned(in.keys, "ParasiticElapsedMilliseconds", 0);
        effect.ParasiticTotalEffect = std::max(readInt(in, "ParasiticTotalEffect", 0), 0);
    }
    effect.Vanishing = vanishingSaved && readFlag(in, "Vanishing", false);
}

// The character must not be null: its present tile and offset stand in for missing Initial keys.
// The other numbers fall back to zero and the flags to false.
AttachedCharacter readAttachedEntry(const SectionReader& in, const std::string& prefix,
                                    const std::shared_ptr<NPC>& character)
{
    AttachedCharacter entry;
    entry.character = character;
    entry.TileOffsetX = readInt(in, prefix + "TileOffsetX", 0);
    entry.TileOffsetY = readInt(in, prefix + "TileOffsetY", 0);
    entry.OffsetDeltaX = readReal(in, prefix + "OffsetDeltaX", 0.0f);
    entry.OffsetDeltaY = readReal(in, prefix + "OffsetDeltaY", 0.0f);
    entry.InitialMapX = readInt(in, prefix + "InitialMapX", character->tileX);
    entry.InitialMapY = readInt(in, prefix + "InitialMapY", character->tileY);
    entry.InitialOffsetX = readReal(in, prefix + "InitialOffsetX", character->offsetX);
    entry.InitialOffsetY = readReal(in, prefix + "InitialOffsetY", character->offsetY);
    entry.HasMoved = in.keys.getBoolean(prefix + "HasMoved", false);
    entry.PreserveOffset = in.keys.getBoolean(prefix + "PreserveOffset", false);
    entry.DestroyOnObstacle = in.keys.getBoolean(prefix + "DestroyOnObstacle", false);
    return entry;
}

// Reads the attached characters only for a magic with Sticky above 0 or CarryUser exactly 4;
// otherwise AttachedNPC is left as it was.
void applyAttachedRule(Effect& effect, const SectionReader& in)
{
    if (effect.magic.Sticky <= 0 && effect.magic.CarryUser != 4)
        return;
    const std::int64_t count = SaveValues::readCount(in.keys, "AttachedNPCCount", 4096);
    std::vector<AttachedCharacter> attached;
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string prefix = "AttachedNPC" + std::to_string(n);
        // The bare prefix names the character itself. An entry that does not resolve is dropped
        // and the rest close up: if the second of three is not found, the list holds the first and
        // third, in that order.
        const std::shared_ptr<NPC> character =
            EntityReference::load(in.keys, prefix, 0, nullptr, &in.ordinals);
        if (character)
            attached.push_back(readAttachedEntry(in, prefix, character));
    }
    effect.AttachedNPC = std::move(attached);
}

}  // namespace

// Reads into a local record first and touches the effect only after the checks, so a rejected
// group leaves the timing as it was instead of mixing old and saved counters.
void applyTimingGroup(Effect& effect, const SectionReader& in)
{
    std::int32_t mode = 0;
    if (!parseMagicTimingMode(in.keys.getString("MagicTimingMode", ""), mode))
        return;
    SavedTiming saved;
    saved.lifeFrames = in.keys.getFloat("MagicLifeFramesRemaining", 0.0f);
    saved.elapsedMilliseconds = in.keys.getFloat("MagicAnimationElapsedMilliseconds", 0.0f);
    saved.remainder = in.keys.getFloat("MagicLogicalFrameRemainder", 0.0f);
    saved.waitFrames = in.keys.getFloat("MagicWaitFramesRemaining", -1.0f);
    if (!saved.isUsable())
        return;
    MagicTiming& timing = effect.lifeTiming;
    timing.mode = mode;
    timing.remainingFrames = saved.lifeFrames;
    timing.elapsedMilliseconds = saved.elapsedMilliseconds;
    timing.frameRemainder = saved.remainder;
    timing.animationFrame = SaveValues::readUnsigned(in.keys, "MagicAnimationFrame", 0);
    // The wait takes the life's mode first, because the result of parsing its own mode name below
    // is not checked.
    effect.MagicWaitTimingMode = mode;
    effect.MagicWaitFramesRemaining = saved.waitFrames;
    parseMagicTimingMode(in.keys.getString("MagicWaitTimingMode", ""), effect.MagicWaitTimingMode);
}

// Needs the loaded magic and the saved Level, since both the level speed and the limit on leaps
// come from the record chosen by that level.
void applySpeedsAndCounters(Effect& effect, const SectionReader& in)
{
    if (in.present("EffectSpeed"))
        effect.speed = readInt(in, "EffectSpeed", effect.speed);
    if (in.present("MagicLevelSpeed")) {
        const auto index = static_cast<std::size_t>(savedLevelIndex(effect));
        // The record is read through as_const so that the comparison alone does not take a copy of
        // the shared records.
        const std::int32_t speed = readInt(in, "MagicLevelSpeed", std::as_const(effect.magic.levels)[index].Speed);
        // Written only when changed: writing takes the effect's own copy of
        // its magic's records, which it otherwise shares.
        if (speed != std::as_const(effect.magic.levels)[index].Speed)
            effect.magic.levels[index].Speed = speed;
    }
    applyTimingGroup(effect, in);
    // No presence test here: the magic's own value is the fallback.
    effect.AdditionalEffect = readInt(in, "AdditionalEffect", effect.magic.AdditionalEffect);
    if (in.present("RangeElapsedMilliseconds"))
        effect.RangeElapsedMilliseconds =
            SaveValues::readUnsigned(in.keys, "RangeElapsedMilliseconds", effect.RangeElapsedMilliseconds);
    if (in.present("FlyMagicElapsedMilliseconds"))
        effect.FlyMagicElapsedMilliseconds = SaveValues::readUnsigned(in.keys, "FlyMagicElapsedMilliseconds",
                                                                      effect.FlyMagicElapsedMilliseconds);
    if (in.present("LeapTimesRemaining")) {
        // Never more leaps than the level gives, never fewer than none.
        const std::int32_t leapTimes = std::max(effect.clampedLevelData().LeapTimes, 0);
        // With LeapTimes 3, a saved 7 becomes 3 and a saved -1 becomes 0. The limit was raised to
        // at least 0 because std::clamp requires an upper bound that is not below the lower one.
        effect.LeapTimesRemaining = std::clamp(readInt(in, "LeapTimesRemaining", effect.LeapTimesRemaining), 0, leapTimes);
    }
    if (in.present("LeapFlying"))
        effect.LeapFlying = readFlag(in, "LeapFlying", effect.LeapFlying);
}

void applyMovementState(Effect& effect, const SectionReader& in)
{
    // The flag's key speaks for the group: without it the last tile is not read either. The circle
    // and round movement groups below work the same way.
    if (in.present("MagicWhenNewPositionInitialized")) {
        effect.MagicWhenNewPositionInitialized =
            readFlag(in, "MagicWhenNewPositionInitialized", effect.MagicWhenNewPositionInitialized);
        effect.MagicWhenNewPositionLastTileX =
            readInt(in, "MagicWhenNewPositionLastTileX", effect.MagicWhenNewPositionLastTileX);
        effect.MagicWhenNewPositionLastTileY =
            readInt(in, "MagicWhenNewPositionLastTileY", effect.MagicWhenNewPositionLastTileY);
    }
    if (in.present("ExplodeMagicTriggered"))
        effect.ExplodeMagicTriggered = readFlag(in, "ExplodeMagicTriggered", effect.ExplodeMagicTriggered);
    if (in.present("MoveBackActive"))
        effect.MoveBackActive = readFlag(in, "MoveBackActive", effect.MoveBackActive);
    // These three have no presence test, so an absent key means false. They must be read before
    // applyMeteorPath, which may turn an active move without points into a pending arrival;
    // reading them afterwards would undo that.
    effect.MeteorMoveActive = readFlag(in, "MeteorMoveActive", false);
    effect.MeteorArrivalPending = readFlag(in, "MeteorArrivalPending", false);
    effect.FlightExpirationPending = readFlag(in, "FlightExpirationPending", false);
    applyMeteorPath(effect, in);
    if (in.present("CircleMoveBaseDirectionInitialized")) {
        effect.CircleMoveBaseDirectionInitialized =
            readFlag(in, "CircleMoveBaseDirectionInitialized", effect.CircleMoveBaseDirectionInitialized);
        effect.CircleMoveBaseDirectionX = readInt(in, "CircleMoveBaseDirectionX", effect.CircleMoveBaseDirectionX);
        effect.CircleMoveBaseDirectionY = readInt(in, "CircleMoveBaseDirectionY", effect.CircleMoveBaseDirectionY);
    }
    if (in.present("RoundMoveActive")) {
        effect.RoundMoveActive = readFlag(in, "RoundMoveActive", effect.RoundMoveActive);
        effect.RoundMoveDegree = readReal(in, "RoundMoveDegree", effect.RoundMoveDegree);
    }
    if (in.present("VibrationTriggered"))
        effect.VibrationTriggered = readFlag(in, "VibrationTriggered", effect.VibrationTriggered);
}

void applyHolds(Effect& effect, const SectionReader& in, const HeldReferences& held)
{
    applyParasiticRule(effect, in, held.parasiticTarget);
    // Carrying resumes only if the section says so, the magic has CarryUser above 0 and the
    // carried character was found. If one of these fails, the reference is cleared too, so flag
    // and character agree.
    effect.CarryUserActive =
        readFlag(in, "CarryUserActive", false) && effect.magic.CarryUser > 0 && held.carriedUser != nullptr;
    if (effect.CarryUserActive)
        effect.CarriedUser = held.carriedUser;
    else
        effect.CarriedUser.reset();
    // With Sticky above 0, an unresolved target empties StickyTarget, since a weak pointer
    // assigned from a null shared pointer is empty.
    if (effect.magic.Sticky > 0)
        effect.StickyTarget = held.stickyTarget;
    applyAttachedRule(effect, in);
}

}  // namespace EffectSaveSteps
