// The slot transfer's side of the windows: the three policies, one record
// per area that brings the area's window up with the focus on it, and the
// ready-made bindings the slot windows fill in.
#include "menus/control/MenuController.h"

#include "menus/control/slots/ControllerTransferPolicies.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The window of a transfer area can take the focus: it takes input, holds
// both participant bases and, where the area asks for it, is shown.
bool canHostTransferArea(const ControllerMenuOwner& owner, const ControllerTransferDomainDescriptor& descriptor)
{
    return owner.element && owner.element->inputEnabled && owner.focus && owner.transfer &&
           (!descriptor.needsVisibleOwner || owner.element->visible);
}

}  // namespace

void MenuController::configureControllerTransferDomainDescriptors()
{
    transferDomainDescriptors_.clear();
    using Kind = ControllerSlotKind;
    using Domain = ControllerSlotDomain;
    const auto add = [this](Kind kind, Domain domain, std::int32_t ownerId, std::int32_t focusDescriptorId,
                            std::int32_t section, bool opensWindow) {
        ControllerTransferDomainDescriptor descriptor;
        descriptor.kind = kind;
        descriptor.domain = domain;
        descriptor.ownerId = ownerId;
        descriptor.focusDescriptorId = focusDescriptorId;
        descriptor.section = section;
        descriptor.opensWindow = opensWindow;
        descriptor.needsVisibleOwner = !opensWindow;
        transferDomainDescriptors_.push_back(std::move(descriptor));
        return &transferDomainDescriptors_.back();
    };
    // The bottom bar is used only while it shows; it refreshes its slots first.
    const auto bottomGoods = [this] {
        if (bottomMenu)
            bottomMenu->refreshGoodsSlots();
    };
    const auto bottomMagics = [this] {
        if (bottomMenu)
            bottomMenu->refreshMagicSlots();
    };
    // The partner view takes part only while it shows a partner.
    const auto partnerShown = [this] { return partnerEquipMenu && partnerEquipMenu->partner() != nullptr; };

    add(Kind::GoodsKind, Domain::GoodsStore, kGoodsOwner, kGoodsMenuId, 1, true);
    add(Kind::GoodsKind, Domain::GoodsBottom, kBottomOwner, 0, 2, false)->refresh = bottomGoods;
    add(Kind::GoodsKind, Domain::GoodsEquip, kEquipOwner, kEquipMenuId, 3, true);
    add(Kind::PartnerGoodsKind, Domain::PartnerBag, kPartnerEquipOwner, kPartnerEquipId, 8, false)->available =
        partnerShown;
    add(Kind::PartnerGoodsKind, Domain::PartnerEquip, kPartnerEquipOwner, kPartnerEquipId, 9, false)->available =
        partnerShown;
    add(Kind::MagicKind, Domain::MagicStore, kMagicListOwner, kMagicListId, 4, true);
    add(Kind::MagicKind, Domain::MagicBottom, kBottomOwner, 0, 5, false)->refresh = bottomMagics;
    add(Kind::MagicKind, Domain::MagicPractice, kPracticeOwner, kPracticeMenuId, 6, true);
}

const ControllerTransferDomainDescriptor*
MenuController::findTransferDomainDescriptor(ControllerSlotKind kind, ControllerSlotDomain domain) const
{
    const auto found = std::find_if(transferDomainDescriptors_.begin(), transferDomainDescriptors_.end(),
                                    [kind, domain](const ControllerTransferDomainDescriptor& d) {
                                        return d.kind == kind && d.domain == domain;
                                    });
    return found == transferDomainDescriptors_.end() ? nullptr : &*found;
}

void MenuController::configureControllerTransferDomains()
{
    slotTransfer_.clear();
    LiveWorld* game = LiveWorld::current();
    slotTransfer_.registerPolicy(ControllerSlotKind::GoodsKind, createGoodsControllerTransferPolicy(game));
    slotTransfer_.registerPolicy(ControllerSlotKind::MagicKind, createMagicControllerTransferPolicy(game));
    slotTransfer_.registerPolicy(
        ControllerSlotKind::PartnerGoodsKind,
        createPartnerGoodsControllerTransferPolicy(
            game, [this] { return partnerEquipMenu ? partnerEquipMenu->partner() : nullptr; },
            [this] {
                if (goodsMenu)
                    goodsMenu->refresh();
                if (partnerEquipMenu)
                    partnerEquipMenu->refresh();
            }));
    // Copies of the keys: registering runs no hook, but stays independent
    // of the table all the same.
    std::vector<std::pair<ControllerSlotKind, ControllerSlotDomain>> areas;
    for (const ControllerTransferDomainDescriptor& descriptor : transferDomainDescriptors_)
        areas.emplace_back(descriptor.kind, descriptor.domain);
    for (const auto& [kind, domain] : areas)
        registerControllerTransferDomain(kind, domain);
}

