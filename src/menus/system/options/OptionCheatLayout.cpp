/*
 * Places the cheat panel's title, result label and button column inside an area, then reconciles
 * them with the rectangles the menu fixes itself. A computed column is made first and explicit
 * entries overwrite their parts of it. If a computed button then collides with another button, the
 * runs of computed buttons are refitted between their explicit neighbours in a copy. When a run
 * gets too little height or an overlap remains, that copy is dropped and the whole column is
 * stacked evenly, explicit buttons included.
 */
#include "menus/system/options/OptionCheatLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace OptionCheatLayoutMath {

// Menu rectangles come from pack files and may sit anywhere in the 32-bit
// range, so sums are taken in 64 bits.
using Wide = std::int64_t;

constexpr std::size_t kButtons = kCheatButtonColumn.size();
constexpr Wide kGap = 4;
constexpr Wide kTallestButton = 32;
constexpr Wide kShortestRow = 24;

std::int32_t narrow(Wide value)
{
    return static_cast<std::int32_t>(std::clamp<Wide>(value, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

Rect rect(Wide x, Wide y, Wide w, Wide h)
{
    return Rect{narrow(x), narrow(y), narrow(w), narrow(h)};
}

// Empty rectangles overlap nothing, and touching edges do not count: a button from y 0 to 32 and
// one starting at 32 are clear of each other.
bool overlap(const Rect& a, const Rect& b)
{
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0)
        return false;
    return Wide{a.x} < Wide{b.x} + b.w && Wide{b.x} < Wide{a.x} + a.w && Wide{a.y} < Wide{b.y} + b.h &&
           Wide{b.y} < Wide{a.y} + a.h;
}

Wide bottomOf(const Rect& r)
{
    return Wide{r.y} + r.h;
}

// The button height for a run of n buttons between start and bottom.
Wide runHeight(Wide start, Wide bottom, Wide n)
{
    // n buttons need n - 1 gaps, hence the one kGap added back. Three buttons between 100 and 200
    // get (100 - 8) / 3 = 30. A span too small gives a low or negative height, which the caller
    // rejects against kShortestRow.
    return std::min((bottom - start - kGap * n + kGap) / n, kTallestButton);
}

// Stacks every button in one column from the top limit, or within the span
// the explicit buttons cover when that is roomy enough.
void stackAll(CheatPanelLayout& layout, const std::array<bool, kButtons>& isExplicit, Wide upper, Wide lower)
{
    // Despite the names, these become the smallest top and the largest bottom among the explicit
    // buttons.
    Wide lowestTop = lower;
    Wide highestBottom = upper;
    for (std::size_t k = 0; k < kButtons; ++k) {
        if (!isExplicit[k])
            continue;
        const Rect& r = layout[kCheatButtonColumn[k]].rect;
        lowestTop = std::min<Wide>(lowestTop, r.y);
        highestBottom = std::max(highestBottom, bottomOf(r));
    }
    Wide start = lowestTop;
    Wide span = highestBottom - lowestTop;
    // 220 is the span at which eight rows with seven gaps reach 24 pixels each: (220 - 28) / 8.
    // Anything tighter, or reaching outside the limits, gives way to the full range.
    if (lowestTop < upper || highestBottom > lower || span < 220) {
        start = upper;
        span = lower - upper;
    }
    const Wide height = span >= 284 ? kTallestButton : span >= 44 ? (span - 28) / 8 : 1;
    for (std::size_t k = 0; k < kButtons; ++k) {
        // Only y and h change, so each button keeps its own x and width, even an explicit one.
        Rect& r = layout[kCheatButtonColumn[k]].rect;
        r.y = narrow(start + static_cast<Wide>(k) * (height + kGap));
        r.h = narrow(height);
    }
}

}  // namespace OptionCheatLayoutMath

bool anyRectanglesOverlap(const std::vector<Rect>& rects)
{
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (OptionCheatLayoutMath::overlap(rects[i], rects[j]))
                return true;
    return false;
}

CheatPanelLayout computeCheatPanelLayout(const Rect& area, const CheatPanelLayout& explicitEntries)
{
    using namespace OptionCheatLayoutMath;
    const Wide ax = area.x;
    const Wide ay = area.y;
    const Wide aw = area.w;
    const Wide ah = area.h;

    // Button height and column height from the area's height.
    Wide button = 1;
    Wide column = 96;
    // The column is 60 pixels down to the first button, eight buttons and seven gaps of 4, so 88
    // plus the buttons. A height of 300 gives buttons of 25 and a column of 288. These numbers
    // must change together with the number of names in kCheatButtonColumn.
    if (ah >= 352) {
        button = kTallestButton;
        column = 344;
    } else if (ah >= 112) {
        button = (ah - 96) / 8;
        column = 8 * button + 88;
    }
    // Centred, but never less than 4 pixels below the area's top, even when the column is taller
    // than the area.
    const Wide top = ah - column < 10 ? ay + 4 : ay + (ah - column) / 2;
    const Wide width = std::clamp<Wide>(aw - 24, 1, 380);
    const Wide left = ax + (aw - width) / 2;

    CheatPanelLayout layout;
    layout["cheatPanelTitle"] = {rect(left, top, width, 24), 0};
    layout["cheatResultLabel"] = {rect(left, top + 28, width, 26), 0};
    Wide y = top + 60;
    for (const char* name : kCheatButtonColumn) {
        layout[name] = {rect(left, y, width, button), 0};
        y += button + kGap;
    }

    std::array<bool, kButtons> isExplicit{};
    for (const auto& [name, entry] : explicitEntries) {
        const auto computed = layout.find(name);
        // Names outside the computed layout are ignored; a known one is replaced whole, font size
        // included.
        if (computed != layout.end())
            computed->second = entry;
    }
    for (std::size_t k = 0; k < kButtons; ++k)
        isExplicit[k] = explicitEntries.count(kCheatButtonColumn[k]) != 0;
    if (explicitEntries.empty())
        return layout;

    // Two explicit buttons overlapping each other do not count here, since the menu placed both.
    // Labels are not tested either.
    bool clash = false;
    for (std::size_t i = 0; i < kButtons && !clash; ++i)
        for (std::size_t j = i + 1; j < kButtons && !clash; ++j)
            clash = (!isExplicit[i] || !isExplicit[j]) &&
                    overlap(layout[kCheatButtonColumn[i]].rect, layout[kCheatButtonColumn[j]].rect);
    if (!clash)
        return layout;

    // The limits the buttons must keep to: below the result label (and the
    // title), above the area's bottom.
    const Wide titleBottom = bottomOf(layout["cheatPanelTitle"].rect);
    const Wide resultBottom = bottomOf(layout["cheatResultLabel"].rect);
    // A title lying wholly above the area sets no limit of its own. For the computed labels this
    // comes to top + 60, where the column starts anyway.
    const Wide upper = std::max(resultBottom + 6, ay < titleBottom ? titleBottom + 4 : ay + 4);
    const Wide lower = ay + ah - 4;

    // Each run of computed buttons is laid out again between its explicit neighbours.
    CheatPanelLayout relaid = layout;
    const auto at = [&relaid](std::size_t k) -> Rect& { return relaid[kCheatButtonColumn[k]].rect; };
    for (std::size_t p = 0; p < kButtons;) {
        if (isExplicit[p]) {
            ++p;
            continue;
        }
        std::size_t q = p;
        while (q < kButtons && !isExplicit[q])
            ++q;
        // Runs are taken as long as possible, so the button before p and the one at q are explicit
        // and have not been moved.
        const Wide spanTop = p == 0 ? upper : bottomOf(at(p - 1)) + kGap;
        const Wide spanBottom = q < kButtons ? Wide{at(q).y} - kGap : lower;
        bool inside = true;
        for (std::size_t k = p; k < q; ++k)
            inside = inside && at(k).y >= spanTop && bottomOf(at(k)) <= spanBottom;
        if (!inside) {
            const Wide n = static_cast<Wide>(q - p);
            // The run first keeps its own top and only shrinks; if that makes rows too low, it
            // moves up to spanTop. With a span of 100 to 220 and three buttons from 150, the
            // height is 20, so they restart at 100 and get the full 32.
            Wide start = std::max<Wide>(at(p).y, spanTop);
            Wide height = runHeight(start, spanBottom, n);
            if (height < kShortestRow) {
                start = spanTop;
                height = runHeight(start, spanBottom, n);
            }
            if (height < kShortestRow) {
                // Stacking works on layout, which still holds the positions from before any
                // refitting.
                stackAll(layout, isExplicit, upper, lower);
                return layout;
            }
            for (std::size_t k = p; k < q; ++k) {
                at(k).y = narrow(start + static_cast<Wide>(k - p) * (height + kGap));
                at(k).h = narrow(height);
            }
        }
        p = q;
    }

    std::vector<Rect> buttons;
    for (std::size_t k = 0; k < kButtons; ++k)
        buttons.push_back(at(k));
    // Runs are bounded only by their neighbours in column order, so one may still hit an explicit
    // button placed elsewhere. Here overlapping explicit pairs count too.
    if (anyRectanglesOverlap(buttons)) {
        stackAll(layout, isExplicit, upper, lower);
        return layout;
    }
    return relaid;
}
