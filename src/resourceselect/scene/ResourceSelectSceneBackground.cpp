#include "resourceselect/scene/ResourceSelectScene.h"

#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>

// The drawn background: a dark vertical gradient in bands, two warm side
// bands, a dimming veil and a gold line at the top and the bottom.
void ResourceSelectScene::drawBackground(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    fillColorRect(engine, Rect{0, 0, width, height}, ByteColor{18, 14, 12, 255});
    const int step = height > 35 ? height / 18 : 1;
    for (int top = 0; top < height; top += step) {
        const int t = top * 42 / std::max(height, 1);
        fillColorRect(engine, Rect{0, top, width, step},
                      ByteColor{static_cast<std::uint8_t>(26 + t / 4), static_cast<std::uint8_t>(20 + t / 5),
                                static_cast<std::uint8_t>(16 + t / 6), 255});
    }
    const int band = width > 1355 ? 112 : std::max(width / 12, 48);
    fillColorRect(engine, Rect{0, 0, band, height}, ByteColor{80, 28, 22, 88});
    fillColorRect(engine, Rect{width - band, 0, band, height}, ByteColor{80, 28, 22, 72});
    fillColorRect(engine, Rect{0, 0, width, height}, ByteColor{0, 0, 0, 64});
    fillColorRect(engine, Rect{0, 0, width, 3}, ByteColor{214, 184, 112, 220});
    fillColorRect(engine, Rect{0, height - 3, width, 3}, ByteColor{174, 132, 78, 180});
}
