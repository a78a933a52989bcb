#pragma once

#include "ui/components/containers/ImageContainer.h"

#include <cstdint>

class ComponentRegistry;

// A picture drawn translucent over what lies behind it. Configured by the
// ImageContainer keys; the opacity is fixed.
class TransImage : public ImageContainer {
public:
    static constexpr std::uint8_t kDefaultAlpha = 72;

    TransImage();
    ~TransImage() override;

    static void registerType(ComponentRegistry& registry);

    // The frame at the element time, at `alpha`, stretched into the rectangle
    // or at its own size.
    void draw() override;

    std::uint8_t alpha = kDefaultAlpha;
};
