#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"

#include <SDL3/SDL_rect.h>

#include <cstdint>

class Engine;

// The colour word of world sprites: exactly this draws the grey copy.
inline constexpr std::uint32_t kWorldSpriteGrey = 0x1000000u;

// How one world sprite is drawn for a colour word: its grey copy, plain, or
// tinted with (red, green, blue).
struct WorldSpriteLook {
    bool grey = false;
    bool tinted = false;
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
};

// The look of `colour`: exactly kWorldSpriteGrey is the grey copy, or,
// when there is none (`hasGreyCopy` false), a tint of (160, 160, 160); low 24
// bits 0xFFFFFF are plain whatever the high byte; anything else tints with
// its low 24 bits.
WorldSpriteLook worldSpriteLook(std::uint32_t colour, bool hasGreyCopy);

// Draws one frame of a map tile, effect, character or object with its top
// left corner at the screen point (x, y), in the look of `colour`, at
// `alpha`, turned by `angle` radians about `centre` (null: the image's
// centre). Nothing without an engine or an image. The image's own alpha is
// 255 again afterwards. Main thread, inside a frame.
void drawWorldSprite(Engine* engine, const Image& image, int x, int y, std::uint32_t colour, std::uint8_t alpha,
                     float angle = 0.0f, const SDL_FPoint* centre = nullptr);
// The same draw, opaque and unturned, for a caller that knows the image's
// size: `box` is its top left corner and that size. The image is not asked
// for its size again.
void drawWorldSpriteSized(Engine* engine, const Image& image, const Rect& box, std::uint32_t colour);
// drawWorldSprite, opaque and unturned, with the image measured through the
// world draw's memo while one is current (the size then known, the copy is
// one engine call instead of two, and none for a frame wholly outside the
// memo's draw area); the grey look as drawWorldSprite.
void drawWorldSpriteMeasured(Engine* engine, const Image& image, int x, int y, std::uint32_t colour);
