/*
 * Turns the text of a rules file into checked numbers and decides which magic levels count as
 * support magic. Parsing is all or nothing: one bad value yields nullopt, not a partly filled
 * result.
 */
#include "MagicExperienceRules.h"

#include "magic/definition/MagicLevels.h"
#include "platform/ini/INIReader.h"

#include <cstdint>

std::optional<MagicExperienceRules> parseMagicExperienceRules(const char* text)
{
    const INIReader document = INIReader::fromText(text);
    if (document.parseError() != 0)
        return std::nullopt;
    // The defaults are invalid values, so a missing key rejects the file.
    const std::int64_t hit = document.getInteger("LevelFactor", "HitMagicExp", -1);
    const float practice = document.getFloat("Fraction", "XiuLianMagicExp", -1.0f);
    const float use = document.getFloat("Fraction", "UseMagicExp", -1.0f);
    // Zero is accepted for all three values. The integer is held in 64 bits, so 3000000000 is
    // refused here and the cast below cannot change the number.
    if (hit < 0 || hit > INT32_MAX || practice < 0.0f || use < 0.0f)
        return std::nullopt;
    return MagicExperienceRules{static_cast<std::int32_t>(hit), practice, use};
}

bool isSupportSpecialKind(std::int32_t specialKind)
{
    switch (specialKind) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 8:
    case 11:
        return true;
    default:
        return false;
    }
}

bool isSupportLevel(const MagicLevelData& level)
{
    return level.MoveKind == 13 && level.RangeDamage <= 0 && isSupportSpecialKind(level.SpecialKind);
}
