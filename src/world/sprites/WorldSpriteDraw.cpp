/*
 * Draws world sprites in the look their colour word selects: a grey copy, a tint or plain.
 * worldSpriteLook decides the look, and the draw functions pass it on to the matching engine call.
 * drawWorldSpriteMeasured takes the size from the current memo, drops a frame outside the draw
 * area and hands the rest to drawWorldSpriteSized. Grey draws go through drawWorldSprite, which
 * fetches the grey copy.
 */
#include "world/sprites/WorldSpriteDraw.h"

#include "engine/Engine.h"
#include "world/sprites/SpriteShowMemo.h"

namespace {

constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kGreyFallbackTint = 160;

void drawPlain(Engine& engine, const Image& image, int x, int y, std::uint8_t alpha, float angle,
               const SDL_FPoint* centre)
{
    if (alpha == kOpaque)
        engine.renderCopy(image, x, y, angle, centre);
    else
        engine.renderCopyWithAlpha(image, x, y, alpha, angle, centre);
}

void drawTinted(Engine& engine, const Image& image, int x, int y, const WorldSpriteLook& look, std::uint8_t alpha,
                float angle, const SDL_FPoint* centre)
{
    // The tinted copy has no alpha form of its own, so the alpha goes on the
    // image for this one draw.
    if (alpha != kOpaque)
        engine.setImageAlpha(image, alpha);
    engine.renderCopyTinted(image, x, y, look.red, look.green, look.blue, angle, centre);
    // The alpha stays on the shared image, so it is put back at once; otherwise later draws of
    // that image would be translucent too.
    if (alpha != kOpaque)
        engine.setImageAlpha(image, kOpaque);
}

}  // namespace

WorldSpriteLook worldSpriteLook(std::uint32_t colour, bool hasGreyCopy)
{
    WorldSpriteLook look;
    // The whole word is compared before any masking: the low 24 bits of the grey value are 0,
    // which would otherwise become a black tint.
    if (colour == kWorldSpriteGrey) {
        look.grey = hasGreyCopy;
        if (!hasGreyCopy) {
            look.tinted = true;
            look.red = look.green = look.blue = kGreyFallbackTint;
        }
        return look;
    }
    if ((colour & 0xFFFFFFu) == 0xFFFFFFu)
        return look;
    look.tinted = true;
    // Each cast keeps the lowest byte of the shifted word, so 0xFF8040 gives red 255, green 128
    // and blue 64, and the high byte drops out.
    look.red = static_cast<std::uint8_t>(colour >> 16);
    look.green = static_cast<std::uint8_t>(colour >> 8);
    look.blue = static_cast<std::uint8_t>(colour);
    return look;
}

void drawWorldSprite(Engine* engine, const Image& image, int x, int y, std::uint32_t colour, std::uint8_t alpha,
                     float angle, const SDL_FPoint* centre)
{
    if (!engine || !image)
        return;
    Image greyCopy;
    // The copy is requested for the grey word only, and the handle stays in scope until the draw
    // below is done.
    if (colour == kWorldSpriteGrey)
        greyCopy = engine->getGreyCopy(image);
    const WorldSpriteLook look = worldSpriteLook(colour, greyCopy != nullptr);
    if (look.grey)
        drawPlain(*engine, greyCopy, x, y, alpha, angle, centre);
    else if (look.tinted)
        drawTinted(*engine, image, x, y, look, alpha, angle, centre);
    else
        drawPlain(*engine, image, x, y, alpha, angle, centre);
}

void drawWorldSpriteSized(Engine* engine, const Image& image, const Rect& box, std::uint32_t colour)
{
    if (!engine || !image)
        return;
    // The size in `box` is not used for grey; only its corner is passed on.
    if (colour == kWorldSpriteGrey) {
        drawWorldSprite(engine, image, box.x, box.y, colour, kOpaque);
        return;
    }
    // Grey has already returned, so the second argument has no effect on this look.
    const WorldSpriteLook look = worldSpriteLook(colour, false);
    if (look.tinted)
        engine->renderCopyRectTinted(image, nullptr, &box, look.red, look.green, look.blue);
    else
        engine->renderCopyRect(image, nullptr, &box);
}

void drawWorldSpriteMeasured(Engine* engine, const Image& image, int x, int y, std::uint32_t colour)
{
    SpriteShowMemo* memo = SpriteShowMemo::current();
    if (!memo || !engine || !image || colour == kWorldSpriteGrey) {
        drawWorldSprite(engine, image, x, y, colour, kOpaque);
        return;
    }
    int width = 0;
    int height = 0;
    // A frame without a size is not drawn. At x = -32 a frame 32 wide ends at 0 and is left out;
    // at x = -31 one column still shows and it is drawn.
    if (!memo->frameSize(*engine, image, width, height) || memo->missesDrawArea(x, y, width, height))
        return;
    drawWorldSpriteSized(engine, image, {x, y, width, height}, colour);
}
