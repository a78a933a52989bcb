#pragma once

#include <cstdint>
#include <string>

class LiveWorld;

// The scripts' goods and money: the player's bag, equipment and purse.
namespace GoodsOperations {

// ---- Goods and money ----

// Goods are named by their file (as the inventory slot stores it) or by
// their display Name; counting and removing ignore ASCII case. Without
// an inventory the goods operations do nothing (queries answer 0),
// without a player the money and equip operations.

// AddGoods: a count of 0 or less adds one piece.
void addGoods(LiveWorld& world, const std::string& file, std::int32_t count);

// AddRandGoods: one piece of an entry drawn from the buy list
// "ini\buy\" + list, only the first 81 entries drawable.
void addRandomGoodsFromList(LiveWorld& world, const std::string& list);

// DelGoods with a file: one piece from the first slot of that file.
void removeOneGoods(LiveWorld& world, const std::string& file);

// DelGoods without one: one piece of the goods whose script runs.
void removeCurrentScriptGoods(LiveWorld& world);

// DelGoodByName: `count` pieces (0 or less: all) of that display name.
void removeGoodsByName(LiveWorld& world, const std::string& name, std::int32_t count);

// ClearGoods: bag, quick-use bar and equipment, the player refreshed.
void clearGoods(LiveWorld& world);

// EquipGoods: uses or puts on the goods of bag or quick-use slot
// `index` (from 1); `part` (from 1) is where equipment must fit. A
// refused piece of equipment shows the refusal.
void equipGoods(LiveWorld& world, std::int32_t index, std::int32_t part);

// SaveGoods / LoadGoods: "goods" + index + ".ini" of the current save
// folder ("goods.ini" for a negative index). A failed load logs and
// shows its reason; the script goes on.
void saveGoods(LiveWorld& world, std::int32_t index);
void loadGoods(LiveWorld& world, std::int32_t index);
std::int32_t goodsCountByFile(LiveWorld& world, const std::string& file);
std::int32_t goodsCountByName(LiveWorld& world, const std::string& name);

// A bag or quick-use slot holds no goods.
bool hasFreeGoodsSpace(LiveWorld& world);

// The hand slot holds goods made for the hand.
bool isWeaponEquipped(LiveWorld& world);

// ShowGiveGoodsWin: runs `ifHas` when a slot holds the goods (file or
// display name, exact bytes), else `ifNot`; "0" or blanks run nothing.
void runGiveGoodsCheck(LiveWorld& world, const std::string& goods, const std::string& ifHas, const std::string& ifNot);

// GetGoodsState: one value of the definition read afresh from
// "ini\goods\" + file, by key (trimmed, lower-cased; 0 for an unknown
// key). An empty variable name stores nothing.
void goodsState(LiveWorld& world, const std::string& file, const std::string& key, const std::string& variable);

// AddMoney: the money changes within 0..2147483647 and a notice names
// the requested amount; 0 changes and shows nothing.
void addMoney(LiveWorld& world, std::int32_t amount);

// AddRandMoney: AddMoney with a draw between the bounds, both included.
void addRandomMoney(LiveWorld& world, std::int32_t bound, std::int32_t otherBound);

// SetMoneyNum: no notice; the money label is refreshed.
void setMoney(LiveWorld& world, std::int32_t amount);

// The player's money, 0 without a player.
std::int32_t money(LiveWorld& world);

}  // namespace GoodsOperations
