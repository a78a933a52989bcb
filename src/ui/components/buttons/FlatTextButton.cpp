/*
 * Paints a text button from a style of plain colours instead of relying on sprites. Configuration
 * overlays INI colours on the current style, and `visualState` reduces the pointer and focus
 * fields to one of three states. `draw` uses that state to pick border, background and text
 * colours, then paints from back to front: border, background, optional image, caption.
 */
#include "ui/components/buttons/FlatTextButton.h"

#include "engine/Engine.h"
#include "engine/core/Rect.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"

#include <algorithm>

using ComponentIni::kInitSection;

ByteColor ByteColor::fromArgb(std::uint32_t argb)
{
    // 0xFFAB925D splits into red 171, green 146, blue 93 and alpha 255; `argb` is the exact
    // inverse.
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

std::uint32_t ByteColor::argb() const
{
    // Each byte is widened to unsigned 32 bits before its shift; as a plain int, an alpha of 255
    // shifted by 24 would not fit.
    return (std::uint32_t{alpha} << 24) | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

void fillColorRect(Engine* engine, const Rect& rect, const ByteColor& color)
{
    // Without an engine, or with an empty or negative size, nothing is drawn.
    if (engine && rect.w > 0 && rect.h > 0)
        engine->fillRect(rect.x, rect.y, rect.w, rect.h, color.red, color.green, color.blue, color.alpha);
}

FlatTextButton::FlatTextButton()
{
    name = "flattextbutton";
    clickReport = true;
    hoverSound = 0;
    caption.autoShrink = true;
    caption.elideOverflow = true;
    caption.minimumFont = 11;
    caption.horizontalAlignment = Label::kAlignCentre;
    caption.verticalAlignment = Label::kAlignCentre;
}

FlatTextButton::~FlatTextButton() = default;

void FlatTextButton::registerType(ComponentRegistry& registry)
{
    registry.registerClass<FlatTextButton>("FlatTextButton");
}

void FlatTextButton::initFromIni(const INIReader& ini)
{
    TextButton::initFromIni(ini);
    const auto byteColor = [&ini](std::string_view key, ByteColor& color) {
        // The present colour is packed as the default, so a missing key leaves it unchanged.
        color = ByteColor::fromArgb(ini.getColor(kInitSection, key, color.argb()));
    };
    // One "Color" sets the text of all three looks.
    byteColor("BackgroundColor", style_.normalBackground);
    style_.normalText = ini.getColor(kInitSection, "Color", style_.normalText);
    byteColor("HoverBackgroundColor", style_.hoverBackground);
    style_.hoverText = ini.getColor(kInitSection, "Color", style_.hoverText);
    byteColor("PressedBackgroundColor", style_.pressedBackground);
    style_.pressedText = ini.getColor(kInitSection, "Color", style_.pressedText);
    byteColor("BorderColor", style_.normalBorder);
    byteColor("HoverBorderColor", style_.hoverBorder);
    byteColor("PressedBorderColor", style_.pressedBorder);
}

int FlatTextButton::visualState() const
{
    // Reads the pointer id directly, so unlike `isPressedLook` it does not count `pressedState` or
    // a drag. Press is tested before hover because both can hold at once.
    if (pressId != kNoPointer)
        return kPressed;
    if (hoverId != kNoPointer || focusHighlight)
        return kHover;
    return kNormal;
}

void FlatTextButton::draw()
{
    const int state = visualState();
    const ByteColor& border = state == kPressed ? style_.pressedBorder
                              : state == kHover ? style_.hoverBorder
                                                : style_.normalBorder;
    const ByteColor& background = state == kPressed ? style_.pressedBackground
                                  : state == kHover ? style_.hoverBackground
                                                    : style_.normalBackground;
    const std::uint32_t text = state == kPressed ? style_.pressedText
                               : state == kHover ? style_.hoverText
                                                 : style_.normalText;
    fillColorRect(engine, Rect{x, y, w, h}, border);
    // The border never takes more than half the smaller side.
    const int smaller = std::min(w, h);
    // For a 100x5 button with a style width of 10 the limit is 2, which leaves a 96x1 background.
    // A side of one pixel or less gets no border, and a negative style width counts as 0.
    const int limit = smaller > 1 ? smaller / 2 : 0;
    const int borderWidth = std::min(std::max(style_.borderWidth, 0), limit);
    const auto inner = [](int size, int inset) {
        // Takes the inset off both sides in 64 bits and stops at 0: size 5 with inset 4 gives 0,
        // not -3.
        return ComponentIni::clampToInt32(std::max<std::int64_t>(std::int64_t{size} - 2 * std::int64_t{inset}, 0));
    };
    fillColorRect(engine, Rect{x + borderWidth, y + borderWidth, inner(w, borderWidth), inner(h, borderWidth)},
                  background);
    // A normal image is required for any picture; a hover or pressed image alone is not drawn. It
    // lies over the background and under the caption.
    if (stateImages[kNormalState])
        drawStateImage();
    const int inset = std::max(style_.textInset, 0);
    caption.x = ComponentIni::clampToInt32(std::int64_t{x} + inset);
    caption.y = ComponentIni::clampToInt32(std::int64_t{y} + inset);
    // An inset larger than the button still leaves the caption a one pixel area.
    caption.w = std::max(inner(w, inset), 1);
    caption.h = std::max(inner(h, inset), 1);
    caption.color = text;
    caption.autoShrink = true;
    caption.horizontalAlignment = Label::kAlignCentre;
    caption.verticalAlignment = Label::kAlignCentre;
    caption.draw();
}
