#include "GameProfileParser.h"

#include "GameProfileText.h"
#include "platform/text/StringUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

// Each [Section] has one reader below, called in file-format order. Every key
// has a fall-back for absent and unusable values, so a manifest is never
// rejected here: whether a pack is usable is decided by its id and by the
// catalog's checks.

namespace {

using GameProfileText::trimmed;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
const char* const kDefaultLevelUpMessage = "{name}的等级得到提升！";

// The damage rules of this one published pack follow the second game even
// though its manifest names no damage profile.
constexpr std::string_view kTolmDamagePackId = "orlenby_1_022";

std::string trimmedValue(const IniDocument& doc, std::string_view section, std::string_view key,
                         std::string_view defaultValue = {})
{
    return trimmed(doc.get(section, key, defaultValue));
}

// A mode written by name: trimmed and compared without regard to ASCII case.
std::optional<int32_t> modeByName(const IniDocument& doc, std::string_view section, std::string_view key,
                                  std::span<const ModeName> names)
{
    return findModeByName(doc.get(section, key, {}), names);
}

// The given flag follows the value: only a recognised name gives the rule.
void readModeRule(const IniDocument& doc, std::string_view section, std::string_view key,
                  std::span<const ModeName> names, OptionalInteger& rule)
{
    const std::optional<int32_t> mode = modeByName(doc, section, key, names);
    rule.given = mode.has_value();
    if (mode)
        rule.value = *mode;
}

// A count that must not be negative. A value without digits still counts as
// written, so it gives the rule with the stored fall-back.
void readNonNegativeRule(const IniDocument& doc, std::string_view section, std::string_view key,
                         OptionalInteger& rule)
{
    if (!doc.hasValue(section, key)) {
        rule.given = false;
        return;
    }
    const int64_t number = doc.getInteger(section, key, rule.value);
    rule.given = number >= 0 && number <= kInt32Max;
    if (rule.given)
        rule.value = static_cast<int32_t>(number);
}

int32_t integerWithin(const IniDocument& doc, std::string_view section, std::string_view key, int64_t lowest,
                      int32_t fallback)
{
    const int64_t number = doc.getInteger(section, key, fallback);
    return number >= lowest && number <= kInt32Max ? static_cast<int32_t>(number) : fallback;
}

// Run speed is written as a decimal number (sign, digits, fraction, exponent)
// but only a whole, non-negative 32-bit value is usable; anything else means
// "not set". Read independently of the process locale.
int32_t wholePixelsPerSecond(const std::string& text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
            return 0;
    }
    double speed = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), speed);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return 0;
    if (!std::isfinite(speed) || speed < 0.0 || speed > static_cast<double>(kInt32Max) || speed != std::trunc(speed))
        return 0;
    return static_cast<int32_t>(speed);
}

bool isTrueWord(const std::string& value)
{
    const std::string word = toLowerCopy(value);
    return word == "true" || word == "yes" || word == "on" || word == "1";
}

// A positive 32-bit decimal, blanks around it allowed; no "+".
std::optional<int32_t> positiveRatioPart(std::string_view text)
{
    int32_t number = 0;
    if (!parseInteger(trimmed(text), number) || number <= 0)
        return std::nullopt;
    return number;
}

void readGame(const IniDocument& doc, GameProfile& p)
{
    p.id = doc.get("Game", "Id", p.id);                        // text: the pack's Game.Id
    p.name = doc.get("Game", "Name", p.name);                  // text: display name
    p.installDirectory = trimmedValue(doc, "Game", "InstallDirectory");
    p.author = trimmedValue(doc, "Game", "Author", p.author);
    p.version = trimmedValue(doc, "Game", "Version");          // the pack's version text
    // integer: which game's rules apply; any value is accepted, and a value
    // that is not a number still declares a type (the one already held).
    p.hasGameType = doc.hasValue("Game", "Type");
    if (p.hasGameType)
        p.gameType = static_cast<int32_t>(static_cast<uint32_t>(doc.getInteger("Game", "Type", p.gameType)));
    p.useWav = doc.getBoolean("Game", "UseWav", p.useWav);     // boolean: prefer .wav music
}

void readExperience(const IniDocument& doc, GameProfile& p)
{
    readModeRule(doc, "Experience", "DefeatedNpcExperienceMode", defeatedNpcExperienceModeNames(),
                 p.defeatedNpcExperienceModeRule);
    readModeRule(doc, "Experience", "LevelUpThresholdMode", levelUpThresholdModeNames(), p.levelUpThresholdExclusive);
    readModeRule(doc, "Experience", "SupportMagicExperienceMode", supportMagicExperienceModeNames(),
                 p.supportMagicExperienceModeRule);
}

