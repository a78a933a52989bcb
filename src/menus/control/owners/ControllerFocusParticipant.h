#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Element;

// A window that can hold the controller focus. The menu controller moves
// the one controller focus into, out of and between such windows; each
// window moves it among its own elements. Windows take it as a second base
// beside their panel class. Main thread only.
class ControllerFocusParticipant {
public:
    virtual ~ControllerFocusParticipant() = default;

    // Takes the focus in the window's section `section` (the numbers are the
    // window's own, from its menu descriptor); false when nothing there can
    // take it.
    virtual bool enterControllerFocus(std::int32_t section) = 0;
    // The window holds the focus and its focused element is still focusable.
    virtual bool hasControllerFocus() = 0;
    // Gives the focus up and clears the highlight.
    virtual void leaveControllerFocus() = 0;
    // The focused element; null when none.
    virtual std::shared_ptr<Element> focusedElement() = 0;
    // The elements that can take the focus, without duplicates, in the
    // window's order.
    virtual std::vector<std::shared_ptr<Element>> focusableElements() = 0;
    // Focuses the element, taking the focus if needed; false when it cannot.
    virtual bool focusElement(const std::shared_ptr<Element>& element) = 0;
    // Whether the element belongs to the section of the window.
    virtual bool ownsFocusTarget(const std::shared_ptr<Element>& /*element*/, std::int32_t /*section*/)
    {
        return false;
    }
};

// A window whose slots take part in the controller slot transfer: after a
// pick-up or drop it marks the picked-up slot again.
class ControllerTransferParticipant : public ControllerFocusParticipant {
public:
    virtual void refreshTransferSelection() = 0;
};
