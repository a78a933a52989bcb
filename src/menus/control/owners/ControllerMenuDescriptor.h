#pragma once

#include "menus/control/hints/ControllerHintEntry.h"

#include <cstdint>
#include <functional>
#include <vector>

// One window that the controller opens, closes or focuses by id: which
// registry owner it is, which group of windows it shares the screen with,
// the section its focus starts in, the hints shown while it has the focus
// and the hooks around opening and closing it. Functions left empty are
// skipped; an empty `available` or `defaultFocusAllowed` means yes.
struct ControllerMenuDescriptor {
    // The groups of windows of which at most one is open at a time.
    static constexpr std::int32_t kNoGroup = 0;
    static constexpr std::int32_t kLeftGroup = 1;
    static constexpr std::int32_t kRightGroup = 2;

    std::int32_t id = 0;
    std::int32_t group = kNoGroup;
    std::int32_t section = 0;  // passed to enterControllerFocus
    std::vector<ControllerHintEntry> help;
    std::int32_t ownerId = 0;       // the window shown, hidden and focused
    std::int32_t groupOwnerId = 0;  // the window the group rules hide; 0: ownerId
    // A further group to close when this window opens (0 none): always when
    // `extraGroupOnOpen`, otherwise only when a slot transfer brings it up.
    std::function<std::int32_t()> extraGroupToClose;
    bool extraGroupOnOpen = false;
    std::function<bool()> available;
    std::function<void()> refresh;  // before the window is shown
    std::function<void()> onHide;   // when its group closes it
    // Open and close actions of a window the controller does not show itself.
    std::function<bool()> openUnmanaged;
    std::function<bool(std::int32_t id)> closeUnmanaged;
    bool managed = false;
    std::int32_t keepFocusOnClose = 0;  // 1: closing it by Cancel leaves the focus record alone
    std::int32_t noMenuCycleHints = 0;  // not 0: no previous/next menu and close hints
    std::int32_t defaultFocusOrder = -1;  // -1: never chosen as the default focus
    std::int32_t defaultFocusOwnerId = 0;  // 0: ownerId
    std::function<bool()> defaultFocusAllowed;

    std::int32_t groupOwner() const { return groupOwnerId != 0 ? groupOwnerId : ownerId; }
    std::int32_t defaultFocusOwner() const { return defaultFocusOwnerId != 0 ? defaultFocusOwnerId : ownerId; }
};
