#include "ui/element/Element.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Detaches a child's clock from its parent's so that it continues from its
// own element time.
void detachChildClock(Element& child)
{
    child.timer.setParent(nullptr);
    child.timer.setTime(child.elementTime);
}

// detachChildClock of each of `leaving`, children of `parent`, with one
// pass over the parent clock's children instead of one per child.
void detachChildClocks(Element& parent, const std::vector<std::shared_ptr<Element>>& leaving)
{
    std::vector<Timer*> clocks;
    clocks.reserve(leaving.size());
    for (const auto& child : leaving) {
        if (child->timer.getParent() == &parent.timer)
            clocks.push_back(&child->timer);
        else
            child->timer.setParent(nullptr);
    }
    parent.timer.detachChildren(clocks);
    for (const auto& child : leaving)
        child->timer.setTime(child->elementTime);
}

}  // namespace

void Element::adjustListenerCounts(std::int64_t delta)
{
    constexpr std::int64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
    for (Element* element = this; element; element = element->parent) {
        const std::int64_t count = std::int64_t{element->listenerCount} + delta;
        element->listenerCount = static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, kMaxCount));
    }
}

void Element::addChild(std::shared_ptr<Element> child)
{
    if (!child)
        return;
    if (child->parent)
        child->parent->removeChild(child);  // `child` keeps it alive meanwhile
    // A listed child always names its parent, and was just taken out of
    // that parent's list, so it is listed nowhere now: no search is needed
    // (one per child made filling a large list slow).
    child->parent = this;
    children.push_back(child);
    child->timer.setParent(&timer);
    child->timer.setTime(child->elementTime);
    if (child->listenerCount != 0)
        adjustListenerCounts(child->listenerCount);
    orderDirty = 1;
}

void Element::removeChild(const std::shared_ptr<Element>& child)
{
    if (!child)
        return;
    // `child` may be a reference into `children` itself: hold our own.
    const std::shared_ptr<Element> removed = child;
    for (auto entry = children.begin(); entry != children.end();) {
        if (*entry != removed) {
            ++entry;
            continue;
        }
        adjustListenerCounts(-std::int64_t{removed->listenerCount});
        detachChildClock(*removed);
        removed->parent = nullptr;
        entry = children.erase(entry);
    }
}

void Element::removeChildren(const std::vector<std::shared_ptr<Element>>& leaving)
{
    if (leaving.empty())
        return;
    // Usually the leaving ones come in the children's own order: one walk
    // that compares each child with the next of them finds them all.
    std::vector<std::size_t> positions;
    positions.reserve(leaving.size());
    for (std::size_t i = 0; i < children.size() && positions.size() < leaving.size(); ++i)
        if (children[i] && children[i] == leaving[positions.size()])
            positions.push_back(i);
    if (positions.size() != leaving.size()) {
        // Any other order, empty entries, strangers, repeats: one at a time.
        for (const auto& child : leaving)
            removeChild(child);
        return;
    }
    for (const auto& child : leaving) {
        adjustListenerCounts(-std::int64_t{child->listenerCount});
        child->parent = nullptr;
    }
    detachChildClocks(*this, leaving);
    // Released after the list is compact: a child's destructor must find
    // this element consistent.
    std::vector<std::shared_ptr<Element>> released;
    released.reserve(positions.size());
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (next < positions.size() && positions[next] == i) {
            released.push_back(std::move(children[i]));
            ++next;
        } else if (kept++ != i) {
            children[kept - 1] = std::move(children[i]);
        }
    }
    children.resize(kept);
}

void Element::removeAllChildren()
{
    std::int64_t listeners = 0;
    for (const auto& child : children) {
        listeners += child->listenerCount;
        child->parent = nullptr;
    }
    detachChildClocks(*this, children);
    // Released after the loop: a child's destructor must find this element consistent.
    std::vector<std::shared_ptr<Element>> released;
    released.swap(children);
    if (listeners != 0)
        adjustListenerCounts(-listeners);
}

std::shared_ptr<Element> Element::sharedFromThis()
{
    return shared_from_this();
}

void Element::setPriority(std::uint8_t newPriority)
{
    if (newPriority == priority)
        return;
    priority = newPriority;
    if (parent)
        parent->orderDirty = 1;
}

void Element::sortChildren()
{
    if (children.size() >= 2) {
        std::sort(children.begin(), children.end(),
                  [](const std::shared_ptr<Element>& a, const std::shared_ptr<Element>& b) {
                      if (!a || !b)
                          return !a && b;
                      return a->priority < b->priority;
                  });
    }
    orderDirty = 0;
}

void Element::sortIfNeeded()
{
    if (keepSorted && orderDirty)
        sortChildren();
}

void Element::applyChildLayout(int depth)
{
    float sx = 1.0f;
    float sy = 1.0f;
    int dx = 0;
    int dy = 0;
    childScale(sx, sy);
    childOffset(dx, dy);
    const bool scaled = sx != 1.0f || sy != 1.0f;
    for (const auto& child : children) {
        if (scaled) {
            child->x = static_cast<std::int32_t>(std::trunc(static_cast<float>(child->x) * sx));
            child->w = static_cast<std::int32_t>(std::trunc(static_cast<float>(child->w) * sx));
            child->y = static_cast<std::int32_t>(std::trunc(static_cast<float>(child->y) * sy));
            child->h = static_cast<std::int32_t>(std::trunc(static_cast<float>(child->h) * sy));
        }
        child->x += dx + x;
        child->y += dy + y;
        child->positionChanged();
        if (depth > 0)
            child->applyChildLayout(depth - 1);
        else if (depth < 0)
            child->applyChildLayout(depth);
    }
    positionChanged();
}

void Element::offsetTree(int dx, int dy)
{
    x += dx;
    y += dy;
    for (const auto& child : children)
        child->offsetTree(dx, dy);
}

void Element::setPointerListener(bool on)
{
    if (static_cast<std::uint8_t>(on) == pointerListener)
        return;
    pointerListener = on ? 1 : 0;
    adjustListenerCounts(on ? 1 : -1);
}

Element* Element::root()
{
    Element* top = this;
    while (top->parent)
        top = top->parent;
    return top;
}
