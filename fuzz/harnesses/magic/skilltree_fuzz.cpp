// The skill tree loader, as the player's magic list calls it on a pack's
// definition file. It loads all or nothing: a refusal leaves the definition
// empty with one of its messages; an accepted tree keeps every limit of the
// file and its links agree with one another.
//
// Input: the text of a definition file.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "platform/routing/ResourcePath.h"
#include "player/skilltree/SkillTreeDefinition.h"

#include <algorithm>
#include <string>

namespace {

bool validIndex(std::int32_t index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

void checkNode(const SkillTreeDefinition& tree, std::size_t index)
{
    using namespace SkillTreeLimits;
    const SkillTreeNode& node = tree.nodes[index];
    FUZZ_REQUIRE(!node.id.empty() && File::isValidResourcePath(node.skillFile));
    FUZZ_REQUIRE(node.icon.empty() || File::isValidResourcePath(node.icon));
    FUZZ_REQUIRE(node.maxLevel >= 1 && node.maxLevel <= kMaxNodeLevel);
    FUZZ_REQUIRE(node.requiredLevel >= 0 && node.requiredLevel <= kMaxRequirement);
    FUZZ_REQUIRE(node.requiredPoints >= 0 && node.requiredPoints <= kMaxRequirement);
    FUZZ_REQUIRE(node.requiredTotalPoints >= 0 && node.requiredTotalPoints <= kMaxRequirement);
    FUZZ_REQUIRE(node.currentLevel == 0 && !node.unlocked);
    FUZZ_REQUIRE(std::any_of(tree.groups.begin(), tree.groups.end(),
                             [&](const SkillTreeGroup& group) { return group.groupId == node.groupId; }));
    const auto self = static_cast<std::int32_t>(index);
    for (const std::int32_t child : node.children) {
        FUZZ_REQUIRE(validIndex(child, tree.nodes.size()));
        const auto& parents = tree.nodes[static_cast<std::size_t>(child)].parents;
        FUZZ_REQUIRE(std::find(parents.begin(), parents.end(), self) != parents.end());
    }
    FUZZ_REQUIRE(std::is_sorted(node.parents.begin(), node.parents.end()));
    for (const std::int32_t parent : node.parents)
        FUZZ_REQUIRE(validIndex(parent, tree.nodes.size()));
    for (const std::int32_t prerequisite : node.prerequisites)
        FUZZ_REQUIRE(validIndex(prerequisite, tree.nodes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = Fuzz::asText(data, size);
    SkillTreeDefinition tree;
    std::string message;
    if (!loadSkillTree(tree, text, message)) {
        FUZZ_REQUIRE(tree.groups.empty() && tree.nodes.empty());
        FUZZ_REQUIRE(message == "技能树 JSON 格式或字段无效" || message.starts_with("技能树包含不存在的子节点：") ||
                     message.starts_with("技能树包含不存在的前置技能："));
        return 0;
    }
    FUZZ_REQUIRE(message.empty());
    FUZZ_REQUIRE(tree.groups.size() <= SkillTreeLimits::kMaxGroups);
    FUZZ_REQUIRE(tree.nodes.size() <= SkillTreeLimits::kMaxNodes);
    for (std::size_t index = 0; index < tree.nodes.size(); ++index)
        checkNode(tree, index);

    // A second load of the same text gives the same tree.
    SkillTreeDefinition again;
    FUZZ_REQUIRE(loadSkillTree(again, text, message));
    FUZZ_REQUIRE(again.nodes.size() == tree.nodes.size() && again.groups.size() == tree.groups.size());
    return 0;
}
