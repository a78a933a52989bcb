#pragma once

#include "SlotLayouts.h"

#include "player/points/AttributePointRules.h"

#include "resources/profile/GameProfile.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class INIReader;

// The world-wide settings and state that the whole game reads: rule values
// copied from the active pack's profile (so hot code reads plain fields), the
// pack's feature flags, the rules of its Skill.ini, ui_settings.ini and
// relation.ini, and the saved game state of game.ini. The game manager holds
// the one instance; everybody else reads and writes the fields directly.
//
// Copyable: publishing a save writes a copy taken at one moment.
//
// The implementation is split by concern:
//   Global.cpp               construction, relations, screen colour, name tokens
//   GlobalProfile.cpp        the profile values and feature flags
//   GlobalLayoutSettings.cpp Skill.ini, ui_settings.ini and relation.ini
//   GameStateFile.cpp        game.ini
class Global {
public:
    static constexpr std::int32_t kLeagueCount = 14;
    // The screen colour that means no tint.
    static constexpr std::uint32_t kWhiteScreen = 0xFFFFFF;
    // Sprite and tile tints: white with alpha 0 draws untinted.
    static constexpr std::uint32_t kUntinted = 0x00FFFFFF;
    // The draw colour of the grey copy of an image.
    static constexpr std::uint32_t kGreyTint = 0x01000000;

    Global();
    virtual ~Global();
    Global(const Global&) = default;
    Global(Global&&) = default;
    Global& operator=(const Global&) = default;
    Global& operator=(Global&&) = default;
    bool operator==(const Global&) const = default;

    // Copies the profile's values and resolves the feature flags, the UI
    // profile preset and the varneo theme. `useWavAudio` is the caller's.
    void applyGameProfile(const GameProfile& profile);
    // The league relation table, read for the damage profiles that use it.
    void loadRelations();
    // The skill point rules, the skill tree files and the two slot layouts.
    void loadLayoutSettings();
    // 1 when the attacker's league conquers the defender's, -1 when it is
    // the defender's match, 0 otherwise or for a league outside 0..13.
    std::int32_t relationBetween(std::int32_t attacker, std::int32_t defender) const;

    std::int32_t partnerFollowRadius() const { return partnerFollowRadiusTiles; }
    std::int32_t partnerFollowRunRadius() const { return partnerFollowRunRadiusTiles; }

    // "#RRGGBB" or "RRGGBB" (more characters ignored); empty or "#000000"
    // mean white. False, the colour unchanged, for anything else.
    bool setScreenColorText(std::string_view text);
    // The player name for exactly "#name" (when there is a name), else the
    // text itself: a whole text that names the player's character.
    std::string resolveNameToken(std::string_view text) const;
    // Every "#name" replaced by the player name, when there is one.
    std::string expandNameTokens(std::string_view text) const;

    // game.ini of the current save root. Loading re-applies the active
    // profile first, so a save runs under the flags of the pack active now;
    // a missing or broken file changes nothing. Saving answers whether the
    // file was written. The overloads with a profile use that profile in
    // place of the active pack's.
    bool loadGameState();
    bool loadGameState(const GameProfile& activeProfile);
    bool saveGameState() const;
    bool saveGameState(const GameProfile& activeProfile) const;
    // The document saveGameState writes.
    INIReader gameStateDocument() const;
    INIReader gameStateDocument(const GameProfile& activeProfile) const;

