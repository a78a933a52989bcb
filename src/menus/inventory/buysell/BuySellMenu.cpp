// The shop window's life cycle: the build from the menu file, the page
// arithmetic of the shop grid, what its cells show, and the relayout that
// keeps a running visit.
#include "menus/inventory/buysell/BuySellMenu.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "player/goods/Goods.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace {

// A plain pointer that owns nothing: the constructor sets it, and the destructor clears it only
// when it still points to the window being destroyed.
BuySellMenu* currentShopWindow = nullptr;

// The cells per row: LineSize, or 1 when the layout gives none.
std::int64_t shopColumnsOf(const Scrollbar& scrollbar)
{
    // A LineSize of 0 or less counts as 1, because init divides by this value and the grid
    // multiplies scroll rows by it.
    return scrollbar.lineSize > 0 ? scrollbar.lineSize : 1;
}

}  // namespace

std::shared_ptr<BuySellMenu> BuySellMenu::createDefault()
{
    return std::make_shared<BuySellMenu>();
}

BuySellMenu* BuySellMenu::current()
{
    return currentShopWindow;
}

BuySellMenu::BuySellMenu()
{
    name = "BuySellMenu";
    visible = 0;
    // The virtual calls made during this build, such as configureControllerFocus, run this class's
    // versions even when a derived window is being constructed, since the derived part does not
    // exist yet.
    BuySellMenu::init();
    setPriority(0);
    // Set only after the build, so while init runs current() still gives the earlier window, or
    // null.
    currentShopWindow = this;
}

BuySellMenu::~BuySellMenu()
{
    // The panes' hooks point into this window: they go before the cells.
    panes.clear();
    shopGrid.reset();
    bagGrid.reset();
    items.clear();
    // Only the window it points to clears it: a window made again while an
    // old one is still held must stay the current one.
    if (currentShopWindow == this)
        currentShopWindow = nullptr;
}

void BuySellMenu::init()
{
    // Building starts by emptying everything, the stock included, so init can run again on a live
    // window. Whatever must outlive that, the caller has to keep, as relayout does.
    BuySellMenu::freeResource();
    loadMenu(kMenuPath);
    title = std::dynamic_pointer_cast<ImageContainer>(getComponent("title"));
    image = std::dynamic_pointer_cast<ImageContainer>(getComponent("image"));
    closeBtn = std::dynamic_pointer_cast<Button>(getComponent("closeBtn"));
    scrollbar = std::dynamic_pointer_cast<Scrollbar>(getComponent("scrollbar"));
    // Cells are found by counting up from item1, and the first name that is missing or is no Item
    // ends the search. With item1, item2 and item4 in the layout, only two cells are used.
    for (std::int32_t n = 1;; ++n) {
        auto item = std::dynamic_pointer_cast<Item>(getComponent("item" + std::to_string(n)));
        if (!item)
            break;
        item->dragSourceKind = GoodsMenu::kSellVisitShopKind;
        item->centerImageByDefault();
        item->pressGestures = true;
        items.push_back(std::move(item));
    }
    if (scrollbar) {
        const std::int64_t cells = static_cast<std::int64_t>(items.size());
        const std::int64_t step = shopColumnsOf(*scrollbar);
        const std::int64_t slots = static_cast<std::int64_t>(kShopSlotCount);
        // The rows that must scroll for the last page to show slot 80.
        const std::int64_t rows = cells > 1 ? std::max<std::int64_t>(slots - cells, 0) : slots - 1;
        // With 9 cells and 3 per row, rows is 81 - 9 = 72 slots and max becomes (72 + 2) / 3 = 24.
        // Scrolled to 24, the first cell shows slot 72 and the ninth slot 80. The division rounds
        // up so that a part row at the end can still be reached.
        scrollbar->pageSize =
            static_cast<std::int32_t>(std::min<std::int64_t>(cells, std::numeric_limits<std::int32_t>::max()));
        scrollbar->min = 0;
        scrollbar->max = static_cast<std::int32_t>((rows + step - 1) / step);
        scrollbar->setPosition(0);
    }
    applyChildLayout(-1);
    configureControllerFocus();
}

void BuySellMenu::freeResource()
{
    panes.clear();
    // A tooltip shown over the cells goes with them.
    if (LiveWorld* game = visible ? LiveWorld::current() : nullptr)
        if (game->menuController())
            game->menuController()->hideToolTip();
    // -1 stands for no recorded position; configureControllerFocus records the real one when it
    // binds the bag grid.
    lastBagScroll = -1;
    title.reset();
    image.reset();
    closeBtn.reset();
    scrollbar.reset();
    items.clear();
    resetShopState();
    ConfigDrivenPanel::freeResource();
}

