#pragma once

// The slot transfer over slots held in memory: a table of stacks per area,
// owner and slot number with a small policy over it (moves swap two slots;
// a refusal or a lost source can be asked for), and domain records whose
// hooks write their calls into a log, "enter GoodsStore", "leave
// GoodsBottom", "refresh GoodsEquip", and can be told to refuse entering.
#include "menus/control/slots/ControllerSlotTransfer.h"
#include "npc/core/NPC.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace SlotTransferTest {

using Domain = ControllerSlotDomain;
using Kind = ControllerSlotKind;

constexpr Kind kGoods = Kind::GoodsKind;
constexpr Kind kMagic = Kind::MagicKind;
constexpr Kind kPartner = Kind::PartnerGoodsKind;

inline std::string domainName(Domain domain)
{
    static const char* const names[] = {"GoodsStore",    "GoodsBottom", "GoodsEquip",  "MagicStore",
                                        "MagicBottom",   "MagicPractice", "PartnerBag", "PartnerEquip"};
    const auto index = static_cast<std::size_t>(domain);
    return index < std::size(names) ? names[index] : "Domain?";
}

// What a slot holds: the object (its identity is what a content compares)
// and a count.
struct Stack {
    std::shared_ptr<const std::string> goods;
    int count = 0;
};

// Slots 0 to 7 of every area, per owner (compared by object, as the
// transfer compares owners).
class SlotTable {
public:
    static constexpr std::int32_t kSlots = 8;

    // A new object in the slot, as a freshly bought item is.
    void put(Domain domain, std::int32_t slot, const std::string& name, int count, const NPC* owner = nullptr)
    {
        slots[{domain, owner, slot}] = Stack{std::make_shared<const std::string>(name), count};
    }
    Stack* find(const ControllerSlotAddress& address)
    {
        const auto found = slots.find({address.domain, address.owner.get(), address.slot});
        return found == slots.end() ? nullptr : &found->second;
    }

    // Every non-empty slot, "GoodsStore 0 herb#3", in key order.
    std::vector<std::string> layout() const
    {
        std::vector<std::string> lines;
        for (const auto& [key, stack] : slots)
            if (stack.goods)
                lines.push_back(domainName(std::get<0>(key)) + " " + std::to_string(std::get<2>(key)) + " " +
                                *stack.goods + "#" + std::to_string(stack.count));
        return lines;
    }

    ControllerTransferPolicy policy(std::vector<Domain> domains)
    {
        ControllerTransferPolicy policy;
        policy.domains = std::move(domains);
        policy.content = [this](const ControllerSlotAddress& address) {
            const Stack* stack = find(address);
            if (!stack || !stack->goods)
                return ControllerSlotContent{};
            return ControllerSlotContent{stack->goods, *stack->goods + "#" + std::to_string(stack->count)};
        };
        policy.transfer = [this](const ControllerSlotAddress& source, const ControllerSlotAddress& target,
                                 std::string& message) {
            ++moves;
            if (!refuseWith.empty()) {
                message = refuseWith;
                return ControllerTransferResult::TransferRejected;
            }
            if (loseNext) {
                loseNext = false;
                return ControllerTransferResult::TransferLost;
            }
            if (source == target)
                return ControllerTransferResult::TransferDone;
            if (target.slot >= kSlots) {
                message = "物品位置无效";
                return ControllerTransferResult::TransferRejected;
            }
            // Map references survive the insertion of the other key.
            Stack& from = slots[{source.domain, source.owner.get(), source.slot}];
            Stack& to = slots[{target.domain, target.owner.get(), target.slot}];
            std::swap(from, to);
            return ControllerTransferResult::TransferDone;
        };
        return policy;
    }

    std::map<std::tuple<Domain, const NPC*, std::int32_t>, Stack> slots;
    std::string refuseWith;  // every move is refused with it while set
    bool loseNext = false;   // the next move reports a lost source
    int moves = 0;           // calls of the policy's transfer
};

// Domain records whose hooks log their calls.
class DomainLog {
public:
    // A record of the area; `refresh` and `window` run after the log line.
    ControllerTransferDomain record(Kind kind, Domain domain, std::function<void()> refresh = {},
                                    std::function<std::shared_ptr<Element>()> window = {})
    {
        const std::string name = domainName(domain);
        ControllerTransferDomain record;
        record.kind = kind;
        record.domain = domain;
        record.enter = [this, name, domain] {
            calls.push_back("enter " + name);
            return refusing.count(domain) == 0;
        };
        record.leave = [this, name] { calls.push_back("leave " + name); };
        record.window = std::move(window);
        record.refreshSelection = [this, name, refresh = std::move(refresh)] {
            calls.push_back("refresh " + name);
            if (refresh)
                refresh();
        };
        return record;
    }

    // The calls of enter and leave, without the refreshes.
    std::vector<std::string> hooks() const
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            if (call.rfind("refresh ", 0) != 0)
                kept.push_back(call);
        return kept;
    }
    std::vector<std::string> refreshes() const
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            if (call.rfind("refresh ", 0) == 0)
                kept.push_back(call);
        return kept;
    }

    std::vector<std::string> calls;
    std::set<Domain> refusing;  // areas whose enter answers false
};

// The transfer's state in one line: "idle", "open in GoodsBottom from
// GoodsStore", "holding GoodsStore 3 in GoodsBottom from GoodsStore".
inline std::string describe(const ControllerSlotTransfer& transfer)
{
    if (!transfer.hasPickedUp() && !transfer.isActive() && !transfer.isHolding())
        return "idle";
    std::string text = transfer.isHolding() ? "holding " + domainName(transfer.pickedAddress()->domain) + " " +
                                                  std::to_string(transfer.pickedAddress()->slot)
                                            : std::string("open");
    if (transfer.targetDomain())
        text += " in " + domainName(*transfer.targetDomain());
    if (transfer.sourceDomain())
        text += " from " + domainName(*transfer.sourceDomain());
    if (!transfer.isActive())
        text += " (no kind)";
    return text;
}

inline ControllerSlotAddress slotAt(Kind kind, Domain domain, std::int32_t slot,
                                    std::shared_ptr<NPC> owner = nullptr)
{
    return ControllerSlotAddress{kind, domain, slot, std::move(owner)};
}

}  // namespace SlotTransferTest