void MenuController::registerControllerTransferDomain(ControllerSlotKind kind, ControllerSlotDomain domain)
{
    if (!findTransferDomainDescriptor(kind, domain))
        return;
    // Each function finds the descriptor and the window again when it
    // runs, so the record follows windows made anew.
    const auto ownerOf = [this, kind, domain] {
        const ControllerTransferDomainDescriptor* descriptor = findTransferDomainDescriptor(kind, domain);
        return descriptor ? resolveMenuOwner(descriptor->ownerId) : ControllerMenuOwner{};
    };
    ControllerTransferDomain record;
    record.kind = kind;
    record.domain = domain;
    record.enter = [this, kind, domain] { return activateTransferDomain(kind, domain); };
    record.leave = [ownerOf] {
        if (const ControllerMenuOwner owner = ownerOf(); owner.transfer)
            owner.transfer->leaveControllerFocus();
    };
    record.window = [ownerOf] { return ownerOf().element; };
    record.refreshSelection = [ownerOf] {
        if (const ControllerMenuOwner owner = ownerOf(); owner.transfer)
            owner.transfer->refreshTransferSelection();
    };
    slotTransfer_.registerDomain(std::move(record));
}

bool MenuController::activateTransferDomain(ControllerSlotKind kind, ControllerSlotDomain domain)
{
    const ControllerTransferDomainDescriptor* found = findTransferDomainDescriptor(kind, domain);
    if (!found)
        return false;
    // Copies: the hooks below run window code.
    const ControllerTransferDomainDescriptor descriptor = *found;
    if (descriptor.available && !descriptor.available())
        return false;
    // While the partner view is open only its own areas take part.
    if (kind != ControllerSlotKind::PartnerGoodsKind && isShown(partnerEquipMenu.get()))
        return false;

    std::optional<ControllerMenuDescriptor> menu;
    if (descriptor.opensWindow) {
        const ControllerMenuDescriptor* opened = findMenuDescriptor(descriptor.focusDescriptorId);
        if (!opened || !opened->managed || opened->ownerId != descriptor.ownerId ||
            (opened->available && !opened->available()))
            return false;
        menu = *opened;
    }

    ControllerMenuOwner owner = resolveMenuOwner(descriptor.ownerId);
    if (!canHostTransferArea(owner, descriptor))
        return false;
    std::uint8_t wasVisible = 0;
    if (menu) {
        if (menu->refresh)
            menu->refresh();
        // The refresh may have made the window anew, or let it go.
        owner = resolveMenuOwner(descriptor.ownerId);
        if (!canHostTransferArea(owner, descriptor))
            return false;
        if (descriptor.refresh)
            descriptor.refresh();
        wasVisible = owner.element->visible;
        owner.element->visible = 1;
    } else {
        if (descriptor.refresh)
            descriptor.refresh();
        wasVisible = owner.element->visible;
    }

    const bool hadFocus = owner.focus->hasControllerFocus();
    const std::shared_ptr<Element> notedElement = focusElement_.lock();
    const std::int32_t notedId = focusDescriptorId_;

    if (!owner.focus->enterControllerFocus(descriptor.section)) {
        if (hadFocus && notedElement == owner.element)
            enterElementOwnerFocus(notedElement, notedId);
        else if (!hadFocus)
            owner.focus->leaveControllerFocus();
        if (menu)
            owner.element->visible = wasVisible;
        return false;
    }

    if (menu) {
        // The groups the window excludes close around it; their hooks would
        // end the very transfer that opens it, so they are skipped.
        std::vector<std::int32_t> groups;
        if (menu->group != ControllerMenuDescriptor::kNoGroup)
            groups.push_back(menu->group);
        const std::int32_t extra =
            menu->extraGroupToClose ? menu->extraGroupToClose() : ControllerMenuDescriptor::kNoGroup;
        if (extra != ControllerMenuDescriptor::kNoGroup &&
            std::find(groups.begin(), groups.end(), extra) == groups.end())
            groups.push_back(extra);
        for (const std::int32_t group : groups)
            hideDescriptorGroup(group, true, owner.element);
        owner.element->visible = 1;
    }
    if (descriptor.focusDescriptorId != 0) {
        setControllerFocusOwner(owner, descriptor.focusDescriptorId);
        markDescriptorOpen(descriptor.focusDescriptorId, true);
    }
    return true;
}

SlotInteractionBinding MenuController::makeControllerSlotInteractionBinding(LiveWorld* game, ControllerSlotKind kind,
                                                                            ControllerSlotDomain domain)
{
    SlotInteractionBinding binding;
    binding.columns = 1;
    binding.transfer = game && game->menuController() ? game->menuController()->slotTransfer() : nullptr;
    binding.kind = kind;
    binding.domain = domain;
    binding.showMessage = [](const std::string& text) {
        if (LiveWorld* live = LiveWorld::current())
            live->showMessage(text);
    };
    return binding;
}
