/*
 * Keeps one rendered text as a texture and draws it whole, blended or cut to a width. The drawing
 * methods first hand their text, size and colour to update, which renders again when there is no
 * texture or one of the three differs from the stored key. They then draw whatever texture update
 * left, which may be none.
 */
#include "ui/components/text/CachedText.h"

#include "engine/Engine.h"
#include "engine/core/Rect.h"

#include <algorithm>

CachedText::~CachedText() = default;

CachedText& CachedText::update(Engine* engine, std::string_view newText, int newFontSize, std::uint32_t newColour)
{
    if (!engine || newFontSize <= 0 || newText.empty()) {
        clear();
        return *this;
    }
    // The texture is tested first because the key can outlive it: if "A" was rendered and "B" then
    // failed, the key still says "A" and a request for "A" must render.
    if (texture && text == newText && fontSize == newFontSize && colour == newColour)
        return *this;
    texture = engine->createTextImage(newText, newFontSize, newColour);
    // After a failure the old key stays, but without a texture it is not consulted.
    if (texture) {
        text.assign(newText);
        fontSize = newFontSize;
        colour = newColour;
    }
    return *this;
}

void CachedText::draw(Engine* engine, std::string_view newText, int x, int y, int newFontSize,
                      std::uint32_t newColour)
{
    update(engine, newText, newFontSize, newColour);
    // update accepts a null engine and returns normally, so it is checked again here.
    if (engine && texture)
        engine->renderCopy(texture, x, y);
}

void CachedText::drawWithAlpha(Engine* engine, std::string_view newText, int x, int y, int newFontSize,
                               std::uint32_t newColour, std::uint8_t alpha)
{
    update(engine, newText, newFontSize, newColour);
    if (engine && texture)
        engine->renderCopyWithBlend(texture, x, y, alpha, SDL_BLENDMODE_BLEND, 0.0f, nullptr);
}

int CachedText::drawClipped(Engine* engine, std::string_view newText, int x, int y, int maxWidth, int newFontSize,
                            std::uint32_t newColour)
{
    update(engine, newText, newFontSize, newColour);
    int width = 0;
    int height = 0;
    if (!engine || !texture || !engine->getImageSize(texture, width, height) || width < 1 || height < 1)
        return 0;
    if (maxWidth >= 1) {
        // Source and target share this width, which prevents scaling: an 80 pixel texture with
        // maxWidth 50 shows its left 50 pixels, and 80 is returned.
        const int drawnWidth = std::min(maxWidth, width);
        const Rect source{0, 0, drawnWidth, height};
        const Rect target{x, y, drawnWidth, height};
        engine->renderCopyRectWithAlpha(texture, &source, &target, 255);
    }
    return width;
}

void CachedText::clear()
{
    texture.reset();
    text.clear();
    fontSize = -1;
    colour = 0;
}
