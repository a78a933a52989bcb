/*
 * Maps a row number of the point window to its label, suffix, current value, invested points and
 * ratio, and joins these into the two lines of text a row shows. Nothing is stored here: the
 * player, points and rules are passed in and only read. The tables go by position, so the labels,
 * the switch, the invested fields and the ratios must all keep the same order. Looking up a row
 * outside 0 to 7 gives an empty text or zero, not an error.
 */
#include "menus/inventory/points/AttributePointRows.h"

#include "player/core/Player.h"
#include "player/points/AttributePointRules.h"
#include "player/points/AttributePoints.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr std::int32_t kCritDamageRow = 7;
constexpr double kCritChanceCap = 100.0;

constexpr std::array<const char*, kAttributePointRowCount> kPointRowLabels = {
    "生命上限", "体力上限", "内力上限", "攻击", "身法", "防御", "暴击率", "暴击伤害",
};

// Guards the table lookups: cast to size_t, a negative row would become a huge index.
bool isPointRow(std::int32_t row)
{
    return row >= 0 && row < kAttributePointRowCount;
}

}  // namespace

const char* attributePointRowLabel(std::int32_t row)
{
    return isPointRow(row) ? kPointRowLabels[static_cast<std::size_t>(row)] : "";
}

const char* attributePointRowSuffix(std::int32_t row)
{
    return row == kCritChanceRow || row == kCritDamageRow ? "%" : "";
}

double attributePointRowValue(const Player& player, std::int32_t row)
{
    switch (row) {
    case 0:
        return player.LifeMax;
    case 1:
        return player.ThewMax;
    case 2:
        return player.ManaMax;
    case 3:
        return player.Attack;
    case 4:
        return player.Evade;
    case 5:
        return player.Defend;
    case kCritChanceRow: {
        // In single precision, as the critical chance is kept.
        const float chance = static_cast<float>(std::max(player.Level, 0)) * 0.1f +
                             player.attributePoints.critChanceBonus;
        // Only the upper end is limited: level 300 with a bonus of 5 gives about 35, level 1200
        // gives 100.
        return std::min(chance, 100.0f);
    }
    case kCritDamageRow:
        return static_cast<double>(std::int64_t{player.Level} + player.attributePoints.critDamageBonus);
    default:
        return 0.0;
    }
}

std::int32_t attributePointRowInvested(const AttributePoints& points, std::int32_t row)
{
    const std::array<std::int32_t, kAttributePointRowCount> invested = {
        points.lifePoint,   points.thewPoint,   points.manaPoint,       points.attackPoint,
        points.evadePoint,  points.defendPoint, points.critChancePoint, points.critDamagePoint,
    };
    return isPointRow(row) ? invested[static_cast<std::size_t>(row)] : 0;
}

double attributePointRowRatio(const AttributePointRules& rules, std::int32_t row)
{
    const std::array<double, kAttributePointRowCount> ratios = {
        rules.lifeRatio,   rules.thewRatio,   rules.manaRatio,       rules.attackRatio,
        rules.evadeRatio,  rules.defendRatio, rules.critChanceRatio, rules.critDamageRatio,
    };
    return isPointRow(row) ? ratios[static_cast<std::size_t>(row)] : 0.0;
}

double attributePointPreview(double current, std::int32_t pending, double ratio, std::int32_t row)
{
    if (row != kCritChanceRow)
        return current + pending * wholePointRatio(ratio);
    // A NaN or infinite ratio counts as 0 and leaves the value as it is; without this, std::min
    // would turn a NaN into 100. At 98.5, three points of 0.8 make 100.9, which is shown as 100.
    const double perPoint = std::isfinite(ratio) ? ratio : 0.0;
    return std::min(kCritChanceCap, current + pending * perPoint);
}

std::string formatPointValue(double value)
{
    char text[32];
    // to_chars writes no terminating zero, so the string is cut at result.ptr. 35.126 becomes
    // "35.13" and 150 stays "150".
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 4);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("?");
}

std::string attributePointLabelLine(std::int32_t row, std::int32_t invested, std::int32_t pending)
{
    // Both are 32-bit; their sum may not be.
    return std::string(attributePointRowLabel(row)) + " [" + std::to_string(std::int64_t{invested} + pending) + "]";
}

std::string attributePointValueLine(std::int32_t row, double current, double preview)
{
    const char* suffix = attributePointRowSuffix(row);
    return formatPointValue(current) + suffix + " → " + formatPointValue(preview) + suffix;
}
