/*
 * Draws the selected pack's details each frame from detail_ and layout_. layoutDetailTitle has to
 * run first, as it wraps the title and sets the line height and start time that drawDetailPanel
 * uses; without it no title lines exist to draw. The panel then draws the cover, measures how much
 * room the visible buttons take and passes those limits to drawDetailTexts, which arranges the
 * texts differently for one and two columns. The description is drawn from there and sets its own
 * hit area again.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <cstdint>
#include <string>

// Drawing the detail panel: the cycling title, the cover, the pack's texts
// beside the buttons and the description.

namespace resource_select_detail_draw_detail {

constexpr std::uint64_t kTitlePairMs = 3500;

// Lines drawn one under another, narrower beside the buttons at the top.
struct TextLineFlow {
    int y = 0;
    int switchY = 0;
    int nearRight = 0;
    int farRight = 0;
    int left = 0;
    int bottom = 0;

    template <class Draw>
    void line(const std::string& text, int size, std::uint32_t colour, Draw draw)
    {
        // The side is chosen by where the line starts. One starting just above switchY still keeps
        // to the narrow width, so it cannot run under a button.
        const int right = y < switchY ? nearRight : farRight;
        // A line is left out if it would reach the lower edge: at y 100 and size 15 it is drawn
        // with bottom 117 but not with 116. The position moves on either way, so leaving one out
        // does not pull the next one up.
        if (right - left > 0 && y + size + 1 < bottom)
            draw(text, left, y, size, colour, right - left, 14);
        y += size + 4;
    }
};

}  // namespace resource_select_detail_draw_detail

// Returns the height the title needs, counting at most two lines, since a longer title is shown
// two lines at a time. The wrapped lines are kept until width or font size changes;
// resetDescriptionLayout forces a new wrap by zeroing both.
int ResourceSelectScene::layoutDetailTitle(int width)
{
    DetailPanelState& d = detail_;
    if (d.title.empty() || width < 1)
        return 0;
    const int size = layout_.twoColumn ? 20 : 16;
    if (width != d.titleWidth || size != d.titleFontSize) {
        d.titleWidth = width;
        d.titleFontSize = size;
        // Restarting the clock makes a newly wrapped title begin with its first two lines.
        d.titleLayoutTime = time();
        d.titleLineHeight = size;
        Engine* const measuring = engine;
        // A reference, because wrapping and measuring happen together: the line height starts at
        // the font size and grows to the tallest piece measured.
        int& lineHeight = d.titleLineHeight;
        d.titleLines = wrapText(d.title, width, [measuring, size, &lineHeight](std::string_view piece) {
            int pieceWidth = 0;
            int pieceHeight = 0;
            if (!measuring || !measuring->getTextSize(piece, size, pieceWidth, pieceHeight))
                return countUtf8Characters(piece) * size;
            lineHeight = std::max(lineHeight, pieceHeight);
            return pieceWidth;
        });
    }
    return d.titleLineHeight * std::min(static_cast<int>(d.titleLines.size()), 2);
}

void ResourceSelectScene::drawDetailPanel()
{
    namespace detail = resource_select_detail_draw_detail;
    DetailPanelState& d = detail_;
    const ResourceSelectLayout& l = layout_;
    // Emptied first, so that a panel or description not drawn this time takes no wheel or touch
    // input.
    d.descriptionHitRect = Rect{};
    if (l.detailRect.w <= 0 || l.detailRect.h <= 0 || d.selectedRowIndex < 0) {
        configureDescriptionScrollbar(Rect{}, 0, 1);
        return;
    }
    const Rect& panel = l.detailRect;
    fillColorRect(engine, Rect{panel.x - 1, panel.y - 1, panel.w + 2, panel.h + 2}, ByteColor{152, 126, 78, 120});
    fillColorRect(engine, panel, ByteColor{24, 20, 18, 226});
    // Two title lines at a time; longer titles cycle through their pairs.
    const auto lines = static_cast<std::uint64_t>(d.titleLines.size());
    if (lines > 0) {
        // Five lines make three pairs. After 8000 ms the quotient is 2, so the fifth line stands
        // alone; at 10500 ms it is 3, which wraps to pair 0. One or two lines make a single pair
        // that stays put.
        const std::uint64_t pairs = (lines + 1) / 2;
        const std::uint64_t pair = ((time() - d.titleLayoutTime) / detail::kTitlePairMs) % pairs;
        for (std::uint64_t i = 0; i < 2 && 2 * pair + i < lines; ++i)
            drawFittedText(d.titleLines[2 * pair + i], l.titleRect.x,
                           l.titleRect.y + static_cast<int>(i) * d.titleLineHeight, d.titleFontSize, 0xFFFFF2C8u, 0,
                           d.titleFontSize);
    }
    drawCover();
    const Rect& description = l.descriptionRect;
    const int left = l.coverRect.x + l.coverRect.w + (l.twoColumn ? 12 : 10);
    int nearRight = description.x + description.w;
    int switchY = description.y;
    // With a description at x 200, y 100 and 300 wide, and buttons 36 high at x 404 and 302,
    // nearRight becomes 294 and switchY 140. Without visible buttons both stay at the
    // description's own edges, and the full width is free from the top.
    for (const auto& button : {onlineActionButton_, removeButton_}) {
        if (!button || !button->visible)
            continue;
        nearRight = std::min(nearRight, button->x - 8);
        switchY = std::max(switchY, button->y + button->h + 4);
    }
    drawDetailTexts(left, nearRight, switchY);
}

void ResourceSelectScene::drawDetailTexts(int left, int nearRight, int switchY)
{
    namespace detail = resource_select_detail_draw_detail;
    const DetailPanelState& d = detail_;
    const ResourceSelectLayout& l = layout_;
    const Rect& description = l.descriptionRect;
    const std::string author = d.authorLine.empty() ? std::string("作者：未声明") : d.authorLine;
    std::string version;
    if (d.onlineOnly)
        version = "线上版本：" + d.onlineVersion + "    当前未安装";
    else if (d.inCatalog)
        version = "当前版本：" + d.currentVersion + "    线上版本：" + d.onlineVersion;
    else
        version = "当前版本：" + d.currentVersion;
    std::string idLine = "ID：" + d.id + "    发布：" + d.release;
    if (d.recent)
        idLine += "    上次选择";
    const std::string status = "状态：" + d.status;
    const auto draw = [this](const std::string& text, int x0, int y0, int size, std::uint32_t colour, int width,
                             int minimum) { drawFittedText(text, x0, y0, size, colour, width, minimum); };
    const int farRight = description.x + description.w;
    const int bottom = description.y + description.h;
    if (l.twoColumn) {
        // Starting at switchY puts all four lines below the buttons, so they get the full width
        // and nearRight has no effect here.
        detail::TextLineFlow flow{switchY, switchY, nearRight, farRight, left, bottom};
        flow.line(author, 15, 0xFFD8C59Au, draw);
        flow.line(version, 15, 0xFFD8C59Au, draw);
        flow.line(idLine, 14, 0xFFC4B48Eu, draw);
        flow.line(status, 14, 0xFFAAA28Eu, draw);
        // The description spans the whole width, under the cover as well, so it has to start below
        // both the texts and the cover. The four lines take 74 pixels: starting at 140 they end at
        // 214. If no height is left, zero is passed and nothing is drawn.
        const int top = std::max(flow.y, l.coverRect.y + l.coverRect.h + 8);
        drawInlineResourceDescription(Rect{description.x, top, description.w, std::max(bottom - top, 0)},
                                      0xFFB9AA87u);
        return;
    }
    // 19 pixels is exactly one description line, so this layout pages line by line with the blank
    // ones dropped. It stands beside the buttons and ends at nearRight.
    drawInlineResourceDescription(Rect{left, description.y, nearRight - left, 19}, 0xFFFFF2C8u);
    detail::TextLineFlow flow{description.y + 19, switchY, nearRight, farRight, left, bottom};
    // In a low panel the ID line gives way, and the status moves up into its place.
    if (description.h > 55)
        flow.line(idLine, 14, 0xFFC4B48Eu, draw);
    flow.line(status, 14, 0xFFAAA28Eu, draw);
}

// The cover fitted into its square with its aspect kept, or "暂无封面".
void ResourceSelectScene::drawCover()
{
    const Rect& r = layout_.coverRect;
    if (r.w <= 0 || r.h <= 0)
        return;
    fillColorRect(engine, Rect{r.x - 1, r.y - 1, r.w + 2, r.h + 2}, ByteColor{176, 145, 88, 180});
    fillColorRect(engine, r, ByteColor{38, 32, 28, 255});
    int imageWidth = 0;
    int imageHeight = 0;
    if (detail_.cover && engine && engine->getImageSize(detail_.cover, imageWidth, imageHeight) && imageWidth > 0 &&
        imageHeight > 0) {
        // The height the image would have at full width, in 64 bits so that the product cannot
        // overflow. For a square of 120, an image of 600 by 800 gives 160, too high, so it becomes
        // 90 wide with 15 pixels free on both sides; one of 800 by 400 gives 60 and sits 30 pixels
        // down.
        const long long fittedHeight = static_cast<long long>(imageHeight) * r.w / imageWidth;
        Rect target{r.x, r.y, r.w, r.h};
        if (r.h < fittedHeight) {
            const int width = static_cast<int>(std::max(static_cast<long long>(imageWidth) * r.h / imageHeight, 1LL));
            target = Rect{r.x + (r.w - width) / 2, r.y, width, r.h};
        } else {
            // At least one pixel, as a very flat image would otherwise round to a height of zero.
            const int height = static_cast<int>(std::max(fittedHeight, 1LL));
            target = Rect{r.x, r.y + (r.h - height) / 2, r.w, height};
        }
        engine->renderCopyStretched(detail_.cover, &target);
        return;
    }
    // Reached when there is no cover or its size cannot be read. The text is centred in height
    // only if the square is more than 15 pixels high; in a lower one it starts at the top edge.
    drawFittedTextCentered("暂无封面", r.x + r.w / 2, r.h > 15 ? r.y + (r.h - 14) / 2 : r.y, 14, 0xFF9B927Fu,
                           std::max(r.w - 8, 1), 10);
}
