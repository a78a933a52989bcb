#pragma once

#include "ui/components/containers/ImageContainer.h"

#include <cstdint>

class ComponentRegistry;

// A gauge for a fraction between 0 and 1 (life, stamina or mana over their
// maximum). By default it reveals its picture from the bottom up to the
// fraction and, when the value drops, keeps a faint band above it that sinks
// to the new level over a second, so a sudden loss stays readable. With
// "Horizontal" it is a flat bar drawn from rectangles instead.
//
// The owner writes `value` every frame; the component keeps its name
// "ImageContainer" and the picture priority.
class ColumnImage : public ImageContainer {
public:
    static constexpr std::uint32_t kDefaultFillColor = 0xFF527D6Au;
    // The trail sinks by this fraction of the full height per second.
    static constexpr float kTrailSpeedPerSecond = 0.6f;
    static constexpr std::uint8_t kTrailAlpha = 80;

    ColumnImage();
    ~ColumnImage() override;

    static void registerType(ComponentRegistry& registry);

    void draw() override;

    using ImageContainer::initFromIni;
    // The picture keys, then "Horizontal" and "FillColor".
    void initFromIni(const INIReader& ini) override;

    float value = 1.0f;       // the fraction shown
    float trailValue = 1.0f;  // the level of the sinking trail
    bool horizontal = false;  // a flat bar instead of the picture column
    std::uint32_t fillColor = kDefaultFillColor;  // 0xAARRGGBB; the alpha is not used

private:
    void drawBar();
    void drawColumn();
    // Lowers the trail by this frame's share; true when a band is left to draw.
    bool sinkTrail();
    // The rows of the picture between the fractions `low` and `high` (from
    // the bottom), at its own size or in the same band of the rectangle.
    void drawBand(const Image& frame, int tw, int th, float low, float high, std::uint8_t alpha);
};
