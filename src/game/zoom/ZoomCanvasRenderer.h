#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"

#include <cstdint>
#include <string_view>

// What the world zoom canvas asks of the renderer, one call per step. The
// default forwards each step to the engine; tests put a double in its place
// to fail a step or count the copies. Main thread only.
class ZoomCanvasRenderer {
public:
    virtual ~ZoomCanvasRenderer() = default;

    // A render-target image of the size in the current target's pixel
    // format, copied unblended; empty on failure.
    virtual Image createCanvas(int width, int height);
    virtual bool getImageSize(const Image& image, int& width, int& height);
    // Stretched copies of the image sample the nearest pixel, as pixel art
    // wants; false when the renderer refuses.
    virtual bool setNearestScaling(const Image& image);
    virtual SDL_Texture* currentTarget();
    virtual bool setTarget(const Image& image);
    virtual void clearTarget(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    // Later draws on the target change only the area (null: all of it);
    // false when the renderer refuses, and the draws then cover the target.
    virtual bool clipTarget(const Rect* area);
    // The area of the target becomes the colour, unblended; false when
    // nothing was filled.
    virtual bool fillTarget(const Rect& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t alpha);
    // Makes `previous` the target again after drawing into `image`.
    virtual bool restoreTarget(SDL_Texture* previous, const Image& image);
    // The source part of the image stretched into the destination, colour
    // modulated; the copy's result.
    virtual bool copyStretchedTinted(const Image& image, const Rect& source, const Rect& destination,
                                     std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The whole image at (0, 0), colour modulated.
    virtual void copyTinted(const Image& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    virtual void drawText(std::string_view text, int x, int y, int size, std::uint32_t colour);
};
