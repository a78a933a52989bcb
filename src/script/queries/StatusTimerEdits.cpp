// The attribute edits of a character's timers and status effects, and of
// its body, death and drops. A negative time stores 0; the seconds forms
// store 1000 times the value, worked out in 64 bits; a status flag is set
// exactly when its stored time is not 0. The misspelled keys that packs use
// ("isfronzenvisualeffect", "ispoisionvisualeffect", "isnodaddbody") stay
// keys on purpose.
#include "script/queries/NpcAttributeEditRow.h"

#include <cstdint>

// The rules of the rows below (a named namespace: the library builds in
// unity batches, where file-local names must not meet).
namespace StatusTimerEditRules {

std::uint64_t millisecondsOf(std::int32_t v)
{
    return v < 0 ? 0 : static_cast<std::uint64_t>(v);
}

std::uint64_t secondsOf(std::int32_t v)
{
    return v < 1 ? 0 : static_cast<std::uint64_t>(v) * 1000;
}

// A status time and the flag that follows it.
template <std::uint64_t NPC::*Time, bool NPC::*Flag, std::uint64_t (*Convert)(std::int32_t)>
bool setStatusTime(NPC& c, std::int32_t v, LiveWorld&)
{
    c.*Time = Convert(v);
    c.*Flag = c.*Time != 0;
    return true;
}

template <std::uint64_t NPC::*Time, bool NPC::*Flag>
constexpr IntegerAttributeSetter statusMilliseconds = setStatusTime<Time, Flag, millisecondsOf>;
template <std::uint64_t NPC::*Time, bool NPC::*Flag>
constexpr IntegerAttributeSetter statusSeconds = setStatusTime<Time, Flag, secondsOf>;

// A new poisoning starts its damage ticks afresh.
void restartPoisonTicks(NPC& c)
{
    c.poisonTickAccumulator = 0;
}

// A blinded character loses sight of what it fought.
bool setBlindTime(NPC& c, std::int32_t v, LiveWorld&)
{
    c.blindRemaining = millisecondsOf(v);
    if (v > 0)
        c.clearTarget();
    return true;
}

}  // namespace StatusTimerEditRules

std::span<const NpcAttributeEditRow> statusTimerEditRows()
{
    using namespace AttributeEdits;
    using namespace StatusTimerEditRules;
    constexpr auto frozenMs = statusMilliseconds<&NPC::frozenRemaining, &NPC::frozen>;
    constexpr auto immobilizedMs = statusMilliseconds<&NPC::immobilizedRemaining, &NPC::immobilized>;
    constexpr auto poisonedMs = statusMilliseconds<&NPC::poisonRemaining, &NPC::poisoned>;
    constexpr auto petrifiedMs = statusMilliseconds<&NPC::petrifiedRemaining, &NPC::petrified>;
    static constexpr NpcAttributeEditRow rows[] = {
        // ---- Timers ----
        integerKey("revivemilliseconds", assignNotNegative<&NPC::ReviveMilliseconds>),
        integerKey("leftmillisecondstorevive", assignNotNegative<&NPC::LeftMillisecondsToRevive>),
        integerKey("lifemilliseconds", assignNotNegative<&NPC::LifeMilliseconds>),
        integerKey("disablemovemilliseconds", assignNotNegative<&NPC::disableMoveRemaining>),
        integerKey("movedisabledmilliseconds", assignNotNegative<&NPC::disableMoveRemaining>),
        integerKey("disableskillmilliseconds", assignNotNegative<&NPC::disableSkillRemaining>),
        integerKey("disablefightmilliseconds", assignNotNegative<&NPC::disableSkillRemaining>),
        integerKey("disablemagicmilliseconds", assignNotNegative<&NPC::disableSkillRemaining>),
        integerKey("blindmilliseconds", setBlindTime),
        integerKey("blindleftmilliseconds", setBlindTime),

        // ---- Status effects ----
        integerKey("frozenmilliseconds", frozenMs),
        integerKey("frozenleftmilliseconds", frozenMs),
        integerKey("frozenlasttime", frozenMs),
        integerKey("frozenseconds", statusSeconds<&NPC::frozenRemaining, &NPC::frozen>),
        integerKey("frozenvisualeffect", assignFlag<&NPC::IsFronzenVisualEffect>),
        integerKey("isfrozenvisualeffect", assignFlag<&NPC::IsFronzenVisualEffect>),
        integerKey("isfronzenvisualeffect", assignFlag<&NPC::IsFronzenVisualEffect>),
        integerKey("immobilizedmilliseconds", immobilizedMs),
        integerKey("immobilizedleftmilliseconds", immobilizedMs),
        integerKey("immobilizedlasttime", immobilizedMs),
        integerKey("immobilizedseconds", statusSeconds<&NPC::immobilizedRemaining, &NPC::immobilized>),
        integerKey("immobilizedvisualeffect", assignFlag<&NPC::IsImmobilizedVisualEffect>),
        integerKey("isimmobilizedvisualeffect", assignFlag<&NPC::IsImmobilizedVisualEffect>),
        integerKey("poisonedmilliseconds", poisonedMs, restartPoisonTicks),
        integerKey("poisonmilliseconds", poisonedMs, restartPoisonTicks),
        integerKey("poisonedleftmilliseconds", poisonedMs, restartPoisonTicks),
        integerKey("poisonedlasttime", poisonedMs, restartPoisonTicks),
        integerKey("poisonseconds", statusSeconds<&NPC::poisonRemaining, &NPC::poisoned>, restartPoisonTicks),
        integerKey("poisonedseconds", statusSeconds<&NPC::poisonRemaining, &NPC::poisoned>, restartPoisonTicks),
        integerKey("poisonedvisualeffect", assignFlag<&NPC::IsPoisionVisualEffect>),
        integerKey("ispoisonedvisualeffect", assignFlag<&NPC::IsPoisionVisualEffect>),
        integerKey("ispoisionvisualeffect", assignFlag<&NPC::IsPoisionVisualEffect>),
        integerKey("ispoisonvisualeffect", assignFlag<&NPC::IsPoisionVisualEffect>),
        integerKey("petrifiedmilliseconds", petrifiedMs),
        integerKey("petrifymilliseconds", petrifiedMs),
        integerKey("petrifiedleftmilliseconds", petrifiedMs),
        integerKey("petrifiedlasttime", petrifiedMs),
        integerKey("petrifiedseconds", statusSeconds<&NPC::petrifiedRemaining, &NPC::petrified>),
        integerKey("petrifyseconds", statusSeconds<&NPC::petrifiedRemaining, &NPC::petrified>),
        integerKey("petrifiedvisualeffect", assignFlag<&NPC::IsPetrifiedVisualEffect>),
        integerKey("ispetrifiedvisualeffect", assignFlag<&NPC::IsPetrifiedVisualEffect>),

        // ---- Body, death and drops ----
        integerKey("isbodyiniadded", assign<&NPC::IsBodyIniAdded>),
        integerKey("isnodaddbody", assignFlag<&NPC::IsNodAddBody>),
        integerKey("noaddbody", assignFlag<&NPC::IsNodAddBody>),
        integerKey("nodropwhendie", assign<&NPC::NoDropWhenDie>),
    };
    return rows;
}
