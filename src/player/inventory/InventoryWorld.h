#pragma once

// What the inventory reaches of the live world, in one place: the slot
// layout, the player, the shown shop, the change notices and the messages.
// Each answers the state without a world (the fixed layout, no player, the
// full price, no windows) so that scratch inventories and the world's own
// construction work alike.

#include <cstdint>
#include <memory>
#include <string>

struct GoodsSlotLayout;
class Player;
enum class WorldChange : std::uint8_t;

namespace InventoryWorld {

// The layout the pack's settings chose, or the fixed one without a world.
const GoodsSlotLayout& layout();
// Whether a world exists (its layout rules apply).
bool hasWorld();
Player* player();
// The same player, shared: the use and wear rules take shared characters.
std::shared_ptr<Player> sharedPlayer();
// The shown shop's percentages, or the full price without one.
std::int32_t shopBuyPercent();
std::int32_t shopRecyclePercent();
// Tells the windows of the world about a change of the goods or the money.
void announce(WorldChange change);
// Shows the text in the message box; nothing without a world.
void showNotice(const std::string& text);

}  // namespace InventoryWorld
