#pragma once

#include "ui/components/buttons/TextButton.h"
#include "ui/components/labels/Label.h"

// The title's way back to the pack list: a text button in the title's top
// right corner with a left-pointing chevron, its caption over a shadow and
// a light band while it is hovered, focused or pressed.
class TitleResourceListButton : public TextButton {
public:
    static constexpr const char* kElementName = "TitleResourceListButton";
    static constexpr const char* kCaption = "返回游戏列表";
    static constexpr std::int32_t kWidth = 136;
    static constexpr std::int32_t kHeight = 44;
    static constexpr std::int32_t kRightInset = 152;  // from the title's right edge to the button's left
    static constexpr std::int32_t kTop = 16;

    TitleResourceListButton();
    ~TitleResourceListButton() override;

    void setText(const std::string& newText) override;
    void draw() override;

    // Not a child: drawn one pixel right and down of the caption.
    Label shadow;
};
