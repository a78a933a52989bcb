/*
 * Draws the element tree for one frame, from back to front, and the dragged element last so that
 * it lies above everything. drawFrame chooses the ancestor to start from and drawSelf recurses
 * from there. An abort can come up inside any callback, so it is checked after each step, and a
 * scope guard ends a clip that is still open.
 */
#include "ui/element/ElementState.h"

#include <vector>

namespace {

// Closes a clip that the drawing left open early (abort or exception).
class OpenClip {
public:
    explicit OpenClip(Element& element) : element_(element) {}
    ~OpenClip()
    {
        if (open_)
            element_.endClip(false);
    }
    OpenClip(const OpenClip&) = delete;
    OpenClip& operator=(const OpenClip&) = delete;

    void opened() { open_ = true; }
    void closed() { open_ = false; }

private:
    Element& element_;
    bool open_ = false;
};

}  // namespace

void Element::drawFrame()
{
    // A modal that does not cover the screen needs what lies behind it, so the climb stops at the
    // first covering ancestor or at the root.
    Element* from = this;
    while (!from->coversScreen && from->parent)
        from = from->parent;
    from->drawSelf();
    if (shouldAbort())
        return;
    const auto& drag = ElementState::globals().drag;
    // The copied pointer keeps the element alive while it draws, even if the drag is dropped
    // meanwhile.
    if (const auto dragged = drag.element)
        dragged->drawDragged(drag.pointerX - drag.grabX, drag.pointerY - drag.grabY);
}

void Element::drawSelf()
{
    if (shouldAbort() || !visible || !drawable)
        return;
    OpenClip clip(*this);
    const bool clipping = beginClip();
    if (clipping)
        clip.opened();
    draw();
    if (shouldAbort())
        return;
    sortIfNeeded();
    // Back to front: the front-most child (first in the vector) is drawn last.
    const auto walked = children;
    std::vector<std::shared_ptr<Element>> outsideClip;
    for (auto child = walked.rbegin(); child != walked.rend(); ++child) {
        // Postponed children keep their back-to-front order among themselves but end up above
        // every clipped sibling.
        if (clipping && isOutsideClip(*child)) {
            outsideClip.push_back(*child);
            continue;
        }
        (*child)->drawSelf();
        if (shouldAbort())
            return;
    }
    if (clipping) {
        // Disarmed before endClip, so that an exception from it does not end the clip twice.
        clip.closed();
        endClip(true);
        for (const auto& child : outsideClip) {
            child->drawSelf();
            if (shouldAbort())
                return;
        }
    }
    drawOverlay();
}
