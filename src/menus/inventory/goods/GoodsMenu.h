#pragma once

#include "menus/control/owners/ControllerFocusParticipant.h"
#include "menus/control/slots/SlotGridBinding.h"
#include "menus/control/slots/SlotInteractionController.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GoodsManager;
class Item;
class Label;
class Scrollbar;
struct GoodsSlot;

// The goods window: one page of item cells over the bag range of the
// player's inventory, paged by a scroll bar whose position counts rows,
// and the player's money. A right click uses an item (or sells one piece
// while a shop is shown); cells take drops from this window, the quick-use
// bar, the worn equipment, a partner's equipment and a shop; a long press
// (a resting mouse included) shows the tooltip. The controller drives the
// same cells through a slot interaction grid.
//
// The window keeps no copy of the inventory: every cell is filled from the
// game manager's inventory on refresh, and a cell's dragSourceIndex says
// which slot it showed then. Pointer events of a cell that no longer shows
// that slot are dropped. The window never writes the inventory itself.
//
// Inventory actions run pack scripts, which may close, rebuild or free the
// windows: every handler keeps the window alive and stops as soon as the
// window was rebuilt under it.
//
// GoodsMenu.cpp            construction, the build, refreshes, cells, tooltips
// GoodsMenuPointer.cpp     the per-frame pointer handling and the drops
// GoodsMenuController.cpp  the controller grid, the bag paging, the participant
// Main thread only.
class GoodsMenu : public ConfigDrivenPanel, public ControllerTransferParticipant {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\goods\\goods.menu.ini";
    static constexpr const char* kFocusPrefix = "goods-item-";
    // The drag kinds a goods cell takes drops of.
    static constexpr std::int32_t kPlayerGoodsKind = 1;
    static constexpr std::int32_t kSellVisitShopKind = 3;
    static constexpr std::int32_t kBuyVisitShopKind = 4;
    static constexpr std::int32_t kPartnerPartKind = 5;

    static std::shared_ptr<GoodsMenu> createDefault();

    // Hidden, built from the pack's menu file.
    GoodsMenu();
    ~GoodsMenu() override;

    // Fills every cell from the inventory for the current page.
    virtual void refresh();
    // Shows the player's money (the themed layout through its binding).
    virtual void refreshMoney();
    // Lets go of a goods pick-up of the controller, hides the tooltip.
    virtual void cancelControllerTransfer();
    // Moves the bag by rows (positive: down); a change refills the page.
    virtual bool scrollBy(std::int32_t rows);
    // The cells and paging for a window that navigates the bag from its own
    // focus; empty unless this is the menu controller's goods window. The
    // record holds the window weakly and may outlive it.
    SlotGridPaging controllerBagView();

    // The inventory slot cell `cell` shows; -1 when it shows none.
    std::int32_t slotIndexOfCell(std::int32_t cell) const;
    // Uses the goods of the bag slot (dresses the partner the equipment
    // window shows, when the goods are equipment).
    void useSlot(std::int32_t slot);
    void useCell(std::int32_t cell);
    void showCellToolTip(std::int32_t cell);
    void hideToolTip();

    // ---- Element and panel ----
    void freeResource() override;
    void onEventsDone() override;
    bool onHandleUIAction(UIAction action) override;
    void update() override;
    void init() override;

    // ---- Controller focus ----
    // Sections 0 and 1 are the bag; any other is refused.
    bool enterControllerFocus(std::int32_t section) override;
    bool hasControllerFocus() override;
    void leaveControllerFocus() override;
    std::shared_ptr<Element> focusedElement() override;
    std::vector<std::shared_ptr<Element>> focusableElements() override;
    bool focusElement(const std::shared_ptr<Element>& element) override;
    void refreshTransferSelection() override;

    std::shared_ptr<Scrollbar> scrollbar;  // "scrollbar"; null: no cell shows anything
    std::shared_ptr<Label> moneyLabel;     // "money"; may be null
    std::vector<std::shared_ptr<Item>> items;  // "item1", "item2", ... up to the first gap
    std::int32_t lastScroll = -1;  // the scroll position the cells were filled for
    SlotInteractionController bagSlots;

private:
    void refreshCell(std::int32_t cell);
    void refreshCellText(std::int32_t cell);
    // Moves the controller focus off a cell whose goods are gone to the
    // nearest cell that shows goods, when there is one.
    void focusNearestFilledCell(const Item& from);
    // Binds the cells to bagSlots (at the end of every build).
    void configureControllerFocus();
    // The cooldown shade of a cell showing `slot`.
    void applyCooldownOverlay(Item& item, const GoodsSlot& slot) const;
    // Notes once per slot and file a slot whose goods cannot be shown.
    void noteUnshownSlot(std::int32_t slot, const GoodsSlot& content);
    // Makes the shown tooltip invisible, pinned or not.
    void dropToolTip();

    // Pointer handling (GoodsMenuPointer.cpp). Each answers false when the
    // window was rebuilt or detached meanwhile, which ends the frame's pass.
    bool handleCellFlags(std::int32_t cell, const std::shared_ptr<Item>& item, std::uint32_t cellFlags);
    void handleDrop(std::int32_t cell, std::int32_t target, std::int32_t kind, std::int32_t source);
    void dropPlayerGoods(std::int32_t cell, std::int32_t target, std::int32_t source);
    void dropPartnerPart(std::int32_t target, std::int32_t part);
    void dropShopGoods(std::int32_t cell, std::int32_t target, std::int32_t shopSlot, bool wholeStack);
    // After a purchase into the empty cell: moves the stack the purchase
    // made in the bag there. `before` lists the bag slots that held goods.
    void bringPurchaseToCell(std::int32_t cell, std::int32_t target, const std::vector<bool>& before);

    // Counts builds, so that a handler notices a rebuild under it.
    std::uint64_t buildCount_ = 0;
    // Slots already logged as unshowable, with the file they named.
    std::map<std::int32_t, std::string> unshownLogged_;
};
