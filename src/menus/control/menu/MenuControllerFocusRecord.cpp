// The controller focus record: which window the gamepad and keyboard drive,
// under which menu descriptor, and how a window is chosen when the recorded
// one lost the focus.
#include "menus/control/MenuController.h"

#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"

#include <algorithm>
#include <vector>

// Every other window gives up its focus before the record changes, so two windows do not both
// answer to the controller. The new owner is not asked to enter here; enterMenuOwnerFocus does
// that beforehand.
void MenuController::setControllerFocusOwner(const ControllerMenuOwner& owner, std::int32_t id)
{
    for (const ControllerMenuOwner& other : collectMenuOwners())
        if (other.element != owner.element && other.focus)
            other.focus->leaveControllerFocus();
    focusElement_ = owner.element;
    focusDescriptorId_ = owner.element ? id : 0;
}

// Empties the record only. The window itself is not told, so a caller that wants it to drop its
// own focus calls leaveControllerFocus first.
void MenuController::clearControllerFocus()
{
    focusElement_.reset();
    focusDescriptorId_ = 0;
}

// The window is asked to enter first and recorded only if it accepts, so a refusal leaves the
// record as it was. An id without a descriptor enters section 0 of the owner as given.
bool MenuController::enterMenuOwnerFocus(const ControllerMenuOwner& owner, std::int32_t id)
{
    ControllerMenuOwner target = owner;
    std::int32_t section = 0;
    if (const ControllerMenuDescriptor* descriptor = findMenuDescriptor(id)) {
        // The descriptor's own window, with its participants as the registry
        // knows them.
        ControllerMenuOwner resolved = resolveMenuOwner(descriptor->ownerId);
        // An id that belongs to another window is refused, which keeps the recorded window and
        // descriptor in agreement.
        if (resolved.element != owner.element)
            return false;
        target = std::move(resolved);
        section = descriptor->section;
    }
    if (!target.element || !target.focus)
        return false;
    const bool entered = target.focus->enterControllerFocus(section);
    if (entered)
        setControllerFocusOwner(target, id);
    return entered;
}

bool MenuController::enterElementOwnerFocus(const std::shared_ptr<Element>& element, std::int32_t id)
{
    return enterMenuOwnerFocus(menuOwnerOf(element), id);
}

// Asks the window itself and not the record; the two can differ once a window has dropped its
// focus on its own.
bool MenuController::ownerHasControllerFocus(const std::shared_ptr<Element>& element) const
{
    const ControllerMenuOwner owner = menuOwnerOf(element);
    return owner.focus && owner.focus->hasControllerFocus();
}

// Several descriptors may share one window and differ by section, so the first whose section owns
// the element wins. Without such a match the window alone decides.
std::int32_t MenuController::descriptorIdForTarget(const ControllerMenuOwner& owner,
                                                   const std::shared_ptr<Element>& element) const
{
    if (owner.element && owner.focus && element)
        for (const ControllerMenuDescriptor& descriptor : menuDescriptors_)
            if (resolveMenuOwner(descriptor.ownerId).element == owner.element &&
                owner.focus->ownsFocusTarget(element, descriptor.section))
                return descriptor.id;
    return descriptorIdForOwner(owner);
}

// The recorded id takes precedence while the record is on this window, so a window with several
// descriptors keeps its current one; otherwise the first in registry order is used, or 0.
std::int32_t MenuController::descriptorIdForOwner(const ControllerMenuOwner& owner) const
{
    if (!owner.element)
        return 0;
    if (focusDescriptorId_ != 0 && focusElement_.lock() == owner.element)
        return focusDescriptorId_;
    for (const ControllerMenuDescriptor& descriptor : menuDescriptors_)
        if (resolveMenuOwner(descriptor.ownerId).element == owner.element)
            return descriptor.id;
    return 0;
}

// More than a query: it may cancel a pick-up, clear the record or move the focus into another
// window. The order is modal windows (no target), the pick-up's window, the recorded window,
// partner equipment, then the default order.
std::shared_ptr<Element> MenuController::resolveControllerFocus()
{
    // A window that takes over interaction drives itself.
    const Element* modal[] = {dialog.get(),       chooseMenu.get(),    buySellMenu.get(),       gambleMenu.get(),
                              paperMenu.get(),    skillTreeMenu.get(), attributePointMenu.get()};
    if (std::any_of(std::begin(modal), std::end(modal), [](const Element* window) { return isShownAndInteractive(window); })) {
        cancelTransferAndHideToolTip();
        return nullptr;
    }

    // A pick-up keeps the focus in the window it moves to.
    if (slotTransfer_.isActive()) {
        // The pick-up's window is returned without touching the focus record. If that window is
        // gone or not interactive, the pick-up ends and the normal choice follows.
        std::shared_ptr<Element> target = slotTransfer_.targetWindow();
        if (isShownAndInteractive(target.get()))
            return target;
        slotTransfer_.cancelPickUp();
    }

    std::shared_ptr<Element> focused = focusElement_.lock();
    if (focused && partnerHeadMenu && focused == std::static_pointer_cast<Element>(partnerHeadMenu) &&
        !partnerHeadMenu->hasUsablePartner()) {
        partnerHeadMenu->leaveControllerFocus();
        // Dropping the local pointer makes the next check fail, so the record is cleared and
        // another window is chosen.
        focused.reset();
    }
    if (focused && isShownAndInteractive(focused.get()) && ownerHasControllerFocus(focused))
        return focused;
    clearControllerFocus();

    // While partner equipment is shown and interactive, the default order is not tried, even if
    // the window refuses the focus.
    if (isShownAndInteractive(partnerEquipMenu.get())) {
        const std::shared_ptr<Element> window = partnerEquipMenu;
        return enterElementOwnerFocus(window, kPartnerEquipId) ? window : nullptr;
    }

    // The default order; copies, since entering a window may run its code.
    std::vector<ControllerMenuDescriptor> candidates;
    for (const ControllerMenuDescriptor& descriptor : menuDescriptors_)
        if (descriptor.defaultFocusOrder >= 0)
            candidates.push_back(descriptor);
    // Stable, so equal orders keep their registry order: orders 2, 0, 0 become the two zeros as
    // registered, then the 2.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ControllerMenuDescriptor& a, const ControllerMenuDescriptor& b) {
                         return a.defaultFocusOrder < b.defaultFocusOrder;
                     });
    for (const ControllerMenuDescriptor& descriptor : candidates) {
        if (descriptor.defaultFocusAllowed && !descriptor.defaultFocusAllowed())
            continue;
        const std::shared_ptr<Element> window = resolveMenuOwner(descriptor.defaultFocusOwner()).element;
        // Being shown is not enough: a window that refuses to enter is passed over and the next
        // candidate is tried.
        if (isShownAndInteractive(window.get()) && enterElementOwnerFocus(window, descriptor.id))
            return window;
    }
    return nullptr;
}
