#pragma once

#include "ui/element/UIAction.h"

#include <memory>
#include <vector>

class Element;

// The navigation target of one area of a window: what a window (or the menu
// controller) hands its controller input to. The slot grid, the slot
// interaction controller and the pane router are targets; the router also
// routes to targets. Windows hold their targets as members. Main thread only.
class ControllerActionTarget {
public:
    ControllerActionTarget() = default;
    virtual ~ControllerActionTarget() = default;
    ControllerActionTarget(const ControllerActionTarget&) = delete;
    ControllerActionTarget& operator=(const ControllerActionTarget&) = delete;

    // Takes controller focus: restores the remembered focus or makes sure
    // some element is focused. False when nothing can take focus.
    virtual bool activate() = 0;
    // Gives controller focus up and hides the highlight.
    virtual void deactivate() = 0;
    // Active, and the focused element can take focus now.
    virtual bool hasFocus() const = 0;
    // True when the action was used.
    virtual bool handleUIAction(UIAction action) = 0;
    // Null when nothing is focused.
    virtual std::shared_ptr<Element> focusedElement() const = 0;
    // Every element of the target that can take focus now, once each, in
    // registration order.
    virtual std::vector<std::shared_ptr<Element>> focusableElements() const = 0;
    // Focuses the element, activating the target first when needed.
    virtual bool focusElement(const std::shared_ptr<Element>& element) = 0;

    // Expires when the target is destroyed. Whoever keeps a plain reference
    // to a target (the pane router) asks it first, so that the order in
    // which a window's members are destroyed cannot make it call a
    // destroyed target.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};
