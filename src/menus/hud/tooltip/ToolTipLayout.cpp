// How the tooltip lays its content out: the detail text wrapped into page
// lines for the body, the page controls, the stacked labels of the looks
// without a body, and the place at the pointer.
#include "menus/hud/tooltip/ToolTip.h"

#include "engine/Engine.h"
#include "menus/hud/tooltip/ToolTipText.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/labels/Label.h"
#include "ui/components/lists/MemoText.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// The run's colour as the tag that gives it back to a label.
std::string colourTagged(const TextRun& run)
{
    char tag[64];
    // The colour is stored as 0xAARRGGBB, but the tag wants red, green, blue and then alpha:
    // 0xDCF5E9AB is written as 245,233,171,220. Four values of at most 255 fit the buffer easily.
    std::snprintf(tag, sizeof tag, "<color=%u,%u,%u,%u>", (run.colour >> 16) & 0xFFu, (run.colour >> 8) & 0xFFu,
                  run.colour & 0xFFu, (run.colour >> 24) & 0xFFu);
    return tag + run.text;
}

// Shows the element and lets it take input, or neither.
void showToolTipPart(Element* part, bool shown)
{
    if (!part)
        return;
    // Both flags change together, so a hidden button does not go on taking input.
    part->visible = shown ? 1 : 0;
    part->inputEnabled = shown ? 1 : 0;
}

// Callers add or subtract coordinates in 64 bits and narrow the result here, so extreme values
// stop at the 32-bit limits instead of overflowing.
std::int32_t clampToolTipCoordinate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::int32_t lineCountOf(const MemoText* body)
{
    return body ? static_cast<std::int32_t>(body->lineLabels.size()) : 0;
}

}  // namespace

std::int32_t ToolTip::shownPageCount() const
{
    const std::int64_t lines = lineCountOf(body.get());
    // Also keeps the division below from dividing by zero when there is no body or it has no
    // lines.
    if (lines <= 0)
        return 1;
    // Division rounded up. With 8 lines to a page, 17 lines give 24 / 8 = 3 pages and 16 give 23 /
    // 8 = 2; no lines at all give 0, which the clamp raises to 1.
    const std::int64_t pages = (lines + static_cast<std::int64_t>(pageLines.size()) - 1) / lines;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pages, 1, INT32_MAX));
}

void ToolTip::finishContentLayout()
{
    // Without a body to page through, the lorun and themed looks are stacked and placed here. The
    // other two keep the labels where the layout has them, and the tooltip is not moved.
    if (!hasDetailPages()) {
        if (style == ToolTipStyle::Lorun || style == ToolTipStyle::Varneo) {
            stackContent();
            placeAtPointer();
        }
        return;
    }
    pageLines.clear();
    // intro1 and intro2 serve as carriers here: their texts are joined and wrapped for the body,
    // and refreshDetailPage() hides the labels themselves.
    std::string source = intro1Label ? intro1Label->text : std::string();
    if (intro2Label && !intro2Label->text.empty())
        appendTooltipLine(source, intro2Label->text);

    // front() needs at least one line label, which hasDetailPages() has established above. The
    // width of this first line is used to wrap the whole text.
    const std::shared_ptr<Label>& firstLine = body->lineLabels.front();
    const int lineWidth = firstLine ? firstLine->w : 0;
    const int fontSize = body->lineFontSize;
    RichTextLayout wrapped;
    int measuredWidth = 0;
    int measuredHeight = 0;
    // Measuring an empty text only tests whether the engine can measure at this size; the two
    // results are not used. If it cannot, the text is wrapped by an estimated number of columns
    // instead.
    if (engine && engine->getTextSize("", fontSize, measuredWidth, measuredHeight)) {
        Engine* measuring = engine;
        wrapped = wrapRichText(source, lineWidth, body->lineColor, [measuring, fontSize](std::string_view piece) {
            int pieceWidth = 0;
            int pieceHeight = 0;
            measuring->getTextSize(piece, fontSize, pieceWidth, pieceHeight);
            return pieceWidth;
        });
    } else {
        wrapped = wrapRichTextColumns(source, textColumns(lineWidth, fontSize), body->lineColor);
    }
    for (const RichTextLine& line : wrapped) {
        // A wrapped line without runs stays an empty string, so blank lines keep their place on
        // the page.
        std::string tagged;
        for (const TextRun& run : line)
            tagged += colourTagged(run);
        pageLines.push_back(std::move(tagged));
    }
    // New content starts on its first page, whichever page the previous one was left on.
    page = 0;
    refreshDetailPage();
    placeAtPointer();
}

