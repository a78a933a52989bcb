// Where the skill tree window's parts go for a screen size: the panel, the
// node area beside or above the detail pane, the buttons, and the node
// buttons of the shown branch inside the scrolled node area.
#include "menus/inventory/character/SkillTreeMenu.h"

#include "player/skilltree/SkillTreeDefinition.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>

namespace {

using SaturatingConversions::clampToInt32;
using SaturatingConversions::truncToInt32;

// The four panel limits belong together in pairs: kWidestInner is kWidestPanel less 12 pixels on
// each side (1100 - 24 = 1076), and kHighestContent is kHighestPanel less the 142 pixels that
// layout sets aside (760 - 142 = 618). Change one of a pair and the other must follow, or the
// layout jumps where a panel reaches its limit.
constexpr std::int32_t kWidestPanel = 1100;
constexpr std::int32_t kWidestInner = 1076;
constexpr std::int32_t kHighestPanel = 760;
constexpr std::int32_t kHighestContent = 618;
constexpr std::int32_t kNodeMinWidth = 72;
constexpr std::int32_t kNodeMaxWidth = 140;

// Negative sizes become 0, so a caller may pass the plain result of a subtraction. The position is
// taken as it is.
void placeTreeButton(Element& button, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    button.x = left;
    button.y = top;
    button.w = std::max(0, width);
    button.h = std::max(0, height);
}

// Visibility and input go together here, so a hidden button cannot keep taking input.
void showTreeButton(Element& button, bool shown)
{
    button.visible = shown ? 1 : 0;
    button.inputEnabled = shown ? 1 : 0;
}

// The extent of the branch's node positions.
struct NodeSpan {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    // Tells a group without nodes from one whose nodes all sit at 0, since both leave the four
    // limits at 0.
    bool any = false;
};

// The first node of the group seeds all four limits. Starting from the zero defaults would pull
// the origin into the span: nodes at x 200 and 300 must give 200 to 300, not 0 to 300.
NodeSpan spanOfGroup(const SkillTreeDefinition& tree, std::int32_t groupId)
{
    NodeSpan span;
    for (const SkillTreeNode& node : tree.nodes) {
        if (node.groupId != groupId)
            continue;
        if (!span.any) {
            span = {node.x, node.x, node.y, node.y, true};
            continue;
        }
        span.minX = std::min(span.minX, node.x);
        span.maxX = std::max(span.maxX, node.x);
        span.minY = std::min(span.minY, node.y);
        span.maxY = std::max(span.maxY, node.y);
    }
    return span;
}

}  // namespace

// 52 pixels of the pane are not counted as text room. Below 96 pixels the answer is fixed at 1, so
// the page size cannot reach zero or go negative in a tiny pane.
std::int32_t SkillTreeMenu::detailLinesPerPage(std::int32_t paneHeight)
{
    return paneHeight < 96 ? 1 : (paneHeight - 52) / kDetailLineHeight;
}

