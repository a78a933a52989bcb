// The skill tree window on screen: the veil, the panel and node area, the
// header, the connectors between the node buttons (drawn before the
// buttons, which lie over them), the detail pane's name, status and text
// lines, and the hint line or the controller hint band.
#include "menus/inventory/character/SkillTreeMenu.h"

#include "engine/Engine.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "player/core/Player.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t kTreeTextColour = 0xFFF5E8CBu;
constexpr std::uint32_t kTreePointsColour = 0xFFFFD783u;
constexpr std::uint32_t kTreeStatusColour = 0xFFC3C8C3u;
constexpr const char* kTreeKeyHint = "点选技能 · 方向键选择 · Enter确认 · Esc返回";

constexpr ByteColor kTreeVeil{8, 10, 12, 200};
constexpr ByteColor kTreePanel{21, 27, 29, 255};
constexpr ByteColor kTreeField{12, 18, 20, 255};
constexpr ByteColor kTreeConnector{145, 119, 70, 255};
constexpr std::int32_t kConnectorThickness = 2;

// The part of the rectangle inside the clip; empty when none.
Rect clipTreeRect(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height, const Rect& clip)
{
    // Intersects the two rectangles by their edges in 64 bits, so that sums of position and size
    // cannot overflow an int. A bar from 90 to 120 against a clip from 100 to 300 keeps 100 to
    // 120, a width of 20.
    const std::int64_t x0 = std::max<std::int64_t>(left, clip.x);
    const std::int64_t y0 = std::max<std::int64_t>(top, clip.y);
    const std::int64_t x1 = std::min<std::int64_t>(left + width, std::int64_t{clip.x} + clip.w);
    const std::int64_t y1 = std::min<std::int64_t>(top + height, std::int64_t{clip.y} + clip.h);
    // Edges that only touch count as no overlap, so the result has either a positive width and
    // height or none at all.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

struct TreePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

TreePoint centreOf(const Element& button)
{
    // Halves are rounded down: a button at x 10 with width 45 has its centre at 32.
    return {std::int64_t{button.x} + button.w / 2, std::int64_t{button.y} + button.h / 2};
}

// An elbow from the parent's centre down (or up) to half way, across, and
// on to the child's centre; each bar covers its span plus its thickness.
void drawElbow(Engine* engine, TreePoint parent, TreePoint child, const Rect& clip)
{
    // Half the signed difference works in both directions: from 100 to 180 it gives 140, and from
    // 180 up to 100 also 140.
    const std::int64_t middle = parent.y + (child.y - parent.y) / 2;
    // With the parent at (50, 100) and the child at (120, 180), the bars before clipping are 2 x
    // 42 at (50, 100), 72 x 2 at (50, 140) and 2 x 42 at (120, 140). The added thickness closes
    // the corners, since the crossbar reaches 122, the far edge of the last bar. The minimum and
    // maximum keep each length positive when the child lies above or to the left.
    const Rect bars[] = {
        clipTreeRect(parent.x, std::min(parent.y, middle), kConnectorThickness,
                     std::max(parent.y, middle) - std::min(parent.y, middle) + kConnectorThickness, clip),
        clipTreeRect(std::min(parent.x, child.x), middle,
                     std::max(parent.x, child.x) - std::min(parent.x, child.x) + kConnectorThickness,
                     kConnectorThickness, clip),
        clipTreeRect(child.x, std::min(middle, child.y), kConnectorThickness,
                     std::max(middle, child.y) - std::min(middle, child.y) + kConnectorThickness, clip),
    };
    for (const Rect& bar : bars)
        fillColorRect(engine, bar, kTreeConnector);
}

}  // namespace

void SkillTreeMenu::drawClippedText(CachedText& cache, const std::string& text, std::int32_t textX,
                                    std::int32_t textY, std::int32_t maxWidth, std::int32_t fontSize,
                                    std::uint32_t colour)
{
    cache.drawClipped(engine, text, textX, textY, maxWidth, fontSize, colour);
}

void SkillTreeMenu::draw()
{
    const LiveWorld* game = LiveWorld::current();
    const SkillTreeDefinition* tree = shownTree();
    // A tree from shownTree has buttons, ids, selection and branch that fit it, which is what lets
    // the code below and drawConnectors index them without further checks.
    if (!engine || !game || !visible || !tree)
        return;
    // The order matters, as each fill covers part of the one before: the veil over the window's
    // whole rectangle, then the panel, then the node field.
    fillColorRect(engine, Rect{x, y, w, h}, kTreeVeil);
    fillColorRect(engine, panelRect, kTreePanel);
    fillColorRect(engine, treeRect, kTreeField);

    const std::int32_t panelRight = panelRect.x + panelRect.w;
    // The title's width is chosen to stop short of the skill points. In a panel 400 wide at x 0 it
    // runs from 12 to at most 226, and the points take 236 to 388, which leaves a gap of 10
    // between them and a margin of 12 on the right.
    drawClippedText(titleCache, "技能树 · " + tree->groups[groupIndex].name, panelRect.x + 12, panelRect.y + 14,
                    panelRect.w - 186, panelRect.w >= 340 ? 22 : 18, kTreeTextColour);
    const std::int32_t points = game->player() ? game->player()->SkillPoint : 0;
    drawClippedText(skillPointsCache, "技能点：" + std::to_string(points), panelRight - 164, panelRect.y + 17, 152,
                    18, kTreePointsColour);

    drawConnectors(*tree);

    const SkillTreeNode& node = tree->nodes[selectedNode];
    drawClippedText(nodeNameCache, nodeNames[selectedNode], detailRect.x, detailRect.y + 1, detailRect.w - 104, 20,
                    kTreeTextColour);
    // detailPage counts from 0 and is shown from 1, so index 0 of three pages reads 1/3.
    const std::string status = std::to_string(node.currentLevel) + " / " + std::to_string(node.maxLevel) +
                               "  详情 " + std::to_string(detailPage + 1) + "/" + std::to_string(detailPageCount());
    drawClippedText(statusCache, status, detailRect.x, detailRect.y + 26, detailRect.w - 104, 15, kTreeStatusColour);
    drawDetailLines();
}

