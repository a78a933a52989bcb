#pragma once

#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/slots/ControllerPaneRouter.h"
#include "menus/control/slots/SlotGridController.h"
#include "player/inventory/GoodsSlot.h"
#include "ui/components/panels/ConfigDrivenPanel.h"
#include "ui/components/text/CachedText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Button;
class ImageContainer;
class Item;
class NPC;
class Scrollbar;
struct GoodsList;

// The stock of a shop visit and its terms: one record, which the visit
// fills, which a rebuild of the window for a new screen keeps whole, and
// which the end of the visit empties.
struct ShopStock {
    static constexpr std::size_t kShopSlotCount = 81;

    std::array<GoodsSlot, kShopSlotCount> shopSlots;
    // Slots that selling made in a shop whose own goods never run out:
    // they hold what was sold and nothing more.
    std::array<bool, kShopSlotCount> soldIntoShop{};
    bool limitedStock = false;  // counts are a stock that runs out and is saved back
    bool sellAllowed = true;    // in a buy visit the player may sell too
    std::int32_t buyPercent = 100;
    std::int32_t recyclePercent = 100;
    std::int32_t usedSlots = 0;  // leading slots that belong to the list
    std::string listName;
    std::weak_ptr<NPC> owner;    // the character that carries the list
    bool listFromOwner = false;  // the list is written back into owner
};

// The shop window, one for the life of the world and reused by every shop
// visit. A script opens a visit with buy or sell; the visit runs as a modal
// loop over this window, which takes the goods window in as its child for
// the trade and gives it back to the UI root at the end. The shop's stock
// is a table of 81 slots read from a shop list, shown a page at a time in
// the layout's item cells. A limited stock is written back at the end of
// the visit: into the save folder under the list's name, or into the
// character that carries the list.
//
// BuySellMenu.cpp            construction, the build, the relayout, the grid
// BuySellMenuVisit.cpp       the visits and the windows around them
// BuySellMenuStock.cpp       reading the lists, filling and saving the stock
// BuySellMenuTrade.cpp       buying, selling, the stack sale, the slot tooltips
// BuySellMenuPointer.cpp     the per-frame pointer handling and the wheel
// BuySellMenuController.cpp  the two controller grids, UI actions, the hint bar
// Main thread only.
class BuySellMenu : public ConfigDrivenPanel, public ShopStock {
public:
    static constexpr const char* kMenuPath = "ini\\ui\\buysell\\buysell.menu.ini";
    static constexpr const char* kShopListFolder = "ini\\buy\\";
    static constexpr std::int32_t kBuyVisit = 1;
    static constexpr std::int32_t kSellVisit = 2;
    // A character's list travels in its save data as Base64; a longer text
    // is refused before it is decoded.
    static constexpr std::size_t kMaxOwnerListText = 64 * 1024;
    static constexpr const char* kStockSaveFailed = "商店库存保存失败";

    static std::shared_ptr<BuySellMenu> createDefault();
    // The one shop window, whether or not a visit runs (callers test its
    // visibility); null when there is none.
    static BuySellMenu* current();

    // Hidden, built from the pack's menu file.
    BuySellMenu();
    ~BuySellMenu() override;

    // A buy visit on the owner's own list, else on the named list; returns
    // when the player leaves the shop. Without a usable list, no visit.
    void buy(const std::string& shopName, const std::shared_ptr<NPC>& shopOwner, bool allowSelling);
    // A sell visit on the named list (none: an empty one); a list with
    // entries and unlimited counts opens as a buy visit that allows selling.
    void sell(const std::string& shopName);

