// RoundButton's configuration, hit test, input and its placing into
// another rectangle.
#include "ui/components/buttons/RoundButton.h"

#include "engine/Engine.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"

#include <cmath>

using ComponentIni::kInitSection;

namespace {

// Changes only ASCII letters, independent of locale, so the bytes of a multi-byte name pass
// through untouched.
std::string lowerCased(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

RoundButton::RoundButton()
{
    stretch = 1;
}

RoundButton::~RoundButton()
{
    // Qualified because a destructor never dispatches to a subclass's override; it names the
    // version that runs here.
    RoundButton::freeResource();
}

void RoundButton::registerType(ComponentRegistry& registry)
{
    registry.registerClass<RoundButton>("RoundButton");
}

void RoundButton::freeResource()
{
    icon.reset();
    for (Image& image : captionImages)
        image.reset();
    Button::freeResource();
}

// Takes coordinates relative to the button, not the screen. The centre uses integer halves: on a
// 50 by 50 button the centre is (25, 25), so (25, 45) gives 20.
int RoundButton::distanceFromCentre(int px, int py) const
{
    const double dx = static_cast<double>(px) - w / 2;
    const double dy = static_cast<double>(py) - h / 2;
    return ComponentIni::clampToInt32(std::llround(std::sqrt(dx * dx + dy * dy)));
}

bool RoundButton::hitTest(int px, int py)
{
    // The point must pass the base test as well as lie in the circle, so a diameter larger than
    // the rectangle does not widen the hit area.
    if (!Button::hitTest(px, py))
        return false;
    // Subtracted in 64 bits, since a position near the edge of the int range would overflow an
    // int.
    const std::int64_t dx = std::int64_t{px} - x;
    const std::int64_t dy = std::int64_t{py} - y;
    return distanceFromCentre(ComponentIni::clampToInt32(dx), ComponentIni::clampToInt32(dy)) <= diameter / 2;
}

void RoundButton::onPointerDown(int, int)
{
    reportToReportingParent(ElementFlags::kPressed);
}

void RoundButton::onClick()
{
    reportToReportingParent(ElementFlags::kClicked);
}

void RoundButton::initFromIni(const INIReader& ini)
{
    RoundButton::freeResource();
    Button::initFromIni(ini);
    // Read before the caption, whose font size is derived from it. A missing "Range" keeps the
    // current diameter.
    diameter = ComponentIni::getInitInt32(ini, "Range", diameter);
    rememberBaseSize();
    setCaption(ini.getString(kInitSection, "text", ""));
    setMobileIcon(ini.getString(kInitSection, "icon", ""));
    // Replaces the picture chosen by "icon" when given, while iconName still holds the "icon"
    // value.
    const std::string iconImage = ini.getString(kInitSection, "IconImage", "");
    if (!iconImage.empty())
        setIcon(iconImage);
}

// Renders both colours up front at 0.8 of the current diameter, 40 for a diameter of 50. A later
// change of diameter does not render them again, so set the diameter first.
void RoundButton::setCaption(const std::string& text)
{
    captionText = text;
    for (Image& image : captionImages)
        image.reset();
    if (text.empty())
        return;
    // A pack's huge "Range" must not ask for a glyph surface of that size.
    const int size = ComponentIni::capFontSize(
        ComponentIni::clampToInt32(std::llround(0.8 * static_cast<double>(diameter))));
    for (std::size_t i = 0; i < captionImages.size(); ++i)
        captionImages[i] = engine->createTextImage(text, size, captionColors[i]);
}

void RoundButton::setIcon(const std::string& resourcePath)
{
    icon = loadImage(resourcePath);
}

std::string RoundButton::mobileIconPath(const std::string& nameOrPath)
{
    if (nameOrPath.empty())
        return {};
    if (nameOrPath.find_first_of("\\/.") != std::string::npos)
        return nameOrPath;
    std::string name = lowerCased(nameOrPath);
    if (name == "minimap")
        name = "map";
    return "image\\ui\\mobile\\icon_" + name + ".png";
}

void RoundButton::setMobileIcon(const std::string& nameOrPath)
{
    iconName = lowerCased(nameOrPath);
    setIcon(mobileIconPath(nameOrPath));
}

// Resizes from the top-left corner, so the centre moves. The base size stays as it was until
// rememberBaseSize is called.
void RoundButton::setDiameter(std::int32_t newDiameter)
{
    diameter = newDiameter;
    w = newDiameter;
    h = newDiameter;
}

void RoundButton::rememberBaseSize()
{
    baseDiameter = diameter;
    savedStretch = stretch;
    iconScale = 1.0f;
}

// Fitting a base diameter of 50 into 100 by 60 gives diameter 60 and icon scale 1.2. Without
// fitting, the rectangle is still taken over, but the circle and stretch return to their
// remembered values.
void RoundButton::placeInRect(const Rect& rect, bool fit)
{
    x = rect.x;
    y = rect.y;
    w = rect.w;
    h = rect.h;
    if (fit) {
        stretch = 1;
        diameter = std::min(rect.w, rect.h);
        iconScale = baseDiameter > 0 ? static_cast<float>(diameter) / static_cast<float>(baseDiameter) : 1.0f;
    } else {
        diameter = baseDiameter;
        stretch = savedStretch;
        iconScale = 1.0f;
    }
}

bool RoundButton::drawInRect(const Rect& rect, bool fit)
{
    if (!hasSomethingToShow())
        return false;
    // Drawing reads the button's own geometry, so the target is swapped in for the call. Each
    // member that placeInRect writes has to be saved here and restored below, or a preview would
    // move the real button.
    const Rect saved{x, y, w, h};
    const std::int32_t savedDiameter = diameter;
    const float savedScale = iconScale;
    const std::uint8_t ownStretch = stretch;
    placeInRect(rect, fit);
    draw();
    x = saved.x;
    y = saved.y;
    w = saved.w;
    h = saved.h;
    diameter = savedDiameter;
    iconScale = savedScale;
    stretch = ownStretch;
    return true;
}

// An attached item counts only when it has an image. Testing the normal caption is enough, as
// setCaption makes both captions together.
bool RoundButton::hasSomethingToShow() const
{
    if (flat || icon || captionImages[0])
        return true;
    for (const IMPImagePtr& image : stateImages)
        if (image)
            return true;
    return attachedItem && attachedItem->image;
}
