#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "engine/sprites/IMPImage.h"
#include "ui/components/core/BaseComponent.h"

#include <cstdint>
#include <string>

class ComponentRegistry;

// A component that shows one picture: a still image or one frame of an
// animated sprite, at its own size or stretched into the element rectangle,
// optionally nine-sliced, cropped to its visible content or fitted with its
// aspect ratio kept. The base of the text items, labels and gauges; other
// components draw their pictures through drawImage.
class ImageContainer : public BaseComponent {
public:
    static constexpr std::uint8_t kDefaultImagePriority = 37;

    ImageContainer();
    ~ImageContainer() override;

    static void registerType(ComponentRegistry& registry);

    // Releases the picture, the crop measurement, the frame and nine-slice
    // settings and all children; the switches and the flags word stay.
    void freeResource() override;
    void draw() override;

    using BaseComponent::initFromIni;
    void initFromIni(const INIReader& ini) override;

    // Draws the current frame into or at `rect`; false when there was
    // nothing to draw (no picture, a frame past the end, an empty frame).
    bool drawImage(const Rect& rect, bool stretched);

    IMPImagePtr image;
    bool stretch = false;
    bool keepAspect = false;        // when stretching, fit uniformly and centre
    bool fadeMirroredBars = false;  // with keepAspect, fill the bars with fading mirrored edges
    bool cropContent = false;       // draw only the bounding box of the visible pixels
    bool cropBlack = false;         // when cropping, count pure black as empty
    std::int32_t frameIndex = -1;   // negative: animate by the element's time
    std::int32_t nineSlice = 0;     // corner size in source pixels; 0 off
    std::int32_t nineSliceWidth = 0;  // corner size in destination pixels
    // The frame whose content bounds were measured last, and the result.
    Image cropSource;
    Rect cropRect;
    bool cropValid = false;

protected:
    // Loads `image` from "Image", or from its older name "Bitmap" when
    // "Image" is empty; no path leaves it null.
    void loadImageFromIni(const INIReader& ini);
    // "NineSlice" and "NineSliceWidth" (which defaults to the former), never negative.
    void readNineSlice(const INIReader& ini);

private:
    // The frame to show now, or empty.
    Image currentFrame();
    // Measures the frame's content bounds unless it was the last one measured.
    void updateCrop(const Image& frame);
    void drawNineSlice(const Image& frame, const Rect& rect, int textureWidth, int textureHeight);
};
