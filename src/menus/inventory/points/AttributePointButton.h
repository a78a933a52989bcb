#pragma once

#include <memory>

class Element;
class FlatTextButton;

// The "属性分配" button that the state page and the equipment window put
// at their top right corner to open the attribute point window. Each
// window makes it itself (it is no part of their layout files) and places
// it whenever the window moves.

// A new button in its default flat look with its caption.
std::shared_ptr<FlatTextButton> makeAttributePointButton();

// Shows or hides the button and puts it 100 pixels left of the window's
// right edge (at its left edge for a narrower window), 8 below its top;
// in 64 bits, so that a window near the integer limits cannot wrap it.
void placeAttributePointButton(FlatTextButton& button, const Element& window, bool shown);
