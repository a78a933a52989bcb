// Who may cast, and with which values: the rules a launch applies to its
// user before any effect exists.
#include "CasterRules.h"

#include "actors/npcmanager/NPCRelations.h"
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

// Records are indexed by level, and the clamp keeps index 0 out of reach here: level 0 or -3 reads
// record 1, level 15 reads record 10. levelEffectAmountForUser does its own lookup because it does
// accept record 0.
const MagicLevelData& levelData(const Magic& magic, int level)
{
    return magic.levels[static_cast<std::size_t>(std::clamp(level, 1, 10))];
}

// The mode is looked up in the live world at each call, so it is not cached across a world change.
// Without a world or its global state the answer is false, and a level's Effect then replaces the
// attack instead of adding to it.
bool addsEffectToAttack()
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    return global && global->magicEffectCalculationMode == MagicEffectCalculationMode::AddToAttack;
}

// Effect2 or Effect3 for a Kind-2 character when set, else its own attack2
// or attack3; none without a character.
std::optional<std::int32_t> secondaryBase(const Magic& magic, int level, const std::shared_ptr<NPC>& npc, int index)
{
    if (!npc)
        return std::nullopt;
    const MagicLevelData& data = levelData(magic, level);
    const std::int32_t levelValue = index == 0 ? data.Effect2 : data.Effect3;
    if (levelValue != 0 && npc->Kind == 2)
        return levelValue;
    // Index 0 picks the second value; whatever else is passed picks the third.
    return index == 0 ? npc->attack2() : npc->attack3();
}

}  // namespace

bool canActAsCaster(const std::shared_ptr<NPC>& character)
{
    if (!character)
        return false;
    const NPC& npc = *character;
    if (npc.Kind != 1 && npc.Kind != 3)
        return false;
    if (npc.Relation != 0 || npc.Life < 1 || npc.dying || !npc.isPresent)
        return false;
    // A SpecialKind 4 or 5 magic holds the character while its timed state runs.
    if (npc.isInTransport() || npc.specialStateRemaining != 0)
        return false;
    if (npc.isInDeathAction() || npc.isHidden() || npc.isHiddenByCarrier())
        return false;
    // The null test has to come first, since the checks above read through the pointer. Membership
    // in the live world is tested last, on the shared pointer itself.
    return isLiveWorldNpc(character);
}

// Picks the raw value of a launch, before the bonus of applyEffectBonusForUser. A user that is not
// a character, or a missing magic, gives `base` back untouched. The MoveKind 13 cases are settled
// before the user's Kind is looked at, so they hold for characters of every Kind.
std::int32_t Magic::effectValueForUser(const Magic* magic, const std::shared_ptr<GameElement>& user, int level,
                                       std::int32_t base)
{
    const auto npc = std::dynamic_pointer_cast<NPC>(user);
    if (!npc || !magic)
        return base;
    const MagicLevelData& data = levelData(*magic, level);
    if (data.MoveKind == 13) {
        // Here a zero Effect means "use the attack"; for SpecialKind 11 and 3 below, zero is a
        // real value and is returned as it is.
        if (data.SpecialKind == 1 || data.SpecialKind == 2)
            return data.Effect != 0 ? data.Effect : npc->attack();
        if (data.SpecialKind == 11 || data.SpecialKind == 3)
            return data.Effect;
    }
    // Outside the cases above, a character of another Kind than 2 uses its attack even when the
    // level has an Effect.
    if (npc->Kind != 2 || data.Effect == 0)
        return npc->attack();
    // The sum is formed in 64 bits and then clamped: attack 2147483000 plus Effect 1000 gives
    // 2147483647 rather than wrapping to a negative value.
    if (addsEffectToAttack())
        return SaturatingConversions::clampToInt32(std::int64_t{npc->attack()} + data.Effect);
    return data.Effect;
}

std::int32_t Magic::applyEffectBonusForUser(const std::shared_ptr<GameElement>& user, const Magic* magic,
                                            std::int32_t value)
{
    const auto npc = std::dynamic_pointer_cast<NPC>(user);
    return npc && magic ? npc->applyMagicEffectBonus(*magic, value) : value;
}

std::int32_t Magic::levelEffectAmountForUser(const Magic& magic, const std::shared_ptr<GameElement>& user,
                                             int level)
{
    // Used as given; a level outside the records is kept inside them.
    const MagicLevelData& data = magic.levels[static_cast<std::size_t>(std::clamp(level, 0, 10))];
    std::int64_t amount = data.Effect;
    if (amount == 0) {
        if (const auto npc = std::dynamic_pointer_cast<NPC>(user))
            amount = npc->attack();
    }
    // EffectExt is added to whichever amount was chosen, and the floor of 0 comes after it: Effect
    // 0 with attack 40 and EffectExt 5 gives 45, Effect -50 with EffectExt 10 gives 0.
    amount += data.EffectExt;
    return SaturatingConversions::clampToInt32(std::max<std::int64_t>(amount, 0));
}

// The value without the user's bonus, which damage2ForUser and damage3ForUser add; 0 when the user
// is not a character.
std::int32_t Magic::secondaryEffectValueForUser(const Magic& magic, int level,
                                                const std::shared_ptr<GameElement>& user, int index)
{
    return secondaryBase(magic, level, std::dynamic_pointer_cast<NPC>(user), index).value_or(0);
}

std::int32_t Magic::damage2ForUser(const Magic& magic, int level, const std::shared_ptr<GameElement>& user)
{
    const auto npc = std::dynamic_pointer_cast<NPC>(user);
    const std::optional<std::int32_t> base = secondaryBase(magic, level, npc, 0);
    // secondaryBase yields a value only for a non-null character, which is what allows `npc` to be
    // used here without a test of its own.
    return base ? npc->applyMagicEffectBonus(magic, *base) : 0;
}

std::int32_t Magic::damage3ForUser(const Magic& magic, int level, const std::shared_ptr<GameElement>& user)
{
    const auto npc = std::dynamic_pointer_cast<NPC>(user);
    const std::optional<std::int32_t> base = secondaryBase(magic, level, npc, 1);
    return base ? npc->applyMagicEffectBonus(magic, *base) : 0;
}

std::optional<PointF> flyingSoundPosition(const Magic* magic, const std::shared_ptr<GameElement>& user)
{
    if (!magic || magic->FlyingSound.empty() || !user)
        return std::nullopt;
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->camera())
        return std::nullopt;
    const PointI pixel = user->offsetFromCamera(world->camera());
    // A tile's width and height count the same: 64 pixels to the right give x = 0.5, and 32 pixels
    // down give y = 0.5.
    return PointF{static_cast<float>(pixel.x * 0.5 * 0.015625), static_cast<float>(pixel.y * 0.5 * 0.03125)};
}

void Magic::playFlyingSound(const Magic* magic, const std::shared_ptr<GameElement>& user)
{
    // `magic` needs no null test here because flyingSoundPosition returns no position for a null
    // one.
    if (const std::optional<PointF> at = flyingSoundPosition(magic, user))
        Engine::getInstance().playSoundLimited(magic->FlyingSound, at->x, at->y);
}
