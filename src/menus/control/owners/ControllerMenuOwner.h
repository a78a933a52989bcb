#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"

#include <memory>
#include <type_traits>

class Element;

// A window as the menu controller's owner registry sees it: the element and
// the participant bases it has (null when it has none). An owner without an
// element counts as absent.
struct ControllerMenuOwner {
    std::shared_ptr<Element> element;
    ControllerFocusParticipant* focus = nullptr;
    ControllerTransferParticipant* transfer = nullptr;

    bool isPresent() const { return element != nullptr; }
};

// The owner record of a window, its participant bases found from its class.
template <typename Window>
ControllerMenuOwner makeMenuOwner(const std::shared_ptr<Window>& window)
{
    ControllerMenuOwner owner;
    if (!window)
        return owner;
    owner.element = window;
    if constexpr (std::is_base_of_v<ControllerTransferParticipant, Window>) {
        owner.transfer = window.get();
        owner.focus = window.get();
    } else if constexpr (std::is_base_of_v<ControllerFocusParticipant, Window>) {
        owner.focus = window.get();
    }
    return owner;
}