void readOpeningGrowth(const IniDocument& doc, GameProfile& p)
{
    p.openingGrowthPlayerIndex = integerWithin(doc, "OpeningGrowth", "PlayerIndex", 0, -1);  // -1: none
    p.openingGrowthLevel = integerWithin(doc, "OpeningGrowth", "Level", 1, 0);               // 0: none
    p.openingGrowthLevelFile = trimmedValue(doc, "OpeningGrowth", "LevelFile");
}

void readGameplay(const IniDocument& doc, GameProfile& p)
{
    readNonNegativeRule(doc, "Gameplay", "PartnerFollowRadius", p.partnerFollowRadiusRule);        // tiles
    readNonNegativeRule(doc, "Gameplay", "PartnerFollowRunRadius", p.partnerFollowRunRadiusRule);  // tiles
    p.runSpeedPixelsPerSecond = wholePixelsPerSecond(trimmedValue(doc, "Gameplay", "RunSpeedPixelsPerSecond"));
}

void readCombat(const IniDocument& doc, GameProfile& p)
{
    p.magicTimingMode.value = MagicTimingMode::FixedMilliseconds;
    readModeRule(doc, "Combat", "MagicTimingMode", magicTimingModeNames(), p.magicTimingMode);

    readModeRule(doc, "Combat", "DamageProfile", damageProfileNames(), p.damageProfileRule);
    if (!p.damageProfileRule.given && toLowerCopy(p.id) == kTolmDamagePackId)
        p.damageProfileRule = {DamageProfile::Tolm, true};

    p.minimumMagicDamageRule.value = 10;
    readNonNegativeRule(doc, "Combat", "MinimumMagicDamage", p.minimumMagicDamageRule);
    readModeRule(doc, "Combat", "MagicEffectCalculationMode", magicEffectCalculationModeNames(),
                 p.magicEffectCalculationModeRule);

    p.invalidFrameRatioKeys.clear();
    parseFrameRatio(doc, p, "AttackReleaseFrameRatio", {2, 3}, p.attackReleaseFrameRatio,
                    p.attackReleaseFrameRatioGiven, p.attackReleaseFrameRatioSource);
    parseFrameRatio(doc, p, "SpecialAttackReleaseFrameRatio", {1, 3}, p.specialAttackReleaseFrameRatio,
                    p.specialAttackReleaseFrameRatioGiven, p.specialAttackReleaseFrameRatioSource);
    parseFrameRatio(doc, p, "MagicReleaseFrameRatio", {4, 5}, p.magicReleaseFrameRatio,
                    p.magicReleaseFrameRatioGiven, p.magicReleaseFrameRatioSource);
}

void readScript(const IniDocument& doc, GameProfile& p)
{
    p.playerName = trimmedValue(doc, "Script", "PlayerName");
    p.moveScreenProfile.value = MoveScreenProfile::Normalized;
    readModeRule(doc, "Script", "MoveScreenProfile", moveScreenProfileNames(), p.moveScreenProfile);
    readModeRule(doc, "Script", "NpcActionProfile", npcActionProfileNames(), p.npcActionProfileRule);
    readModeRule(doc, "Script", "NpcRuntimeProfile", npcRuntimeProfileNames(), p.npcRuntimeProfileRule);
    readModeRule(doc, "Script", "SpecialActionMode", specialActionModeNames(), p.specialActionModeRule);
    readModeRule(doc, "Script", "AddLifeMode", addLifeModeNames(), p.addLifeModeRule);
}

void readLevelUp(const IniDocument& doc, GameProfile& p)
{
    // text: the notice; a present but empty message silences it.
    p.levelUpMessageGiven = doc.hasValue("LevelUp", "Message");
    p.levelUpMessage = doc.get("LevelUp", "Message", kDefaultLevelUpMessage);
    // "Replace" drops the effects inherited from dependencies; anything else appends.
    p.levelUpEffectsReplace = toLowerCopy(trimmedValue(doc, "LevelUp", "EffectMode", "Append")) == "replace";

    // The resolved lists belong to the catalog's resolution, which runs later.
    p.levelUpEffectsResolved = false;
    p.resolvedMaleLevelUpEffects.clear();
    p.resolvedFemaleLevelUpEffects.clear();
    p.levelUpRandomEffects = GameProfileText::commaList(doc.get("LevelUp", "RandomEffects", ""));  // magic names

    p.levelUpMaleEffect = trimmedValue(doc, "LevelUp", "MaleEffect");      // magic name
    p.levelUpFemaleEffect = trimmedValue(doc, "LevelUp", "FemaleEffect");  // magic name
}

