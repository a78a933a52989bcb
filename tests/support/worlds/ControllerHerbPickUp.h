#pragma once

#include "MenuWorld.h"
#include "menus/control/MenuController.h"
#include "menus/control/owners/ControllerTransferDomainDescriptor.h"
#include "menus/control/slots/ControllerSlotTransfer.h"
#include "menus/control/slots/ControllerTransferPolicy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TestSupport {

// A goods pick-up of the controller between the bag and the quick bar of
// the goods window: every slot holds the same herb, every move succeeds.
inline void registerGoodsTransfer(MenuWorld& world)
{
    ControllerSlotTransfer& transfer = *world.controller().slotTransfer();
    static const auto herb = std::make_shared<const std::string>("herb");
    ControllerTransferPolicy policy;
    policy.domains = {ControllerSlotDomain::GoodsStore, ControllerSlotDomain::GoodsBottom};
    policy.content = [](const ControllerSlotAddress&) { return ControllerSlotContent{herb, "herb#1"}; };
    policy.transfer = [](const ControllerSlotAddress&, const ControllerSlotAddress&, std::string&) {
        return ControllerTransferResult::TransferDone;
    };
    transfer.registerPolicy(ControllerSlotKind::GoodsKind, policy);
    for (const ControllerSlotDomain domain : policy.domains) {
        ControllerTransferDomain record;
        record.kind = ControllerSlotKind::GoodsKind;
        record.domain = domain;
        record.enter = [] { return true; };
        record.leave = [] {};
        record.window = [&world] { return std::shared_ptr<Element>(world.controller().goodsMenu); };
        transfer.registerDomain(record);
    }
}

// Picks up the herb of the first bag cell.
inline void pickUpHerb(MenuWorld& world)
{
    std::string message;
    ASSERT_TRUE(world.controller().slotTransfer()->activateSlot(
        {ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsStore, 0, nullptr}, message))
        << message;
    ASSERT_TRUE(world.controller().slotTransfer()->isActive());
}

}  // namespace TestSupport
