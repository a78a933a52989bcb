#pragma once

// A goods pick-up for the menu controller tests: one policy and one domain,
// the goods window's bag, in which every slot holds the same herb and every
// move succeeds. Header-only.
#include "MenuWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TestSupport {

// Picks the herb up in the goods window's first bag slot.
inline void startGoodsPickUp(MenuWorld& world)
{
    ControllerSlotTransfer& transfer = *world.controller().slotTransfer();
    static const auto herb = std::make_shared<const std::string>("herb");
    ControllerTransferPolicy policy;
    policy.domains = {ControllerSlotDomain::GoodsStore};
    policy.content = [](const ControllerSlotAddress&) { return ControllerSlotContent{herb, "herb#1"}; };
    policy.transfer = [](const ControllerSlotAddress&, const ControllerSlotAddress&, std::string&) {
        return ControllerTransferResult::TransferDone;
    };
    transfer.registerPolicy(ControllerSlotKind::GoodsKind, policy);
    ControllerTransferDomain record;
    record.kind = ControllerSlotKind::GoodsKind;
    record.domain = ControllerSlotDomain::GoodsStore;
    record.enter = [] { return true; };
    record.leave = [] {};
    record.window = [&world] { return std::shared_ptr<Element>(world.controller().goodsMenu); };
    transfer.registerDomain(record);
    std::string message;
    ASSERT_TRUE(transfer.activateSlot({ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsStore, 0, nullptr},
                                      message))
        << message;
}

}  // namespace TestSupport
