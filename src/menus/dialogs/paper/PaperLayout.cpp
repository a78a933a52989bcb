/*
 * Turns a screen size into the rectangles and text metrics of a sheet, and source texts into pages
 * cut to those metrics. The functions keep no state of their own; their results follow from the
 * arguments. paperGeometry comes first, because paginatePaper takes its column count and page
 * length from the geometry. After a new pagination, paperPageForSource finds the reading place
 * again by source index, since page numbers shift with the sheet size.
 */
#include "menus/dialogs/paper/PaperLayout.h"

#include "ui/components/text/TextCharacters.h"

#include <algorithm>
#include <charconv>

namespace {

// The sheet keeps this much of the screen free around it, less on tiny screens.
int paperOuterMargin(int width, int height)
{
    const int smaller = std::min(width, height);
    // Dividing before doubling keeps the margin even, so both sides get the same share: 239 gives
    // 22, or 11 a side. Below 20 pixels it is 0.
    return smaller >= 240 ? 24 : (smaller / 20) * 2;
}

}  // namespace

PaperGeometry paperGeometry(int width, int height)
{
    PaperGeometry geometry;
    const int screenWidth = std::max(width, 1);
    const int screenHeight = std::max(height, 1);
    geometry.screen = {0, 0, screenWidth, screenHeight};

    const int outer = paperOuterMargin(screenWidth, screenHeight);
    Rect& paper = geometry.paper;
    paper.w = std::clamp(screenWidth - outer, 1, 860);
    paper.h = std::clamp(screenHeight - outer, 1, 760);
    paper.x = (screenWidth - paper.w) / 2;
    paper.y = (screenHeight - paper.h) / 2;

    const int inset = paper.w > 383 ? 24 : paper.w / 16;
    if (paper.h <= 503) {
        geometry.lineHeight = 25;
        geometry.fontSize = 18;
    } else if (paper.h > 699) {
        geometry.lineHeight = 31;
        geometry.fontSize = 24;
    } else {
        geometry.lineHeight = paper.h / 28 + 7;
        geometry.fontSize = paper.h / 28;
    }

    // Title and counter above the content, the buttons and hints below it.
    const int contentWidth = paper.w - 2 * inset;
    Rect& content = geometry.content;
    content.x = paper.x + inset;
    content.y = paper.y + 58;
    content.w = std::max(1, contentWidth);
    // The 166 pixels are 58 above the content and 108 below it, which leaves 16 between the
    // content and the buttons. A short sheet still gets the height of one line.
    content.h = std::max(geometry.lineHeight, paper.h - 166);
    geometry.linesPerPage = std::max(1, content.h / geometry.lineHeight);

    // Three widths and two gaps of 8 fill the content: 812 gives (812 - 16) / 3 = 265.
    const int buttonWidth = contentWidth > 21 ? (contentWidth - 16) / 3 : 1;
    const int step = buttonWidth + 8;
    for (std::size_t i = 0; i < geometry.buttons.size(); ++i)
        geometry.buttons[i] = {content.x + static_cast<int>(i) * step, paper.y + paper.h - 92, buttonWidth, 44};
    return geometry;
}

std::vector<PaperPage> paginatePaper(const std::vector<std::string>& sources, bool pictures,
                                     const PaperGeometry& geometry)
{
    std::vector<PaperPage> pages;
    const int columns = textColumns(geometry.content.w, geometry.fontSize);
    const auto perPage = static_cast<std::size_t>(std::max(1, geometry.linesPerPage));
    for (std::size_t source = 0; source < sources.size(); ++source) {
        RichTextLayout lines;
        if (!pictures)
            lines = wrapRichTextColumns(sources[source], columns, kPaperTextColour);
        // Without this blank line the loop below would not run and the source would get no page;
        // picture mode relies on it for each picture.
        if (lines.empty())
            lines.emplace_back();
        // With 45 lines and 20 per page this gives pages of 20, 20 and 5 lines.
        for (std::size_t first = 0; first < lines.size(); first += perPage) {
            PaperPage page;
            page.sourceIndex = source;
            const std::size_t last = std::min(lines.size(), first + perPage);
            page.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(first),
                              lines.begin() + static_cast<std::ptrdiff_t>(last));
            pages.push_back(std::move(page));
        }
    }
    return pages;
}

std::size_t paperPageForSource(const std::vector<PaperPage>& pages, std::uint64_t sourceIndex)
{
    // Leaving here for an empty list also keeps size() - 1 below from wrapping round.
    if (pages.size() < 2)
        return 0;
    // Pages stand in ascending source order, so the first match is the first page of that source.
    for (std::size_t page = 0; page < pages.size(); ++page)
        if (pages[page].sourceIndex >= sourceIndex)
            return page;
    return pages.size() - 1;
}

std::string paperPageCounter(std::uint64_t pageNumber, std::uint64_t pageCount)
{
    char buffer[48];
    // The largest 64-bit number has 20 digits, so the longest result is 20 + 3 + 20 = 43
    // characters and fits the buffer.
    char* end = std::to_chars(buffer, buffer + 20, pageNumber).ptr;
    *end++ = ' ';
    *end++ = '/';
    *end++ = ' ';
    end = std::to_chars(end, buffer + sizeof buffer, pageCount).ptr;
    return std::string(buffer, end);
}
