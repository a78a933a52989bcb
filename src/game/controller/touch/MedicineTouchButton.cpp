/*
 * Draws a round button and then, over it, either the attached item's count or, without an item, a
 * centred caption. Both texts are placed from the button's current size at each draw, so a resized
 * button needs no extra call. The cooldown picture is separate: drawItemText lays it over the area
 * it is given, from the two cooldown fields that the owner must keep up to date.
 */
#include "game/controller/touch/MedicineTouchButton.h"

#include "engine/Engine.h"
#include "menus/hud/touch/CooldownText.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/items/Item.h"

#include <algorithm>

MedicineTouchButton::MedicineTouchButton() = default;

MedicineTouchButton::~MedicineTouchButton() = default;

void MedicineTouchButton::freeResource()
{
    captionImage.clear();
    secondsImage.clear();
    RoundButton::freeResource();
}

// Two fifths of the shorter side, with 10 as the floor: a side of 27 gives 54 and so 10, while a
// side of 60 gives 120 / 5 = 24, which then goes through capFontSize.
int MedicineTouchButton::captionFontSize() const
{
    const std::int64_t twice = 2 * std::int64_t{std::min(w, h)};
    if (twice <= 54)
        return 10;
    return ComponentIni::capFontSize(ComponentIni::clampToInt32(twice / 5));
}

void MedicineTouchButton::draw()
{
    RoundButton::draw();
    if (attachedItem)
        drawItemCount();
    else
        drawCaptionText();
}

void MedicineTouchButton::drawCaptionText()
{
    const Image& text = captionImage.update(engine, caption, captionFontSize(), kCaptionColour).texture;
    int textWidth = 0;
    int textHeight = 0;
    if (!text || !engine->getImageSize(text, textWidth, textHeight))
        return;
    // A caption wider than the button gets a negative offset and overhangs both sides equally:
    // width 40 with text 50 starts 5 pixels left of the button.
    engine->renderCopy(text, ComponentIni::clampToInt32(x + (std::int64_t{w} - textWidth) / 2),
                       ComponentIni::clampToInt32(y + (std::int64_t{h} - textHeight) / 2));
}

// Needs an attached item; draw checks for it before calling.
void MedicineTouchButton::drawItemCount()
{
    const Image& text = attachedItem->textTexture;
    int textWidth = 0;
    int textHeight = 0;
    // A text image without pixels has nothing to scale.
    if (!text || !engine->getImageSize(text, textWidth, textHeight) || textWidth < 1 || textHeight < 1)
        return;
    const std::int32_t fifth = w / 5;
    const double byHeight = static_cast<double>(h / 5) / textHeight;
    const double byWidth = static_cast<double>(std::int64_t{w} - 2 * std::int64_t{fifth}) / textWidth;
    // The count shrinks to fit a fifth of the height and the middle three fifths of the width, and
    // never grows. On a 100 by 100 button a 120 by 40 text gets scale 0.5 and is drawn 60 by 20 at
    // x + 20, y + 70.
    const double scale = std::min(byHeight, std::min(1.0, byWidth));
    const auto drawnWidth = static_cast<std::int32_t>(textWidth * scale);
    const auto drawnHeight = static_cast<std::int32_t>(textHeight * scale);
    if (drawnWidth < 1 || drawnHeight < 1)
        return;
    const Rect destination{ComponentIni::clampToInt32(std::int64_t{x} + fifth),
                           ComponentIni::clampToInt32(std::int64_t{y} + h - w / 10 - drawnHeight), drawnWidth,
                           drawnHeight};
    engine->renderCopyRect(text, nullptr, &destination);
}

void MedicineTouchButton::drawItemText(const Rect& area)
{
    if (remainingCooldown == 0 || !attachedItem)
        return;
    const Image& seconds =
        secondsImage.update(engine, cooldownSecondsText(remainingCooldown), attachedItem->fontSize, kSecondsColour)
            .texture;
    attachedItem->drawFractionShade(area, seconds, cooldownFraction(remainingCooldown, totalCooldown));
}
