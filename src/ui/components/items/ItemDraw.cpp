// Item's drawing: slot background, backgrounds, the image, the text in its
// three forms (plain, over a shade, as a corner badge with an overlay) and
// the mark and focus frames.
#include "ui/components/items/Item.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/core/ComponentIni.h"

#include <algorithm>
#include <cmath>

using ComponentIni::clampToInt32;

namespace {

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

constexpr Colour kSlotEdge{151, 134, 96, 255};
constexpr Colour kSlotFace{213, 216, 191, 255};
constexpr Colour kShade{0, 0, 0, 170};
constexpr Colour kMarkFrame{82, 210, 255, 245};
constexpr Colour kFocusFrame{255, 214, 92, 240};
constexpr std::uint8_t kCornerBackingAlpha = 230;

// Takes 64-bit values so that callers can add offsets to coordinates without overflow; clamping
// happens only here.
void fill(Engine& engine, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const Colour& colour)
{
    engine.fillRect(clampToInt32(x), clampToInt32(y), clampToInt32(w), clampToInt32(h), colour.red, colour.green,
                    colour.blue, colour.alpha);
}

// Offset that centres `inner` in `outer`, in 64 bits so that no pack size wraps.
std::int64_t centred(std::int64_t origin, std::int64_t outer, std::int64_t inner)
{
    // An inner size larger than the outer one gives a negative offset, so it overhangs both sides:
    // 40 and 60 give -10.
    return origin + (outer - inner) / 2;
}

}  // namespace

// Gives null without an image, which makes drawImageAt draw nothing.
Image Item::currentImageFrame()
{
    if (!image)
        return nullptr;
    if (frameIndex < 0)
        return IMP::getFrameAtTime(image, time(), nullptr, nullptr, false, false);
    return IMP::getFrame(image, frameIndex);
}

// Paints from back to front, so the order of the calls decides what covers what: the frames come
// last and stay visible over image, shade and text.
void Item::draw()
{
    if (drawSlot) {
        fill(*engine, x, y, w, h, kSlotEdge);
        // Inset by one pixel, which leaves the edge colour as a border. The lower bound of 0 keeps
        // slots narrower than 2 pixels from passing a negative size.
        fill(*engine, std::int64_t{x} + 1, std::int64_t{y} + 1, std::max(0, w - 2), std::max(0, h - 2), kSlotFace);
    }
    drawBackground();
    // The dragged image travels with the pointer (drawDragged); the slot stays empty.
    if (isDragged())
        return;
    drawImageAt(x, y);
    // An overlay text takes precedence even when the fraction is 0; then drawFractionShade returns
    // at once and only the corner text appears.
    if (!overlayText.empty())
        drawOverlayText();
    else if (overlayFraction > 0.0f)
        drawTextOverShade(Rect{x, y, w, h});
    else
        drawText();
    drawFrames();
}

void Item::drawBackground()
{
    // Hovering without a second background keeps the normal one.
    const IMPImagePtr& background = (hoverId != kNoPointer && backImage2) ? backImage2 : backImage1;
    if (!background)
        return;
    const Image frame = IMP::getFrameAtTime(background, time(), nullptr, nullptr, false, false);
    if (!frame)
        return;
    const Rect destination{x, y, w, h};
    engine->renderCopyRect(frame, nullptr, &destination);
}

// The mark frame takes the outer 3 pixels and the focus frame the 2 pixels inside it, so a slot
// can show both. With h = 40 the lower focus bar covers rows 35 and 36, the mark bar rows 37 to
// 39.
void Item::drawFrames()
{
    if (marked && w > 3 && h > 3) {
        const std::int64_t right = std::int64_t{x} + w;
        const std::int64_t bottom = std::int64_t{y} + h;
        fill(*engine, x, y, w, 3, kMarkFrame);
        fill(*engine, x, bottom - 3, w, 3, kMarkFrame);
        fill(*engine, x, y, 3, h, kMarkFrame);
        fill(*engine, right - 3, y, 3, h, kMarkFrame);
    }
    // Sizes above 5 keep w - 6 and h - 6 from going negative.
    if (focusHighlight && w > 5 && h > 5) {
        const std::int64_t left = std::int64_t{x} + 3;
        const std::int64_t top = std::int64_t{y} + 3;
        fill(*engine, left, top, w - 6, 2, kFocusFrame);
        fill(*engine, left, std::int64_t{y} + h - 5, w - 6, 2, kFocusFrame);
        fill(*engine, left, top, 2, h - 6, kFocusFrame);
        fill(*engine, std::int64_t{x} + w - 5, top, 2, h - 6, kFocusFrame);
    }
}