    // Buys one piece of shop slot n (buys one back in a sell visit); true
    // when the action was handled, refusals included.
    bool buyFromShop(std::int32_t n);
    // Sells one piece of the bag slot to the shop; true when handled.
    virtual bool sellFromBag(std::int32_t slot);
    // Takes `count` pieces of the goods into the shop table; false when no
    // slot takes them or the goods do not load.
    bool addToShop(const std::string& iniFile, std::int32_t count);
    // The slot tooltips of the controller grids (hidden when nothing shows).
    void showShopToolTip(std::int32_t n, std::int32_t position);
    void showBagToolTip(std::int32_t bagIndex, std::int32_t position);
    // Wheel scrolling of the grid that holds `target` (null: the shop's).
    bool scrollGridAt(std::int32_t rows, Element* target);
    // Whether bought pieces of shop slot n are counted down: a limited
    // stock, a sell visit, or a slot that selling made in an unlimited shop.
    bool countsDown(std::int32_t n) const;
    // One piece of shop slot n was bought: counts it down where counted,
    // empties a slot that selling made (or any in a sell visit) at 0.
    void takeBoughtPiece(std::int32_t n);
    // The controller set-up at the start of a visit; whether a pane took focus.
    bool activateControllerFocus();
    // Gives the controller focus of the shop's panes up, hides the tooltip.
    virtual void releaseControllerFocus();
    // Shows the shop's cells afresh after a change of its slots.
    virtual void refreshShopGrid();

    // The hint band on a logical screen of that size.
    static ControllerHintBarLayout hintBarLayout(int screenWidth, int screenHeight);
    // The shop slot the cell at `position` shows; -1 when it shows none.
    std::int32_t shopSlotNumber(std::int32_t position) const;
    // Whether a visit runs now (from its start to the windows given back).
    bool visitOpen() const { return visitOpen_; }

    // ---- Element and panel ----
    void freeResource() override;
    void relayout(int width, int height) override;
    void init() override;
    void onEventsDone() override;
    bool onHandleMouseWheel(AEvent& event) override;
    bool onEvent(AEvent& event) override;
    bool onHandleUIAction(UIAction action) override;
    void drawOverlay() override;

    std::int32_t mode = kBuyVisit;  // the visit that runs, or ran last
    std::shared_ptr<ImageContainer> title;   // "title"
    // "image"; hides the panel's own picture, which the window never touches by name
    std::shared_ptr<ImageContainer> image;
    std::shared_ptr<Button> closeBtn;        // "closeBtn"; null: left only through Cancel
    std::shared_ptr<Scrollbar> scrollbar;    // "scrollbar"; null: a blank, inert grid
    std::vector<std::shared_ptr<Item>> items;  // "item1", "item2", ... up to the first gap
    std::int32_t lastShopScroll = -1;
    std::int32_t lastBagScroll = -1;
    SlotGridController shopGrid;
    SlotGridController bagGrid;
    ControllerPaneRouter panes{ControllerPaneRouter::TabMode::CyclePanes};
    std::vector<CachedText> hintTexts;

protected:
    // Binds both grids and registers them as panes 0 and 1.
    virtual void configureControllerFocus();

private:
    // Empties the stock record; mode and lastShopScroll stay.
    void resetShopState() { static_cast<ShopStock&>(*this) = ShopStock{}; }
    // The saved copy of the list when the name may live in the save folder
    // and one is there, else the pack's "ini\buy\" file.
    static std::string stockListPath(const std::string& name);
    // Reads and parses the list file of `name`; false on any failure.
    static bool readListFile(const std::string& name, GoodsList& list);
    // The owner's own list; false when it carries none that is usable.
    static bool readOwnerList(const NPC& character, GoodsList& list);
    void fillShopSlots(const GoodsList& list, bool forceLimited);
    // Writes a limited stock back; false when it could not be kept.
    bool saveStock();
    // Sets the cells up for a visit of `kind` on the first page.
    void prepareCells(std::int32_t kind);
    // The frame around the modal loop; `fill` fills the table.
    void runVisit(const std::function<void()>& fill);
    // Hides the character and item windows and releases their buttons.
    static void closeInventoryWindows();
    // Shows the goods window beside the shop, its button pressed.
    static void showGoodsForTrading();
    // Refuses a visit asked for while one runs.
    bool refuseNestedVisit(const char* entry) const;
    // Leaves the controller pane and hides the tooltip.
    void leaveAndHide();
    // A bag stack dropped on the shop cell showing slot n.
    void sellDroppedStack(std::int32_t n, const Item& cell);
    // Empties shop slot n.
    void emptyShopSlot(std::int32_t n);

    bool visitOpen_ = false;
};