void BuySellMenu::relayout(int, int)
{
    // The visit's stock as it stands, whole; the build empties it (the
    // visit's mode it leaves alone).
    ShopStock keptStock = *this;
    // Without a scroll bar the last recorded position is used; the build leaves lastShopScroll
    // alone, so it carries over to a later layout that has a bar again.
    const std::int32_t keptScroll = scrollbar ? scrollbar->position : lastShopScroll;
    const std::int32_t keptPane = panes.currentPane();
    // These three are put back after the build, so that a visit running over this window goes on
    // as it was.
    const std::uint8_t keptVisible = visible;
    const std::uint8_t keptRunning = running;
    const std::uint8_t keptBarrier = eventBarrier;

    init();

    // Assigning through the base replaces only the stock record and leaves the freshly built
    // controls alone.
    static_cast<ShopStock&>(*this) = std::move(keptStock);
    if (scrollbar) {
        // The new layout may have fewer rows: a kept 24 becomes 18 when max is 18. If max were
        // below min, this order of max and min would give min.
        scrollbar->setPosition(std::max(std::min(keptScroll, scrollbar->max), scrollbar->min));
        // Recorded at once, or onEventsDone would take the difference for a scroll by hand, leave
        // the controller pane and hide the tooltip.
        lastShopScroll = scrollbar->position;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->dragSourceIndex = static_cast<std::int32_t>(i);
        // init marks the cells as those of a sell visit, so a buy visit has to mark them again.
        items[i]->dragSourceKind = mode == kBuyVisit ? GoodsMenu::kBuyVisitShopKind : GoodsMenu::kSellVisitShopKind;
    }
    visible = keptVisible;
    running = keptRunning;
    eventBarrier = keptBarrier;
    refreshShopGrid();
    if (!visible)
        return;
    LiveWorld* game = LiveWorld::current();
    MenuController* menus = game ? game->menuController().get() : nullptr;
    if (menus && menus->goodsMenu)
        addChild(menus->goodsMenu);
    showGoodsForTrading();
    // A pane that had no focus before, or that cannot take it in the new layout, gives way to the
    // first one available.
    if (keptPane < 0 || !panes.activatePane(keptPane))
        panes.activateFirstAvailable();
}

void BuySellMenu::refreshShopGrid()
{
    if (!scrollbar)
        return;
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    // The first slot on the page: position 2 with 3 cells per row gives 6, so the fifth cell shows
    // slot 10. 64 bits keep the product from overflowing.
    const std::int64_t offset = std::int64_t{scrollbar->position} * shopColumnsOf(*scrollbar);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Item* item = items[i].get();
        if (!item)
            continue;
        const std::int64_t slot = offset + static_cast<std::int64_t>(i);
        // Image, index and text are reset before the checks below, so a cell past the table or
        // over an empty slot keeps nothing from the previous page.
        item->image.reset();
        item->dragSourceIndex = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(slot, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        item->setText("");
        if (slot < 0 || slot >= static_cast<std::int64_t>(kShopSlotCount))
            continue;
        const GoodsSlot& content = shopSlots[static_cast<std::size_t>(slot)];
        if (content.iniFile.empty() || !content.goods)
            continue;
        // The large picture is tried only when the global setting asks for it; the icon steps in
        // when there is none.
        IMPImagePtr picture = global && global->largeMenuImages ? content.goods->loadImage() : nullptr;
        item->image = picture ? picture : content.goods->loadIcon();
        if (countsDown(static_cast<std::int32_t>(slot)))
            item->setText(std::to_string(content.count));
    }
}

std::int32_t BuySellMenu::shopSlotNumber(std::int32_t position) const
{
    // position is the cell's place on the page, not a slot number; a negative one, one past the
    // cells, or a null cell gives -1.
    if (position < 0 || !scrollbar || static_cast<std::size_t>(position) >= items.size() ||
        !items[static_cast<std::size_t>(position)])
        return -1;
    const std::int64_t slot = std::int64_t{position} + std::int64_t{scrollbar->position} * shopColumnsOf(*scrollbar);
    // The last page may run past the table: with 8 cells, 3 per row, max is 25, and the cells at 6
    // and 7 would show slots 81 and 82, so they give -1.
    return slot >= 0 && slot < static_cast<std::int64_t>(kShopSlotCount) ? static_cast<std::int32_t>(slot) : -1;
}

bool BuySellMenu::countsDown(std::int32_t n) const
{
    // Here n is not looked at, so even an n outside the table gives true; only an unlimited buy
    // visit goes by the single slot.
    if (mode == kSellVisit || limitedStock)
        return true;
    return n >= 0 && static_cast<std::size_t>(n) < kShopSlotCount && soldIntoShop[static_cast<std::size_t>(n)];
}
