/*
 * Draws the button from plain rectangles and two labels that share one text and style and differ
 * in colour and offset. The constructor styles both, setText() keeps their texts equal, and draw()
 * places them anew from the button's current rectangle.
 */
#include "menus/system/title/TitleResourceListButton.h"

#include "engine/Engine.h"

#include <cstdlib>

namespace title_button_detail {

void configureLabel(Label& label, std::uint32_t colour)
{
    label.color = colour;
    label.fontSize = 16;
    label.autoShrink = true;
    label.elideOverflow = true;
    label.minimumFont = 11;
    label.horizontalAlignment = Label::kAlignCentre;
    label.verticalAlignment = Label::kAlignCentre;
}

}  // namespace title_button_detail

TitleResourceListButton::TitleResourceListButton()
{
    name = kElementName;
    hoverSound = 0;
    title_button_detail::configureLabel(caption, 0xFFF2F2F2u);
    title_button_detail::configureLabel(shadow, 0xC0000000u);
    // Inside a constructor no override of a derived class would run; the qualified name makes that
    // plain.
    TitleResourceListButton::setText(kCaption);
}

TitleResourceListButton::~TitleResourceListButton() = default;

void TitleResourceListButton::setText(const std::string& newText)
{
    caption.setText(newText);
    shadow.setText(newText);
}

// Order matters: band, chevron, shadow, then caption on top. Pressed wins over hovered.
void TitleResourceListButton::draw()
{
    if (isPressedLook())
        engine->fillRect(x, y, w, h, 236, 236, 236, 61);
    else if (isHoverLook())
        engine->fillRect(x, y, w, h, 236, 236, 236, 41);
    // The chevron, one pixel per row.
    for (int i = -6; i <= 6; ++i)
        engine->fillRect(x + 12 + std::abs(i), y + h / 2 + i, 1, 1, 242, 242, 242, 255);
    // At the width of 136 this gives 106, so the caption ends 4 pixels before the right edge.
    const int labelWidth = w - 30;
    shadow.x = x + 27;
    shadow.y = y + 1;
    shadow.w = labelWidth;
    shadow.h = h;
    shadow.draw();
    caption.x = x + 26;
    caption.y = y;
    caption.w = labelWidth;
    caption.h = h;
    caption.draw();
}
