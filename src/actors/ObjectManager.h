#pragma once

#include "ui/element/Element.h"

#include <cstdint>

// The element that owns the live objects of the map. It is a child of the
// game controller; the map's world draw draws the objects. What stands here
// is the part the game manager calls (the Element hooks).
class ObjectManager : public Element {
public:
    static constexpr std::uint8_t kPriority = 82;

    ObjectManager();
};
