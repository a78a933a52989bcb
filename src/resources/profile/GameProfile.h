#pragma once

// The parsed manifest ("game_profile.ini") of one resource pack: who the pack
// is, where its starting files are, and the rule modes that make one engine
// play like several related games.
//
// A rule the manifest leaves out is not stored as a fixed value. It is kept as
// a value with a "given" flag, and its accessor derives the rule from the game
// type while the flag is clear; that lets a pack inherit the rule from a pack
// it depends on, and lets the manifest of a known game omit every rule.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An integer rule and whether a manifest (or an inherited pack) set it. The
// value means nothing while `given` is clear, unless the record stores a
// fallback there (follow radii, minimum magic damage, move-screen profile).
struct OptionalInteger {
    int32_t value = 0;
    bool given = false;

    bool operator==(const OptionalInteger&) const = default;
};

// The release point of an action within its animation, as a fraction of the
// animation's frames.
struct FrameRatio {
    int32_t numerator = 0;
    int32_t denominator = 1;

    bool operator==(const FrameRatio&) const = default;
};

// One accepted manifest name of a mode and the integer stored for it. Names
// are compared without regard to ASCII case.
struct ModeName {
    const char* name;
    int32_t value;
};

// The game whose rules apply. Other integers are accepted and count as no
// known game.
namespace GameType {
inline constexpr int32_t Vesk2 = 0;
inline constexpr int32_t Tolm = 1;
inline constexpr int32_t Lorun = 2;
}  // namespace GameType

namespace DefeatedNpcExperienceMode {
inline constexpr int32_t StoredExperience = 0;
inline constexpr int32_t LevelProductWithBonus = 1;
inline constexpr int32_t DuskmereLevelDifference = 2;
inline constexpr int32_t BrandelLevelDifference = 3;
}  // namespace DefeatedNpcExperienceMode

namespace SupportMagicExperienceMode {
inline constexpr int32_t Disabled = 0;
inline constexpr int32_t OnEffectEnd = 1;
inline constexpr int32_t OnCast = 2;
}  // namespace SupportMagicExperienceMode

namespace DamageProfile {
inline constexpr int32_t Shared = 0;
inline constexpr int32_t Vesk2 = 1;
inline constexpr int32_t Tolm = 2;
inline constexpr int32_t Lorun = 3;
}  // namespace DamageProfile

namespace MagicTimingMode {
inline constexpr int32_t FixedMilliseconds = 0;
inline constexpr int32_t LogicFrames = 1;
inline constexpr int32_t NativeAnimationFrames = 2;
inline constexpr int32_t MillisecondAnimationFrames = 3;
}  // namespace MagicTimingMode

namespace MagicEffectCalculationMode {
inline constexpr int32_t ReplaceAttack = 0;
inline constexpr int32_t AddToAttack = 1;
}  // namespace MagicEffectCalculationMode

namespace MoveScreenProfile {
inline constexpr int32_t Native = 0;
inline constexpr int32_t Normalized = 1;
}  // namespace MoveScreenProfile

namespace NpcActionProfile {
inline constexpr int32_t Legacy = 0;
inline constexpr int32_t Tolm = 1;
inline constexpr int32_t Lorun = 2;
}  // namespace NpcActionProfile

namespace NpcRuntimeProfile {
inline constexpr int32_t Legacy = 0;
inline constexpr int32_t Extended = 1;
}  // namespace NpcRuntimeProfile

namespace SpecialActionMode {
inline constexpr int32_t Replace = 0;
inline constexpr int32_t Overlay = 1;
}  // namespace SpecialActionMode

namespace AddLifeMode {
inline constexpr int32_t PlayerRules = 0;
inline constexpr int32_t DirectClamp = 1;
}  // namespace AddLifeMode

// The manifest names of each mode: the one table of them, shared by the
// manifest reader and by whoever prints or reads a mode by name.
std::span<const ModeName> defeatedNpcExperienceModeNames();
std::span<const ModeName> levelUpThresholdModeNames();
std::span<const ModeName> supportMagicExperienceModeNames();
std::span<const ModeName> damageProfileNames();
std::span<const ModeName> magicTimingModeNames();
std::span<const ModeName> magicEffectCalculationModeNames();
std::span<const ModeName> moveScreenProfileNames();
std::span<const ModeName> npcActionProfileNames();
std::span<const ModeName> npcRuntimeProfileNames();
std::span<const ModeName> specialActionModeNames();
std::span<const ModeName> addLifeModeNames();

// The value of the mode `text` names: blanks, tabs, CR and LF trimmed at both
// ends, ASCII case ignored, the first matching entry of `names` winning.
// Nothing for an empty or unknown name. The one matcher of mode names, used
// by the manifest reader and by every other reader of a mode's name.
std::optional<int32_t> findModeByName(std::string_view text, std::span<const ModeName> names);

// "StoredExperience" ... "BrandelLevelDifference" for 0 to 3, "" otherwise.
std::string defeatedNpcExperienceModeName(int32_t mode);

// Plain value record: copyable, each holder owns its copy.
//
// The integer rules that have an accessor of the same name are stored in a
// field with the suffix "Rule" (`damageProfileRule` behind `damageProfile()`);
// read the accessor unless you need the given flag itself.
struct GameProfile {
    GameProfile() = default;

    // The profile used while no pack is active.
    static GameProfile builtInDefault(const std::string& rootPath);

