// Item's configuration and input: the INI keys, the tap radius, the long
// press, the right click and drop handling.
#include "ui/components/items/Item.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

#include <algorithm>

using ComponentIni::getInitInt32;
using ComponentIni::kInitSection;

namespace {

constexpr std::uint64_t kRightMouseButton = 3;
// A finger never gets more slack than this, however large the slot.
constexpr int kMaxTapRadius = 12;

bool isFinger(std::int64_t pointerId)
{
    return pointerId != Element::kNoPointer && pointerId != Element::kMousePointer;
}

}  // namespace

Item::Item()
{
    name = "Item";
    setPriority(kDefaultItemPriority);
    hitTestable = 1;
    draggable = 1;
    dropTarget = 1;
}

Item::~Item()
{
    Item::freeResource();
}

void Item::registerType(ComponentRegistry& registry)
{
    registry.registerClass<Item>("Item");
}

void Item::freeResource()
{
    marked = false;
    overlayFraction = 0.0f;
    overlayText.clear();
    overlayTexture.reset();
    image.reset();
    backImage1.reset();
    backImage2.reset();
    textTexture.reset();
    ImageContainer::freeResource();
}

void Item::initFromIni(const INIReader& ini)
{
    freeResource();
    ComponentIni::readInitBounds(ini, *this);
    name = ini.getString(kInitSection, "Name", name);
    fontSize = ComponentIni::getInitFontSize(ini, "Font", fontSize);
    stretch = ini.getBoolean(kInitSection, "Stretch", stretch);
    keepAspect = ini.getBoolean(kInitSection, "KeepAspect", keepAspect);  // stored; the slot does not use it
    centerImage = ini.getBoolean(kInitSection, "CenterImage", false);
    centerImageSet = ini.hasValue(kInitSection, "CenterImage");
    drawSlot = ini.getBoolean(kInitSection, "DrawSlot", false);
    frameIndex = getInitInt32(ini, "Frame", frameIndex);  // negative: animate
    loadImageFromIni(ini);
    backImage1 = loadImage(ini.getString(kInitSection, "BackImage1", ""));
    backImage2 = loadImage(ini.getString(kInitSection, "BackImage2", ""));
    color = ini.getColor(kInitSection, "Color", color);
}

void Item::setText(const std::string& newText)
{
    if (newText == text)
        return;
    text = newText;
    textTexture.reset();
    textTexture = engine->createTextImage(text, fontSize, color);
}

void Item::setOverlay(const std::string& newText, float fraction)
{
    overlayFraction = fraction;
    if (newText == overlayText)
        return;
    overlayText = newText;
    overlayTexture.reset();
}

void Item::restartPressTimer()
{
    longPressActive = false;
    enterTime = static_cast<std::int64_t>(time());
}

void Item::centerImageByDefault()
{
    if (!centerImageSet)
        centerImage = true;
}

int Item::tapRadius() const
{
    if (w <= 0 || h <= 0)
        return 0;
    return std::min(std::min(w, h) / 4, kMaxTapRadius);
}

bool Item::fingerWithinTapRadius(int px, int py) const
{
    if (!pressGestures || !isFinger(pressId))
        return false;
    const std::int64_t dx = std::int64_t{px} - pressX;
    const std::int64_t dy = std::int64_t{py} - pressY;
    const std::int64_t radius = tapRadius();
    return dx * dx + dy * dy <= radius * radius;
}

bool Item::hitTest(int px, int py)
{
    // A finger that slid a little off a small slot still clicks it when it
    // lifts there: the release counts as inside like the move before it.
    return ImageContainer::hitTest(px, py) || fingerWithinTapRadius(px, py);
}

bool Item::keepsPressOutside(int px, int py)
{
    return fingerWithinTapRadius(px, py);
}

void Item::onPointerMove(int px, int py)
{
    // A finger must leave the tap radius before it drags the slot; the mouse drags at once.
    dragThreshold = fingerWithinTapRadius(px, py) ? tapRadius() + 1 : 1;
}

void Item::onPointerEnter(int, int)
{
    enterTime = static_cast<std::int64_t>(time());
}

void Item::onEventsDone()
{
    const auto held = time() - static_cast<std::uint64_t>(enterTime);
    if (pressGestures && !dragCapture().exists && hoverId != kNoPointer && held > longPressTime) {
        if (!longPressActive) {
            flags |= ElementFlags::kLongPressBegin;
            longPressActive = true;
        }
    } else if (longPressActive) {
        flags |= ElementFlags::kLongPressEnd;
        longPressActive = false;
    }
}

void Item::onClick()
{
    // After a touch long press the lift is not a click; a mouse click always is.
    if (longPressActive && pressId != kMousePointer)
        return;
    flags |= ElementFlags::kClicked;
}

bool Item::onEvent(AEvent& event)
{
    if (hoverId == kNoPointer || event.type != AEventType::MouseButtonDown || event.id != kRightMouseButton)
        return false;
    flags |= ElementFlags::kItemRightPressed;
    return true;
}

void Item::onDrop(std::shared_ptr<Element> dragged, int, int)
{
    if (!dragged || dragged.get() == this)
        return;
    flags |= ElementFlags::kDropped;
    droppedKind = dragged->dragSourceKind;
    droppedIndex = dragged->dragSourceIndex;
}

void Item::update() {}
