#pragma once

#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/owners/ControllerFocusParticipant.h"
#include "menus/control/slots/ControllerPaneRouter.h"
#include "menus/control/slots/SlotInteractionController.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CheckBox;
class ColumnMenu;
class MenuController;
struct GoodsSlot;
class Item;

// The bottom bar: the toolbar buttons of the character windows and the
// system menu, three quick goods slots showing the inventory's quick-use
// range and five quick magic slots showing the magic list's bottom range
// (icon, count, cooldown shade and seconds). Built from
// "ini\ui\bottom\bottom.menu.ini"; the layout decides every position and
// picture, and a component that is missing or of another type is skipped
// everywhere. Without the top-buttons layout and without sub-menus of its
// own it carries the status columns as a child.
//
// The bar keeps no copy of goods or magics: the refreshes read the
// inventory and magic records; the cooldowns follow every frame. The
// buttons' ticked state is the menu controller's to set.
//
//   BottomMenu.cpp       construction, init, teardown, item access
//   BottomMenuSlots.cpp  slot refreshes and the per-frame cooldowns
//   BottomMenuInput.cpp  the pointer results of the slots and buttons
//   BottomMenuDrops.cpp  what a drop on a quick slot does
//   BottomMenuFocus.cpp  the controller focus: the button row, the two
//                        slot panes and the moves between them
class BottomMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\bottom\\bottom.menu.ini";
    static constexpr std::int32_t kGoodsSlots = 3;
    static constexpr std::int32_t kMagicSlots = 5;
    // The slot kinds the bar's items carry and meets in drops.
    static constexpr std::int32_t kInventoryKind = 1;
    static constexpr std::int32_t kMagicKind = 2;
    static constexpr std::int32_t kPartnerPartKind = 5;

    static std::shared_ptr<BottomMenu> createDefault();

    // Builds the bar; it must be owned by a shared pointer before it runs.
    BottomMenu();
    ~BottomMenu() override;

    // Rebuilds the bar from its layout (also after a logical-size change);
    // the slots stay empty until a refresh.
    void init() override;
    void freeResource() override;
    // The cooldowns of the shown slots; nothing while hidden.
    void update() override;
    // The slots' and buttons' pointer results (the panel's binding refresh
    // is not wanted).
    void onEventsDone() override;

    // Shows one quick goods slot (0 to 2) afresh; the three in order.
    virtual void refreshGoodsSlot(std::int32_t position);
    virtual void refreshGoodsSlots();
    // Shows one quick magic slot (0 to 4) afresh; the five in order.
    virtual void refreshMagicSlot(std::int32_t position);
    virtual void refreshMagicSlots();
    // The item of quick magic slot `position` (0 to 4) and of quick goods
    // slot `position` (0 to 2), which the touch buttons show as well; null
    // without one.
    virtual std::shared_ptr<Item> magicItem(std::int32_t position);
    virtual std::shared_ptr<Item> goodsItem(std::int32_t position);

    // ---- Controller focus ----
    // Directions move inside the button row or the current pane and then
    // across the bar; everything else goes to the focused part.
    bool onHandleUIAction(UIAction action) override;
    // Section 0 is the button row, 2 the goods pane, 5 the magic pane.
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;

    // Moves the focus (0 up, 1 down, 2 left, 3 right) to the best-placed
    // element of the whole bar; false when there is none, and from the
    // button row when the best is another button (the row moves itself).
    bool moveFocusAcrossBar(std::int32_t direction, bool fromButtons);
    bool enterGoodsPane();
    bool enterMagicPane();

    // The slot panes' hooks: the slot shown at a position (-1 for none),
    // Confirm's use, Tertiary's tooltip, and the hide before each move.
    std::int32_t goodsQuickSlotIndex(std::int32_t position);
    std::int32_t magicQuickSlotIndex(std::int32_t position);
    void useGoodsQuickSlot(std::int32_t index, std::int32_t position);
    void showGoodsQuickSlotToolTip(std::int32_t index, std::int32_t position);
    void showMagicQuickSlotToolTip(std::int32_t index, std::int32_t position);
    void hideToolTip();

    std::shared_ptr<ColumnMenu> columnMenu;  // the bar's own status columns; null without
    std::shared_ptr<CheckBox> equipButton;
    std::shared_ptr<CheckBox> goodsButton;
    std::shared_ptr<CheckBox> magicButton;
    std::shared_ptr<CheckBox> notesButton;
    std::shared_ptr<CheckBox> optionButton;
    std::shared_ptr<CheckBox> stateButton;
    std::shared_ptr<CheckBox> practiceButton;
    std::array<std::shared_ptr<Item>, kGoodsSlots> goodsItems;
    std::array<std::shared_ptr<Item>, kMagicSlots> magicItems;
    SlotInteractionController goodsSlotController;  // pane 0
    SlotInteractionController magicSlotController;  // pane 1
    UIFocusScope focusScope;                        // the button row
    bool buttonsFocused = false;                    // the row holds the bar's focus
    // Tabs are left alone: they never switch between the two rows.
    ControllerPaneRouter paneRouter{ControllerPaneRouter::TabMode::LeaveTabs};

    static constexpr const char* kButtonGroup = "bottom-menu-buttons";
    static constexpr const char* kGoodsSlotPrefix = "bottom-goods-quick-";
    static constexpr const char* kMagicSlotPrefix = "bottom-magic-quick-";
    static constexpr std::int32_t kGoodsPane = 0;
    static constexpr std::int32_t kMagicPane = 1;

protected:
    // Rebuilds the button row and the two panes over the current
    // components, then focuses the entry (by name) or the pane (0 or more)
    // that held the focus before the rebuild.
    virtual void configureControllerFocus(const std::string& focusedName, std::int32_t paneIndex);

private:
    // The count, the cooldown overlay and the emptying of a used-up record.
    void refreshGoodsSlotText(std::int32_t position);
    void applyGoodsCooldown(Item& item, const GoodsSlot* slot);
    void applyMagicCooldown(Item& item, std::int32_t index);
    // Logs once per slot and file a record that holds pieces of goods whose
    // definition did not load.
    void noteUnshownGoods(std::int32_t index, const GoodsSlot& slot);
    // Drops a controller pick-up and hides an unpinned tooltip.
    static void cancelTransfer();
    // One slot's pointer results of the frame: long press, right click,
    // click and drop. The item is held by the caller: a click may run the
    // tooltip's detail view, inside which the bar can be rebuilt.
    void handleGoodsSlotFlags(const std::shared_ptr<Item>& item);
    void handleMagicSlotFlags(const std::shared_ptr<Item>& item);
    void handleButtonClicks();
    // What the element dropped on the slot does (its kind and index are
    // on the item).
    void dropOnGoodsSlot(const Item& item);
    void dropOnMagicSlot(const Item& item);

    // The menu controller, or null without one and while the bar is being
    // destroyed: the world may be going down with it.
    MenuController* menus() const;

    std::map<std::int32_t, std::string> unshownLogged_;
    bool tearingDown_ = false;
};
