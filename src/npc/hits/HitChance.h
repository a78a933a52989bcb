#pragma once

#include <cstdint>

// The two chances of an effect's blow, in percent: `hit`, the chance that
// the blow lands (the hit roll of damage profile 0 evades at roll >= hit),
// and `sideEffect`, ten points lower, the chance that a landed blow also
// brings its side effects (every profile).
struct HitChance {
    std::int32_t hit = 60;
    std::int32_t sideEffect = 50;
};

// The chances of a blow carrying the attacker's evade `attackerEvade` (the
// effect's Evade) against a defender of evade `defenderEvade`. Computed in
// single precision as the rules have always been, so rounding near the
// clamp edges stays the same.
HitChance hitChance(std::int32_t attackerEvade, std::int32_t defenderEvade);