    // ---- Profile values ----
    bool useWavAudio = false;  // the music player prefers ".wav" files
    std::int32_t minimumMagicDamage = 10;
    std::int32_t magicTimingMode = 0;  // MagicTimingMode
    FrameRatio attackReleaseFrameRatio{2, 3};
    FrameRatio specialAttackReleaseFrameRatio{1, 3};
    FrameRatio magicReleaseFrameRatio{4, 5};
    std::int32_t magicEffectCalculationMode = 0;  // MagicEffectCalculationMode
    std::int32_t damageProfile = 0;               // DamageProfile
    std::int32_t partnerFollowRadiusTiles = 1;
    std::int32_t partnerFollowRunRadiusTiles = 5;
    std::int32_t runSpeedPixelsPerSecond = 0;  // 0: not set
    AttributePointRules attributePointRules;
    // Skill.ini: points granted on each level-up, up to the maximum.
    bool skillPointLevelUpEnabled = false;
    std::int32_t skillPointsPerLevel = 0;
    std::int32_t skillPointsMax = 0;
    bool skillTreeEnabled = false;
    bool skillTreeHasFiles = false;
    std::map<std::int32_t, std::string> skillTreeFiles;  // tree id -> tree file
    std::int32_t levelUpThresholdExclusive = 0;          // 1: experience must exceed the threshold
    std::int32_t supportMagicExperienceMode = 0;         // SupportMagicExperienceMode
    std::int32_t defeatedNpcExperienceMode = 0;          // DefeatedNpcExperienceMode
    std::int32_t moveScreenProfile = 1;                  // MoveScreenProfile
    std::int32_t npcActionProfile = 0;                   // NpcActionProfile
    std::int32_t npcRuntimeProfile = 0;                  // NpcRuntimeProfile
    std::int32_t specialActionMode = 0;                  // SpecialActionMode
    std::int32_t addLifeMode = 0;                        // AddLifeMode
    std::string playerName;                              // replaces "#name"
    bool varneoThemeActive = false;
    bool automaticSave = false;  // the pack's save list has an autosave slot

    // ---- Feature flags (the profile's [Features], the UI presets) ----
    bool freezeVisualEffect = true;
    bool poisonVisualEffect = true;
    bool petrifyVisualEffect = true;
    bool nativeNpcAttackAtAnimationEnd = false;
    bool restorePartnerAttributes = false;  // also "EnablePartnerCharacterSystem"
    bool standaloneBaseGame = false;
    bool sharePartnerDrugEffects = false;
    bool equipmentSexRestriction = false;
    bool useThewWhenNormalRun = true;
    bool ignoreRunDisabled = false;
    bool lumAsBrightness = true;
    bool ambientLumOverlay = true;
    bool topButtonsLayout = false;
    bool extendedInventoryLayout = false;
    bool separateTalentSlots = false;
    bool magicLevelLimitFromDefinition = false;
    bool stateEquipIntegratedLayout = false;
    bool hideRightMenusWithIntegratedEquip = false;
    bool practiceMenuDisabled = false;
    bool magicButtonOpensIntegratedEquip = false;
    bool equipPlayerNameImages = false;
    bool characterPanelImages = false;
    bool partnerHeadMenu = false;
    bool largeMenuImages = false;
    bool rageSystem = false;
    bool rainSceneTint = false;

    std::int32_t menuStyle = 0;          // 0 universal, 1 tolm, 2 lorun
    std::int32_t mapThumbnailStyle = 0;  // 0, 1 or 2
    GoodsSlotLayout goodsLayout;
    MagicSlotLayout magicLayout;

    // ---- Game state (game.ini) ----
    std::string mapName;
    std::string npcListFile;
    std::string objectListFile;
    std::string musicFile;
    std::int32_t playerCharacterIndex = -1;  // -1: none
    std::uint32_t spriteTint = kUntinted;    // 0xAARRGGBB
    std::uint32_t tileTint = kUntinted;      // 0xAARRGGBB
    std::uint32_t screenColor = kWhiteScreen;  // 0xRRGGBB
    std::int32_t mainLum = 31;
    std::int32_t fadeLum = 0;
    std::int32_t mapTime = 0;
    std::string rainFile;
    bool waterEnabled = false;
    bool snowShow = false;
    bool rainShow = false;
    bool npcAIEnabled = true;
    bool partnerCombat = true;
    bool canInput = true;
    bool saveDisabled = false;
    bool dropDisabled = false;
    bool scriptShowMapPos = false;

    // ---- League relations ----
    std::array<std::int32_t, kLeagueCount> conquer;  // the league that league i conquers
    std::array<std::int32_t, kLeagueCount> match;    // the league that is league i's match

private:
    void resetFeatureFlags();
    void applyUiProfilePreset(const GameProfile& profile);
    void applyFeatureSection(const GameProfile& profile);
    void applyVarneoTheme();
    void loadSkillSettings();
    void loadSlotLayouts();
};

// Stores the profile's [Features] value of `name` (any ASCII case) into
// `flag`; leaves the flag alone when the profile does not name the feature.
void readManifestFeature(const GameProfile& profile, std::string_view name, bool& flag);