void SkillTreeMenu::drawConnectors(const SkillTreeDefinition& tree)
{
    const std::int32_t groupId = tree.groups[groupIndex].groupId;
    for (std::size_t index = 0; index < tree.nodes.size(); ++index) {
        const SkillTreeNode& node = tree.nodes[index];
        if (node.groupId != groupId)
            continue;
        // Buttons scrolled out of the field keep their positions, so a line to a hidden node still
        // runs in the right direction and is cut at treeRect.
        const TreePoint from = centreOf(*nodeButtons[index]);
        // Links are followed only from parent to child, so the parents list is not needed here. A
        // child in another branch is skipped, because its button is not part of the field being
        // shown.
        for (const std::int32_t child : node.children) {
            if (child < 0 || static_cast<std::size_t>(child) >= tree.nodes.size() ||
                tree.nodes[static_cast<std::size_t>(child)].groupId != groupId)
                continue;
            drawElbow(engine, from, centreOf(*nodeButtons[static_cast<std::size_t>(child)]), treeRect);
        }
    }
}

void SkillTreeMenu::drawDetailLines()
{
    const std::size_t perPage = static_cast<std::size_t>(std::max(1, linesPerPage));
    // The cache list follows the page size: whole lines of run entries.
    runCaches.resize(perPage * kRunsPerLine);
    const std::size_t first = static_cast<std::size_t>(detailPage) * perPage;
    const std::int64_t right = std::int64_t{detailRect.x} + detailRect.w;
    for (std::size_t line = 0; line < perPage && first + line < detailLines.size(); ++line) {
        const RichTextLine& runs = detailLines[first + line];
        // The first 52 pixels of the pane belong to the name and status lines. With the pane at y
        // 300, the third text line is drawn at 300 + 52 + 44 = 396.
        const std::int32_t lineY = detailRect.y + 52 + kDetailLineHeight * static_cast<std::int32_t>(line);
        std::int64_t runX = detailRect.x;
        // Runs past the last cache entry of the line are not drawn.
        const std::size_t drawn = std::min(runs.size(), kRunsPerLine);
        for (std::size_t run = 0; run < drawn && runX < right; ++run) {
            CachedText& cache = runCaches[line * kRunsPerLine + run];
            // The returned width moves the next run to the end of this one, and the room handed
            // over shrinks by the same amount. The loop stops once the right edge is reached, so
            // no run is given a width of zero or less.
            runX += cache.drawClipped(engine, runs[run].text, static_cast<int>(runX), lineY,
                                      static_cast<int>(right - runX), kDetailFontSize, runs[run].colour);
        }
    }
}

void SkillTreeMenu::drawOverlay()
{
    // The hints are left out while a modal child is on top.
    if (!engine || !visible || Element::isModalChildOnTop())
        return;
    const std::int32_t panelBottom = panelRect.y + panelRect.h;
    if (isGamepadNavigationActive(engine)) {
        // The first two captions follow confirmPending, because Confirm and Cancel act differently
        // while a confirmation is waiting: one spends the point and the other only withdraws the
        // question.
        const std::array<ControllerHintEntry, 3> hints{{
            {24, confirmPending ? "确认扣点" : "学习预览", {}},
            {25, confirmPending ? "取消" : "返回", {}},
            {30, "详情", {31}},
        }};
        ControllerHintBarLayout bar;
        bar.x = panelRect.x + 12;
        bar.y = panelBottom - 27;
        bar.width = panelRect.w - 24;
        bar.height = 24;
        bar.fontSize = 12;
        bar.insetX = 8;
        bar.insetY = 4;
        bar.itemGap = 14;
        bar.textColor = 0xFFFFFFFFu;
        bar.bandColor = ControllerHintBandColor{0, 0, 0, 150};
        drawControllerHints(engine, engine->getControllerInput(), hints, bar, hintCaches);
        return;
    }
    // Both kinds of hint share this cache list. The key hint needs a single entry, so any others
    // left from the controller hints are dropped.
    hintCaches.resize(1);
    drawClippedText(hintCaches[0], kTreeKeyHint, panelRect.x + 12, panelBottom - 25, panelRect.w - 24, 12,
                    kTreeTextColour);
}
