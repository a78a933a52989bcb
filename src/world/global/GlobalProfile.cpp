// The profile half of Global: the rule values copied from the active pack's
// game profile and the feature flags with the UI presets and the varneo
// theme on top.
#include "Global.h"

#include "RuleFiles.h"

#include "platform/config/Config.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourceExistence.h"
#include "platform/text/StringUtils.h"

#include <set>

namespace {

// The UI profile presets; each value is also the preset's menu style.
enum class UiPreset { Vesk2 = 0, Tolm = 1, Lorun = 2 };

// A [Features] key with its flag and, for the layout flags that the UI
// profile presets set, the value of each preset (vesk2 sets them all false).
struct FeatureKey {
    const char* name;
    bool Global::*flag;
    bool setByPreset = false;
    bool tolm = false;
    bool lorun = false;
};

// The keys in the order they are applied: the two partner keys share one
// flag, so the second wins when a manifest gives both.
constexpr FeatureKey featureKeys[] = {
    {"FreezeVisualEffect", &Global::freezeVisualEffect},
    {"PoisonVisualEffect", &Global::poisonVisualEffect},
    {"PetrifyVisualEffect", &Global::petrifyVisualEffect},
    {"NativeNpcAttackAtAnimationEnd", &Global::nativeNpcAttackAtAnimationEnd},
    {"RestorePartnerAttributes", &Global::restorePartnerAttributes},
    {"EnablePartnerCharacterSystem", &Global::restorePartnerAttributes},
    {"UseThewWhenNormalRun", &Global::useThewWhenNormalRun},
    {"IgnoreRunDisabled", &Global::ignoreRunDisabled},
    {"LumAsBrightness", &Global::lumAsBrightness},
    {"AmbientLumOverlay", &Global::ambientLumOverlay},
    {"TopButtonsLayout", &Global::topButtonsLayout, true, true, true},
    {"ExtendedInventoryLayout", &Global::extendedInventoryLayout, true, true, true},
    {"SeparateTalentSlots", &Global::separateTalentSlots},
    {"MagicLevelLimitFromDefinition", &Global::magicLevelLimitFromDefinition},
    {"StateEquipIntegratedLayout", &Global::stateEquipIntegratedLayout, true, false, true},
    {"HideRightMenusWithIntegratedEquip", &Global::hideRightMenusWithIntegratedEquip, true, false, true},
    {"PracticeMenuDisabled", &Global::practiceMenuDisabled, true, false, true},
    {"MagicButtonOpensIntegratedEquip", &Global::magicButtonOpensIntegratedEquip, true, false, true},
    {"EquipPlayerNameImages", &Global::equipPlayerNameImages, true, false, true},
    {"CharacterPanelImages", &Global::characterPanelImages, true, true, false},
    {"PartnerHeadMenu", &Global::partnerHeadMenu, true, true, true},
    {"LargeMenuImages", &Global::largeMenuImages, true, true, false},
    {"RageSystem", &Global::rageSystem},
    {"RainSceneTint", &Global::rainSceneTint},
};

// Features the profile reads through its own getters; accepted silently.
constexpr const char* profileFeatureNames[] = {
    "SharePartnerDrugEffects",
    "EquipmentSexRestriction",
    "magictriggeratanimationend",
};

// Every feature name a manifest may use, lower-cased; built once.
const std::set<std::string>& acceptedFeatureNames()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> all;
        for (const FeatureKey& key : featureKeys)
            all.insert(toLowerCopy(key.name));
        for (const char* name : profileFeatureNames)
            all.insert(toLowerCopy(name));
        return all;
    }();
    return names;
}

bool findUiPreset(std::string_view lowerName, UiPreset& preset)
{
    if (lowerName == "vesk2")
        preset = UiPreset::Vesk2;
    else if (lowerName == "tolm")
        preset = UiPreset::Tolm;
    else if (lowerName == "lorun")
        preset = UiPreset::Lorun;
    else
        return false;
    return true;
}

}  // namespace

void readManifestFeature(const GameProfile& profile, std::string_view name, bool& flag)
{
    const auto found = profile.features.find(toLowerCopy(name));
    if (found != profile.features.end())
        flag = found->second;
}

