// Laying hint items out in rows, and the font size and gap search that
// fits them into the band.
#include "menus/control/hints/ControllerHintRows.h"

#include "menus/control/hints/ControllerHintText.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Layouts come from the surfaces' own arithmetic; every sum is made in 64
// bits and stored saturated.
std::int32_t saturateHintValue(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The search over font sizes and gaps for one list of items and one band.
class HintFitSearch {
public:
    HintFitSearch(std::span<const std::string> items, std::int32_t maxWidth, std::int64_t availableHeight)
        : items_(items), maxWidth_(maxWidth), availableHeight_(availableHeight)
    {
    }

    ControllerHintRows flow(std::int32_t fontSize, std::int32_t itemGap) const
    {
        return flowControllerHintRows(items_, maxWidth_, fontSize, itemGap);
    }

    bool fits(const ControllerHintRows& rows) const
    {
        return static_cast<std::int64_t>(rows.rows.size()) * rows.rowHeight <= availableHeight_;
    }

    // The flow at the largest gap from `largestGap` down to `smallestGap`
    // that fits; none when even the smallest does not. A wider gap never
    // gives fewer rows, so the gaps that fit are those up to some bound,
    // found by halving. Shortening does not depend on the gap, so every
    // candidate of one font size is truncated alike.
    std::optional<ControllerHintRows> largestFittingGap(std::int32_t fontSize, std::int32_t largestGap,
                                                        std::int32_t smallestGap) const
    {
        ControllerHintRows widest = flow(fontSize, largestGap);
        if (fits(widest))
            return widest;
        if (largestGap == smallestGap)
            return std::nullopt;
        ControllerHintRows fitting = flow(fontSize, smallestGap);
        if (!fits(fitting))
            return std::nullopt;
        std::int64_t low = smallestGap;  // fits
        std::int64_t high = largestGap;  // does not fit
        while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            ControllerHintRows candidate = flow(fontSize, static_cast<std::int32_t>(middle));
            if (fits(candidate)) {
                low = middle;
                fitting = std::move(candidate);
            } else {
                high = middle;
            }
        }
        return fitting;
    }

private:
    std::span<const std::string> items_;
    std::int32_t maxWidth_;
    std::int64_t availableHeight_;
};

}  // namespace

void ControllerHintRow::recomputeWidth(std::int32_t fontSize, std::int32_t itemGap)
{
    std::int64_t sum = 0;
    for (std::size_t n = 0; n < items.size(); ++n)
        sum += (n > 0 ? itemGap : 0) + std::int64_t{estimateControllerHintTextWidth(items[n], fontSize)};
    width = saturateHintValue(sum);
}

void ControllerHintRow::appendEllipsis(std::int32_t maxWidth, std::int32_t fontSize, std::int32_t itemGap)
{
    const std::int32_t ellipsis = estimateControllerHintTextWidth(kControllerHintEllipsis, fontSize);
    const auto fitsAfterGap = [&] { return std::int64_t{maxWidth} >= std::int64_t{itemGap} + width + ellipsis; };
    while (items.size() >= 2 && !fitsAfterGap()) {
        items.pop_back();
        recomputeWidth(fontSize, itemGap);
    }
    if (items.size() == 1 && !fitsAfterGap()) {
        // The one item gives way to make room for the gap and "…".
        const std::string shortened = elideControllerHintText(
            items.front(), fontSize, saturateHintValue(std::int64_t{maxWidth} - itemGap - ellipsis));
        if (shortened.empty())
            items.clear();
        else
            items.front() = shortened;
        recomputeWidth(fontSize, itemGap);
    }
    if (items.empty()) {
        items.emplace_back(kControllerHintEllipsis);
        width = ellipsis;
        return;
    }
    items.emplace_back(kControllerHintEllipsis);
    width = saturateHintValue(std::int64_t{width} + itemGap + ellipsis);
}

