#pragma once

#include <cstdint>
#include <memory>
#include <string>

class NPC;

// What a slot holds, and the index of the transfer policy that handles it.
enum class ControllerSlotKind : std::int32_t {
    GoodsKind = 0,         // the player's inventory
    MagicKind = 1,         // the player's magic slots
    PartnerGoodsKind = 2,  // inventory slots and equipment parts seen from a partner's equipment view
};

// An area of slots of one kind; the shoulder buttons move a held content
// between the areas of its kind. The slot numbers of each area are listed
// beside it.
enum class ControllerSlotDomain : std::int32_t {
    GoodsStore = 0,     // inventory indices of the bag range
    GoodsBottom = 1,    // inventory indices of the quick-use range
    GoodsEquip = 2,     // inventory indices of the equipment range
    MagicStore = 3,     // magic slot indices of the magic list range
    MagicBottom = 4,    // magic slot indices of the bottom-bar range
    MagicPractice = 5,  // the practice slot index
    PartnerBag = 6,     // inventory indices of the bag or quick-use range, to or from a partner
    PartnerEquip = 7,   // the partner's equipment part 0..6
};

// One slot: {kind, domain, slot number, owner}. Two addresses are the same
// slot when all four are equal, the owner compared by object: two partners
// with equal data are two owners. A negative slot names no slot; a null
// owner is the player.
struct ControllerSlotAddress {
    ControllerSlotKind kind = ControllerSlotKind::GoodsKind;
    ControllerSlotDomain domain = ControllerSlotDomain::GoodsStore;
    std::int32_t slot = -1;
    std::shared_ptr<NPC> owner;

    // shared_ptr compares the objects it points to by address.
    bool operator==(const ControllerSlotAddress&) const = default;
};

// What a slot held when it was picked up, kept to notice that it changed
// before the drop: the object the slot refers to (a goods or magic
// definition, or the partner for an equipment part) and a signature such as
// the goods file name, "#" and the count. Equal when both name the same
// object and the signatures match.
struct ControllerSlotContent {
    std::shared_ptr<const void> content;
    std::string signature;

    // Something is there: an object and a signature.
    bool isValid() const { return content != nullptr && !signature.empty(); }
    bool operator==(const ControllerSlotContent&) const = default;
};