void Global::applyGameProfile(const GameProfile& profile)
{
    playerName = profile.playerName;
    resetFeatureFlags();

    standaloneBaseGame = profile.isStandaloneKnownGame();
    sharePartnerDrugEffects = profile.sharePartnerDrugEffects();
    equipmentSexRestriction = profile.equipmentSexRestriction();
    minimumMagicDamage = profile.minimumMagicDamage();
    // Two modes whose stored value means nothing unless a manifest gave it.
    magicTimingMode =
        profile.magicTimingMode.given ? profile.magicTimingMode.value : MagicTimingMode::FixedMilliseconds;
    attackReleaseFrameRatio = profile.attackReleaseFrameRatio;
    specialAttackReleaseFrameRatio = profile.specialAttackReleaseFrameRatio;
    magicReleaseFrameRatio = profile.magicReleaseFrameRatio;
    magicEffectCalculationMode = profile.magicEffectCalculationMode();
    damageProfile = profile.damageProfile();
    partnerFollowRadiusTiles = profile.partnerFollowRadius();
    partnerFollowRunRadiusTiles = profile.partnerFollowRunRadius();
    runSpeedPixelsPerSecond = profile.runSpeedPixelsPerSecond;
    levelUpThresholdExclusive = profile.isLevelUpThresholdExclusive();
    supportMagicExperienceMode = profile.supportMagicExperienceMode();
    defeatedNpcExperienceMode = profile.defeatedNpcExperienceMode();
    npcActionProfile = profile.npcActionProfile();
    moveScreenProfile =
        profile.moveScreenProfile.given ? profile.moveScreenProfile.value : MoveScreenProfile::Normalized;
    npcRuntimeProfile = profile.npcRuntimeProfile();
    specialActionMode = profile.specialActionMode();
    addLifeMode = profile.addLifeMode();

    applyUiProfilePreset(profile);
    applyFeatureSection(profile);
    applyVarneoTheme();
}

void Global::resetFeatureFlags()
{
    const Global defaults;
    for (const FeatureKey& key : featureKeys)
        this->*key.flag = defaults.*key.flag;
    standaloneBaseGame = defaults.standaloneBaseGame;
    sharePartnerDrugEffects = defaults.sharePartnerDrugEffects;
    equipmentSexRestriction = defaults.equipmentSexRestriction;
    varneoThemeActive = defaults.varneoThemeActive;
    automaticSave = defaults.automaticSave;
    menuStyle = defaults.menuStyle;
    mapThumbnailStyle = defaults.mapThumbnailStyle;
}

void Global::applyUiProfilePreset(const GameProfile& profile)
{
    if (profile.uiProfile.empty())
        return;
    UiPreset preset = UiPreset::Vesk2;
    if (!findUiPreset(toLowerCopy(profile.uiProfile), preset)) {
        logMessage("Global: unknown UI.Profile %s; keeping universal layout defaults\n", profile.uiProfile.c_str());
        return;
    }
    for (const FeatureKey& key : featureKeys) {
        if (key.setByPreset)
            this->*key.flag = preset == UiPreset::Tolm ? key.tolm : preset == UiPreset::Lorun && key.lorun;
    }
    // The styles follow the preset: 0 universal, 1 tolm, 2 lorun.
    menuStyle = static_cast<std::int32_t>(preset);
    mapThumbnailStyle = menuStyle;
}

void Global::applyFeatureSection(const GameProfile& profile)
{
    for (const FeatureKey& key : featureKeys)
        readManifestFeature(profile, key.name, this->*key.flag);

    // The integrated equipment window carries the state labels and needs the
    // top buttons; without it the two options that hang on it mean nothing.
    if (stateEquipIntegratedLayout) {
        topButtonsLayout = true;
    } else {
        hideRightMenusWithIntegratedEquip = false;
        magicButtonOpensIntegratedEquip = false;
    }

    // The profile's own map is in key order, so the log lines are too.
    const std::set<std::string>& accepted = acceptedFeatureNames();
    for (const auto& entry : profile.features) {
        if (!accepted.contains(toLowerCopy(entry.first)))
            logMessage("Global: unknown manifest feature %s ignored\n", entry.first.c_str());
    }
}

void Global::applyVarneoTheme()
{
    // The settings switch only asks for the theme; it applies when the
    // files carry both its description and its panel art.
    varneoThemeActive = Config::settings().varneoUi && File::exists("ini\\ui\\varneo\\theme.ini") &&
                        File::exists("asf\\ui\\varneo\\panel.png");

    const char* listBox =
        varneoThemeActive ? "ini\\ui\\varneo\\saveload\\listBox.ini" : "ini\\ui\\saveload\\listbox.ini";
    const INIReader list = readRuleFile(listBox, kUiRuleFileLimit);
    automaticSave = list.parseError() == 0 && list.getBoolean("Init", "AutomaticSave", false);

    // The theme's own layout beats whatever the manifest asked for.
    if (varneoThemeActive) {
        topButtonsLayout = true;
        stateEquipIntegratedLayout = true;
        hideRightMenusWithIntegratedEquip = false;
        magicButtonOpensIntegratedEquip = false;
        equipPlayerNameImages = false;
        characterPanelImages = false;
    }
}
