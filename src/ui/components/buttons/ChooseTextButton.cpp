/*
 * Draws a Button look with one of three separately coloured labels on top. Configuration runs the
 * TextButton step first, then copies the caption's font and text into the labels; `setText`
 * spreads later changes the same way. For each draw `shownLabel` picks one label from the press,
 * selection, hover and focus state, and `draw` places it over the button.
 */
#include "ui/components/buttons/ChooseTextButton.h"

#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

using ComponentIni::kInitSection;

ChooseTextButton::ChooseTextButton()
{
    name = "choosetextbutton";
    for (Label* label : {&normalLabel, &hoverLabel, &pressedLabel})
        label->autoNextLine = true;
    normalLabel.color = normalColor;
    hoverLabel.color = hoverColor;
    pressedLabel.color = pressedColor;
}

ChooseTextButton::~ChooseTextButton() = default;

void ChooseTextButton::registerType(ComponentRegistry& registry)
{
    registry.registerClass<ChooseTextButton>("ChooseTextButton");
}

void ChooseTextButton::onPointerEnter(int px, int py)
{
    Button::onPointerEnter(px, py);
}

void ChooseTextButton::onPointerLeave()
{
    resetTime();
}

void ChooseTextButton::onPointerDown(int, int)
{
    playSound(kPressSound);
    flags |= ElementFlags::kPressed;
}

void ChooseTextButton::onPointerUp(int, int)
{
    playSound(kReleaseSound);
    flags |= ElementFlags::kReleased;
}

void ChooseTextButton::onClick()
{
    // No parent is called here, so nothing in this handler clears the bit again.
    flags |= ElementFlags::kClicked;
}

void ChooseTextButton::initFromIni(const INIReader& ini)
{
    TextButton::initFromIni(ini);
    // "Color" is only the fallback for "NormalColor": with "Color" alone the normal label takes
    // it, while hover and pressed keep their current colours.
    const std::uint32_t color = ini.getColor(kInitSection, "Color", normalColor);
    normalColor = ini.getColor(kInitSection, "NormalColor", color);
    hoverColor = ini.getColor(kInitSection, "HoverColor", hoverColor);
    pressedColor = ini.getColor(kInitSection, "PressColor", pressedColor);
    const std::uint32_t colors[] = {normalColor, hoverColor, pressedColor};
    Label* labels[] = {&normalLabel, &hoverLabel, &pressedLabel};
    for (int i = 0; i < 3; ++i) {
        labels[i]->autoNextLine = true;
        labels[i]->color = colors[i];
        labels[i]->fontSize = caption.fontSize;
        if (!caption.text.empty())
            labels[i]->setText(caption.text);
    }
}

void ChooseTextButton::setText(const std::string& newText)
{
    TextButton::setText(newText);
    for (Label* label : {&normalLabel, &hoverLabel, &pressedLabel}) {
        label->fontSize = caption.fontSize;
        label->x = x;
        label->y = y;
        label->w = w;
        label->h = h;
        label->setText(newText);
    }
}

void ChooseTextButton::recolor(Label& label, std::uint32_t argb)
{
    label.color = argb;
    // Laid out again so that the next draw shows the new colour.
    label.invalidateLayout();
    // The text comes from `caption`, the common source of all three labels, so a label's wording
    // stays in step when its colour changes.
    label.setText(caption.text);
}

void ChooseTextButton::setNormalColor(std::uint32_t argb)
{
    normalColor = argb;
    recolor(normalLabel, argb);
}

void ChooseTextButton::setHoverColor(std::uint32_t argb)
{
    hoverColor = argb;
    recolor(hoverLabel, argb);
}

void ChooseTextButton::setPressedColor(std::uint32_t argb)
{
    pressedColor = argb;
    recolor(pressedLabel, argb);
}

Label& ChooseTextButton::shownLabel()
{
    // Tested before hover, so a selected entry keeps the pressed colour while the pointer or the
    // focus is on it.
    if (isPressedLook() || selected)
        return pressedLabel;
    // `isHoverLook` would miss `focused`, which the menu sets separately from the focus highlight.
    if (hoverId != kNoPointer || focusHighlight || focused)
        return hoverLabel;
    return normalLabel;
}

void ChooseTextButton::draw()
{
    Button::draw();
    Label& label = shownLabel();
    label.x = x;
    label.y = y;
    label.w = w;
    label.h = h;
    // The height is read from the layout, so the layout must be refreshed after the width is set
    // and before measuring.
    label.refreshTextLayout();
    const int height = label.textHeight();
    // Centres shorter text: height 18 in a 40 pixel button moves it down 11. Taller text starts at
    // the top edge. The 64-bit sum cannot overflow before it is clamped.
    if (height < h)
        label.y = ComponentIni::clampToInt32(std::int64_t{y} + (std::int64_t{h} - height) / 2);
    label.draw();
}
