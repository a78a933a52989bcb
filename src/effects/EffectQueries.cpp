// What other subsystems ask an effect: its phase-dependent values (light,
// solidity, the range speed-up), whether it may be discarded or swapped,
// and which characters it holds or has hit.
#include "effects/Effect.h"

#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <algorithm>

namespace {

// The phase test shared by the light, solidity, ball and discard queries below: Doing 0 and 4 both
// count as flight, any other phase does not.
bool isFlying(std::int32_t doing)
{
    return doing == 0 || doing == 4;
}

// An expired entry never matches; an empty character always does.
bool listHolds(const std::vector<std::weak_ptr<NPC>>& list, const std::shared_ptr<NPC>& character)
{
    // Past this point `character` is not null, which is what keeps expired entries from matching:
    // they lock to null.
    if (!character)
        return true;
    return std::any_of(list.begin(), list.end(),
                       [&](const std::weak_ptr<NPC>& entry) { return entry.lock() == character; });
}

}  // namespace

std::int32_t Effect::moveKind() const
{
    return currentLevelData().MoveKind;
}

std::uint8_t Effect::lightLum() const
{
    const MagicLevelData& data = currentLevelData();
    std::int32_t lum = 0;
    if (isFlying(Doing)) {
        lum = data.FlyingLum;
    } else if (Doing == 1) {
        // A self-following effect keeps its flying light while it stands.
        const bool selfFollowing = data.MoveKind == 13 || data.MoveKind == 23;
        lum = !Vanishing && selfFollowing ? data.FlyingLum : data.VanishLum;
    }
    // Only the low byte is kept, so 300 gives 44 and 256 gives 0. Phases other than 0, 1 and 4
    // leave the value at 0.
    return static_cast<std::uint8_t>(lum & 0xFF);
}

// The bound is inclusive: a LifeTime of 20 is over at 20 ms, and one of 0 as soon as it begins.
bool Effect::isLifeTimeOver()
{
    return time() - BeginTime >= LifeTime;
}

// The value is returned even when the condition beside it is false, so a caller must test that
// flag before using it. Unlike solidity, this also holds in phase 1.
EffectValueInForce Effect::rangeSpeedUpPercent() const
{
    const std::int32_t value = magic.RangeSpeedUp;
    return {value > 0 && Doing != 2 && !Vanishing && !isFinished(), value};
}

EffectValueInForce Effect::solidValue() const
{
    const std::int32_t value = magic.Solid;
    return {value > 0 && isFlying(Doing) && !Vanishing && !isFinished(), value};
}

bool Effect::isActiveBall() const
{
    return magic.Ball > 0 && isFlying(Doing) && !Vanishing;
}

// A target that has since been destroyed no longer holds the effect back, because expired() is
// true for it just as for one never set.
bool Effect::isDiscardable() const
{
    if (!isFlying(Doing) || Vanishing || !StickyTarget.expired() || !ParasiticTarget.expired())
        return false;
    const std::int32_t kind = moveKind();
    return kind != 13 && kind != 15 && kind != 21 && kind != 23;
}

// Stricter than isDiscardable: kinds 20 and 22 may be discarded but not exchanged.
bool Effect::isExchangeable() const
{
    if (!isDiscardable())
        return false;
    const std::int32_t kind = moveKind();
    return kind != 20 && kind != 22;
}

// An empty character counts as held, so true alone does not prove there is someone to act on.
bool Effect::holdsCharacter(const std::shared_ptr<NPC>& character) const
{
    if (!character)
        return true;
    if (StickyTarget.lock() == character)
        return true;
    return std::any_of(AttachedNPC.begin(), AttachedNPC.end(),
                       [&](const AttachedCharacter& entry) { return entry.character.lock() == character; });
}

bool Effect::wasLeapHit(const std::shared_ptr<NPC>& character) const
{
    return listHolds(LeapHitTarget, character);
}

bool Effect::wasPassThroughHit(const std::shared_ptr<NPC>& character) const
{
    return listHolds(PassThroughHitTarget, character);
}

bool Effect::ignoresWalls() const
{
    return moveKind() == 999 || magic.PassThroughWall > 0;
}

bool Effect::isParasiticLevel() const
{
    return Magic::levelRecord(magic, Level).Parasitic > 0;
}

// Null is refused here, whereas the hit and hold queries above accept it. A player qualifies
// whatever its Kind; any other NPC needs Kind 1 or 3.
bool isTargetableCharacter(const std::shared_ptr<GameElement>& character)
{
    if (!character)
        return false;
    if (dynamic_cast<const Player*>(character.get()))
        return true;
    const auto* npc = dynamic_cast<const NPC*>(character.get());
    return npc && (npc->Kind == 1 || npc->Kind == 3);
}
