// The rule files of the active pack that Global reads: the skill points and
// skill tree of Skill.ini, the slot layouts of ui_settings.ini and the
// league relations of relation.ini.
#include "Global.h"

#include "RuleFiles.h"

#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <string>

namespace {

// A Skill.ini number: one leading "+" allowed, then a complete decimal
// int32. False for anything else (a missing key reads as "0").
bool readSkillNumber(const INIReader& skill, std::string_view key, std::int32_t& value)
{
    std::string text = skill.getString("Init", key, "0");
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    return parseInteger(text, value);
}

// A 1-based slot number of ui_settings.ini into a 0-based index: a number
// above 0 is stored minus 1; absent, 0 or negative keep the index.
void readSlotIndex(const INIReader& settings, std::string_view section, std::string_view key, std::int32_t& index)
{
    std::int32_t number = 0;
    if (readInt32(settings, section, key, number) && number > 0)
        index = number - 1;
}

}  // namespace

void Global::loadLayoutSettings()
{
    // The attribute point rules follow the active pack's Point.ini.
    loadAttributePointRules(attributePointRules);
    loadSkillSettings();
    loadSlotLayouts();
}

void Global::loadSkillSettings()
{
    skillPointLevelUpEnabled = false;
    skillPointsPerLevel = 0;
    skillPointsMax = 0;
    skillTreeEnabled = false;
    skillTreeHasFiles = false;
    skillTreeFiles.clear();

    // The pack's own rules only: a dependency's skill system is not this
    // game's.
    const INIReader skill = readActivePackRuleFile("ini/other/Skill.ini", kRuleFileLimit);
    if (skill.parseError() != 0)
        return;

    std::int32_t pointEnable = 0;
    std::int32_t perLevel = 0;
    std::int32_t maximum = 0;
    if (readSkillNumber(skill, "PointEnable", pointEnable) && pointEnable > 0 &&
        readSkillNumber(skill, "LevelUpRatio", perLevel) && readSkillNumber(skill, "MaxValue", maximum) &&
        perLevel >= 0 && maximum >= 0) {
        skillPointLevelUpEnabled = true;
        skillPointsPerLevel = perLevel;
        skillPointsMax = maximum;
    }

    std::int32_t treeEnable = 0;
    if (!readSkillNumber(skill, "TreeEnable", treeEnable) || treeEnable <= 0)
        return;
    skillTreeEnabled = true;
    skillTreeHasFiles = skill.hasSection("TreeFiles");
    // Keys come in byte order, so of two keys with the same number ("05"
    // and "5") the later one wins.
    for (const std::string& key : skill.getKeys("TreeFiles")) {
        std::int32_t treeId = 0;
        const std::string path = skill.getString("TreeFiles", key, "");
        if (!parseInteger(key, treeId) || treeId < -1 || path.empty() || !File::isValidResourcePath(path))
            continue;
        skillTreeFiles[treeId] = path;
    }
}

void Global::loadSlotLayouts()
{
    const GoodsSlotLayout goodsDefaults = GoodsSlotLayout::defaults(extendedInventoryLayout);
    const MagicSlotLayout magicDefaults = MagicSlotLayout::defaults(extendedInventoryLayout, separateTalentSlots);
    goodsLayout = goodsDefaults;
    magicLayout = magicDefaults;

    const INIReader settings = readRuleFile("ini\\ui\\ui_settings.ini", kUiRuleFileLimit);
    if (settings.parseError() != 0)
        return;

    readInt32(settings, "GoodsInit", "GoodsListType", goodsLayout.goodsListType);
    readSlotIndex(settings, "GoodsInit", "StoreIndexBegin", goodsLayout.storeBegin);
    readSlotIndex(settings, "GoodsInit", "StoreIndexEnd", goodsLayout.storeEnd);
    readSlotIndex(settings, "GoodsInit", "EquipIndexBegin", goodsLayout.equipBegin);
    readSlotIndex(settings, "GoodsInit", "EquipIndexEnd", goodsLayout.equipEnd);
    readSlotIndex(settings, "GoodsInit", "BottomIndexBegin", goodsLayout.bottomBegin);
    readSlotIndex(settings, "GoodsInit", "BottomIndexEnd", goodsLayout.bottomEnd);
    readSlotIndex(settings, "MagicInit", "StoreIndexBegin", magicLayout.storeBegin);
    readSlotIndex(settings, "MagicInit", "StoreIndexEnd", magicLayout.storeEnd);
    readSlotIndex(settings, "MagicInit", "BottomIndexBegin", magicLayout.bottomBegin);
    readSlotIndex(settings, "MagicInit", "BottomIndexEnd", magicLayout.bottomEnd);
    readSlotIndex(settings, "MagicInit", "XiuLianIndex", magicLayout.practiceIndex);
    readInt32(settings, "MagicInit", "HideStartIndex", magicLayout.hideStartIndex);

    // A broken layout would put two kinds of item in one slot; the defaults
    // at least keep the lists apart.
    if (!isValidGoodsLayout(goodsLayout))
        goodsLayout = goodsDefaults;
    if (!isValidMagicLayout(magicLayout))
        magicLayout = magicDefaults;
    if (magicDefaults.talentBegin >= 0 && !talentRangeFits(magicLayout)) {
        logMessage("Global: talent slots overlap the configured magic layout; keeping ordinary slots unchanged\n");
        magicLayout.talentBegin = -1;
        magicLayout.talentEnd = -1;
    }
    if (!hiddenNumberingFits(magicLayout)) {
        logMessage("Global: HideStartIndex %d collides with the magic slots; using the default magic layout\n",
                   magicLayout.hideStartIndex);
        magicLayout = magicDefaults;
    }
}

void Global::loadRelations()
{
    conquer.fill(-1);
    match.fill(-1);
    // Only the damage rules of the second and third game use leagues.
    if (damageProfile != DamageProfile::Tolm && damageProfile != DamageProfile::Lorun)
        return;
    const INIReader relations = readRuleFile("ini/magic/relation.ini", kRuleFileLimit);
    if (relations.parseError() != 0)
        return;
    for (std::int32_t league = 0; league < kLeagueCount; ++league) {
        const std::string section = formatString("League%02d", league);
        const auto index = static_cast<std::size_t>(league);
        conquer[index] = getInt32(relations, section, "Conquer", -1);
        match[index] = getInt32(relations, section, "Match", -1);
    }
}