// Works from the outside in: margin, panel, then the node area and detail pane, and only then the
// buttons and nodes, which are placed from those rectangles. Sizes below 1 count as 1.
void SkillTreeMenu::layout(std::int32_t width, std::int32_t height)
{
    const std::int32_t screenWidth = std::max(1, width);
    const std::int32_t screenHeight = std::max(1, height);
    x = 0;
    y = 0;
    w = screenWidth;
    h = screenHeight;

    const std::int32_t shorter = std::min(screenWidth, screenHeight);
    // The margin shrinks with the screen and meets the fixed value without a step: a shorter side
    // of 288 gives 12, 287 gives 11 and 240 gives 10.
    const std::int32_t halfMargin = shorter > 287 ? 12 : shorter / 24;
    const std::int32_t margin = 2 * halfMargin;
    std::int32_t panelWidth = screenWidth - margin;
    std::int32_t inner = 0;
    // On a 1280 wide screen 1256 pixels are free, so the panel stays at 1100 and is centred at x
    // 90. At 1024 it takes 1000, starts at x 12 and has an inner width of 976.
    if (panelWidth >= kWidestPanel) {
        panelWidth = kWidestPanel;
        inner = kWidestInner;
        panelRect.x = (screenWidth - kWidestPanel) / 2;
    } else {
        inner = std::max(1, panelWidth - 24);
        panelRect.x = halfMargin;
    }
    std::int32_t content = 0;
    if (screenHeight - margin >= kHighestPanel) {
        panelRect.h = kHighestPanel;
        panelRect.y = (screenHeight - kHighestPanel) / 2;
        content = kHighestContent;
    } else {
        panelRect.h = screenHeight - margin;
        panelRect.y = halfMargin;
        // 142 is the 54 pixels above the content, the 76 from the button row's top to the panel's
        // bottom, and a gap of 12 between content and row.
        content = screenHeight - margin - 142;
    }
    panelRect.w = panelWidth;

    treeRect.x = panelRect.x + 12;
    treeRect.y = panelRect.y + 54;
    if (panelWidth >= 660 && panelRect.h > 389) {
        // Side by side: the node field takes a little more than half.
        const std::int32_t split = inner * 53 / 100;
        treeRect.w = split - 52;
        treeRect.h = content;
        // With panel x 12 and inner 976 the split is 517: the node area spans 24 to 489 and the
        // pane 553 to 1000. The 64 pixels between them hold the scroll buttons.
        detailRect = {panelRect.x + split + 24, treeRect.y, inner - split - 12, content};
    } else {
        // Stacked: the detail pane below the node field.
        content = std::max(content, 96);
        std::int32_t paneHeight = 0;
        if (panelRect.h == kHighestPanel)
            paneHeight = 118;
        else
            paneHeight = content <= 193 ? 96 : std::min(content / 2, 118);
        treeRect.w = std::max(0, inner - 52);
        treeRect.h = std::max(96, content - paneHeight - 10);
        detailRect = {panelRect.x + 12, treeRect.y + treeRect.h + 10, inner, paneHeight};
    }

    const SkillTreeDefinition* tree = liveTree();
    placeButtons(inner, tree && tree->groups.size() >= 2);
    // Depends on the final detailRect, and is set before rebuildDetail so that the page size and
    // the new pane agree.
    linesPerPage = detailLinesPerPage(detailRect.h);

    // The detail is wrapped again for the new pane width.
    detailText.clear();
    cancelPointers();
    layoutNodes(true);
    rebuildDetail();
}

// Reads panelRect, treeRect and detailRect, so layout must have set them first.
void SkillTreeMenu::placeButtons(std::int32_t inner, bool groupButtonsShown)
{
    const std::int32_t scrollX = panelRect.x + treeRect.w + 20;
    placeTreeButton(*scrollUpButton, scrollX, treeRect.y, kButtonSize, kButtonSize);
    placeTreeButton(*scrollDownButton, scrollX, treeRect.y + treeRect.h - kButtonSize, kButtonSize, kButtonSize);
    const std::int32_t detailRight = detailRect.x + detailRect.w;
    placeTreeButton(*previousPageButton, detailRight - 96, detailRect.y, kButtonSize, kButtonSize);
    placeTreeButton(*nextPageButton, detailRight - kButtonSize, detailRect.y, kButtonSize, kButtonSize);

    const std::int32_t rowY = panelRect.y + panelRect.h - 76;
    placeTreeButton(*previousGroupButton, panelRect.x + 12, rowY, kButtonSize, kButtonSize);
    placeTreeButton(*nextGroupButton, panelRect.x + 64, rowY, kButtonSize, kButtonSize);
    const std::int32_t backX = panelRect.x + inner - 68;
    placeTreeButton(*backButton, backX, rowY, 80, kButtonSize);
    // Learn fills the row from the group buttons, or from the left inset without them, to 8 pixels
    // before Back. With panel x 12 and inner 976, Back starts at 920; Learn runs from 128 to 912
    // with group buttons and starts at 24 without.
    const std::int32_t learnX = panelRect.x + (groupButtonsShown ? 116 : 12);
    placeTreeButton(*learnButton, learnX, rowY, std::max(kButtonSize, backX - 8 - learnX), kButtonSize);
    showTreeButton(*previousGroupButton, groupButtonsShown);
    showTreeButton(*nextGroupButton, groupButtonsShown);
}

