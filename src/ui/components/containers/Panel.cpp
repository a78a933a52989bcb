/*
 * Sizes a panel from its INI settings and works out how its children follow that size. Loading
 * records the rectangle from the INI file as design size and base position, then applies the scale
 * factor, optionally shrinks the result to the screen, and aligns the panel last. childScale and
 * childOffset later compare the design size with the current one, so code that changes the width
 * or height also rescales the children.
 */
#include "ui/components/containers/Panel.h"

#include "engine/Engine.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"

#include <algorithm>
#include <cmath>
#include <limits>

using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

namespace {

// Room that FitToWindow leaves around a panel by default: little at the
// sides, more at the top and bottom for the screen's own bars.
constexpr std::int32_t kDefaultWindowMargin = 24;
constexpr std::int32_t kDefaultWindowVerticalMargin = 128;

// The rounded product when it is a 32-bit size; nothing otherwise.
bool scaledSize(std::int32_t size, double factor, std::int32_t& scaled)
{
    // Range-checked as a double before the cast, because converting an out-of-range value to an
    // integer is undefined. On failure the output is left unwritten.
    const double product = std::round(static_cast<double>(size) * factor);
    if (!std::isfinite(product) || product < std::numeric_limits<std::int32_t>::min() ||
        product > std::numeric_limits<std::int32_t>::max())
        return false;
    scaled = static_cast<std::int32_t>(product);
    return true;
}

std::int32_t roundedProduct(std::int32_t size, double factor)
{
    return ComponentIni::clampToInt32(std::llround(static_cast<double>(size) * factor));
}

}  // namespace

Panel::Panel() = default;

Panel::~Panel() = default;

void Panel::freeResource()
{
    flags = 0;
    ImageContainer::freeResource();
}

void Panel::init() {}

void Panel::initFromIni(const INIReader& ini)
{
    freeResource();
    stretch = false;
    keepAspect = false;
    fadeMirroredBars = false;
    align = alNone;
    scale = 1.0f;

    align = parseAlignment(ini.getString(kInitSection, "Align", "0"));
    alignX = getInitInt32(ini, "AlignX", 0);
    alignY = getInitInt32(ini, "AlignY", 0);
    ComponentIni::readInitBounds(ini, *this);
    // Captured before scaling and fitting; taken any later, childScale would see no difference and
    // the children would keep their unscaled size.
    designWidth = w;
    designHeight = h;
    baseX = x;
    baseY = y;
    hasBase = true;
    applyScale(ini.getFloat(kInitSection, "Scale", 1.0f));

    name = ini.getString(kInitSection, "Name", name);
    loadImageFromIni(ini);
    stretch = ini.getBoolean(kInitSection, "Stretch", false);
    readNineSlice(ini);
    keepAspect = ini.getBoolean(kInitSection, "KeepAspect", false);
    fadeMirroredBars = ini.getBoolean(kInitSection, "FadeMirroredBars", false);
    if (ini.getBoolean(kInitSection, "FitToWindow", false))
        fitToWindow(ini);
    // Last, because the aligned position depends on the final width and height.
    applyAlignment();
}

void Panel::applyScale(float factor)
{
    std::int32_t scaledWidth = 0;
    std::int32_t scaledHeight = 0;
    // Both sizes are computed before either is stored, so a factor that fails for one side leaves
    // the whole panel unscaled.
    if (!std::isfinite(factor) || factor <= 0.0f || !scaledSize(w, factor, scaledWidth) ||
        !scaledSize(h, factor, scaledHeight)) {
        scale = 1.0f;
        return;
    }
    scale = factor;
    w = scaledWidth;
    h = scaledHeight;
}

void Panel::fitToWindow(const INIReader& ini)
{
    int screenWidth = 0;
    int screenHeight = 0;
    engine->getLogicalSize(screenWidth, screenHeight);
    const std::int32_t margin = std::max(0, getInitInt32(ini, "WindowMargin", kDefaultWindowMargin));
    const std::int32_t verticalMargin =
        std::max(0, getInitInt32(ini, "WindowVerticalMargin", kDefaultWindowVerticalMargin));
    // Each margin is the total for both sides together. On a 1280 by 720 screen with the default
    // margins, a 1000 by 800 panel gets the factor 592 / 800 = 0.74 and becomes 740 by 592.
    if (w <= 0 || h <= 0 || screenWidth <= margin || screenHeight <= verticalMargin)
        return;
    // The panel only ever shrinks.
    const double factor =
        std::min(static_cast<double>(screenHeight - verticalMargin) / h,
                 std::min(static_cast<double>(screenWidth - margin) / w, 1.0));
    // At least one pixel remains, so a strong shrink cannot round a side down to zero.
    w = std::max(1, roundedProduct(w, factor));
    h = std::max(1, roundedProduct(h, factor));
}

// A design of 400 by 300 shown at 800 by 450 gives 2 and 1.5, or 1.5 for both when the aspect
// ratio is kept. Without a positive design size the children stay unscaled.
void Panel::childScale(float& sx, float& sy)
{
    sx = 1.0f;
    sy = 1.0f;
    if (designWidth <= 0 || designHeight <= 0 || (designWidth == w && designHeight == h))
        return;
    sx = static_cast<float>(w) / static_cast<float>(designWidth);
    sy = static_cast<float>(h) / static_cast<float>(designHeight);
    if (keepAspect)
        sx = sy = std::min(sx, sy);
}

void Panel::childOffset(int& dx, int& dy)
{
    dx = 0;
    dy = 0;
    if (!keepAspect || designWidth <= 0 || designHeight <= 0 || w <= 0 || h <= 0)
        return;
    // The uniformly scaled design area, centred inside the panel.
    const double factor = std::min(static_cast<double>(h) / designHeight, static_cast<double>(w) / designWidth);
    // With the same 400 by 300 design at 800 by 450, the scaled area is 600 wide, so children
    // shift right by 100 and down by 0.
    dx = static_cast<int>((std::int64_t{w} - roundedProduct(designWidth, factor)) / 2);
    dy = static_cast<int>((std::int64_t{h} - roundedProduct(designHeight, factor)) / 2);
}
