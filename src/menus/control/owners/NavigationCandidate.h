#pragma once

#include "menus/control/owners/ControllerMenuOwner.h"

#include <cstdint>
#include <memory>

class Element;

// One element the controller focus may move to across windows: the window
// it belongs to, the menu descriptor it is entered under (0 none) and the
// element itself. Built afresh for every search.
struct NavigationCandidate {
    ControllerMenuOwner owner;
    std::int32_t descriptorId = 0;
    std::shared_ptr<Element> target;
};