void SkillTreeMenu::layoutNodes(bool keepSelectionVisible)
{
    const SkillTreeDefinition* tree = liveTree();
    // nodeButtons runs parallel to tree->nodes by index, so a differing count means the buttons do
    // not match this tree, and the loop below would pair them wrongly or read past the end.
    if (!tree || groupIndex >= tree->groups.size() || nodeButtons.size() != tree->nodes.size() ||
        tree->nodes.empty())
        return;
    const std::int32_t groupId = tree->groups[groupIndex].groupId;
    const NodeSpan span = spanOfGroup(*tree, groupId);
    if (!span.any)
        return;

    // Rounded up so that a fractional last position still lies within the scroll range. The sum is
    // 64 bits wide because a converted position can be near the 32-bit limit.
    const std::int64_t fieldHeight =
        std::int64_t{truncToInt32(std::ceil(double{span.maxY} - span.minY))} + kNodeHeight;
    maxScrollY = clampToInt32(std::max<std::int64_t>(0, fieldHeight - treeRect.h));
    // Scrolls only as far as needed: a node above the view becomes its top row, one below the view
    // its bottom row, and one already in full view changes nothing.
    if (keepSelectionVisible && selectedNode < tree->nodes.size()) {
        const std::int64_t top = truncToInt32(double{tree->nodes[selectedNode].y} - span.minY);
        if (scrollY > top)
            scrollY = clampToInt32(top);
        else if (top + kNodeHeight - 1 >= std::int64_t{treeRect.h} + scrollY)
            scrollY = clampToInt32(top + kNodeHeight - treeRect.h);
    }
    // Also needed without a selection, as scrollY may come from a longer branch or a lower node
    // area.
    scrollY = std::clamp(scrollY, 0, maxScrollY);

    // Aims at two nodes side by side: an area 200 wide gives 92, while 465 would give 224 and is
    // held at 140.
    const std::int32_t nodeWidth = std::clamp(treeRect.w / 2 - 8, kNodeMinWidth, kNodeMaxWidth);
    const std::int64_t free = std::int64_t{treeRect.w} - nodeWidth;
    const double spread = double{span.maxX} - span.minX;
    const std::int64_t areaBottom = std::int64_t{treeRect.y} + treeRect.h;
    for (std::size_t index = 0; index < tree->nodes.size(); ++index) {
        const SkillTreeNode& node = tree->nodes[index];
        FlatTextButton& button = *nodeButtons[index];
        // The file's vertical positions are kept; the horizontal ones are
        // stretched or squeezed to fill the area.
        const std::int64_t offset =
            spread > 0.0 ? truncToInt32((double{node.x} - span.minX) / spread * static_cast<double>(free)) : free / 2;
        const std::int64_t top =
            std::int64_t{treeRect.y} + truncToInt32(double{node.y} - span.minY) - scrollY;
        placeTreeButton(button, clampToInt32(treeRect.x + offset), clampToInt32(top), nodeWidth, kNodeHeight);
        // Only a node that lies wholly in the area is shown; one cut off by a single pixel is
        // hidden and takes no input. The test uses the 64-bit top, before it is clamped for the
        // button.
        const bool inside = top >= treeRect.y && top + kNodeHeight - 1 < areaBottom;
        showTreeButton(button, node.groupId == groupId && inside);
        button.focusHighlight = index == selectedNode ? 1 : 0;
    }
    // At either end of the range the matching button stops taking input, but its visibility is
    // left alone.
    scrollUpButton->inputEnabled = scrollY > 0 ? 1 : 0;
    scrollDownButton->inputEnabled = scrollY < maxScrollY ? 1 : 0;
}
