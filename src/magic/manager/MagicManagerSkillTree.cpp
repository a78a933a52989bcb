// Skill tree progress: the played character's tree, the learned level and
// unlocked state of each node derived from the magic lists, the reasons a
// node cannot be raised and the upgrade that spends a skill point.
#include "MagicManager.h"

#include "magic/definition/Magic.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr const char* kDefaultSkillTreeFile = "ini/other/skilltree.json";
constexpr std::int32_t kSkillTreeFileLimit = 1048576;

// The game's settings, or null without a game.
const Global* skillTreeSettings()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->global() : nullptr;
}

Player* skillTreePlayer()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->player().get() : nullptr;
}

// The record of the slot's current level; a damaged level reads the nearest.
const MagicLevelData& currentLevelRecord(const MagicSlot& slot)
{
    const auto last = static_cast<std::int32_t>(slot.magic->levels.size()) - 1;
    return std::as_const(slot.magic->levels)[static_cast<std::size_t>(std::clamp(slot.Level, 0, last))];
}

// One pass of the unlocking rule over every node in order; true when it
// unlocked something. Links are followed one step only, never recursively,
// so a cycle in the definition costs nothing.
bool unlockPass(std::vector<SkillTreeNode>& nodes, const std::map<std::int32_t, std::int64_t>& groupSums,
                std::int32_t playerLevel)
{
    bool changed = false;
    for (SkillTreeNode& node : nodes) {
        if (node.unlocked || playerLevel < node.requiredLevel)
            continue;
        const auto group = groupSums.find(node.groupId);
        const std::int64_t groupSum = group == groupSums.end() ? 0 : group->second;
        if (groupSum < node.requiredTotalPoints)
            continue;
        std::int64_t parentSum = 0;
        for (const std::int32_t parent : node.parents)
            parentSum += nodes[static_cast<std::size_t>(parent)].currentLevel;
        if (parentSum < node.requiredPoints)
            continue;
        const bool required = std::all_of(node.prerequisites.begin(), node.prerequisites.end(),
                                          [&](std::int32_t at) { return nodes[static_cast<std::size_t>(at)].unlocked; });
        if (!required)
            continue;
        node.unlocked = true;
        changed = true;
    }
    return changed;
}

}  // namespace

bool MagicManager::reloadSkillTree(std::int32_t characterIndex, std::string* error)
{
    skillTreeState.groups.clear();
    skillTreeState.nodes.clear();
    if (error)
        error->clear();
    const Global* settings = skillTreeSettings();
    if (!settings || !settings->skillTreeEnabled)
        return true;

    std::string file = kDefaultSkillTreeFile;
    if (settings->skillTreeHasFiles) {
        const auto assigned = settings->skillTreeFiles.find(characterIndex);
        if (assigned == settings->skillTreeFiles.end())
            return true;
        file = assigned->second;
    }

    // Only the pack's own tree: a dependency's tree is not this game's.
    FileBuffer buffer;
    std::int32_t size = 0;
    std::string message;
    if (File::readActivePackFileWithLimit(file, buffer, size, kSkillTreeFileLimit) && buffer && size > 0)
        loadSkillTree(skillTreeState, std::string_view(buffer.get(), static_cast<std::size_t>(size)), message);
    else
        message = "技能树文件无法读取：" + file;

    if (!message.empty()) {
        skillTreeState.groups.clear();
        skillTreeState.nodes.clear();
        logMessage("MagicManager: %s\n", message.c_str());
        if (error)
            *error = message;
        return false;
    }
    refreshSkillTreeState();
    return true;
}

void MagicManager::refreshSkillTreeState()
{
    const Player* player = skillTreePlayer();
    if (!player)
        return;
    std::vector<SkillTreeNode>& nodes = skillTreeState.nodes;
    std::map<std::int32_t, std::int64_t> groupSums;
    for (SkillTreeNode& node : nodes) {
        const MagicSlot* slot = findOwnedSlotByFile(node.skillFile);
        node.currentLevel = slot ? slot->Level : 0;
        groupSums[node.groupId] += node.currentLevel;
        if (node.currentLevel > 0)
            node.unlocked = true;
    }
    // Each pass that unlocks something may enable a node earlier in the
    // order; as many passes as nodes reach the end of any chain.
    for (std::size_t pass = 0; pass < nodes.size(); ++pass) {
        if (!unlockPass(nodes, groupSums, player->Level))
            break;
    }
}

const SkillTreeDefinition& MagicManager::skillTree()
{
    refreshSkillTreeState();
    return skillTreeState;
}

std::string MagicManager::skillNodeUpgradeError(std::string_view nodeId)
{
    const Global* settings = skillTreeSettings();
    const Player* player = skillTreePlayer();
    if (!settings || !player || !settings->skillTreeEnabled)
        return "当前角色没有技能树";
    refreshSkillTreeState();
    const auto found = std::find_if(skillTreeState.nodes.begin(), skillTreeState.nodes.end(),
                                    [&](const SkillTreeNode& node) { return node.id == nodeId; });
    if (found == skillTreeState.nodes.end())
        return "技能节点不存在";
    const SkillTreeNode& node = *found;
    if (player->SkillPoint <= 0)
        return "需要 1 个技能点";
    if (!node.unlocked)
        return "尚未达到角色等级、分支投入或前置解锁条件";
    if (node.currentLevel >= node.maxLevel)
        return "技能已达到最高等级";

    if (node.currentLevel > 0) {
        const MagicSlot* slot = findOwnedSlotByFile(node.skillFile);
        if (!slot || !slot->magic || (slot->magic->levelLimit > 0 && slot->Level >= slot->magic->levelLimit))
            return "武功资源已达到最高等级";
        if (currentLevelRecord(*slot).LevelupExp < 1)
            return "武功缺少本级升级经验门槛";
        return {};
    }
    for (const std::int32_t at : node.prerequisites) {
        if (skillTreeState.nodes[static_cast<std::size_t>(at)].currentLevel == 0)
            return "需要先学会前置技能";
    }
    if (findFreeSlotIndex(false) < 0)
        return "武功栏已满";
    return {};
}

bool MagicManager::upgradeSkillNode(std::string_view nodeId, std::string* error)
{
    const std::string refusal = skillNodeUpgradeError(nodeId);
    if (!refusal.empty()) {
        if (error)
            *error = refusal;
        return false;
    }
    // The refusal check found the node, the player and a usable slot or room.
    const auto found = std::find_if(skillTreeState.nodes.begin(), skillTreeState.nodes.end(),
                                    [&](const SkillTreeNode& node) { return node.id == nodeId; });
    const std::string file = found->skillFile;
    if (MagicSlot* slot = findOwnedSlotByFile(file)) {
        // Exactly the threshold, so the level-up raises exactly one level
        // whatever experience the slot had gathered.
        slot->Exp = currentLevelRecord(*slot).LevelupExp;
        levelUpSlot(*slot, slot->Level + 1);
    } else if (!learnMagic(file, false, false, false)) {
        if (error)
            *error = "武功资源无法读取或武功栏已满";
        return false;
    }
    skillTreePlayer()->SkillPoint -= 1;
    refreshOwnerAttributes();
    refreshSkillTreeState();
    refreshMagicMenus();
    if (error)
        error->clear();
    return true;
}
