// What the skill tree window does with UI actions, keys, the wheel and its
// buttons, and the commands behind them: learning with a second
// confirmation, directional selection, branches, scrolling and detail
// pages. While shown it takes every action and every key.
#include "menus/inventory/character/SkillTreeMenu.h"

#include "magic/manager/MagicManager.h"
#include "menus/control/focus/FocusCandidateScore.h"
#include "menus/control/focus/KeyActions.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <SDL3/SDL_scancode.h>

#include <algorithm>
#include <optional>

namespace {

Rect treeButtonRect(const Element& button)
{
    return {button.x, button.y, button.w, button.h};
}

}  // namespace

bool SkillTreeMenu::hitTest(int, int)
{
    return true;
}

void SkillTreeMenu::confirmLearn()
{
    LiveWorld* game = LiveWorld::current();
    // A true playStateHolds proves that the world exists, so the second test may dereference it.
    // The state is checked again here because a press can arrive between two updates.
    if (!playStateHolds() || !game->magicManager()) {
        close(false);
        return;
    }
    const SkillTreeDefinition* tree = liveTree();
    if (!tree || selectedNode >= tree->nodes.size() || selectedNode >= nodeIds.size())
        return;
    MagicManager& magics = *game->magicManager();
    // The manager is asked by id, not by index; the id was copied when the window opened.
    const std::string& nodeId = nodeIds[selectedNode];
    // The check runs on both presses, so a node that became unavailable after the first is refused
    // on the second. An empty answer means that the upgrade is allowed.
    message = magics.skillNodeUpgradeError(nodeId);
    if (!message.empty()) {
        confirmPending = false;
    } else if (!confirmPending) {
        confirmPending = true;
        message = "再次确认将花费 1 个技能点。";
    } else {
        confirmPending = false;
        std::string failure;
        // The upgrade can still fail after the check has passed. In that case the reason it
        // reports becomes the message.
        message = magics.upgradeSkillNode(nodeId, &failure) ? std::string("学习成功。") : failure;
    }
    // The message is the first line of the detail text, so the pane returns to page 0 to bring it
    // into view.
    detailPage = 0;
    rebuildDetail();
}

void SkillTreeMenu::moveSelection(std::int32_t dx, std::int32_t dy)
{
    const SkillTreeDefinition* tree = shownTree();
    if (!tree)
        return;
    UIFocusDirection direction = UIFocusDirection::Down;
    // Horizontal movement wins when both values are set, and Down remains for everything not
    // matched here.
    if (dx < 0)
        direction = UIFocusDirection::Left;
    else if (dx > 0)
        direction = UIFocusDirection::Right;
    else if (dy < 0)
        direction = UIFocusDirection::Up;
    const Rect current = treeButtonRect(*nodeButtons[selectedNode]);
    const std::int32_t groupId = tree->nodes[selectedNode].groupId;
    std::optional<FocusCandidateScore> best;
    std::size_t bestNode = selectedNode;
    for (std::size_t index = 0; index < tree->nodes.size(); ++index) {
        // Nodes scrolled out of view count too: their buttons keep their places.
        if (index == selectedNode || tree->nodes[index].groupId != groupId)
            continue;
        // The search works on the buttons' rectangles, so it follows what is laid out on screen
        // and not the tree's links. A candidate without a score is passed over.
        const auto score = scoreDirectionalCandidate(current, treeButtonRect(*nodeButtons[index]), direction,
                                                     static_cast<std::int64_t>(index));
        if (score && (!best || isCloserCandidate(*score, *best))) {
            best = score;
            bestNode = index;
        }
    }
    // With no node in that direction nothing is called, so a pending confirmation and its message
    // survive the key press.
    if (bestNode != selectedNode)
        selectNode(bestNode);
}

void SkillTreeMenu::switchGroup(std::int32_t step)
{
    const SkillTreeDefinition* tree = shownTree();
    // A zero step would not advance the loop below, which could then repeat forever on a branch
    // without nodes.
    if (!tree || step == 0)
        return;
    const auto count = static_cast<std::int64_t>(tree->groups.size());
    // The counter is signed, so stepping back from branch 0 gives -1 and ends the loop; an
    // unsigned index would wrap to a huge value. With branch 1 empty, a step of 1 from branch 0
    // lands on 2.
    for (std::int64_t group = static_cast<std::int64_t>(groupIndex) + step; group >= 0 && group < count;
         group += step) {
        const std::size_t first = firstNodeOfGroup(*tree, static_cast<std::size_t>(group));
        if (first >= tree->nodes.size())
            continue;
        groupIndex = static_cast<std::size_t>(group);
        // The scroll returns to the top first; selectNode then lays the nodes out and moves the
        // field only as far as the selection needs.
        scrollY = 0;
        selectNode(first);
        return;
    }
}

