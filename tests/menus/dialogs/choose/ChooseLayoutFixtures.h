#pragma once

#include "menus/dialogs/choose/ChooseMenuLayout.h"
#include "ui/components/text/TextCharacters.h"

#include <string>
#include <string_view>
#include <vector>

// A font stand-in for the choice menu layout: every character 10 pixels
// wide, every line the font size plus 2 high.
inline ChooseTextExtent fakeChooseTextExtent(std::string_view text, std::int32_t fontSize)
{
    return {10 * countUtf8Characters(text), fontSize + 2};
}

// A question on a screen with the default reference rectangles and the
// fake measure; options are numbered in order.
inline ChooseMenuLayoutInput chooseQuestion(std::int32_t screenWidth, std::int32_t screenHeight, std::string message,
                                            const std::vector<std::string>& options)
{
    ChooseMenuLayoutInput input;
    input.screenWidth = screenWidth;
    input.screenHeight = screenHeight;
    input.measureText = fakeChooseTextExtent;
    input.message = std::move(message);
    for (std::size_t i = 0; i < options.size(); ++i)
        input.visibleOptions.push_back({static_cast<std::int32_t>(i), options[i]});
    return input;
}

inline std::vector<std::string> numberedChoices(int count)
{
    std::vector<std::string> options;
    for (int i = 1; i <= count; ++i)
        options.push_back("Option " + std::to_string(i));
    return options;
}

inline std::vector<std::int32_t> placedOptionIndices(const ChooseMenuLayout& layout)
{
    std::vector<std::int32_t> indices;
    for (const ChoicePlacement& placement : layout.placements)
        indices.push_back(placement.optionIndex);
    return indices;
}

inline std::string chooseRectText(const Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
           std::to_string(r.h) + ")";
}