void readResource(const IniDocument& doc, GameProfile& p)
{
    p.dependencyId = doc.get("Resource", "DependencyId", p.dependencyId);  // comma list of Game.Ids
    p.resourceOnly = doc.getBoolean("Resource", "ResourceOnly", false);
    p.textEncodingConverted = doc.getBoolean("Resource", "TextEncodingConverted", false);
}

void readUi(const IniDocument& doc, GameProfile& p)
{
    p.uiBaseId = doc.get("UI", "BaseId", p.uiBaseId);     // Game.Id of the pack whose interface is used
    p.uiProfile = doc.get("UI", "Profile", p.uiProfile);  // profile name as written
    p.uiPreferLocal = doc.getBoolean("UI", "PreferLocal", p.uiPreferLocal);
}

// An open list of named switches; the world settings know their meanings.
void readFeatures(const IniDocument& doc, GameProfile& p)
{
    p.features.clear();
    const auto section = doc.sections.find("features");
    if (section == doc.sections.end())
        return;
    for (const auto& [key, value] : section->second)
        p.features[key] = isTrueWord(value);
}

void readSave(const IniDocument& doc, GameProfile& p)
{
    p.saveNamespace = doc.get("Save", "Namespace", p.saveNamespace);  // folder name of the pack's saves
    p.minimumCompatibleResourceVersion = trimmedValue(doc, "Save", "MinimumCompatibleResourceVersion", "1.0.0");
}

void readRelease(const IniDocument& doc, GameProfile& p)
{
    p.releaseDate = trimmedValue(doc, "Release", "Date");
    p.minimumEngineVersion = trimmedValue(doc, "Release", "MinimumEngineVersion");
    p.cover = trimmedValue(doc, "Release", "Cover");                      // relative picture path
    p.descriptionFile = trimmedValue(doc, "Release", "DescriptionFile");  // relative text path
    p.installedArtifactCrc32 = trimmedValue(doc, "Release", "InstalledArtifactCrc32");
    p.installedIncrementalArtifactCrc32 = trimmedValue(doc, "Release", "InstalledIncrementalArtifactCrc32");
    p.installedIncrementalChainCrc32s = trimmedValue(doc, "Release", "InstalledIncrementalChainCrc32s");
}

void readStartingFiles(const IniDocument& doc, GameProfile& p)
{
    // Videos played at start-up, in order. A leading CR or LF is not a blank
    // here; lines never hold one anyway.
    p.startupVideos = GameProfileText::commaList(doc.get("Startup", "Videos", ""), " \t");
    p.titleMenu = doc.get("Title", "Menu", p.titleMenu);                  // menu INI of the title scene
    p.titleNewYearMenu = doc.get("Title", "NewYearMenu", p.titleNewYearMenu);
    p.titleMusic = doc.get("Title", "Music", p.titleMusic);
    p.titleTeamVideo = doc.get("Title", "TeamVideo", p.titleTeamVideo);
    p.teamInfoFile = doc.get("Team", "InfoFile", p.teamInfoFile);
    p.newGameScript = doc.get("NewGame", "Script", p.newGameScript);      // run when a new game starts
}

}  // namespace

void parseFrameRatio(const IniDocument& document, GameProfile& profile, std::string_view keyName,
                     FrameRatio defaultRatio, FrameRatio& ratio, bool& given, std::string& source)
{
    ratio = defaultRatio;
    given = false;
    source.clear();
    if (!document.hasValue("Combat", keyName))
        return;

    const std::string value = document.get("Combat", keyName, "");
    const size_t slash = value.find('/');
    std::optional<int32_t> numerator;
    std::optional<int32_t> denominator;
    if (slash != std::string::npos) {
        numerator = positiveRatioPart(std::string_view(value).substr(0, slash));
        denominator = positiveRatioPart(std::string_view(value).substr(slash + 1));
    }
    // An action cannot be released after its animation has ended.
    if (!numerator || !denominator || *numerator > *denominator) {
        profile.invalidFrameRatioKeys.emplace_back(keyName);
        return;
    }
    ratio = {*numerator, *denominator};
    given = true;
    source = profile.id;
}

bool GameProfile::parse(const char* text, int32_t length)
{
    if (text == nullptr || length < 1)
        return false;
    // A NUL anywhere leaves the document empty, so every key reads as absent.
    // Bad lines are skipped by the document; the rest of the file still counts.
    const IniDocument doc(text, static_cast<size_t>(length));

    readGame(doc, *this);
    readExperience(doc, *this);
    readOpeningGrowth(doc, *this);
    readGameplay(doc, *this);
    readCombat(doc, *this);
    readScript(doc, *this);
    readLevelUp(doc, *this);
    readResource(doc, *this);
    readUi(doc, *this);
    readFeatures(doc, *this);
    readSave(doc, *this);
    readRelease(doc, *this);
    readStartingFiles(doc, *this);
    return true;
}