void SkillTreeMenu::scrollTree(std::int32_t steps)
{
    confirmPending = false;
    // A step is at most 72 pixels and otherwise leaves one node height of the old view visible: a
    // field 300 high scrolls by 72, one of 100 by 44. A field no taller than a node still moves by
    // 1.
    const std::int32_t step = std::clamp(treeRect.h - kNodeHeight, 1, 72);
    const std::int64_t target = std::int64_t{scrollY} + std::int64_t{steps} * step;
    // The inner maximum keeps the upper bound from falling below 0, since std::clamp requires its
    // bounds in order.
    scrollY = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, std::max(0, maxScrollY)));
    // Passing false lets the selected node scroll out of view; true would pull the field straight
    // back to it.
    layoutNodes(false);
    rebuildDetail();
}

void SkillTreeMenu::changeDetailPage(std::int32_t delta)
{
    const std::int64_t target = std::int64_t{detailPage} + delta;
    // There is at least one page, so the upper bound is never below 0. Turning pages leaves a
    // pending confirmation in place.
    detailPage = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, detailPageCount() - 1));
    rebuildDetail();
}

bool SkillTreeMenu::onHandleUIAction(UIAction action)
{
    if (!visible)
        return false;
    switch (action) {
    case UIAction::Up:
        moveSelection(0, -1);
        break;
    case UIAction::Down:
        moveSelection(0, 1);
        break;
    case UIAction::Left:
        moveSelection(-1, 0);
        break;
    case UIAction::Right:
        moveSelection(1, 0);
        break;
    case UIAction::Confirm:
        confirmLearn();
        break;
    case UIAction::Cancel:
        // The first Cancel only withdraws the question and its message; the window closes on the
        // next one, when nothing is pending.
        if (confirmPending) {
            confirmPending = false;
            message.clear();
            rebuildDetail();
        } else {
            close(true);
        }
        break;
    // It has no effect here but still counts as handled, like every other action while the window
    // is shown.
    case UIAction::Secondary:
        break;
    case UIAction::Tertiary:
    case UIAction::PageDown:
    case UIAction::ScrollRight:
        changeDetailPage(1);
        break;
    case UIAction::PageUp:
    case UIAction::ScrollLeft:
        changeDetailPage(-1);
        break;
    case UIAction::PreviousTab:
        switchGroup(-1);
        break;
    case UIAction::NextTab:
        switchGroup(1);
        break;
    case UIAction::ScrollUp:
        scrollTree(-1);
        break;
    case UIAction::ScrollDown:
        scrollTree(1);
        break;
    }
    return true;
}

bool SkillTreeMenu::onEvent(AEvent& event)
{
    // Tab is taken out before the general key handling and switches to the next branch.
    if (event.type == AEventType::KeyDown && event.id == SDL_SCANCODE_TAB)
        return onHandleUIAction(UIAction::NextTab);
    // A shown window swallows every key it does not map.
    if (event.type == AEventType::KeyDown)
        return dispatchWindowKey(event, *this);
    if (event.type == AEventType::MouseWheel) {
        // A positive amount is the wheel turned toward the user: down, as
        // every other list scrolls.
        const auto amount = static_cast<std::int64_t>(event.id);
        // An event without movement is reported as not handled. Any other amount scrolls exactly
        // one step, however large it is.
        if (amount == 0)
            return false;
        scrollTree(amount > 0 ? 1 : -1);
        return true;
    }
    return false;
}

void SkillTreeMenu::onChildClick(std::shared_ptr<Element> sender)
{
    // Reading the flag also clears it, so one click is acted on once, and a call without a fresh
    // click does nothing.
    if (!sender || !sender->testAndClearFlags(ElementFlags::kClicked))
        return;
    if (sender == learnButton) {
        confirmLearn();
    } else if (sender == backButton) {
        close(true);
    } else if (sender == scrollUpButton) {
        scrollTree(-1);
    } else if (sender == scrollDownButton) {
        scrollTree(1);
    } else if (sender == previousGroupButton) {
        switchGroup(-1);
    } else if (sender == nextGroupButton) {
        switchGroup(1);
    } else if (sender == previousPageButton) {
        changeDetailPage(-1);
    } else if (sender == nextPageButton) {
        changeDetailPage(1);
    } else {
        // makeNodeButtons fills the lists in node order, so the button's position is the node's
        // index. Clicking the node that is already selected goes through selectNode too and drops
        // a pending confirmation.
        const auto found = std::find(nodeButtons.begin(), nodeButtons.end(), sender);
        if (found != nodeButtons.end())
            selectNode(static_cast<std::size_t>(found - nodeButtons.begin()));
    }
}