// Takes the position as the image's top-left corner and follows the same scaling and centring
// rules as in the slot.
void Item::drawDragged(int px, int py)
{
    drawImageAt(px, py);
}

void Item::drawImageAt(int px, int py)
{
    const Image frame = currentImageFrame();
    if (!frame)
        return;
    if (stretch) {
        const Rect destination{px, py, w, h};
        engine->renderCopyRect(frame, nullptr, &destination);
        return;
    }
    int frameWidth = 0;
    int frameHeight = 0;
    if (!engine->getImageSize(frame, frameWidth, frameHeight) || frameWidth < 1 || frameHeight < 1)
        return;
    // An 80x60 frame in a 40x40 slot gets the scale 0.5 and is drawn 40x30, 5 pixels below the
    // top. The lower bound of 1 keeps a very thin frame from rounding to nothing.
    if (frameWidth > w || frameHeight > h) {
        // Too large: shrunk uniformly to fit and centred.
        const float scale = std::min(static_cast<float>(w) / static_cast<float>(frameWidth),
                                     static_cast<float>(h) / static_cast<float>(frameHeight));
        const int drawnWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(frameWidth) * scale)));
        const int drawnHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(frameHeight) * scale)));
        const Rect destination{clampToInt32(centred(px, w, drawnWidth)), clampToInt32(centred(py, h, drawnHeight)),
                               drawnWidth, drawnHeight};
        engine->renderCopyRect(frame, nullptr, &destination);
        return;
    }
    // At its own size the image is centred if there is a background or centring was asked for;
    // otherwise it sits at the given corner.
    if (backImage1 || centerImage)
        engine->renderCopy(frame, clampToInt32(centred(px, w, frameWidth)), clampToInt32(centred(py, h, frameHeight)));
    else
        engine->renderCopy(frame, px, py);
}

// Renders only when no texture is held, so whoever changes the text, fontSize or color must drop
// textTexture for the change to show. A failed rendering is tried again at the next call.
void Item::ensureTextTexture()
{
    if (!textTexture && !text.empty())
        textTexture = engine->createTextImage(text, fontSize, color);
}

void Item::drawText()
{
    if (text.empty())
        return;
    ensureTextTexture();
    if (!textTexture)
        return;
    int textWidth = 0;
    int textHeight = 0;
    // If the size can't be read, the text falls through to the top-left corner instead of
    // vanishing.
    if ((backImage1 || drawSlot) && engine->getImageSize(textTexture, textWidth, textHeight) && textWidth > 0 &&
        textHeight > 0) {
        engine->renderCopy(textTexture, clampToInt32(std::int64_t{x} + w - textWidth),
                           clampToInt32(std::int64_t{y} + h - textHeight));
        return;
    }
    engine->renderCopy(textTexture, x, y);
}

void Item::drawTextOverShade(const Rect& area)
{
    if (overlayFraction <= 0.0f || area.w < 1 || area.h < 1)
        return;
    ensureTextTexture();
    // The texture may be null here, as with an empty text; the shade is drawn all the same.
    drawFractionShade(area, textTexture, overlayFraction);
}

