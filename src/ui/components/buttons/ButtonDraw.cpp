// Button's looks: the state frames with their fallbacks, the flat fills and
// the focus frame.
#include "ui/components/buttons/Button.h"

#include "engine/Engine.h"
#include "engine/core/Rect.h"
#include "engine/sprites/IMPImageTextures.h"

bool Button::isPressedLook() const
{
    // `pressedState` counts the same as a real press, so an owner can hold the look with no
    // pointer on the button.
    if (pressId != kNoPointer || pressedState)
        return true;
    // A dragged button keeps its pressed look while it follows the pointer.
    return isDragged() && dragCapture().pointerId != kNoPointer;
}

bool Button::isHoverLook() const
{
    // Pressed wins over hover: a button under a pointer that is also pressing it has both ids set,
    // and must not count as hovered.
    return !isPressedLook() && (hoverId != kNoPointer || focusHighlight);
}

Image Button::stateFrame(int a, int b, int c)
{
    // One clock reading serves all candidates, so a fallback image is sampled at the same moment
    // as the one it replaces.
    const std::uint64_t now = time();
    for (const int index : {a, b, c}) {
        if (index < 0 || index > kPressedState)
            continue;
        // An image that yields no frame passes the turn to the next index; when none of the three
        // yields one, the caller gets an empty Image.
        if (Image frame = IMP::getFrameAtTime(stateImages[static_cast<std::size_t>(index)], now, nullptr, nullptr,
                                              false, false))
            return frame;
    }
    return {};
}

void Button::drawStateImageAt(int px, int py)
{
    // Each look names its own image first and then the substitutes, so a button with only a normal
    // image still shows it while hovered or pressed.
    Image frame;
    if (isPressedLook())
        frame = stateFrame(kPressedState, kHoverState, kNormalState);
    else if (isHoverLook())
        frame = stateFrame(kHoverState, kNormalState, kPressedState);
    else
        frame = stateFrame(kNormalState, kHoverState, kPressedState);
    if (!frame)
        return;
    if (stretch) {
        const Rect destination{px, py, w, h};
        engine->renderCopyRect(frame, nullptr, &destination);
    } else {
        engine->renderCopy(frame, px, py);
    }
}

void Button::drawStateImage()
{
    drawStateImageAt(x, y);
}

void Button::fillColor(int left, int top, int width, int height, std::uint32_t argb)
{
    // Unpacks the bytes to red, green, blue, alpha: 0xFF2C5446 becomes 44, 84, 70 at alpha 255.
    engine->fillRect(left, top, width, height, static_cast<std::uint8_t>(argb >> 16),
                     static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb),
                     static_cast<std::uint8_t>(argb >> 24));
}

void Button::draw()
{
    if (!flat) {
        drawStateImageAt(x, y);
    } else {
        // The border is a full rectangle that the fill covers except for one pixel per side:
        // 100x30 gets a 98x28 fill. At two pixels or less either way, only the border colour
        // shows.
        fillColor(x, y, w, h, borderColor);
        if (w > 2 && h > 2) {
            const std::uint32_t fill = isPressedLook() ? pressedBackgroundColor
                                       : isHoverLook() ? hoverBackgroundColor
                                                       : backgroundColor;
            fillColor(x + 1, y + 1, w - 2, h - 2, fill);
        }
    }
    drawFocusFrameIfHighlighted();
}

void Button::drawFocusFrame()
{
    // The bars are two pixels thick, so a smaller side would put the right or bottom bar outside
    // the rectangle.
    if (w <= 1 || h <= 1)
        return;
    constexpr std::uint32_t kFocusColor = 0xF0FFD65Cu;  // (255, 214, 92) at alpha 240
    fillColor(x, y, w, 2, kFocusColor);
    fillColor(x, y + h - 2, w, 2, kFocusColor);
    fillColor(x, y, 2, h, kFocusColor);
    fillColor(x + w - 2, y, 2, h, kFocusColor);
}

void Button::drawFocusFrameIfHighlighted()
{
    if (focusHighlight)
        drawFocusFrame();
}

void Button::fitToImage()
{
    // When no image gives a size, `w` and `h` keep their values.
    for (const IMPImagePtr& image : stateImages) {
        const Image frame = IMP::getFrame(image, 0);
        int frameWidth = 0;
        int frameHeight = 0;
        if (frame && engine->getImageSize(frame, frameWidth, frameHeight)) {
            w = frameWidth;
            h = frameHeight;
            return;
        }
    }
}
