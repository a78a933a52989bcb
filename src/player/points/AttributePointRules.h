#pragma once

#include <cstdint>

// The pack's rules for attribute points, from "[Init]" of
// "ini/other/Point.ini": whether the system is on, how many points a
// level-up grants and what one point is worth. Global holds the one record
// and refills it whenever the layout settings are loaded; everybody else
// only reads it.
struct AttributePointRules {
    bool enabled = false;           // Enable: 1 turns the system on
    std::int32_t totalRatio = 0;    // TotalRatio: points per level-up
    double lifeRatio = 0.0;         // LifeRatio: life maximum per point
    double thewRatio = 0.0;         // ThewRatio
    double manaRatio = 0.0;         // ManaRatio
    double attackRatio = 0.0;       // AttackRatio
    double evadeRatio = 0.0;        // EvadeRatio
    double defendRatio = 0.0;       // DefendRatio
    double critChanceRatio = 0.0;   // CritChanceRatio: percent per point, may be fractional
    double critDamageRatio = 0.0;   // CritDamageRatio

    bool operator==(const AttributePointRules&) const = default;
};

// What one point of a ratio adds where whole numbers are added: its whole
// part; a ratio that is not finite adds nothing. The allocation and the
// point window's preview both use it, so that the preview shows the gain.
double wholePointRatio(double ratio);

// The rules file is read from the active pack's own root only, at most this
// many bytes; a bigger one is refused.
inline constexpr std::int32_t kPointRulesFileLimit = 65536;

// Fills `rules` from the active pack, all or nothing: any missing or
// oversized file, parse error, Enable other than 1 or invalid value leaves
// them disabled with every value 0. Absent ratios count as 0. Logs nothing.
void loadAttributePointRules(AttributePointRules& rules);
