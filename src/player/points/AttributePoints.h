#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class INIReader;

// The player character's attribute points: a pool of unspent points, what
// was put into each of eight attributes, and two accumulated critical-hit
// bonuses. Kept per character in "point.ini" of the current save folder,
// section "Player" + character index; a fresh character starts from the
// pack's template "ini/save/point.ini".
struct AttributePoints {
    std::int32_t totalPoint = 0;       // TotalPoint: unspent
    std::int32_t lifePoint = 0;        // LifePoint: spent on the life maximum
    std::int32_t thewPoint = 0;        // ThewPoint
    std::int32_t manaPoint = 0;        // ManaPoint
    std::int32_t attackPoint = 0;      // AttackPoint
    std::int32_t evadePoint = 0;       // EvadePoint
    std::int32_t defendPoint = 0;      // DefendPoint
    std::int32_t critChancePoint = 0;  // CritChancePoint
    std::int32_t critDamagePoint = 0;  // CritDamagePoint
    float critChanceBonus = 0.0f;      // CritChanceBonus: percent, 0 to 100
    std::int32_t critDamageBonus = 0;  // CritDamageBonus

    // Any point or bonus not 0; a NaN bonus counts, so that it is saved
    // (and loads back as 0) instead of being kept silently.
    bool hasAnyValue() const;
};

// Read and write cap of "point.ini", that of every save file; a bigger
// file is refused, not cut. A write never makes a file the reader refuses.
inline constexpr std::int32_t kPointFileLimit = 16 * 1024 * 1024;

// A point value: the key's text ("0" when absent) as an optional sign and
// decimal digits only, within 32 bits and not negative ("-0" passes). `value`
// is written only on success.
bool parsePointValue(const INIReader& document, std::string_view section, std::string_view key, std::int32_t& value);

// Fills `points` from the current save folder's "point.ini", or from the
// pack's template when `fromTemplate`. Never fails: whatever is missing or
// invalid reads as 0.
void loadAttributePoints(AttributePoints& points, std::int32_t characterIndex, bool fromTemplate);

// Why a write of "point.ini" failed.
enum class PointSaveFailure {
    None,
    ExistingUnusable,  // the file there is over the cap, holds a NUL byte or does not parse
    FormatFailed,      // a bonus could not be formatted
    TooLarge,          // the new file would be over the cap; the old one stays
    WriteFailed,
};

// The current save folder's "point.ini".
std::string attributePointFilePath();

// Writes the character's section of the current save folder's "point.ini",
// keeping the other sections. False, with the file untouched, when an
// existing file cannot be read or parsed, or when the write fails;
// `failure`, when given, tells which.
bool saveAttributePoints(const AttributePoints& points, std::int32_t characterIndex,
                         PointSaveFailure* failure = nullptr);
// Writes a new "point.ini" that holds only this character's section,
// whatever file stands there.
bool replaceAttributePoints(const AttributePoints& points, std::int32_t characterIndex,
                            PointSaveFailure* failure = nullptr);
