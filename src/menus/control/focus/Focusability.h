#pragma once

#include <memory>

class Element;

// Whether the element can take controller focus: it exists, has a positive
// size, it and every ancestor are visible, input-enabled, drawable and
// enabled, and it overlaps the engine's logical screen (skipped while the
// engine reports no positive logical size).
bool isElementFocusable(const std::shared_ptr<Element>& element);
// The same test against a given screen size; a non-positive width or height
// skips the screen test.
bool isElementFocusableOnScreen(const std::shared_ptr<Element>& element, int screenWidth, int screenHeight);

// Whether the element can receive input under the innermost modal loop:
// always when no modal child is on top of the run stack, otherwise only when
// the element or one of its ancestors is that modal child. A null element
// counts only while no modal child is on top.
bool isUnderTopModal(const std::shared_ptr<Element>& element);
