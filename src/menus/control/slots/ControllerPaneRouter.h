#pragma once

#include "menus/control/slots/ControllerActionTarget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One area of a window registered with a ControllerPaneRouter. A pane is
// usable when `enter` is set and `available` is empty or answers true.
struct ControllerPane {
    std::int32_t id = -1;                // the window's pane number, 0 or more, unique
    std::function<bool()> available;     // whether the pane can be used now; empty: always
    std::function<bool()> enter;         // takes controller focus; false when it cannot
    std::function<void()> leave;         // gives controller focus up
    std::function<bool(UIAction)> handleAction;
    std::function<std::shared_ptr<Element>()> focusedElement;
    std::function<std::vector<std::shared_ptr<Element>>()> focusableElements;
    std::function<bool(const std::shared_ptr<Element>&)> focusElement;
};

// Controller input for a window with several independent areas (the shop's
// two grids, the equipment window's slot areas, the bottom bar's two
// rows): one pane is current and receives the input, the shoulder buttons
// move between the usable panes (unless the window keeps them), and focus
// asked for an element goes to the pane that holds it. Itself a target, so
// the window hands everything to the router.
//
// The panes call their targets through plain references, each guarded by
// the target's lifetime: a target destroyed before the router is skipped.
// The destructor clears the router, leaving the current pane. Main thread
// only.
class ControllerPaneRouter : public ControllerActionTarget {
public:
    // Who handles PreviousTab and NextTab.
    enum class TabMode : std::int32_t {
        CyclePanes = 0,  // the router moves between panes (shop, partner equipment)
        LeaveTabs = 1,   // left unhandled for the window or the menu controller
    };

    explicit ControllerPaneRouter(TabMode mode);
    ~ControllerPaneRouter() override;

    // Registers the target as pane `id`: entering runs beforeEnter (when
    // set) and activates the target; the other pane functions are the
    // target's. A negative id registers nothing. An id registered already
    // keeps its place and takes the new functions; when it was the active
    // current pane it is left first, and the router stays inactive until
    // the next activation.
    void registerTargetPane(std::int32_t id, ControllerActionTarget& target, std::function<bool()> available,
                            std::function<void()> beforeEnter);
    // The pane tried first when none is current.
    void setPreferredPane(std::int32_t id);
    // Makes the pane current and enters it; see ControllerPaneRouter.cpp.
    bool activatePane(std::int32_t id);
    // The preferred pane, then every pane in registration order.
    bool activateFirstAvailable();
    // The next usable pane in the direction of the step's sign, wrapping
    // around; false for a step of 0, fewer than two panes, or no other pane
    // that takes focus.
    bool cyclePane(std::int32_t step);
    // Leaves the current pane; the router is inactive, the pane stays current.
    void leaveCurrentPane();
    void deactivateIfActive();
    // The current pane's id while it is registered; else -1.
    std::int32_t currentPane() const;
    // Leaves the current pane when active and drops every pane.
    void clear();

    bool isActive() const { return active_; }
    TabMode mode() const { return mode_; }
    std::size_t paneCount() const { return panes_.size(); }

    // ---- ControllerActionTarget ----
    bool activate() override;
    void deactivate() override;
    bool hasFocus() const override;
    // Tabs cycle the panes (or are declined in LeaveTabs mode), any other
    // action goes to the current pane; a current pane that lost its focus
    // is left and the router activates again first.
    bool handleUIAction(UIAction action) override;
    std::shared_ptr<Element> focusedElement() const override;
    std::vector<std::shared_ptr<Element>> focusableElements() const override;
    // Activates the first usable pane holding the element and focuses it
    // there; false when no pane holds it or that pane cannot be entered.
    bool focusElement(const std::shared_ptr<Element>& element) override;

private:
    void insertPane(ControllerPane pane);
    // The index of the pane with the id; -1 for none.
    int indexOf(std::int32_t id) const;
    bool isUsable(int index) const;
    // Run a copy of the pane's function: it may register or clear panes.
    bool enterPane(std::int32_t id);
    void leavePane(std::int32_t id);

    std::vector<ControllerPane> panes_;
    TabMode mode_;
    std::int32_t preferredPane_ = -1;
    std::int32_t currentPane_ = -1;
    bool active_ = false;  // the current pane holds controller focus
};
