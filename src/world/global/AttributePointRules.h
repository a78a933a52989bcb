#pragma once

#include <cstdint>

// How many attribute points a level-up grants and what one point buys, as
// the pack's "ini/other/Point.ini" sets it. The world state holds the one
// copy; the items code fills it and the player and the attribute window read
// it. All zero and disabled until a valid file says otherwise.
struct AttributePointRules {
    bool enabled = false;
    std::int32_t totalRatio = 0;  // points per level-up
    double lifeRatio = 0.0;
    double thewRatio = 0.0;
    double manaRatio = 0.0;
    double attackRatio = 0.0;
    double evadeRatio = 0.0;
    double defendRatio = 0.0;
    double critChanceRatio = 0.0;  // percent per point, may be fractional
    double critDamageRatio = 0.0;

    bool operator==(const AttributePointRules&) const = default;
};
