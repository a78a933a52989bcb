#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "engine/image/ImageLimits.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>

namespace resource_select_background_detail {

// Reads and decodes one of the scene's pictures from the assets collection.
// The read stops at the decoder's own cap, so a huge file is never loaded
// only to be refused.
Image loadCollectionImage(Engine* engine, const char* path)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readCollectionFileWithLimit(path, buffer, size, static_cast<std::int32_t>(kMaxImageFileBytes)) ||
        size <= 0) {
        logMessage("ResourceSelectScene: engine image is unavailable: %s\n", path);
        return {};
    }
    return engine ? engine->loadImageFromMem(buffer.get(), size) : Image{};
}

}  // namespace resource_select_background_detail

void ResourceSelectScene::loadSceneImages()
{
    namespace detail = resource_select_background_detail;
    backgroundImage_ = detail::loadCollectionImage(engine, "engine/image/ui/resource_select/background.png");
    cardImage_ = detail::loadCollectionImage(engine, "engine/image/ui/resource_select/item.png");
    selectedCardImage_ = detail::loadCollectionImage(engine, "engine/image/ui/resource_select/item_selected.png");
}

// The background picture stretched over the scene under a light veil, or
// without one a dark vertical gradient in bands with two warm side bands
// and a heavier veil; a gold line at the top and the bottom in both cases.
void ResourceSelectScene::drawBackground(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const Rect whole{0, 0, width, height};
    std::uint8_t topAlpha = 180;
    std::uint8_t bottomAlpha = 150;
    if (backgroundImage_ && engine) {
        engine->renderCopyStretched(backgroundImage_, &whole);
        fillColorRect(engine, whole, ByteColor{0, 0, 0, 48});
    } else {
        fillColorRect(engine, whole, ByteColor{18, 14, 12, 255});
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
        fillColorRect(engine, whole, ByteColor{0, 0, 0, 64});
        topAlpha = 220;
        bottomAlpha = 180;
    }
    fillColorRect(engine, Rect{0, 0, width, 3}, ByteColor{214, 184, 112, topAlpha});
    fillColorRect(engine, Rect{0, height - 3, width, 3}, ByteColor{174, 132, 78, bottomAlpha});
}
