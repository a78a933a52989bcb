/*
 * Answers questions about a filled-in profile and maps mode names to their integers and back. A
 * rule accessor takes the manifest's value if one was given and otherwise derives a default,
 * mostly from gameType; magicEffectCalculationMode goes through damageProfile instead. Nothing is
 * cached, so a changed field shows at the next call. The level-up effects are the exception to
 * deriving on demand: once marked resolved, the stored lists are returned as they are.
 */
#include "GameProfile.h"

#include "GameProfileText.h"
#include "platform/text/StringUtils.h"

#include <set>

namespace {

// Case is irrelevant when a name is looked up, but defeatedNpcExperienceModeName returns these
// spellings unchanged.
constexpr ModeName kDefeatedNpcExperienceModeNames[] = {
    {"StoredExperience", DefeatedNpcExperienceMode::StoredExperience},
    {"LevelProductWithBonus", DefeatedNpcExperienceMode::LevelProductWithBonus},
    {"DuskmereLevelDifference", DefeatedNpcExperienceMode::DuskmereLevelDifference},
    {"BrandelLevelDifference", DefeatedNpcExperienceMode::BrandelLevelDifference},
};
// These integers have no named constants; they must agree with isLevelUpThresholdExclusive, where
// 1 means strictly above.
constexpr ModeName kLevelUpThresholdModeNames[] = {
    {"greaterthanorequal", 0},
    {"greaterthan", 1},
};
constexpr ModeName kSupportMagicExperienceModeNames[] = {
    {"disabled", SupportMagicExperienceMode::Disabled},
    {"oneffectend", SupportMagicExperienceMode::OnEffectEnd},
    {"oncast", SupportMagicExperienceMode::OnCast},
};
constexpr ModeName kDamageProfileNames[] = {
    {"shared", DamageProfile::Shared},
    {"vesk2", DamageProfile::Vesk2},
    {"tolm", DamageProfile::Tolm},
    {"lorun", DamageProfile::Lorun},
};
constexpr ModeName kMagicTimingModeNames[] = {
    {"FixedMilliseconds", MagicTimingMode::FixedMilliseconds},
    {"LogicFrames", MagicTimingMode::LogicFrames},
    {"NativeAnimationFrames", MagicTimingMode::NativeAnimationFrames},
    {"MillisecondAnimationFrames", MagicTimingMode::MillisecondAnimationFrames},
};
constexpr ModeName kMagicEffectCalculationModeNames[] = {
    {"replaceattack", MagicEffectCalculationMode::ReplaceAttack},
    {"addtoattack", MagicEffectCalculationMode::AddToAttack},
};
constexpr ModeName kMoveScreenProfileNames[] = {
    {"native", MoveScreenProfile::Native},
    {"normalized", MoveScreenProfile::Normalized},
};
constexpr ModeName kNpcActionProfileNames[] = {
    {"legacy", NpcActionProfile::Legacy},
    {"tolm", NpcActionProfile::Tolm},
    {"lorun", NpcActionProfile::Lorun},
};
constexpr ModeName kNpcRuntimeProfileNames[] = {
    {"legacy", NpcRuntimeProfile::Legacy},
    {"extended", NpcRuntimeProfile::Extended},
};
constexpr ModeName kSpecialActionModeNames[] = {
    {"replace", SpecialActionMode::Replace},
    {"overlay", SpecialActionMode::Overlay},
};
constexpr ModeName kAddLifeModeNames[] = {
    {"playerrules", AddLifeMode::PlayerRules},
    {"directclamp", AddLifeMode::DirectClamp},
};

// Relies on the known types being consecutive, 0 to 2; a type added after Lorun needs a new upper
// bound here.
bool isKnownGameType(int32_t type)
{
    return type >= GameType::Vesk2 && type <= GameType::Lorun;
}

// Most rules of the two later games share one setting; the first game keeps
// the original behaviour.
bool isLaterGame(int32_t type)
{
    return type == GameType::Tolm || type == GameType::Lorun;
}

// The flag decides, not the value: a given 0 overrides the fallback, while a stored 10 without the
// flag is ignored.
int32_t givenOr(const OptionalInteger& rule, int32_t fallback)
{
    return rule.given ? rule.value : fallback;
}

}  // namespace

