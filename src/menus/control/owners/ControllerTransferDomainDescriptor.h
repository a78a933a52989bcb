#pragma once

#include "menus/control/slots/ControllerSlotAddress.h"

#include <cstdint>
#include <functional>

// Which window shows one slot transfer area and how the menu controller
// brings the focus there when a pick-up starts in it or the shoulder
// buttons move the held content to it. Functions left empty are skipped;
// an empty `available` means yes.
struct ControllerTransferDomainDescriptor {
    ControllerSlotKind kind = ControllerSlotKind::GoodsKind;
    ControllerSlotDomain domain = ControllerSlotDomain::GoodsStore;
    std::int32_t ownerId = 0;            // registry owner of the window that shows the area
    std::int32_t focusDescriptorId = 0;  // the focus record's descriptor once it is there; 0 leaves the record
    std::int32_t section = 0;            // passed to enterControllerFocus
    std::function<bool()> available;
    std::function<void()> refresh;  // before the window takes the focus
    // The window is a managed menu (menu descriptor `focusDescriptorId`)
    // that the transfer may open.
    bool opensWindow = false;
    // The window is used only while it is already shown.
    bool needsVisibleOwner = false;
};
