/*
 * Draws the resource selection page's main panel from the rectangles kept in layout_.
 * drawMainPanel paints the frame first and then calls the other drawing methods, so their text
 * lands on top of the fills. The methods here only read the scene's state: rows_, packList_,
 * statusText_ and the program action button decide what appears, and layout_.compactLayout
 * switches the heading and the status line between two arrangements.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "resources/profile/ProgramVersion.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ProgramVersionText.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <string>

const std::string& programVersionText(bool shortForm)
{
    // The strings are built on the first call and live until the program ends, which is what makes
    // returning a reference valid. longText is made from fullForm, so fullForm has to stay above
    // it.
    static const std::string fullForm = std::string(kProgramVersion) + " Preview";
    static const std::string longText = "请选择资源包 · 程序版本 " + fullForm;
    static const std::string shortText = std::string("v") + kProgramVersion;
    return shortForm ? shortText : longText;
}

// The main page's panel: its frame and rules, the heading with the program
// version, the detail panel, the credits, the page indicator or the status
// line, and the message of an empty list.
void ResourceSelectScene::drawMainPanel()
{
    const ResourceSelectLayout& l = layout_;
    const Rect& panel = l.panelRect;
    // Painted from back to front: a rectangle reaching 3 beyond the panel on each side (hence + 6
    // in width and height), the panel itself, then a tint inset by 1.
    fillColorRect(engine, Rect{panel.x - 3, panel.y - 3, panel.w + 6, panel.h + 6}, ByteColor{216, 184, 112, 120});
    fillColorRect(engine, panel, ByteColor{18, 14, 12, 174});
    fillColorRect(engine, Rect{panel.x + 1, panel.y + 1, panel.w - 2, panel.h - 2}, ByteColor{56, 42, 28, 96});
    // The status line starts just below this rule, at 85 against 79 or at 122 against 111, so the
    // offsets in drawPageIndicatorAndStatus have to move with it.
    fillColorRect(engine, Rect{l.innerX, panel.y + (l.compactLayout ? 79 : 111), l.innerWidth, 1},
                  ByteColor{216, 184, 112, 120});
    fillColorRect(engine, Rect{l.innerX, l.panelBottom() - (l.compactLayout ? 75 : 145), l.innerWidth, 1},
                  ByteColor{216, 184, 112, 90});
    drawDetailPanel();
    drawPanelHeading();
    if (!isHintBarShown())
        drawCreditsFooter();
    drawPageIndicatorAndStatus();
    if (rows_.empty())
        drawEmptyListLines();
}

void ResourceSelectScene::drawPanelHeading()
{
    const ResourceSelectLayout& l = layout_;
    const Rect& panel = l.panelRect;
    if (!l.compactLayout) {
        const Rect title{l.innerX, panel.y + 8, l.innerWidth, 53};
        drawFittedTextCentered("Veskara", title.x + title.w / 2, panel.y + 8, 28, 0xFFFFE7B0u, title.w, 14);
        drawFittedTextCentered(programVersionText(panel.w <= 663), title.x + title.w / 2, panel.y + 41, 16,
                               0xFFFFFFFFu, title.w, 14);
        return;
    }
    // The version gets a quarter of the inner width, capped at 84. At an inner width of 400 the
    // title is 400 - 84 - 6 = 310 wide and the version keeps 84; at 320 the split is 234 and 80.
    const int reserved = l.innerWidth > 335 ? 84 : l.innerWidth / 4;
    const Rect title{l.innerX, panel.y + 8, std::max(l.innerWidth - reserved - 6, 1), 27};
    drawFittedTextCentered("Veskara", title.x + title.w / 2, panel.y + 8, 26, 0xFFFFE7B0u, title.w, 14);
    // The version goes into the space right of the title.
    const int left = title.x + title.w + 6;
    const int width = std::max(l.innerX + l.innerWidth - left, 1);
    drawFittedTextCentered(programVersionText(true), left + width / 2, panel.y + 10, 16, 0xFFFFFFFFu, width, 14);
    drawFittedTextCentered("Preview", left + width / 2, panel.y + 27, 11, 0xFFD8C59Au, width, 10);
}

void ResourceSelectScene::drawPageIndicatorAndStatus()
{
    const ResourceSelectLayout& l = layout_;
    int top = l.panelRect.y + 85;
    int width = std::max(l.innerWidth, 1);
    if (!l.compactLayout) {
        top = l.panelRect.y + 122;
        // The line ends 8 short of the visible button and is centred in what remains. With the
        // button at x 500 and innerX 100 the width is 392.
        if (programActionButton_ && programActionButton_->visible)
            width = std::max(programActionButton_->x - 8 - l.innerX, 1);
    }
    const int centre = l.innerX + width / 2;
    const int rowCount = static_cast<int>(rows_.size());
    // A status text takes the place of the page indicator, which is drawn only when some rows
    // don't fit.
    if (statusText_.empty()) {
        if (!packList_ || packList_->visibleRowCount() >= rowCount)
            return;
        // The index counts from zero and the last page may be partly filled: first 10, 8 visible
        // rows and 15 rows in total give "11-15 / 15".
        const int first = packList_->firstVisibleIndex();
        const int last = std::min(first + packList_->visibleRowCount(), rowCount);
        const std::string indicator =
            std::to_string(first + 1) + "-" + std::to_string(last) + " / " + std::to_string(rowCount);
        drawFittedTextCentered(indicator, centre, top, 15, 0xFF9BA4AFu, width, 14);
        return;
    }
    const std::uint32_t colour =
        catalogStatus_ == OnlineCatalogStatus::Unavailable ? 0xFFFFB0A0u : 0xFFC8D8B0u;
    drawFittedTextCentered(statusText_, centre, top, 15, colour, width, 14);
}

void ResourceSelectScene::drawEmptyListLines()
{
    const ResourceSelectLayout& l = layout_;
    // A list area lower than one row counts as one row high, so the two lines around the middle
    // don't slide up with it.
    const int middle = l.listRect.y + std::max(l.rowHeight, l.listRect.h) / 2;
    drawFittedTextCentered("未发现可用资源包", l.panelCentreX(), middle - 18, 22, 0xFFFFE7B0u, l.innerWidth, 14);
    drawFittedTextCentered("请检查更新，或将已转换资源放入 assets 目录", l.panelCentreX(), middle + 16, 16, 0xFFFFFFFFu,
                           l.innerWidth, 14);
}
