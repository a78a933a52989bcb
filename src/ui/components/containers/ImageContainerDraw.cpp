// ImageContainer's drawing: the frame at its own size, stretched, nine-sliced,
// cropped to its content or fitted with its aspect ratio kept.
#include "ui/components/containers/ImageContainer.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/core/ComponentIni.h"

#include <algorithm>
#include <array>
#include <cstdint>

Image ImageContainer::currentFrame()
{
    if (!image)
        return nullptr;
    // The frame's draw offset is for world sprites; a UI picture sits at its rectangle.
    if (frameIndex < 0)
        return IMP::getFrameAtTime(image, time(), nullptr, nullptr, false, false);
    return IMP::getFrame(image, frameIndex);
}

bool ImageContainer::drawImage(const Rect& rect, bool stretched)
{
    const Image frame = currentFrame();
    if (!frame)
        return false;
    if (!stretched && !cropContent) {
        engine->renderCopy(frame, rect.x, rect.y);
        return true;
    }
    int textureWidth = 0;
    int textureHeight = 0;
    if (!engine->getImageSize(frame, textureWidth, textureHeight) || textureWidth < 1 || textureHeight < 1)
        return false;
    if (stretched && nineSlice > 0 && rect.w > 0 && rect.h > 0) {
        drawNineSlice(frame, rect, textureWidth, textureHeight);
        return true;
    }
    Rect source{0, 0, textureWidth, textureHeight};
    if (cropContent) {
        updateCrop(frame);
        if (cropValid && cropRect.w > 0 && cropRect.h > 0)
            source = cropRect;
    }
    if (!stretched) {
        const Rect destination{rect.x, rect.y, source.w, source.h};
        engine->renderCopyRect(frame, &source, &destination);
    } else if (keepAspect) {
        // The mirrored bars only move while time passes; at time 0 the engine leaves them out.
        engine->renderRippleDistortion(frame, source, rect, fadeMirroredBars, 255, fadeMirroredBars ? time() : 0);
    } else {
        engine->renderCopyRect(frame, &source, &rect);
    }
    return true;
}

void ImageContainer::updateCrop(const Image& frame)
{
    // Reading pixels back is slow: measure each frame only when it comes up.
    if (frame == cropSource)
        return;
    cropSource = frame;
    cropRect = {};
    cropValid = engine->getImageContentBounds(frame, cropRect, cropBlack);
}

void ImageContainer::drawNineSlice(const Image& frame, const Rect& rect, int textureWidth, int textureHeight)
{
    const int source = std::min({nineSlice, textureWidth / 2, textureHeight / 2});
    const int target = std::min({nineSliceWidth, rect.w / 2, rect.h / 2});
    const std::array<int, 4> sourceX{0, source, textureWidth - source, textureWidth};
    const std::array<int, 4> sourceY{0, source, textureHeight - source, textureHeight};
    // In 64 bits: a rectangle from a pack file may reach the edge of the int range.
    const auto edge = [](int origin, std::int64_t offset) { return ComponentIni::clampToInt32(origin + offset); };
    const std::array<int, 4> targetX{rect.x, edge(rect.x, target), edge(rect.x, std::int64_t{rect.w} - target),
                                     edge(rect.x, rect.w)};
    const std::array<int, 4> targetY{rect.y, edge(rect.y, target), edge(rect.y, std::int64_t{rect.h} - target),
                                     edge(rect.y, rect.h)};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const Rect from{sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                            sourceY[row + 1] - sourceY[row]};
            const Rect to{targetX[column], targetY[row], targetX[column + 1] - targetX[column],
                          targetY[row + 1] - targetY[row]};
            if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0)
                engine->renderCopyRect(frame, &from, &to);
        }
    }
}