void Item::drawFractionShade(const Rect& area, const Image& texture, float fraction)
{
    // Written as a negation so that a NaN fraction is rejected too.
    if (!(fraction > 0.0f) || area.w < 1 || area.h < 1)
        return;
    // Rounded up, so the smallest positive fraction still shades one row: 0.01 of 40 rows gives 1.
    // Fractions above 1 count as the full height.
    const auto shadeHeight =
        static_cast<std::int64_t>(std::ceil(static_cast<float>(area.h) * std::min(fraction, 1.0f)));
    fill(*engine, area.x, std::int64_t{area.y} + area.h - shadeHeight, area.w, shadeHeight, kShade);
    int textureWidth = 0;
    int textureHeight = 0;
    if (!texture || !engine->getImageSize(texture, textureWidth, textureHeight) || textureWidth < 1 ||
        textureHeight < 1)
        return;
    // Shrunk to fit, never enlarged.
    const double scale = std::min({static_cast<double>(area.w) / textureWidth, 1.0,
                                   static_cast<double>(area.h) / textureHeight});
    // Rounding down keeps the box inside the area, and the lower bound of 1 keeps it from
    // collapsing.
    const int drawnWidth = std::max(1, static_cast<int>(std::floor(textureWidth * scale)));
    const int drawnHeight = std::max(1, static_cast<int>(std::floor(textureHeight * scale)));
    const Rect box{clampToInt32(centred(area.x, area.w, drawnWidth)), clampToInt32(centred(area.y, area.h, drawnHeight)),
                   drawnWidth, drawnHeight};
    // A second layer of shade behind the texture, on top of the rising one, sets the text off even
    // where the rising shade has not reached.
    fill(*engine, box.x, box.y, box.w, box.h, kShade);
    engine->renderCopyRect(texture, nullptr, &box);
}

void Item::drawOverlayText()
{
    // A third of the slot's height, capped by fontSize 18 for example: h = 48 gives 16, h = 60
    // gives 18. Very low slots use 1, because the division could give 0.
    const int overlaySize = std::min(h <= 5 ? 1 : h / 3, fontSize);
    // Besides a new text, which setOverlay answers by dropping the texture, a changed slot height
    // or fontSize also calls for a new rendering.
    if (!overlayTexture || overlayTextureSize != overlaySize) {
        overlayTexture = engine->createTextImage(overlayText, overlaySize, 0xFFFFFFFFu);
        overlayTextureSize = overlaySize;
    }
    drawFractionShade(Rect{x, y, w, h}, overlayTexture, overlayFraction);
    drawCornerText();
}

// Works out a badge at most a third of the slot high and w - 4 wide. In a 40x40 slot a 30x26
// texture gets the scale 0.5 and becomes 15x13.
void Item::drawCornerText()
{
    if (text.empty() || w <= 3 || h <= 5)
        return;
    ensureTextTexture();
    int textureWidth = 0;
    int textureHeight = 0;
    if (!textTexture || !engine->getImageSize(textTexture, textureWidth, textureHeight) || textureWidth < 1 ||
        textureHeight < 1)
        return;
    const double scale = std::min({static_cast<double>(h / 3) / textureHeight,
                                   static_cast<double>(w - 4) / textureWidth, 1.0});
    const int drawnWidth = std::max(1, static_cast<int>(std::floor(textureWidth * scale)));
    const int drawnHeight = std::max(1, static_cast<int>(std::floor(textureHeight * scale)));
    const std::int64_t right = std::int64_t{x} + w;
    // Leaves one free row below the badge.
    const std::int64_t top = std::int64_t{y} + h - drawnHeight - 1;
    // A dark text gets a light backing, a light text a dark one.
    const std::uint32_t luminance =
        3 * ((color >> 16) & 0xFFu) + 6 * ((color >> 8) & 0xFFu) + (color & 0xFFu);
    // The weights 3, 6 and 1 add up to 10, so the sum runs from 0 to 2550 and 1280 lies about
    // halfway. White gives 2550 and a black backing; pure red gives 765 and a light one.
    const std::uint8_t grey = luminance < 1280 ? 245 : 0;
    // The backing is one pixel wider than the text on either side and ends one column before the
    // slot's right edge.
    fill(*engine, right - drawnWidth - 3, top, std::int64_t{drawnWidth} + 2, drawnHeight,
         Colour{grey, grey, grey, kCornerBackingAlpha});
    const Rect destination{clampToInt32(right - drawnWidth - 2), clampToInt32(top), drawnWidth, drawnHeight};
    engine->renderCopyRect(textTexture, nullptr, &destination);
}
