/*
 * Tries to place a panel, its message and a vertical stack of equally tall buttons, returning
 * nullopt as soon as something does not fit. Message and button are worked out relative to the
 * panel in 64 bits; only the finished rectangles get the panel's origin added and are clamped to
 * 32 bits.
 */
#include "menus/dialogs/choose/ChooseLayoutGeometry.h"

#include <algorithm>

// The fixed layout keeps the panel, the message and the two answer buttons
// at their INI places. It gives up (and the measured layout takes over)
// whenever a rectangle lies outside its container or a text needs a second
// line; without growing, also when a text is taller than its box.
namespace ChooseLayoutGeometry {

std::optional<ChooseMenuLayout> fixedLayout(const ChooseMenuLayoutInput& input, const ScreenFrame& screen,
                                            const std::vector<ChooseMenuOption>& options)
{
    const Rect& panel = input.panelRect;
    const Rect screenRect{0, 0, clampToInt32(screen.width), clampToInt32(screen.height)};
    // The panel's own area starts at 0, 0 because the message and button rectangles are relative
    // to the panel, not to the screen.
    const Rect panelArea{0, 0, panel.w, panel.h};
    if (!rectInside(panel, screenRect) || !rectInside(input.messageRect, panelArea) ||
        !rectInside(input.buttonRect, panelArea))
        return std::nullopt;

    Rect64 message{input.messageRect.x, input.messageRect.y, input.messageRect.w, input.messageRect.h};
    Rect64 button{input.buttonRect.x, input.buttonRect.y, input.buttonRect.w, input.buttonRect.h};
    // A negative gap counts as 0, so neighbouring buttons cannot overlap.
    const std::int64_t rowGap = std::max(input.rowGap, 0);

    if (!input.message.empty()) {
        std::int32_t lines = 0;
        const std::int64_t textHeight = measureWrappedTextHeight(input, input.message, input.messageRect.w,
                                                                 input.messageFontSize, &lines);
        if (lines != 1)
            return std::nullopt;
        if (input.fixedLayoutGrow) {
            message.h = std::max(message.h, textHeight);
            // A grown message pushes the buttons down only when it would reach into them. With
            // message y 10 and height 20, a text height of 34 ends at 44, so a button at y 35
            // moves to 44 and one at y 50 stays.
            button.y = std::max(button.y, message.y + message.h);
        } else if (textHeight > message.h) {
            return std::nullopt;
        }
    }

    // Collected apart from button.h, so that each option is compared with the configured height;
    // the tallest text then sets one height for all buttons.
    std::int64_t buttonHeight = button.h;
    for (const ChooseMenuOption& option : options) {
        std::int32_t lines = 0;
        const std::int64_t textHeight = measureWrappedTextHeight(input, option.text, input.buttonRect.w,
                                                                 input.buttonFontSize, &lines);
        if (lines != 1 || (!input.fixedLayoutGrow && textHeight > button.h))
            return std::nullopt;
        buttonHeight = std::max(buttonHeight, textHeight);
    }
    button.h = buttonHeight;

    // Growth may have moved the buttons past the panel, so the second row is tested again. With y
    // 60, height 30 and gap 8 it spans 98 to 128 and needs a panel at least 128 high.
    const Rect64 second{button.x, button.y + button.h + rowGap, button.w, button.h};
    if (second.x < 0 || second.y < 0 || second.x + second.w > panel.w || second.y + second.h > panel.h)
        return std::nullopt;

    ChooseMenuLayout layout;
    layout.panelRect = panel;
    if (!input.message.empty())
        layout.messageRect = clampRect({panel.x + message.x, panel.y + message.y, message.w, message.h});
    for (std::size_t k = 0; k < options.size(); ++k) {
        const std::int64_t top = panel.y + button.y + static_cast<std::int64_t>(k) * (button.h + rowGap);
        layout.placements.push_back(
            {options[k].optionIndex, options[k].text, clampRect({panel.x + button.x, top, button.w, button.h})});
    }
    layout.page = 0;
    layout.pageCount = 1;
    layout.fitSpeaker = input.fitSpeaker;
    return layout;
}

}  // namespace ChooseLayoutGeometry