// The spans view constant arrays with static storage, so callers may keep them for the whole run.
std::span<const ModeName> defeatedNpcExperienceModeNames() { return kDefeatedNpcExperienceModeNames; }
std::span<const ModeName> levelUpThresholdModeNames() { return kLevelUpThresholdModeNames; }
std::span<const ModeName> supportMagicExperienceModeNames() { return kSupportMagicExperienceModeNames; }
std::span<const ModeName> damageProfileNames() { return kDamageProfileNames; }
std::span<const ModeName> magicTimingModeNames() { return kMagicTimingModeNames; }
std::span<const ModeName> magicEffectCalculationModeNames() { return kMagicEffectCalculationModeNames; }
std::span<const ModeName> moveScreenProfileNames() { return kMoveScreenProfileNames; }
std::span<const ModeName> npcActionProfileNames() { return kNpcActionProfileNames; }
std::span<const ModeName> npcRuntimeProfileNames() { return kNpcRuntimeProfileNames; }
std::span<const ModeName> specialActionModeNames() { return kSpecialActionModeNames; }
std::span<const ModeName> addLifeModeNames() { return kAddLifeModeNames; }

std::optional<int32_t> findModeByName(std::string_view text, std::span<const ModeName> names)
{
    const std::string written = toLowerCopy(GameProfileText::trimmed(text));
    if (written.empty())
        return std::nullopt;
    for (const ModeName& mode : names) {
        // Both sides are folded because the tables mix spellings: " logicframes " matches
        // "LogicFrames" and yields 1.
        if (written == toLowerCopy(mode.name))
            return mode.value;
    }
    return std::nullopt;
}

std::string defeatedNpcExperienceModeName(int32_t mode)
{
    for (const ModeName& entry : kDefeatedNpcExperienceModeNames) {
        if (entry.value == mode)
            return entry.name;
    }
    return {};
}

GameProfile GameProfile::builtInDefault(const std::string& rootPath)
{
    GameProfile profile;
    profile.rootPath = rootPath;
    profile.id = "VESK2";
    profile.name = "VESK";
    // gameType is 0 by default already; this flag is what makes damageProfile() return Vesk2
    // rather than Shared and lets the profile count as a standalone known game. No rule is marked
    // as given, so all of them are derived.
    profile.hasGameType = true;
    profile.gameType = GameType::Vesk2;
    profile.startupVideos = {"logo.avi", "title.avi"};
    profile.titleMenu = "ini\\ui\\title\\title.menu.ini";
    profile.titleMusic = "title.mp3";
    profile.titleTeamVideo = "team.avi";
    profile.newGameScript = "newgame.txt";
    return profile;
}

bool GameProfile::hasId() const
{
    return !GameProfileText::trimmed(id).empty();
}

std::vector<std::string> GameProfile::dependencyIds() const
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (std::string& piece : GameProfileText::commaList(dependencyId)) {
        // The set holds folded ids while the list keeps the first spelling: "Base, base, Other"
        // gives "Base" and "Other". The fold makes its own copy, so moving the piece afterwards is
        // fine.
        if (seen.insert(toLowerCopy(piece)).second)
            ids.push_back(std::move(piece));
    }
    return ids;
}

bool GameProfile::feature(const std::string& featureName, bool defaultValue) const
{
    // Only the requested name is folded here, so a key stored with capitals would never be found.
    const auto found = features.find(toLowerCopy(featureName));
    return found == features.end() ? defaultValue : found->second;
}

bool GameProfile::equipmentSexRestriction() const
{
    return feature("EquipmentSexRestriction", gameType == GameType::Lorun);
}

bool GameProfile::isStandaloneKnownGame() const
{
    // A single dependency is enough to rule a pack out, even when it declares a known game type.
    if (resourceOnly || !dependencyIds().empty())
        return false;
    return hasGameType && isKnownGameType(gameType);
}

bool GameProfile::sharePartnerDrugEffects() const
{
    // For a standalone known game the feature flag is not consulted, so setting it to false does
    // not turn sharing off.
    return isStandaloneKnownGame() || feature("SharePartnerDrugEffects", false);
}

