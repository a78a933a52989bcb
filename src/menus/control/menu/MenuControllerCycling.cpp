// The shoulder buttons' turn through the windows of the focused window's
// group, and Cancel closing the focused window or an unfocused panel.
#include "menus/control/MenuController.h"

#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/StateMenu.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// Collects the available windows of the focused window's group in registry order, closes the
// current one and opens its neighbour, wrapping at both ends. With fewer than two available it
// returns true and closes nothing, so the action still counts as handled.
bool MenuController::cycleMenuInGroup(std::int32_t step)
{
    if (step == 0)
        return false;
    const std::shared_ptr<Element> target = resolveControllerFocus();
    if (!target || focusElement_.lock() != target)
        return false;
    const ControllerMenuDescriptor* focused = findMenuDescriptor(focusDescriptorId_);
    if (!focused || focused->group == ControllerMenuDescriptor::kNoGroup ||
        resolveMenuOwner(focused->ownerId).element != target)
        return false;
    // Group and id are taken out before the close, which can clear the focus record; the id is
    // also what reopens the old window if the next one refuses.
    const std::int32_t group = focused->group;
    const std::int32_t currentId = focused->id;

    std::vector<std::int32_t> ids;
    for (const ControllerMenuDescriptor& descriptor : menuDescriptors_)
        if (descriptor.group == group && (!descriptor.available || descriptor.available()))
            ids.push_back(descriptor.id);
    if (ids.size() < 2)
        return true;
    const std::size_t count = ids.size();
    const auto found = std::find(ids.begin(), ids.end(), currentId);
    const std::size_t current = found == ids.end() ? 0 : static_cast<std::size_t>(found - ids.begin());
    // Only the sign of step counts. The count is added before the subtraction because the index is
    // unsigned: with 3 windows, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
    const std::size_t next = step < 0 ? (current + count - 1) % count : (current + 1) % count;

    if (target->visible && !closeFocusedMenu(target))
        return false;
    if (openMenu(ids[next]))
        return true;
    // The next window would not open: the previous one comes back.
    openMenu(currentId);
    return false;
}

// Hides the window through the recorded descriptor, which must still belong to target; otherwise
// nothing is closed. The map is handled first, without consulting the descriptor.
bool MenuController::closeFocusedMenu(const std::shared_ptr<Element>& target)
{
    if (!target)
        return false;
    if (mapThumbnailMenu && target == std::static_pointer_cast<Element>(mapThumbnailMenu)) {
        showMapThumbnail(false);
        return true;
    }
    const ControllerMenuDescriptor* found = findMenuDescriptor(focusDescriptorId_);
    if (!found || resolveMenuOwner(found->ownerId).element != target)
        return false;
    // Copied: closing runs the window's hooks.
    const std::int32_t id = found->id;
    const bool keepFocus = found->keepFocusOnClose == 1;
    const bool closed = hideMenu(id);
    if (closed && !keepFocus) {
        // The record has to be emptied first, so that resolving picks a window by the default
        // rules instead of returning to the closed one.
        clearControllerFocus();
        resolveControllerFocus();
    }
    return closed;
}

// Closes at most one panel per call: the memo window if it is shown without controller focus, and
// the state window only when the memo was not closed.
bool MenuController::closeUnfocusedPanel(const std::shared_ptr<Element>& target)
{
    if (mapThumbnailMenu && target == std::static_pointer_cast<Element>(mapThumbnailMenu))
        return false;
    std::shared_ptr<Element> closed;
    if (isShown(memoMenu.get()) && !memoMenu->hasControllerFocus()) {
        const std::shared_ptr<Element> memo = memoMenu;
        if (hideMenu(kMemoMenuId))
            closed = memo;
    }
    if (!closed && isShown(stateMenu.get())) {
        const std::shared_ptr<Element> state = stateMenu;
        if (hideMenu(kStateMenuId))
            closed = state;
    }
    if (!closed)
        return false;
    // The record may still name the panel just hidden; it is dropped before the focus is resolved
    // anew.
    if (focusElement_.lock() == closed)
        clearControllerFocus();
    resolveControllerFocus();
    return true;
}
