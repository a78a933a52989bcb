/*
 * Derives the scene's rectangles from a few width and height breakpoints. computeLayout fixes the
 * panel width, chooses one or two columns, measures the title, then settles the panel height and
 * splits it into list, detail and cover. It fills layout_ step by step, later values reading
 * earlier ones, so the order matters, and calls applyLayout once all are set. resourceSelectTopRow
 * works only from a finished layout and changes nothing.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "resources/ResourceManager.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>

// The layout turns the logical screen size into the panel, the list, the
// detail panel and the button rectangles. Every size is raised to at least
// 1, so a tiny window still gives valid components.

namespace resource_select_layout_detail {

// The constants of one layout case.
struct CaseMetrics {
    int headerMinimum;
    int columnGap;
    // topPad and widthPad are totals over both sides; titleTop and leftPad are the upper and left
    // shares. A topPad of 24 with a titleTop of 12 leaves 12 at the bottom.
    int topPad;
    int titleTop;
    int widthPad;
    int leftPad;
};

// Two columns know only the step at 520; a single column has a further one at 400, because its
// header takes height away from the list.
CaseMetrics caseMetrics(bool twoColumn, int height)
{
    if (twoColumn)
        return height >= 520 ? CaseMetrics{96, 12, 24, 12, 24, 12} : CaseMetrics{64, 8, 8, 4, 24, 12};
    if (height >= 520)
        return CaseMetrics{96, 12, 16, 8, 16, 8};
    if (height >= 400)
        return CaseMetrics{64, 8, 8, 4, 16, 8};
    return CaseMetrics{48, 5, 8, 4, 16, 8};
}

int horizontalMargin(int width)
{
    if (width <= 720)
        return 48;
    // Half the margin grows by 1 for every 2 units of width. Width 800 gives e = 64 and a margin
    // of 128; from 832 on it stays at 160.
    const int e = ((width - 720) >> 1) + 24;
    return e >= 80 ? 160 : 2 * e;
}

}  // namespace resource_select_layout_detail

std::int32_t resourceSelectPanelWidth(int screenWidth)
{
    namespace detail = resource_select_layout_detail;
    int panel = std::clamp(screenWidth - detail::horizontalMargin(screenWidth), 360, 780);
    // Reached only when the minimum of 360 was applied, on screens up to 383 wide. Width 360 gives
    // a panel of 336; below 344 the floor of 320 wins.
    if (panel >= screenWidth - 23)
        panel = std::max(screenWidth - 24, 320);
    return panel;
}

ResourceSelectTopRow resourceSelectTopRow(const ResourceSelectLayout& layout, bool programActionShown)
{
    const Rect& panel = layout.panelRect;
    const bool compact = layout.compactLayout;
    const bool compactProgram = compact && programActionShown;
    int unit = 0;
    // Six buttons with five gaps of 6 take the 30 here; the narrow case below has five buttons and
    // four gaps, hence 24.
    if (compactProgram)
        unit = std::clamp((panel.w - 2 * layout.innerMargin - 30) / 6, 1, 88);
    else if (panel.w > 663)
        unit = 108;
    else
        unit = std::clamp((panel.w - 2 * layout.innerMargin - 24) / 5, 1, 88);
    const int top = panel.y + (compact ? 39 : 66);
    const int gap = panel.w < 664 ? 6 : 10;

    ResourceSelectTopRow row;
    row.exit = Rect{panel.x + panel.w - layout.innerMargin - unit, top, unit, 36};
    row.cheatHelp = Rect{layout.innerX, top, unit, 36};
    row.saveManagement = Rect{layout.innerX + unit + gap, top, unit, 36};
    if (panel.w <= 663)
        row.checkUpdates = Rect{row.exit.x - unit - 6, top, unit, 36};
    else if (compact)
        row.checkUpdates = Rect{row.exit.x - unit - 10, top, unit, 36};
    else
        row.checkUpdates = Rect{row.exit.x - 138, top, 128, 36};
    row.displaySettings = Rect{row.checkUpdates.x - unit - gap, top, unit, 36};
    // Moves one slot further left, because the program action takes the slot beside checkUpdates.
    if (compactProgram)
        row.displaySettings.x -= unit + gap;
    if (compact) {
        // Filled in even when the action is not shown; the rectangle then coincides with
        // displaySettings.
        row.programAction = Rect{row.checkUpdates.x - unit - gap, top, unit, 36};
    } else {
        const int width = panel.w > 663 ? 200 : unit;
        row.programAction = Rect{panel.x + panel.w - layout.innerMargin - width, panel.y + 115, width, 36};
    }
    return row;
}

void ResourceSelectScene::computeLayout(int width, int height)
{
    namespace detail = resource_select_layout_detail;
    ResourceSelectLayout& l = layout_;
    const int panelWidth = resourceSelectPanelWidth(width);
    if (width < 560) {
        l.innerMargin = 20;
        l.innerWidth = panelWidth - 40;
    } else {
        l.innerMargin = 32;
        l.innerWidth = std::max(panelWidth - 64, 280);
    }
    std::size_t rowCount = rows_.size();
    // Before the rows are built the manager's entries give the count. An empty collection still
    // gets the height of one row.
    if (rowCount == 0)
        rowCount = ResourceManager::instance().entries().size();
    const int n = static_cast<int>(std::clamp<std::size_t>(rowCount, 1, 1 << 20));
    l.compactLayout = height < 520;
    l.rowHeight = l.compactLayout ? 88 : 104;
    l.listColumnWidth = std::max(l.innerWidth * 45 / 100, 260);
    l.twoColumn = panelWidth >= 620 && l.innerWidth >= 556;
    const detail::CaseMetrics c = detail::caseMetrics(l.twoColumn, height);
    l.columnGap = c.columnGap;

    // 24 and 16 repeat the widthPad of caseMetrics, so the title is measured at the width of
    // titleRect. Change them together.
    const int titleWidth =
        l.twoColumn ? l.innerWidth - l.listColumnWidth - l.columnGap - 24 : l.innerWidth - 16;
    const int titleHeight = layoutDetailTitle(titleWidth);
    const int titleBlock = titleHeight > 0 ? titleHeight + 4 : 0;
    l.detailHeaderHeight = std::max(c.headerMinimum, c.topPad + titleBlock + 36);

    const int fixedHeight = l.compactLayout ? 176 : 298;
    long long listBlock = static_cast<long long>(n) * l.rowHeight;
    // Side by side, list and detail share one height of at least 220; in one column the header and
    // its gap are stacked on top of the list.
    if (l.twoColumn)
        listBlock = std::max<long long>(listBlock, 220);
    else
        listBlock += l.detailHeaderHeight + l.columnGap;
    const int usableHeight = displaySettingsOpen_ ? dialogAreaHeight() : height;
    const int availableHeight = std::max(usableHeight - (l.compactLayout ? 6 : 96), 1);
    // The panel shrinks to its content but never exceeds the screen. At 800 x 600 with three rows
    // the content wants 312 + 298 = 610, only 504 is available, and the list gets 504 - 298 = 206.
    const int panelHeight = static_cast<int>(std::min<long long>(availableHeight, listBlock + fixedHeight));
    l.listHeight = std::max(panelHeight - fixedHeight, 1);
    if (!l.twoColumn)
        l.listHeight = std::max(l.listHeight - l.detailHeaderHeight - l.columnGap, 1);

    const int panelX = (width - panelWidth) / 2;
    l.innerX = panelX + l.innerMargin;
    // The minimum is half of what availableHeight set aside, 3 of 6 or 48 of 96, so a full-height
    // panel keeps equal margins.
    const int panelY = std::max((usableHeight - panelHeight) / 2, l.compactLayout ? 3 : 48);
    l.panelRect = Rect{panelX, panelY, panelWidth, panelHeight};
    l.contentTop = panelY + (l.compactLayout ? 101 : 152);

    int coverLimit = 0;
    if (l.twoColumn) {
        l.listRect = Rect{l.innerX, l.contentTop, l.listColumnWidth, l.listHeight};
        const int detailWidth = std::max(l.innerWidth - l.listColumnWidth - l.columnGap, 1);
        l.detailRect = Rect{l.innerX + l.listColumnWidth + l.columnGap, l.contentTop, detailWidth, l.listHeight};
        const int textX = l.detailRect.x + c.leftPad;
        l.titleRect = Rect{textX, l.contentTop + c.titleTop, detailWidth - c.widthPad, titleHeight};
        l.descriptionRect = Rect{textX, l.contentTop + c.titleTop + titleBlock, detailWidth - c.widthPad,
                                 std::max(l.listHeight - c.topPad - titleBlock, 1)};
        coverLimit = 132;
    } else {
        l.detailRect = Rect{l.innerX, l.contentTop, l.innerWidth, l.detailHeaderHeight};
        l.listRect = Rect{l.innerX, l.contentTop + l.detailHeaderHeight + l.columnGap, l.innerWidth, l.listHeight};
        const int textX = l.innerX + c.leftPad;
        l.titleRect = Rect{textX, l.contentTop + c.titleTop, l.innerWidth - c.widthPad, titleHeight};
        l.descriptionRect = Rect{textX, l.contentTop + c.titleTop + titleBlock, l.innerWidth - c.widthPad,
                                 std::max(l.detailHeaderHeight - c.topPad - titleBlock, 1)};
        coverLimit = 80;
    }
    // The cover is a square, limited by a third of the description's width, the column's limit and
    // the height left. A description 299 wide allows at most 99.
    int side = std::min({l.descriptionRect.w / 3, coverLimit, l.descriptionRect.h});
    // Keeps 8 units between cover and remove button. The result can fall below 1, which the next
    // step corrects.
    if (removeButton_ && removeButton_->visible)
        side = std::min(side, removeRect().x - l.descriptionRect.x - 8);
    side = std::max(side, 1);
    l.coverRect = Rect{l.descriptionRect.x, l.descriptionRect.y, side, side};
    applyLayout();
}