void ToolTip::refreshDetailPage()
{
    if (!hasDetailPages())
        return;
    showToolTipPart(intro1Label.get(), false);
    showToolTipPart(intro2Label.get(), false);
    const std::int32_t lines = lineCountOf(body.get());
    const std::int32_t shownPages = shownPageCount();
    // The number of pages may have shrunk since page was set. shownPageCount() is at least 1, so
    // the upper bound never falls below 0.
    page = std::clamp(page, 0, shownPages - 1);
    for (std::int32_t i = 0; i < lines; ++i) {
        Label* line = body->lineLabels[static_cast<std::size_t>(i)].get();
        if (!line)
            continue;
        const std::int64_t index = std::int64_t{page} * lines + i;
        // The page lines carry colour tags, which would otherwise not be read as colours.
        line->setRichText(true);
        line->setText(index < static_cast<std::int64_t>(pageLines.size()) ? pageLines[static_cast<std::size_t>(index)]
                                                                           : std::string());
    }
    const bool severalPages = pageLines.size() > static_cast<std::size_t>(lines);
    if (const auto counter = std::dynamic_pointer_cast<Label>(getComponent("page"))) {
        char text[48];
        // page counts from 0 but is shown from 1.
        std::snprintf(text, sizeof text, "%d / %d", page + 1, shownPages);
        counter->setText(text);
        counter->visible = severalPages ? 1 : 0;
    }
    // While the tooltip merely hovers, all three buttons are hidden. Pinned on the first of three
    // pages it shows "next" and "back".
    showToolTipPart(std::dynamic_pointer_cast<FlatTextButton>(getComponent("previous")).get(), pinned && page > 0);
    showToolTipPart(std::dynamic_pointer_cast<FlatTextButton>(getComponent("next")).get(),
                    pinned && page + 1 < shownPages);
    showToolTipPart(std::dynamic_pointer_cast<FlatTextButton>(getComponent("back")).get(), pinned);
    if (const auto hint = std::dynamic_pointer_cast<Label>(getComponent("hint"))) {
        hint->visible = pinned ? 0 : 1;
        hint->setText(kHintText);
    }
}

void ToolTip::stackContent()
{
    // The name's distance from the top in the menu file, at least 1, is used again as the margin
    // below the last label.
    const std::int32_t margin = nameRect.y > 0 ? nameRect.y : 1;
    std::int64_t cursor = std::int64_t{y} + margin;
    // Each label keeps its file's x and width and takes the height of its
    // laid-out lines at the cursor.
    const auto place = [this, &cursor](Label* label, const Rect& rect) {
        // An empty label takes no height, but the gaps around it are still added.
        if (!label || label->text.empty())
            return;
        label->x = clampToolTipCoordinate(std::int64_t{x} + rect.x);
        label->w = rect.w;
        label->y = clampToolTipCoordinate(cursor);
        // The label needs its final width and a height of at least 1 before its text is laid out
        // again; textHeight() then gives the height it really takes.
        label->h = std::max(rect.h, 1);
        label->invalidateLayout();
        const std::int32_t height = std::max(label->fontSize, label->textHeight());
        label->h = height;
        cursor += height;
    };
    place(nameLabel.get(), nameRect);
    // The gaps come from the menu file: a name at y 10 that is 20 high and a price at y 40 leave
    // 10 between them. Labels that overlap in the file count as a gap of 0.
    cursor += std::max(costRect.y - nameRect.y - nameRect.h, 0);
    place(costLabel.get(), costRect);
    std::int64_t gap = std::max(intro1Rect.y - costRect.y - costRect.h, 0);
    cursor += gap;
    place(intro1Label.get(), intro1Rect);
    gap = std::max(intro2Rect.y - intro1Rect.y - intro1Rect.h, 0);
    // For a magic intro1 is empty, so one more line's height sets the description apart from the
    // level.
    if (isMagic && costLabel)
        gap += costLabel->fontSize;
    cursor += gap;
    place(intro2Label.get(), intro2Rect);
    // With the tooltip at y 100, a margin of 10 and the cursor ending at 160, the height is 70.
    // placeAtPointer() relies on this height, so the stacking comes first.
    h = static_cast<std::int32_t>(std::clamp<std::int64_t>(cursor - y + margin, 1, INT32_MAX));
}

void ToolTip::placeAtPointer()
{
    int screenWidth = 0;
    int screenHeight = 0;
    int left = 0;
    int top = 0;
    if (engine) {
        engine->getLogicalSize(screenWidth, screenHeight);
        engine->getMousePosition(left, top);
    }
    // On a screen 800 wide, a tooltip 200 wide with the pointer at 700 moves back to 600.
    if (w > 0)
        left = std::min(left, screenWidth - w);
    if (h > 0)
        top = std::min(top, screenHeight - h);
    // Done after the right and bottom limits, so a tooltip larger than the screen starts at 0 and
    // runs over the far edge.
    left = std::max(left, 0);
    top = std::max(top, 0);
    moveTo(left, keepBodyOnScreen(top, screenHeight));
}

std::int32_t ToolTip::keepBodyOnScreen(std::int32_t top, std::int32_t screenHeight) const
{
    if (!body)
        return top;
    // On a screen 600 high, a tooltip 300 high has a limit of 192: a top of 50 becomes 80 and one
    // of 400 becomes 192.
    const std::int64_t limit = std::int64_t{screenHeight} - kBodyBottomMargin - h;
    if (limit <= 0)
        return 0;
    // When the limit is under the top margin, the bottom margin wins: a limit of 42 makes both
    // bounds 42, which also keeps the clamp's bounds in order.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(top, std::min<std::int64_t>(kBodyTopMargin, limit), limit));
}

void ToolTip::moveTo(std::int32_t left, std::int32_t top)
{
    // The children hold absolute positions, so the whole tree is shifted by the difference: from x
    // 100 to 250 everything moves by 150.
    offsetTree(clampToolTipCoordinate(std::int64_t{left} - x), clampToolTipCoordinate(std::int64_t{top} - y));
}