std::vector<std::string> GameProfile::levelUpEffects(int32_t sex) const
{
    const bool female = sex == 2;
    // Resolved lists win even when empty; the pack's own fields are then not looked at.
    if (levelUpEffectsResolved)
        return female ? resolvedFemaleLevelUpEffects : resolvedMaleLevelUpEffects;
    // An effect set for the sex replaces the random list instead of joining it. Without one the
    // random list is returned, which may be empty.
    const std::string& own = female ? levelUpFemaleEffect : levelUpMaleEffect;
    if (!own.empty())
        return {own};
    return levelUpRandomEffects;
}

int32_t GameProfile::defeatedNpcExperienceMode() const
{
    // Any type other than 0 gets LevelProductWithBonus, unknown ones such as 7 included. An
    // undeclared type stays 0 and gets StoredExperience.
    return givenOr(defeatedNpcExperienceModeRule,
                   gameType == GameType::Vesk2 ? DefeatedNpcExperienceMode::StoredExperience
                                               : DefeatedNpcExperienceMode::LevelProductWithBonus);
}

int32_t GameProfile::isLevelUpThresholdExclusive() const
{
    return givenOr(levelUpThresholdExclusive, isLaterGame(gameType) ? 1 : 0);
}

int32_t GameProfile::supportMagicExperienceMode() const
{
    // A given 0 still counts, so a Lorun pack can switch this experience off.
    return givenOr(supportMagicExperienceModeRule,
                   gameType == GameType::Lorun ? SupportMagicExperienceMode::OnEffectEnd
                                               : SupportMagicExperienceMode::Disabled);
}

int32_t GameProfile::partnerFollowRadius() const
{
    // The 1 stored in an ungiven rule is not used: a Tolm pack gets 2.
    return givenOr(partnerFollowRadiusRule, isLaterGame(gameType) ? 2 : 1);
}

int32_t GameProfile::partnerFollowRunRadius() const
{
    // Repeats the field's initial value; keep the two equal, since code reading the field directly
    // sees that one.
    return givenOr(partnerFollowRunRadiusRule, 5);
}

int32_t GameProfile::minimumMagicDamage() const
{
    return givenOr(minimumMagicDamageRule, 10);
}

// DamageProfile puts Shared at 0, so each game sits one above its GameType: Tolm, 1, becomes 2. An
// undeclared or unknown type falls back to Shared.
int32_t GameProfile::damageProfile() const
{
    // Only a declared game type picks a game's damage rules.
    return givenOr(damageProfileRule,
                   hasGameType && isKnownGameType(gameType) ? gameType + 1 : DamageProfile::Shared);
}

int32_t GameProfile::magicEffectCalculationMode() const
{
    // Follows the damage profile in force, not the game type: a Vesk2 pack with damage profile 3
    // given adds to attack, and a Lorun pack with profile 0 given replaces it.
    return givenOr(magicEffectCalculationModeRule,
                   damageProfile() == DamageProfile::Lorun ? MagicEffectCalculationMode::AddToAttack
                                                           : MagicEffectCalculationMode::ReplaceAttack);
}

int32_t GameProfile::npcActionProfile() const
{
    // The type passes through unshifted because Tolm and Lorun are 1 and 2 in both namespaces;
    // renumbering either one breaks this.
    return givenOr(npcActionProfileRule, isLaterGame(gameType) ? gameType : NpcActionProfile::Legacy);
}

int32_t GameProfile::npcRuntimeProfile() const
{
    // Unlike damageProfile(), this default does not check hasGameType; the value of gameType alone
    // decides.
    return givenOr(npcRuntimeProfileRule,
                   isLaterGame(gameType) ? NpcRuntimeProfile::Extended : NpcRuntimeProfile::Legacy);
}

int32_t GameProfile::specialActionMode() const
{
    return givenOr(specialActionModeRule,
                   isLaterGame(gameType) ? SpecialActionMode::Overlay : SpecialActionMode::Replace);
}

int32_t GameProfile::addLifeMode() const
{
    // Unknown types count as not later, so they get PlayerRules just as Vesk2 does.
    return givenOr(addLifeModeRule, isLaterGame(gameType) ? AddLifeMode::DirectClamp : AddLifeMode::PlayerRules);
}
