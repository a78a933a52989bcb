#pragma once

#include "engine/image/ImageHandle.h"

#include <cstdint>
#include <string>
#include <string_view>

class Engine;

// The rendered texture of one text that a window draws every frame, kept
// until the text, its pixel size or its colour change. Held by value by the
// window that draws it, which clears it when it frees its resources (the
// texture belongs to the engine's renderer). Main thread only.
class CachedText {
public:
    CachedText() = default;
    ~CachedText();
    CachedText(const CachedText&) = default;
    CachedText& operator=(const CachedText&) = default;

    // Renders the text unless the texture already shows it. A null engine,
    // a size of 0 or less or an empty text clears the cache. A failed
    // rendering leaves no texture, so the next call renders again.
    CachedText& update(Engine* engine, std::string_view newText, int newFontSize, std::uint32_t newColour);
    // update, then the texture at (x, y) in its own size.
    void draw(Engine* engine, std::string_view newText, int x, int y, int newFontSize, std::uint32_t newColour);
    // update, then the texture blended at (x, y) with the given alpha.
    void drawWithAlpha(Engine* engine, std::string_view newText, int x, int y, int newFontSize,
                       std::uint32_t newColour, std::uint8_t alpha);
    // update, then the texture's left part, at most maxWidth pixels wide and
    // of its full height, at (x, y) with alpha 255: long texts are cut on
    // the right, never scaled. Nothing is drawn for a maxWidth below 1. The
    // texture's whole width (0 without one), where text after it goes on.
    int drawClipped(Engine* engine, std::string_view newText, int x, int y, int maxWidth, int newFontSize,
                    std::uint32_t newColour);
    void clear();

    Image texture;
    // The key of the texture; consulted only while there is a texture.
    std::string text;
    std::int32_t fontSize = -1;
    std::uint32_t colour = 0;
};
