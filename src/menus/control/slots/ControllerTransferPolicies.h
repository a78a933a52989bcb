#pragma once

#include "menus/control/slots/ControllerTransferPolicy.h"

#include <functional>
#include <memory>

class LiveWorld;
class NPC;

// The transfer policies of the three slot kinds, as the menu controller
// registers them. Each holds the game manager by plain pointer (it outlives
// the transfer, which its menu controller embeds) and looks the inventory,
// magic list, partners, player and windows up on every call: nothing is
// cached, every check reads the live data of the moment of the press. With
// a null game manager no address is valid, so every content is invalid and
// every move ends lost.
//
// Refusals come back as TransferRejected with the text in the message;
// those of the inventory, the equipment rules and the partner exchanges
// pass through unchanged.
//
// GoodsTransferPolicy.cpp         the player's bag, quick-use bar and equipment
// MagicTransferPolicy.cpp         the magic page, the bottom bar and the practice slot
// PartnerGoodsTransferPolicy.cpp  bag and quick-use slots to and from a partner's parts
namespace ControllerTransferMessages {

inline constexpr const char* kGoodsGone = "拿起的物品已不存在";
inline constexpr const char* kGoodsBadSlot = "物品位置无效";
inline constexpr const char* kNoCharacter = "角色数据不可用";
inline constexpr const char* kMagicGone = "拿起的武功已不存在";
inline constexpr const char* kMagicBadSlot = "武功位置无效";
inline constexpr const char* kPartnerGoodsGone = "拿起的同伴物品已不存在";
inline constexpr const char* kPartnerGoodsBadSlot = "同伴物品位置无效";

}  // namespace ControllerTransferMessages

// Domains {GoodsStore, GoodsBottom, GoodsEquip}. A move that touches the
// equipment while the equipment window shows a partner (or an address
// names one) goes to a partner-goods policy of its own, with that partner's
// parts in place of the player's.
ControllerTransferPolicy createGoodsControllerTransferPolicy(LiveWorld* game);

// Domains {MagicStore, MagicBottom, MagicPractice}; the practice slot only
// while the game has a practice window. A move swaps the two slots.
ControllerTransferPolicy createMagicControllerTransferPolicy(LiveWorld* game);

// Domains {PartnerBag, PartnerEquip}. `partner` gives the partner whose
// equipment is shown; an address counts only while its owner is that very
// partner, so a switch after the pick-up shows as a changed content.
// `onChanged` refreshes the windows after every completed move.
ControllerTransferPolicy createPartnerGoodsControllerTransferPolicy(LiveWorld* game,
                                                                    std::function<std::shared_ptr<NPC>()> partner,
                                                                    std::function<void()> onChanged);
