#pragma once

// What the inventory reaches of the live world, in one place: the slot
// layout, the player, the windows and the notices. Each answers the state
// without a world (the fixed layout, no player, no windows) so that scratch
// inventories and the world's own construction work alike.

#include <memory>
#include <string>

struct GoodsSlotLayout;
class MenuController;
class Player;

namespace InventoryWorld {

// The layout the pack's settings chose, or the fixed one without a world.
const GoodsSlotLayout& layout();
// Whether a world exists (its layout rules apply).
bool hasWorld();
Player* player();
// The same player, shared: the use and wear rules take shared characters.
std::shared_ptr<Player> sharedPlayer();
MenuController* menus();
// Shows the text in the message box; nothing without a world.
void showNotice(const std::string& text);

}  // namespace InventoryWorld
