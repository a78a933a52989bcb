#include "ui/components/images/ColumnImage.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

// The part of a length that a fraction covers, in single precision and
// truncated, as the bands of picture and rectangle must line up row for row.
int portion(int length, float fraction)
{
    // Through 64 bits: the largest int is 2^31 in single precision.
    return ComponentIni::clampToInt32(static_cast<std::int64_t>(static_cast<float>(length) * fraction));
}

// origin + offset without wrapping, for rectangles from pack files near the int limits.
int offsetOf(int origin, std::int64_t offset)
{
    return ComponentIni::clampToInt32(std::int64_t{origin} + offset);
}

// The band of `length` pixels between the fractions `low` and `high`
// measured from the bottom: where it starts (from the top) and its height.
struct Band {
    int top = 0;
    int height = 0;
};

Band bandOf(int length, float low, float high)
{
    return Band{length - portion(length, high), portion(length, high) - portion(length, low)};
}

}  // namespace

ColumnImage::ColumnImage() = default;

ColumnImage::~ColumnImage() = default;

void ColumnImage::registerType(ComponentRegistry& registry)
{
    registry.registerClass<ColumnImage>("ColumnImage");
}

void ColumnImage::initFromIni(const INIReader& ini)
{
    ImageContainer::initFromIni(ini);
    horizontal = ini.getBoolean(ComponentIni::kInitSection, "Horizontal", false);
    fillColor = ini.getColor(ComponentIni::kInitSection, "FillColor", kDefaultFillColor);
}

void ColumnImage::draw()
{
    if (horizontal)
        drawBar();
    else
        drawColumn();
}

void ColumnImage::drawBar()
{
    engine->fillRect(x, y, w, h, 127, 122, 94, 255);
    const int innerX = offsetOf(x, 1);
    const int innerY = offsetOf(y, 1);
    const int innerWidth = w > 2 ? w - 2 : 0;
    const int innerHeight = h > 2 ? h - 2 : 0;
    engine->fillRect(innerX, innerY, innerWidth, innerHeight, 42, 55, 46, 255);
    // The bar shows the value without storing the clamped one back.
    int fillWidth = 0;
    if (value > 1.0f)
        fillWidth = innerWidth;
    else if (value > 0.0f)
        fillWidth = portion(innerWidth, value);
    if (fillWidth <= 0 || innerHeight <= 0)
        return;
    engine->fillRect(innerX, innerY, fillWidth, innerHeight, static_cast<std::uint8_t>(fillColor >> 16),
                     static_cast<std::uint8_t>(fillColor >> 8), static_cast<std::uint8_t>(fillColor), 255);
}

bool ColumnImage::sinkTrail()
{
    if (trailValue > value) {
        trailValue -= static_cast<float>(frameDelta()) / 1000.0f * kTrailSpeedPerSecond;
        if (value > trailValue) {
            trailValue = value;
            return false;
        }
        return trailValue > value;
    }
    // A rising value takes the trail up with it at once.
    trailValue = value;
    return false;
}

void ColumnImage::drawColumn()
{
    // The gauge animates by the element's clock; a fixed frame index does not apply.
    const Image frame = image ? IMP::getFrameAtTime(image, time(), nullptr, nullptr, false, false) : nullptr;
    int tw = 0;
    int th = 0;
    if (!frame || !engine->getImageSize(frame, tw, th))
        return;
    // 0 / 0 from an owner (a maximum of 0) shows an empty gauge.
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (sinkTrail())
        drawBand(frame, tw, th, value, trailValue, kTrailAlpha);
    drawBand(frame, tw, th, 0.0f, value, 255);
    // The picture is shared through the image cache: it is left opaque.
    engine->setImageAlpha(frame, 255);
}

void ColumnImage::drawBand(const Image& frame, int tw, int th, float low, float high, std::uint8_t alpha)
{
    const Band source = bandOf(th, low, high);
    const Rect from{0, source.top, tw, source.height};
    Rect to{x, offsetOf(y, source.top), tw, source.height};
    if (stretch) {
        const Band target = bandOf(h, low, high);
        to = Rect{x, offsetOf(y, target.top), w, target.height};
    }
    engine->setImageAlpha(frame, alpha);
    engine->renderCopyRect(frame, &from, &to);
}
