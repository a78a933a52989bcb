#pragma once

#include <cstdint>
#include <optional>

struct MagicLevelData;

// The pack's rules for magic experience, "ini\level\MagicExp.ini":
//   [LevelFactor] HitMagicExp      integer 0..2147483647, experience per level of a hit character
//   [Fraction]    XiuLianMagicExp  float >= 0, share of defeat experience for the practice slot
//   [Fraction]    UseMagicExp      float >= 0, share for the current magic's slot
// All three keys must be present and valid, or the file counts as absent.
struct MagicExperienceRules {
    std::int32_t hitMagicExp = 0;
    float xiuLianMagicExp = 1.0f;
    float useMagicExp = 1.0f;
};

inline constexpr const char* kMagicExperienceRulesPath = "ini\\level\\MagicExp.ini";
// A rules file is three keys; anything larger is not one.
inline constexpr std::int32_t kMagicExperienceRulesLimit = 1048576;

// The rules of one candidate file's text (read up to its first NUL), or
// nothing when it does not parse cleanly or a value is missing or invalid.
// A float that is not a number passes.
std::optional<MagicExperienceRules> parseMagicExperienceRules(const char* text);

// A level whose end or cast earns support-magic experience: a self magic
// (MoveKind 13) that does no range damage and whose special kind is one of
// the supporting ones.
bool isSupportSpecialKind(std::int32_t specialKind);
bool isSupportLevel(const MagicLevelData& level);
