#pragma once

#include <cstdint>

class Engine;

// The fill colour of the hint band.
struct ControllerHintBandColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 150;
};

// Where and how a surface draws its controller hint band. A record made
// without controllerHintBarLayout carries the defaults below, with width 0,
// which draws nothing: surfaces that place the band in their own window
// start from them and set the rectangle (and often fontSize and itemGap).
struct ControllerHintBarLayout {
    // The bar rectangle in logical-screen pixels; the band drawn is never
    // taller than it.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 28;
    std::int32_t fontSize = 16;  // the largest font size tried
    // Least distance between the left edge and a row's first item (when
    // positive; at most (width - 1) / 2).
    std::int32_t insetX = 8;
    std::int32_t insetY = 4;     // kept above and below the text (when positive)
    std::int32_t itemGap = 14;   // the largest gap tried between two items of a row
    std::uint32_t textColor = 0xFFFFFFFFu;  // 0xAARRGGBB
    ControllerHintBandColor bandColor;
};

// The standard band for the engine's logical screen: at most 960 pixels
// wide (8 pixels from the left below a 978-pixel screen, else centred),
// 52 high ending 8 pixels above the bottom (the whole height on a screen
// lower than 52), font 14 and gap 12 from a 720-pixel width, else 12 and 8.
// The defaults, whose width 0 draws nothing, for a null engine or a screen
// size that is not positive.
ControllerHintBarLayout controllerHintBarLayout(Engine* engine);
// The same for a given screen size.
ControllerHintBarLayout controllerHintBarLayoutForScreen(int screenWidth, int screenHeight);
