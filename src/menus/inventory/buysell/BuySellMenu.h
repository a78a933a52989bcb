#pragma once

#include "player/inventory/GoodsSlot.h"
#include "ui/components/panels/ConfigDrivenPanel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The shop window, one for the life of the world and reused by every shop
// visit. What stands here is what the menu controller and the tooltip read;
// the window itself is still to come.
class BuySellMenu : public ConfigDrivenPanel {
public:
    static constexpr std::size_t kShopSlotCount = 81;
    static constexpr std::int32_t kBuyVisit = 1;
    static constexpr std::int32_t kSellVisit = 2;

    // Null while the window is not built: the menu controller then goes without it.
    static std::shared_ptr<BuySellMenu> createDefault();
    // The one shop window, whether or not a visit runs (callers test its
    // visibility); null when there is none.
    static BuySellMenu* current();

    BuySellMenu();
    ~BuySellMenu() override;

    // Sells one piece of the bag slot to the shop.
    virtual void sellFromBag(std::int32_t slot);
    // Gives the controller focus of the shop's panes up.
    virtual void releaseControllerFocus();
    // Shows the shop's cells afresh after a change of its slots.
    virtual void refreshShopGrid();

    std::int32_t mode = kBuyVisit;  // the visit that runs: 1 buy, 2 sell
    std::array<GoodsSlot, kShopSlotCount> shopSlots;
    bool limitedStock = false;  // counts are a stock that runs out
    bool sellAllowed = true;    // in a buy visit the player may sell too
    std::int32_t buyPercent = 100;
    std::int32_t recyclePercent = 100;
};