    // Fills the record from manifest text (see GameProfileParser.cpp). False,
    // with the record untouched, only for a null text or a length below 1.
    bool parse(const char* text, int32_t length);

    // True when the id is not blank. The catalog accepts a manifest only then.
    bool hasId() const;
    // The Game.Ids of `dependencyId`, trimmed, without empty pieces and
    // without repeats (compared ignoring ASCII case), as written.
    std::vector<std::string> dependencyIds() const;
    // The [Features] flag of that name (any ASCII case), else the default.
    bool feature(const std::string& name, bool defaultValue) const;
    bool equipmentSexRestriction() const;
    // A playable pack of one of the three known games, standing on its own.
    bool isStandaloneKnownGame() const;
    bool sharePartnerDrugEffects() const;
    // The magic names to pick a level-up effect from; sex 2 is female, every
    // other value male.
    std::vector<std::string> levelUpEffects(int32_t sex) const;

    // Rule accessors: the given value, else the game type's default.
    int32_t defeatedNpcExperienceMode() const;
    int32_t isLevelUpThresholdExclusive() const;
    int32_t supportMagicExperienceMode() const;
    int32_t partnerFollowRadius() const;
    int32_t partnerFollowRunRadius() const;
    int32_t minimumMagicDamage() const;
    int32_t damageProfile() const;
    int32_t magicEffectCalculationMode() const;
    int32_t npcActionProfile() const;
    int32_t npcRuntimeProfile() const;
    int32_t specialActionMode() const;
    int32_t addLifeMode() const;

    // Identity. `rootPath` is set by the catalog, not read from the file.
    std::string rootPath;
    std::string id;
    std::string name;
    std::string installDirectory;
    std::string author;
    std::string version;

    // Release metadata; the CRC-32 values stay text.
    std::string releaseDate;
    std::string minimumEngineVersion;
    std::string cover;
    std::string descriptionFile;
    std::string installedArtifactCrc32;
    std::string installedIncrementalArtifactCrc32;
    std::string installedIncrementalChainCrc32s;

    int32_t gameType = 0;
    bool useWav = false;
    bool hasGameType = false;

    OptionalInteger defeatedNpcExperienceModeRule;
    OptionalInteger levelUpThresholdExclusive;  // 1: needs experience strictly above the threshold
    OptionalInteger supportMagicExperienceModeRule;

    int32_t openingGrowthPlayerIndex = -1;  // -1: none
    int32_t openingGrowthLevel = 0;         // 0: none
    std::string openingGrowthLevelFile;

    OptionalInteger partnerFollowRadiusRule{1, false};     // tiles
    OptionalInteger partnerFollowRunRadiusRule{5, false};  // tiles
    int32_t runSpeedPixelsPerSecond = 0;                   // 0: not set

    OptionalInteger damageProfileRule;
    OptionalInteger magicTimingMode;  // readers take FixedMilliseconds while not given
    OptionalInteger minimumMagicDamageRule{10, false};
    OptionalInteger magicEffectCalculationModeRule;

    // The ratios hold their defaults until a manifest gives one; the source
    // is the Game.Id of the pack whose manifest gave it.
    FrameRatio attackReleaseFrameRatio{2, 3};
    bool attackReleaseFrameRatioGiven = false;
    std::string attackReleaseFrameRatioSource;
    FrameRatio specialAttackReleaseFrameRatio{1, 3};
    bool specialAttackReleaseFrameRatioGiven = false;
    std::string specialAttackReleaseFrameRatioSource;
    FrameRatio magicReleaseFrameRatio{4, 5};
    bool magicReleaseFrameRatioGiven = false;
    std::string magicReleaseFrameRatioSource;
    // Ratio keys whose value was rejected, in key order; the catalog reports each.
    std::vector<std::string> invalidFrameRatioKeys;

    OptionalInteger moveScreenProfile{1, false};  // readers take Normalized while not given
    std::string playerName;
    OptionalInteger npcActionProfileRule;
    OptionalInteger npcRuntimeProfileRule;
    OptionalInteger specialActionModeRule;
    OptionalInteger addLifeModeRule;

    // The player code replaces "{name}" by the character's name.
    std::string levelUpMessage = "{name}的等级得到提升！";
    bool levelUpMessageGiven = false;
    bool levelUpEffectsReplace = false;  // replace rather than append inherited effects
    std::vector<std::string> levelUpRandomEffects;
    std::string levelUpMaleEffect;
    std::string levelUpFemaleEffect;
    // Filled by the catalog's resolution over the dependency chain, never by
    // the manifest reader.
    bool levelUpEffectsResolved = false;
    std::vector<std::string> resolvedMaleLevelUpEffects;
    std::vector<std::string> resolvedFemaleLevelUpEffects;

    std::string dependencyId;  // comma-separated, as written; see dependencyIds()
    bool resourceOnly = false;  // supplies files to other packs, not playable alone
    bool textEncodingConverted = false;

    std::string uiBaseId;
    std::string uiProfile;
    bool uiPreferLocal = true;

    std::map<std::string, bool> features;  // keys ASCII lower-case

    std::string saveNamespace;
    std::string minimumCompatibleResourceVersion = "1.0.0";

    std::vector<std::string> startupVideos;
    std::string titleMenu;
    std::string titleNewYearMenu;
    std::string titleMusic;
    std::string titleTeamVideo;
    std::string teamInfoFile;
    std::string newGameScript;
};
