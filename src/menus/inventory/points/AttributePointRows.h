#pragma once

#include <array>
#include <cstdint>
#include <string>

struct AttributePointRules;
struct AttributePoints;
class Player;

// The eight attributes the point window spends on, in the order of the
// allocation's counts, the invested-point fields and the rules' ratios.
inline constexpr std::int32_t kAttributePointRowCount = 8;
inline constexpr std::int32_t kCritChanceRow = 6;

using PendingPoints = std::array<std::int32_t, kAttributePointRowCount>;

// The label of a row ("生命上限" ...); empty outside 0..7.
const char* attributePointRowLabel(std::int32_t row);
// "%" for the two critical-hit rows, else empty.
const char* attributePointRowSuffix(std::int32_t row);
// The value the row shows for the player now: the base value for rows 0
// to 5, the critical chance (level / 10 plus the bonus, at most 100) and
// the critical damage (level plus the bonus).
double attributePointRowValue(const Player& player, std::int32_t row);
// The points already put into the row.
std::int32_t attributePointRowInvested(const AttributePoints& points, std::int32_t row);
// The rules' ratio of the row.
double attributePointRowRatio(const AttributePointRules& rules, std::int32_t row);

// The value after spending `pending` points on the row, as the allocation
// will apply it: the ratio's whole part for every row but the critical
// chance, which keeps its fraction and stops at 100.
double attributePointPreview(double current, std::int32_t pending, double ratio, std::int32_t row);

// "生命上限 [12]": the label and the invested plus pending points.
std::string attributePointLabelLine(std::int32_t row, std::int32_t invested, std::int32_t pending);
// "120 → 150", each number with the row's suffix.
std::string attributePointValueLine(std::int32_t row, double current, double preview);
// A value with four significant digits, independent of the locale.
std::string formatPointValue(double value);
