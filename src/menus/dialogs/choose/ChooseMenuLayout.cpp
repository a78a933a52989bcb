/*
 * Turns a question's layout input into rectangles, choosing between two ways of placing them, and
 * measures wrapped text. computeChooseMenuLayout derives the screen frame, drops options without
 * text, tries the fixed layout where the question qualifies, and otherwise uses the measured one.
 * The placing itself is done by ChooseLayoutGeometry. No state is kept between calls.
 */
#include "menus/dialogs/choose/ChooseMenuLayout.h"

#include "menus/dialogs/choose/ChooseLayoutGeometry.h"
#include "ui/components/text/TextWrap.h"

#include <algorithm>

namespace {

// Pixels between wrapped lines.
constexpr std::int64_t kChooseLineGap = 2;
// The screen margins, and the size below which they shrink to a quarter.
constexpr std::int64_t kChooseScreenMargin = 10;
constexpr std::int32_t kChooseSmallScreen = 40;

// Sizes are raised to at least 1, while the small-screen tests use the raw input. A width of 30
// gives a margin of 7 and a double margin of 14; a width of 0 gives 1 and no margin.
ChooseLayoutGeometry::ScreenFrame chooseScreenFrame(const ChooseMenuLayoutInput& input)
{
    ChooseLayoutGeometry::ScreenFrame screen;
    screen.width = std::max<std::int64_t>(1, input.screenWidth);
    screen.height = std::max<std::int64_t>(1, input.screenHeight);
    screen.marginX = kChooseScreenMargin;
    screen.doubleMarginX = 2 * kChooseScreenMargin;
    if (input.screenWidth < kChooseSmallScreen) {
        screen.marginX = screen.width / 4;
        screen.doubleMarginX = 2 * (screen.width / 4);
    }
    screen.marginY = input.screenHeight < kChooseSmallScreen ? screen.height / 4 : kChooseScreenMargin;
    return screen;
}

}  // namespace

std::int32_t measureWrappedTextHeight(const ChooseMenuLayoutInput& input, std::string_view text, std::int32_t width,
                                      std::int32_t fontSize, std::int32_t* lineCount)
{
    std::int64_t lines = 0;
    std::int64_t height = 0;
    if (!input.measureText) {
        lines = countWrappedLines(text, width, fontSize);
        height = wrappedTextHeight(text, width, fontSize, static_cast<int>(kChooseLineGap));
    } else {
        std::int64_t lineHeight = input.measureText({}, fontSize).height;
        if (lineHeight <= 0)
            lineHeight = 1;
        // The wrapper asks for widths only; the tallest piece it measured sets the line height.
        const TextMeasureFunction measure = [&](std::string_view piece) {
            const ChooseTextExtent extent = input.measureText(piece, fontSize);
            lineHeight = std::max<std::int64_t>(lineHeight, extent.height);
            return static_cast<int>(extent.width);
        };
        if (text.find("<color=") != std::string_view::npos)
            lines = static_cast<std::int64_t>(wrapRichText(text, width, 0xFFFFFFFFu, measure).size());
        else
            lines = static_cast<std::int64_t>(wrapText(text, width, measure).size());
        // Read only after wrapping, because measuring may raise lineHeight. Three lines of height
        // 16 give 3 * 18 - 2 = 52; no lines give 0 rather than -2.
        height = lines == 0 ? 0 : lines * (lineHeight + kChooseLineGap) - kChooseLineGap;
    }
    if (lineCount)
        *lineCount = ChooseLayoutGeometry::clampToInt32(lines);
    return ChooseLayoutGeometry::clampToInt32(height);
}

ChooseMenuLayout computeChooseMenuLayout(const ChooseMenuLayoutInput& input)
{
    const ChooseLayoutGeometry::ScreenFrame screen = chooseScreenFrame(input);
    std::vector<ChooseMenuOption> options;
    options.reserve(input.visibleOptions.size());
    // Filtered before the count below, so three options of which one is empty can still pass as a
    // two-answer question.
    for (const ChooseMenuOption& option : input.visibleOptions) {
        if (!option.text.empty())
            options.push_back(option);
    }
    const bool speakerShown = input.showSpeaker && !input.speakerName.empty();
    if (input.fixedLayout && !input.multiSelect && !speakerShown && !input.showPortrait && input.columns == 1 &&
        options.size() == 2) {
        // The fixed layout may yield nothing even for a qualifying question; control then falls
        // through to the measured layout.
        if (auto fixed = ChooseLayoutGeometry::fixedLayout(input, screen, options))
            return *std::move(fixed);
    }
    return ChooseLayoutGeometry::measuredLayout(input, screen, options);
}
