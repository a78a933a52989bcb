// The skill tree window's detail pane and node looks: the requirements of
// the selected node with the values reached, its prerequisites and
// description, the page state, the learn button's caption, and each node
// button's caption and colours by the node's state. Rebuilt every frame
// while shown, so the window follows levels, points and unlocks at once;
// the text is wrapped again only when it changed.
#include "menus/inventory/character/SkillTreeMenu.h"

#include "player/core/Player.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/text/TextCharacters.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t kDetailTextColour = 0xFFF5E8CBu;
constexpr std::uint32_t kLockedTextColour = 0xFFAAAAAAu;

constexpr ByteColor kLearnedFill{54, 65, 28, 255};
constexpr ByteColor kUnlockedFill{28, 45, 62, 255};
constexpr ByteColor kLockedFill{40, 36, 35, 255};
constexpr ByteColor kNodeHighlightBorder{126, 215, 249, 255};
constexpr ByteColor kNodeHighlightFill{34, 67, 84, 255};

// Adds up the current levels of the node's parents: parents at levels 2 and 3 give 5. Parent
// numbers outside the tree add nothing, and a parent listed twice counts twice.
std::int64_t parentInvestment(const SkillTreeDefinition& tree, const SkillTreeNode& node)
{
    std::int64_t sum = 0;
    for (const std::int32_t parent : node.parents)
        if (parent >= 0 && static_cast<std::size_t>(parent) < tree.nodes.size())
            sum += tree.nodes[static_cast<std::size_t>(parent)].currentLevel;
    return sum;
}

// The sum covers the whole group, the asking node's own level included, whether or not the nodes
// are unlocked.
std::int64_t branchInvestment(const SkillTreeDefinition& tree, std::int32_t groupId)
{
    std::int64_t sum = 0;
    for (const SkillTreeNode& node : tree.nodes)
        if (node.groupId == groupId)
            sum += node.currentLevel;
    return sum;
}

FlatTextButtonStyle nodeStyle(const SkillTreeNode& node, bool selected)
{
    FlatTextButtonStyle style;
    // A learned node is tested first, so it keeps the learned fill even when it is not unlocked;
    // only its text turns grey then.
    if (node.currentLevel > 0) {
        style.normalBackground = kLearnedFill;
        style.normalText = node.unlocked ? kDetailTextColour : kLockedTextColour;
    } else if (node.unlocked) {
        style.normalBackground = kUnlockedFill;
        style.normalText = kDetailTextColour;
    } else {
        style.normalBackground = kLockedFill;
        style.normalText = kLockedTextColour;
    }
    style.hoverBorder = kNodeHighlightBorder;
    style.hoverBackground = kNodeHighlightFill;
    // The selected node differs from the others only by its thicker border, so its colours still
    // tell its state.
    style.borderWidth = selected ? 3 : 1;
    return style;
}

}  // namespace

std::int32_t SkillTreeMenu::detailPageCount() const
{
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, linesPerPage));
    // Division rounded up: 13 lines at 5 per page give (13 + 4) / 5 = 3 pages. No lines give 0,
    // which the clamp below raises to 1 so that page 0 exists in every case.
    const std::size_t pages = (detailLines.size() + perPage - 1) / perPage;
    return static_cast<std::int32_t>(std::clamp<std::size_t>(pages, 1, INT32_MAX));
}

std::string SkillTreeMenu::detailTextOf(const SkillTreeDefinition& tree, std::size_t index) const
{
    const SkillTreeNode& node = tree.nodes[index];
    std::string prerequisites;
    for (const std::int32_t at : node.prerequisites) {
        // The bound is the name list, which rebuildDetail has already checked to be as long as the
        // node list, so the number is valid for both lookups below.
        if (at < 0 || static_cast<std::size_t>(at) >= nodeNames.size())
            continue;
        if (!prerequisites.empty())
            prerequisites += "、";
        prerequisites += nodeNames[static_cast<std::size_t>(at)];
        prerequisites += tree.nodes[static_cast<std::size_t>(at)].currentLevel > 0 ? "（已学）" : "（未学）";
    }
    // This also covers a list whose numbers were all out of range and skipped above.
    if (prerequisites.empty())
        prerequisites = "无";

    const LiveWorld* game = LiveWorld::current();
    const std::int32_t playerLevel = game && game->player() ? game->player()->Level : 0;
    std::string text;
    // The message is part of the detail text, so setting or clearing it changes the text and makes
    // rebuildDetail wrap again. It stands first and therefore appears on page 0.
    if (!message.empty())
        text = message + "<enter>";
    text += "角色等级：" + std::to_string(playerLevel) + " / " + std::to_string(node.requiredLevel);
    text += "<enter>前置投入：" + std::to_string(parentInvestment(tree, node)) + " / " +
            std::to_string(node.requiredPoints);
    text += "<enter>分支投入：" + std::to_string(branchInvestment(tree, node.groupId)) + " / " +
            std::to_string(node.requiredTotalPoints);
    text += "<enter>前置技能：" + prerequisites;
    text += "<enter>" + nodeIntros[index];
    return text;
}

void SkillTreeMenu::rebuildDetail()
{
    const SkillTreeDefinition* tree = liveTree();
    // The name and intro lists must match the tree before detailTextOf indexes them. On a mismatch
    // the pane keeps its earlier text and button states.
    if (!tree || selectedNode >= tree->nodes.size() || nodeNames.size() != tree->nodes.size() ||
        nodeIntros.size() != tree->nodes.size())
        return;
    const SkillTreeNode& node = tree->nodes[selectedNode];
    std::string text = detailTextOf(*tree, selectedNode);
    // Only the text is compared, not the pane's width. The run caches belong to the old lines and
    // go with them; drawDetailLines sizes the list again when it next draws.
    if (text != detailText) {
        detailText = std::move(text);
        detailLines = wrapRichTextColumns(detailText, textColumns(detailRect.w, kDetailFontSize), kDetailTextColour);
        runCaches.clear();
    }

    const std::int32_t pages = detailPageCount();
    // A shorter text can leave the page number past the end: page index 2 of three pages becomes 1
    // when two remain. The page buttons below depend on the corrected number.
    detailPage = std::clamp(detailPage, 0, pages - 1);
    previousPageButton->inputEnabled = detailPage > 0 ? 1 : 0;
    nextPageButton->inputEnabled = detailPage + 1 < pages ? 1 : 0;

    // The button stays enabled in every case: the check comes on confirmation.
    if (confirmPending)
        learnButton->setText("确认花费 1 点");
    else if (node.currentLevel >= node.maxLevel)
        learnButton->setText("已满级");
    else if (node.currentLevel > 0)
        learnButton->setText("升级（1 点）");
    else
        learnButton->setText("学习（1 点）");
    styleNodeButtons(*tree);
}

void SkillTreeMenu::styleNodeButtons(const SkillTreeDefinition& tree)
{
    // This is checked here because rebuildDetail tests only the name and intro lists before the
    // call.
    if (nodeButtons.size() != tree.nodes.size())
        return;
    for (std::size_t index = 0; index < tree.nodes.size(); ++index) {
        const SkillTreeNode& node = tree.nodes[index];
        FlatTextButton& button = *nodeButtons[index];
        // The caption joins the name and the current level, so a node at level 2 ends in " 2" and
        // an unlearned one in " 0".
        button.setText(nodeNames[index] + " " + std::to_string(node.currentLevel));
        button.setStyle(nodeStyle(node, index == selectedNode));
    }
}
