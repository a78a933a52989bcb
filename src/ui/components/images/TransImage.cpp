#include "ui/components/images/TransImage.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "ui/components/core/ComponentRegistry.h"

TransImage::TransImage()
{
    name = "TransImage";
}

TransImage::~TransImage() = default;

void TransImage::registerType(ComponentRegistry& registry)
{
    registry.registerClass<TransImage>("TransImage");
}

void TransImage::draw()
{
    const Image frame = image ? IMP::getFrameAtTime(image, time(), nullptr, nullptr, false, false) : nullptr;
    if (!frame)
        return;
    // The alpha is given with each copy, never left on the frame: the frame's
    // texture is shared through the image cache with every other component
    // that shows the same picture, and those must stay opaque.
    if (stretch) {
        const Rect destination{x, y, w, h};
        engine->renderCopyRectWithAlpha(frame, nullptr, &destination, alpha);
    } else {
        engine->renderCopyWithAlpha(frame, x, y, alpha);
    }
}