ControllerHintRows flowControllerHintRows(std::span<const std::string> items, std::int32_t maxWidth,
                                          std::int32_t fontSize, std::int32_t itemGap)
{
    ControllerHintRows result;
    result.maxWidth = maxWidth;
    result.fontSize = fontSize;
    result.itemGap = itemGap;
    result.rowHeight = saturateHintValue(std::int64_t{fontSize} + 2);
    for (const std::string& item : items) {
        std::string shown = elideControllerHintText(item, fontSize, maxWidth);
        if (shown.empty()) {
            result.truncated = true;
            continue;
        }
        if (shown != item)
            result.truncated = true;
        const std::int32_t width = estimateControllerHintTextWidth(shown, fontSize);
        if (result.rows.empty() ||
            std::int64_t{maxWidth} < std::int64_t{itemGap} + result.rows.back().width + width)
            result.rows.emplace_back();
        ControllerHintRow& row = result.rows.back();
        const std::int64_t gap = row.items.empty() ? 0 : itemGap;
        row.width = saturateHintValue(std::int64_t{row.width} + gap + width);
        row.items.push_back(std::move(shown));
    }
    result.totalHeight = saturateHintValue(static_cast<std::int64_t>(result.rows.size()) * result.rowHeight);
    return result;
}

std::int32_t controllerHintInset(const ControllerHintBarLayout& layout)
{
    if (layout.insetX <= 0)
        return 0;
    return std::min(layout.insetX, std::max(layout.width - 1, 0) / 2);
}

ControllerHintRows fitControllerHintRows(std::span<const std::string> items, const ControllerHintBarLayout& layout)
{
    if (items.empty() || layout.width <= 0 || layout.height <= 0 || layout.fontSize <= 0)
        return {};
    const std::int32_t inset = controllerHintInset(layout);
    const std::int32_t maxWidth = saturateHintValue(std::max<std::int64_t>(1, std::int64_t{layout.width} - 2 * inset));
    const std::int64_t availableHeight =
        layout.insetY > 0 ? std::max<std::int64_t>(0, std::int64_t{layout.height} - 2 * std::int64_t{layout.insetY})
                          : layout.height;
    const std::int32_t smallestFont = std::min(layout.fontSize, 10);
    const std::int32_t largestGap = layout.itemGap > 0 ? layout.itemGap : 0;
    const std::int32_t smallestGap = layout.itemGap > 0 ? std::min(layout.itemGap, 4) : 0;
    const HintFitSearch search(items, maxWidth, availableHeight);

    std::optional<ControllerHintRows> firstTruncated;
    std::int32_t font = layout.fontSize;
    if (std::int64_t{font} + 2 > availableHeight && font > smallestFont) {
        // A row of this font is taller than the band: a candidate fits only
        // with every item dropped, which then holds for every larger font at
        // every gap too. The search meets the largest of them first, so the
        // fonts down to the band height need no flow of their own.
        ControllerHintRows rows = search.flow(font, largestGap);
        if (search.fits(rows)) {
            if (!rows.truncated)
                return rows;
            firstTruncated = std::move(rows);
        }
        const std::int64_t tallestFitting = std::min<std::int64_t>(font - 1, availableHeight - 2);
        font = saturateHintValue(std::max<std::int64_t>(smallestFont, tallestFitting));
    }
    for (; font >= smallestFont; --font) {
        std::optional<ControllerHintRows> rows = search.largestFittingGap(font, largestGap, smallestGap);
        if (!rows)
            continue;
        if (!rows->truncated)
            return std::move(*rows);
        if (!firstTruncated)
            firstTruncated = std::move(rows);
    }
    if (firstTruncated)
        return std::move(*firstTruncated);

    // Nothing fits: the smallest font and gap, cut to the rows the height holds.
    ControllerHintRows rows = search.flow(smallestFont, smallestGap);
    const std::int64_t kept = availableHeight / rows.rowHeight;
    if (kept <= 0) {
        rows.rows.clear();
        rows.totalHeight = 0;
        rows.truncated = true;
        return rows;
    }
    if (static_cast<std::int64_t>(rows.rows.size()) > kept) {
        rows.rows.resize(static_cast<std::size_t>(kept));
        rows.rows.back().appendEllipsis(rows.maxWidth, rows.fontSize, rows.itemGap);
        rows.truncated = true;
        rows.totalHeight = saturateHintValue(kept * rows.rowHeight);
    }
    return rows;
}
