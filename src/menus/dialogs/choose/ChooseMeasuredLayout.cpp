#include "menus/dialogs/choose/ChooseLayoutGeometry.h"

#include <algorithm>
#include <numeric>

// The measured layout: the panel is sized to the option columns and the
// wrapped texts, kept inside the screen margins, and the option rows are cut
// into pages that fit the room left beside the header and the button rows.
namespace ChooseLayoutGeometry {

namespace {

using I = std::int64_t;

// The smallest height of an option row and of a button row.
constexpr I kMinRowHeight = 24;
// Space added to an option's text height inside its button.
constexpr I kOptionTextPad = 6;
// Panel pads that never shrink below this.
constexpr I kMinPad = 8;
// Gaps under the speaker, beside the portrait and between button rows.
constexpr I kSmallGap = 4;
constexpr I kPortraitSize = 72;
constexpr I kPortraitFullWidth = 216;
// Room kept free under the panel for the bottom bar; a quarter of a small screen.
constexpr I kBottomReserve = 96;
constexpr std::int32_t kSmallScreenHeight = 384;

// Horizontal measures of the panel.
struct Columns {
    I count = 1;
    I panelWidth = 1;
    I leftPad = 0;
    I rawContentWidth = 1;
    I contentWidth = 1;
    I gap = 0;
    I columnWidth = 1;
};

// Heights of the header (speaker name, message, portrait) and the button rows.
struct Header {
    bool speakerShown = false;
    I speakerHeight = 0;
    I speakerGap = 0;
    I portrait = 0;
    I messageText = 0;
    I messageHeight = 0;
    I height = 0;
    I gap = 0;  // between the header and the first option row
    I buttonRow = kMinRowHeight;
    I actionHeight = 0;
    I actionGap = 0;
};

// The vertical budget of the panel.
struct Budget {
    I available = 1;
    I bottom = 0;
    I topPad = kMinPad;
    I referenceHeight = 1;
    bool paging = false;
    I navigationHeight = 0;
    I navigationGap = 0;
    I rowRoom = 1;
};

struct Page {
    std::size_t firstRow = 0;
    std::size_t rowCount = 0;
    I height = 0;
};

Columns measureColumns(const ChooseMenuLayoutInput& input, const ScreenFrame& screen, std::size_t optionCount)
{
    const Rect& message = input.messageRect;
    const Rect& button = input.buttonRect;
    const I iniWidth = input.panelRect.w;
    Columns c;
    c.count = optionCount == 0 ? 1 : std::max<I>(1, std::min<I>(static_cast<I>(optionCount), input.columns));
    const I gap = std::max<I>(0, input.columnGap);
    const I leftPad = std::max<I>(kMinPad, std::min<I>(button.x, message.x));
    const I rightPad =
        std::max<I>(kMinPad, std::min(iniWidth - message.x - message.w, iniWidth - button.x - button.w));
    const I wanted = c.count * std::max<I>(1, button.w) + (c.count - 1) * gap + leftPad + rightPad;
    c.panelWidth = std::min(std::max(wanted, std::max<I>(1, iniWidth)),
                            std::max<I>(1, screen.width - screen.doubleMarginX));
    c.leftPad = std::min(leftPad, c.panelWidth - 1);
    c.rawContentWidth = (c.panelWidth == 1 ? 1 : c.panelWidth - c.leftPad) - rightPad;
    c.contentWidth = std::max<I>(1, c.rawContentWidth);
    // A narrow panel narrows the gaps before the columns.
    c.gap = std::min(gap, std::max<I>(0, (c.contentWidth - c.count) / std::max<I>(1, c.count - 1)));
    c.columnWidth = std::max<I>(1, (c.contentWidth - (c.count - 1) * c.gap) / c.count);
    return c;
}

std::vector<I> measureRows(const ChooseMenuLayoutInput& input, const std::vector<ChooseMenuOption>& options,
                           const Columns& columns)
{
    std::vector<I> rows;
    const std::size_t perRow = static_cast<std::size_t>(columns.count);
    const std::int32_t fontSize = std::max(1, input.buttonFontSize);
    const std::int32_t width = clampToInt32(columns.columnWidth);
    for (std::size_t first = 0; first < options.size(); first += perRow) {
        I height = kMinRowHeight;
        for (std::size_t k = first; k < std::min(first + perRow, options.size()); ++k) {
            const I text = measureWrappedTextHeight(input, options[k].text, width, fontSize);
            height = std::max(height, text + kOptionTextPad);
        }
        rows.push_back(height);
    }
    return rows;
}

Header measureHeader(const ChooseMenuLayoutInput& input, const Columns& columns, bool hasRows)
{
    const Rect& messageBox = input.messageRect;
    const bool hasMessage = !input.message.empty();
    Header h;
    h.speakerShown = input.showSpeaker && !input.speakerName.empty();
    if (h.speakerShown) {
        h.speakerHeight = input.measureText
                              ? std::max<I>(1, input.measureText(input.speakerName, input.speakerFontSize).height)
                              : std::max<I>(1, input.speakerFontSize);
        h.speakerGap = hasMessage ? kSmallGap : 0;
    }
    I textWidth = columns.contentWidth;
    if (input.showPortrait) {
        if (columns.rawContentWidth <= 5)
            h.portrait = 1;
        else if (columns.rawContentWidth < kPortraitFullWidth)
            h.portrait = columns.contentWidth / 3;
        else
            h.portrait = kPortraitSize;
        textWidth = std::max<I>(1, columns.contentWidth - h.portrait - kSmallGap);
    }
    h.messageText =
        measureWrappedTextHeight(input, input.message, clampToInt32(textWidth), std::max(1, input.messageFontSize));
    h.messageHeight = std::max<I>(h.messageText, hasMessage && messageBox.h >= 0 ? messageBox.h : 0);
    h.height = std::max(h.speakerGap + h.speakerHeight + h.messageHeight, h.portrait);
    if (h.height != 0 && hasRows)
        h.gap = std::max<I>(kSmallGap, I{input.buttonRect.y} - messageBox.y - messageBox.h);
    h.buttonRow = std::max<I>(kMinRowHeight, input.buttonRect.h);
    if (input.measureText)
        h.buttonRow = std::max<I>(h.buttonRow, input.measureText({}, input.buttonFontSize).height);
    if (input.multiSelect) {
        h.actionHeight = h.buttonRow;
        h.actionGap = kSmallGap;
    }
    return h;
}

// The height the panel may use and where its bottom goes, by anchor mode.
void planAnchor(const ChooseMenuLayoutInput& input, const ScreenFrame& screen, Budget& b)
{
    const I iniHeight = input.panelRect.h;
    const I iniBottom = I{input.panelRect.y} + iniHeight;
    b.available = screen.height - 2 * screen.marginY;
    if (input.anchorMode == kChooseAnchorIniBottom) {
        const I limit = screen.height - screen.marginY;
        b.available = std::max<I>(1, std::min(b.available, iniHeight));
        b.bottom = screen.marginY + b.available;
        const I target = std::min(iniBottom, limit);
        if (b.bottom <= limit && b.bottom < target) {
            b.bottom = target;
            b.available = b.bottom - screen.marginY;
        }
        return;
    }
    const I reserve = input.screenHeight < kSmallScreenHeight ? screen.height / 4 : kBottomReserve;
    b.bottom = std::min(iniBottom, screen.height - reserve);
}

// Fits the header, the option rows and the button rows into the available
// height; cuts the header when it would leave no room for a row, and turns
// paging on when the rows do not all fit.
Budget planBudget(const ChooseMenuLayoutInput& input, const ScreenFrame& screen, const std::vector<I>& rows,
                  Header& h)
{
    Budget b;
    planAnchor(input, screen, b);
    const bool hasRows = !rows.empty();
    const I rowGap = std::max<I>(0, input.rowGap);
    // The INI top pad, and a height that leaves room for it and one row, so
    // the pad scaling never divides by 0.
    b.topPad = std::max<I>(kMinPad, input.messageRect.y);
    b.referenceHeight = std::max<I>(input.panelRect.h, b.topPad + kMinRowHeight + 1);
    const I padTop = b.topPad * b.available / b.referenceHeight;
    const I padBottom = b.available * kMinRowHeight / b.referenceHeight;
    const I room = b.available - (h.gap + padTop + h.actionGap + h.actionHeight + padBottom);
    h.height = std::min(h.height, std::max<I>(0, hasRows ? room - kMinRowHeight : room));
    const I allRows =
        hasRows ? std::accumulate(rows.begin(), rows.end(), I{0}) + static_cast<I>(rows.size() - 1) * rowGap : 0;
    const I full = padTop + h.height + h.gap + allRows + h.actionGap + h.actionHeight + padBottom;
    b.paging = full > b.available;
    if (b.paging) {
        b.navigationHeight = h.buttonRow;
        b.navigationGap = kSmallGap;
        h.height = std::min(h.height, std::max<I>(0, room - kSmallGap - h.buttonRow - (hasRows ? kMinRowHeight : 0)));
    }
    const I fixed = b.navigationGap + padTop + h.height + h.gap + b.navigationHeight + h.actionGap + h.actionHeight +
                    padBottom;
    b.rowRoom = std::max<I>(1, b.available - fixed);
    return b;
}

// Rows in order, each page as many as fit in `room`; a row taller than the
// room counts as the room and stands alone.
std::vector<Page> splitPages(const std::vector<I>& rows, I room, I rowGap)
{
    std::vector<Page> pages;
    for (std::size_t row = 0; row < rows.size();) {
        Page page{row, 1, std::min(rows[row], room)};
        for (++row; row < rows.size() && page.height < room; ++row) {
            const I next = std::min(rows[row], room);
            if (page.height + rowGap + next > room)
                break;
            page.height += rowGap + next;
            ++page.rowCount;
        }
        pages.push_back(page);
    }
    if (pages.empty())
        pages.push_back({});
    return pages;
}

// The content scaled up by the share the pads take of the reference height,
// within the available height and not below the INI height. Content of the
// whole available height or more fills it (and the product cannot overflow).
I panelHeightFor(const ChooseMenuLayoutInput& input, const Header& h, const Budget& b, I tallestPage)
{
    const I content = b.navigationGap + h.height + h.gap + b.navigationHeight + h.actionGap + h.actionHeight +
                      tallestPage;
    I height = b.available;
    if (content < b.available) {
        const I divisor = b.referenceHeight - b.topPad - kMinRowHeight;
        height = (content * b.referenceHeight + divisor - 1) / divisor;
    }
    height = std::min(height, b.available);
    height = std::max(height, std::max<I>(1, input.panelRect.h));
    return std::min(height, b.available);
}

// Portrait on the left of the header, the speaker name over the message.
// Returns the header's bottom.
I placeHeader(const ChooseMenuLayoutInput& input, const Columns& columns, const Header& h, const Rect64& content,
              const ScreenFrame& screen, ChooseMenuLayout& layout)
{
    const auto fit = [&](const Rect64& rect) { return fitToScreen(rect, screen.width, screen.height); };
    I top = content.y;
    const I portraitSide = std::min(h.portrait, h.height);
    I textLeft = content.x + portraitSide;
    I textWidth = columns.contentWidth - portraitSide;
    if (portraitSide > 0) {
        textLeft += kSmallGap;
        textWidth -= kSmallGap;
    }
    textWidth = std::max<I>(1, textWidth);
    if (input.showPortrait && portraitSide > 0)
        layout.portraitRect = fit({content.x, top, portraitSide, portraitSide});
    const I headerBottom = top + h.height;
    const I speakerHeight = std::min(h.speakerHeight, h.height);
    if (h.speakerShown && speakerHeight >= 1) {
        layout.speakerRect = fit({textLeft, top, textWidth, speakerHeight});
        top += speakerHeight;
        if (!input.message.empty())
            top += std::min(h.speakerGap, std::max<I>(0, h.height - speakerHeight));
    }
    if (input.message.empty())
        return headerBottom;
    I height = std::min(std::max<I>(0, headerBottom - top), h.messageHeight);
    if (height > 0) {
        // A text shorter than its box sits in the box's middle.
        const I spare = height - h.messageText;
        if (spare >= 2) {
            top += spare / 2;
            height -= spare / 2;
        }
        layout.messageRect = fit({textLeft, top, textWidth, height});
    }
    return headerBottom;
}

// The multi-select actions at the bottom, the page buttons above them.
void placeButtonRows(const ChooseMenuLayoutInput& input, const Columns& columns, const Header& h, const Budget& b,
                     I panelX, I rowBottom, const ScreenFrame& screen, ChooseMenuLayout& layout)
{
    const auto halfRow = [&](I top, I height, bool right) {
        return fitToScreen(splitRow(panelX, columns.leftPad, top, columns.contentWidth, height, columns.gap, right),
                           screen.width, screen.height);
    };
    if (input.multiSelect) {
        rowBottom -= h.actionHeight;
        layout.clearRect = halfRow(rowBottom, h.actionHeight, false);
        layout.confirmRect = halfRow(rowBottom, h.actionHeight, true);
        rowBottom -= h.actionGap;
    }
    if (b.paging) {
        layout.previousPageRect = halfRow(rowBottom - h.buttonRow, h.buttonRow, false);
        layout.nextPageRect = halfRow(rowBottom - h.buttonRow, h.buttonRow, true);
    }
}

}  // namespace

ChooseMenuLayout measuredLayout(const ChooseMenuLayoutInput& input, const ScreenFrame& screen,
                                const std::vector<ChooseMenuOption>& options)
{
    const Columns columns = measureColumns(input, screen, options.size());
    const std::vector<I> rows = measureRows(input, options, columns);
    Header header = measureHeader(input, columns, !rows.empty());
    const Budget budget = planBudget(input, screen, rows, header);
    const I rowGap = std::max<I>(0, input.rowGap);

    const std::vector<Page> pages = splitPages(rows, budget.rowRoom, rowGap);
    ChooseMenuLayout layout;
    layout.fitSpeaker = input.fitSpeaker;
    layout.pageCount = clampToInt32(static_cast<I>(pages.size()));
    layout.page = std::max(std::min(input.page, layout.pageCount - 1), 0);
    I tallestPage = 0;
    for (const Page& p : pages)
        tallestPage = std::max(tallestPage, p.height);

    // The panel stays centred on the INI panel's centre when it can.
    const I panelHeight = panelHeightFor(input, header, budget, tallestPage);
    const I padTop = budget.topPad * panelHeight / budget.referenceHeight;
    const I padBottom = panelHeight * kMinRowHeight / budget.referenceHeight;
    const I centre = I{input.panelRect.x} + input.panelRect.w / 2 - columns.panelWidth / 2;
    const I x = std::max(screen.marginX, std::min(centre, screen.width - screen.marginX - columns.panelWidth));
    const I candidate =
        input.anchorMode == kChooseAnchorIniTop ? I{input.panelRect.y} : budget.bottom - panelHeight;
    const I y = std::max(screen.marginY, std::min(candidate, screen.height - screen.marginY - panelHeight));
    layout.panelRect = fitToScreen({x, y, columns.panelWidth, panelHeight}, screen.width, screen.height);

    const Rect64 content{x + columns.leftPad, y + padTop, columns.contentWidth, 0};
    const I headerBottom = placeHeader(input, columns, header, content, screen, layout);
    placeButtonRows(input, columns, header, budget, x, y + panelHeight - padBottom, screen, layout);

    // The current page's options, row by row.
    const Page& page = pages[static_cast<std::size_t>(layout.page)];
    const std::size_t perRow = static_cast<std::size_t>(columns.count);
    I rowTop = headerBottom + header.gap;
    for (std::size_t row = page.firstRow; row < page.firstRow + page.rowCount; ++row) {
        const I rowHeight = std::min(rows[row], budget.rowRoom);
        for (std::size_t k = 0; k < perRow && row * perRow + k < options.size(); ++k) {
            const ChooseMenuOption& option = options[row * perRow + k];
            const I left = content.x + static_cast<I>(k) * (columns.columnWidth + columns.gap);
            layout.placements.push_back({option.optionIndex, option.text,
                                         fitToScreen({left, rowTop, columns.columnWidth, rowHeight}, screen.width,
                                                     screen.height)});
        }
        rowTop += rowHeight + rowGap;
    }
    return layout;
}

}  // namespace ChooseLayoutGeometry
