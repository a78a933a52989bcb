// RoundButton's drawing: the Button look, then the attached item, the icon
// or the caption.
#include "ui/components/buttons/RoundButton.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/items/Item.h"

#include <cmath>

using ComponentIni::clampToInt32;

namespace {

int roundedShare(double share, int size)
{
    return clampToInt32(std::llround(share * static_cast<double>(size)));
}

}  // namespace

void RoundButton::draw()
{
    Button::draw();
    if (attachedItem) {
        const Rect inner{clampToInt32(std::int64_t{x} + roundedShare(0.1, w)),
                         clampToInt32(std::int64_t{y} + roundedShare(0.1, h)), roundedShare(0.8, w),
                         roundedShare(0.8, h)};
        if (attachedItem->drawImage(inner, true)) {
            drawItemText(inner);
            return;
        }
    }
    if (drawIcon())
        return;
    drawCaption();
}

void RoundButton::drawItemText(const Rect& area)
{
    // The item draws its text where it stands, so it stands in the area for the call.
    Item& item = *attachedItem;
    const Rect own{item.x, item.y, item.w, item.h};
    item.x = area.x;
    item.y = area.y;
    item.w = area.w;
    item.h = area.h;
    item.drawText();
    item.x = own.x;
    item.y = own.y;
    item.w = own.w;
    item.h = own.h;
}

bool RoundButton::drawIcon()
{
    const Image frame = IMP::getFrameAtTime(icon, time(), nullptr, nullptr, false, false);
    if (!frame)
        return false;
    const Rect destination{x, y, w, h};
    engine->renderCopyRect(frame, nullptr, &destination);
    return true;
}

void RoundButton::drawCaption()
{
    const Image& image = isPressedLook() ? captionImages[1] : captionImages[0];
    int textWidth = 0;
    int textHeight = 0;
    if (!image || !engine->getImageSize(image, textWidth, textHeight))
        return;
    // A little left of centre: the glyphs' advance leaves room on the right.
    const std::int64_t left =
        x + std::llround(static_cast<double>((std::int64_t{w} - textWidth) / 2) - 0.05 * textWidth);
    const std::int64_t top = y + (std::int64_t{h} - textHeight) / 2;
    engine->renderCopy(image, clampToInt32(left), clampToInt32(top));
}
