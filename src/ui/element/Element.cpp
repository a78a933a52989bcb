/*
 * Sets up an element's clock, tears it down, reads its flags word, tests points against its
 * rectangle and supplies the neutral defaults of the virtual hooks. By default an element may
 * start, takes any child and any pointer, handles no event and draws nothing, so a derived class
 * overrides just the hooks it needs. Both flag readers empty the whole word, so a second read
 * finds nothing.
 */
#include "ui/element/Element.h"

#include "engine/Engine.h"

Element::Element() : engine(&Engine::getInstance())
{
    // Virtual dispatch stops at Element during construction, so an override of resetTime does not
    // run here.
    resetTime();
}

Element::~Element()
{
    flags = 0;
    removeAllChildren();
}

std::uint32_t Element::takeFlags()
{
    const std::uint32_t taken = flags;
    flags = 0;
    return taken;
}

bool Element::testAndClearFlags(std::uint32_t mask)
{
    // With flags 0x101 and mask 0x100 this returns true, and bit 0x001 is lost too.
    const bool any = (flags & mask) != 0;
    flags = 0;
    return any;
}

bool Element::hitTest(int px, int py)
{
    if (inputTransparent || w <= 0 || h <= 0)
        return false;
    // 64-bit sums: a rectangle near the int limits must not wrap.
    const std::int64_t right = std::int64_t{x} + w;
    const std::int64_t bottom = std::int64_t{y} + h;
    // The right and bottom edges are exclusive: x 10 and w 5 cover 10 to 14.
    return x <= px && px < right && y <= py && py < bottom;
}

bool Element::keepsPressOutside(int, int)
{
    return false;
}

void Element::freeResource()
{
    flags = 0;
}

void Element::onEventsDone() {}

void Element::onPointerEvent(const AEvent&) {}

bool Element::acceptsPointer(std::int64_t)
{
    return true;
}

bool Element::onHandleMouseWheel(AEvent&)
{
    return false;
}

bool Element::onEvent(AEvent&)
{
    return false;
}

bool Element::onHandleUIAction(UIAction)
{
    return false;
}

void Element::onPointerEnter(int, int) {}

void Element::onPointerLeave() {}

void Element::onPointerMove(int, int) {}

void Element::onPointerDown(int, int) {}

void Element::onPointerUp(int, int) {}

void Element::onClick() {}

void Element::onDrop(std::shared_ptr<Element>, int, int) {}

void Element::positionChanged() {}

void Element::childScale(float& sx, float& sy)
{
    sx = 1.0f;
    sy = 1.0f;
}

void Element::childOffset(int& dx, int& dy)
{
    dx = 0;
    dy = 0;
}

void Element::onDragStart(int&, int&) {}

void Element::onDragMove(int, int) {}

void Element::onDragEnd(std::shared_ptr<Element>, int, int) {}

bool Element::onPointerCancel(std::int64_t)
{
    return false;
}

void Element::onPointersReset() {}

void Element::drawDragged(int, int) {}

void Element::draw() {}

bool Element::beginClip()
{
    return false;
}

bool Element::isOutsideClip(const std::shared_ptr<Element>&)
{
    return false;
}

void Element::endClip(bool) {}

void Element::drawOverlay() {}

bool Element::start()
{
    return true;
}

void Element::enter() {}

void Element::exit()
{
    // An override that does not call this one leaves freeOnExit without effect.
    if (freeOnExit)
        freeResource();
}

void Element::update() {}

bool Element::acceptsChild(const std::shared_ptr<Element>&)
{
    return true;
}

void Element::relayout(int, int) {}

void Element::afterTimeUpdate() {}

void Element::afterDraw() {}

void Element::onChildClick(std::shared_ptr<Element>) {}
