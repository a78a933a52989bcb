// The owner registry (which window answers to an owner id) and the menu
// descriptors (how each openable or focusable window is opened, closed,
// grouped and focused).
#include "menus/control/MenuController.h"

#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <utility>

namespace {

// Builds two tables through which the controller finds its windows: owner ids lead to functions
// that fetch a window, and menu ids lead to descriptors with hooks. A descriptor names its window
// only by owner id, so opening or hiding goes from findMenuDescriptor to resolveMenuOwner and then
// to the element. Hooks and owner functions read the window members and the world's layout flags
// when called, not when the tables are built, so a window made later or a changed flag needs no
// rebuild. Both configure methods clear their table first and can therefore run again.
const Global* liveGlobal()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->global() : nullptr;
}

// Without a live world or its global data the flag counts as off, so the equipment window then
// closes no right windows.
bool hideRightMenusWithIntegratedEquip()
{
    const Global* global = liveGlobal();
    return global && global->hideRightMenusWithIntegratedEquip;
}

bool practiceMenuDisabled()
{
    const Global* global = liveGlobal();
    return global && global->practiceMenuDisabled;
}

// Action slots of the controller input the hints name.
constexpr std::uint8_t kDpadUp = 20;
constexpr std::uint8_t kSouth = 24;
constexpr std::uint8_t kEast = 25;
constexpr std::uint8_t kWest = 26;
constexpr std::uint8_t kNorth = 27;
constexpr std::uint8_t kLeftShoulder = 28;
constexpr std::uint8_t kRightShoulder = 29;
constexpr std::uint8_t kLeftTrigger = 30;
constexpr std::uint8_t kRightTrigger = 31;
constexpr std::uint8_t kRightStickUp = 34;

}  // namespace

// The order of registration matters: when two ids lead to the same window, collectMenuOwners keeps
// the earlier entry and takes from the later one only a focus or transfer part it lacks. In the
// integrated layout kEquipOwner and kMagicListOwner both give the equipment window, and
// kEquipOwner comes first.
void MenuController::configureControllerMenuOwnerRegistry()
{
    menuOwners_.clear();
    addMenuOwner(kStateOwner, [this] { return makeMenuOwner(stateMenu); });
    addMenuOwner(kEquipOwner, [this] { return makeMenuOwner(equipMenu); });
    addMenuOwner(kPracticeOwner, [this] { return makeMenuOwner(practiceMenu); });
    addMenuOwner(kPartnerHeadOwner, [this] { return makeMenuOwner(partnerHeadMenu); });
    addMenuOwner(kPartnerEquipOwner, [this] { return makeMenuOwner(partnerEquipMenu); });
    addMenuOwner(kGoodsOwner, [this] { return makeMenuOwner(goodsMenu); });
    // The magic button's window: the equipment window's magic list in the
    // integrated layout, else the magic window.
    addMenuOwner(kMagicListOwner, [this] {
        return magicOpensIntegratedEquip() ? makeMenuOwner(equipMenu) : makeMenuOwner(magicMenu);
    });
    addMenuOwner(kMagicOwner, [this] { return makeMenuOwner(magicMenu); });
    addMenuOwner(kMemoOwner, [this] { return makeMenuOwner(memoMenu); });
    addMenuOwner(kBottomOwner, [this] { return makeMenuOwner(bottomMenu); });
    addMenuOwner(kTopOwner, [this] { return makeMenuOwner(topMenu); });
    addMenuOwner(kMapThumbnailOwner, [this] { return makeMenuOwner(mapThumbnailMenu); });
}

void MenuController::addMenuOwner(std::int32_t id, MenuOwnerFunction owner)
{
    menuOwners_.push_back({id, std::move(owner)});
}

// Runs the registered function anew on each call, so the answer follows the window's present state
// and should not be kept across steps that can replace a window. Id 0 stands for no owner; it, an
// unknown id and an empty function give an empty owner.
ControllerMenuOwner MenuController::resolveMenuOwner(std::int32_t id) const
{
    if (id == 0)
        return {};
    const auto entry =
        std::find_if(menuOwners_.begin(), menuOwners_.end(), [id](const MenuOwnerEntry& e) { return e.id == id; });
    if (entry == menuOwners_.end() || !entry->owner)
        return {};
    return entry->owner();
}

// Lists the windows that exist now, with one entry per element even when several ids lead to it.
std::vector<ControllerMenuOwner> MenuController::collectMenuOwners() const
{
    std::vector<ControllerMenuOwner> owners;
    for (const MenuOwnerEntry& entry : menuOwners_) {
        if (!entry.owner)
            continue;
        ControllerMenuOwner owner = entry.owner();
        if (!owner.isPresent())
            continue;
        const auto known = std::find_if(owners.begin(), owners.end(), [&owner](const ControllerMenuOwner& o) {
            return o.element == owner.element;
        });
        if (known == owners.end()) {
            owners.push_back(std::move(owner));
            continue;
        }
        if (!known->focus)
            known->focus = owner.focus;
        if (!known->transfer)
            known->transfer = owner.transfer;
    }
    return owners;
}

// An element that matches no registered window still gets an owner, but one without focus and
// transfer parts, so callers must check those before use. Null gives an empty owner.
ControllerMenuOwner MenuController::menuOwnerOf(const std::shared_ptr<Element>& element) const
{
    if (!element)
        return {};
    for (ControllerMenuOwner& owner : collectMenuOwners())
        if (owner.element == element)
            return owner;
    return {element, nullptr, nullptr};
}

// The pointer leads into menuDescriptors_ and goes stale when that list is rebuilt. Callers that
// run hooks first copy the descriptor or the id they need.
const ControllerMenuDescriptor* MenuController::findMenuDescriptor(std::int32_t id) const
{
    const auto found = std::find_if(menuDescriptors_.begin(), menuDescriptors_.end(),
                                    [id](const ControllerMenuDescriptor& d) { return d.id == id; });
    return found == menuDescriptors_.end() ? nullptr : &*found;
}

void MenuController::configureControllerMenuDescriptors()
{
    menuDescriptors_.clear();
    using Descriptor = ControllerMenuDescriptor;

    Descriptor state;
    state.id = kStateMenuId;
    state.group = Descriptor::kLeftGroup;
    state.section = 0;
    state.ownerId = kStateOwner;
    state.managed = true;
    state.extraGroupOnOpen = true;
    // In the layout where this hook answers false, openMenu refuses the state window and
    // toggleStateMenu turns to the equipment window instead.
    state.available = [this] { return !isEquipLayoutWithStatus(); };
    state.refresh = [this] {
        if (stateMenu)
            stateMenu->refresh();
    };
    state.defaultFocusOrder = 5;
    menuDescriptors_.push_back(std::move(state));

    Descriptor equip;
    equip.id = kEquipMenuId;
    equip.group = Descriptor::kLeftGroup;
    equip.section = 3;
    equip.ownerId = kEquipOwner;
    equip.managed = true;
    equip.help = {{kDpadUp, "选择", {}}, {kSouth, "卸下", {}}, {kWest, "拿起/交换", {}}, {kNorth, "详情", {}}};
    // The integrated equipment window takes the right windows' room unless
    // it shows a partner.
    equip.extraGroupToClose = [this] {
        // With the layout flag set and no partner chosen, opening this window closes goods, magic
        // and memo. A chosen partner leaves them open, so the goods window can stand beside the
        // partner's equipment.
        const bool showsPartner = equipMenu && equipMenu->selectedPartner();
        return hideRightMenusWithIntegratedEquip() && !showsPartner ? Descriptor::kRightGroup : Descriptor::kNoGroup;
    };
    equip.extraGroupOnOpen = true;
    equip.refresh = [this] {
        if (equipMenu) {
            equipMenu->refresh();
            equipMenu->refreshMagicList();
        }
    };
    equip.defaultFocusOrder = 3;
    menuDescriptors_.push_back(std::move(equip));

    Descriptor practice;
    practice.id = kPracticeMenuId;
    practice.group = Descriptor::kLeftGroup;
    practice.section = 6;
    practice.ownerId = kPracticeOwner;
    practice.managed = true;
    practice.extraGroupOnOpen = true;
    practice.help = {{kWest, "拿起/交换", {}}, {kNorth, "详情", {}}};
    practice.available = [] { return !practiceMenuDisabled(); };
    practice.refresh = [this] {
        if (practiceMenu)
            practiceMenu->refresh();
    };
    practice.defaultFocusOrder = 4;
    menuDescriptors_.push_back(std::move(practice));

    // The heads are not marked managed, so the group rules pass them over. Opening means giving
    // them the focus, and the close hook only takes it away again without touching their
    // visibility.
    Descriptor heads;
    heads.id = kPartnerHeadsId;
    heads.group = Descriptor::kLeftGroup;
    heads.section = 7;
    heads.ownerId = kPartnerHeadOwner;
    heads.extraGroupOnOpen = true;
    heads.help = {{kDpadUp, "选择同伴", {}}, {kSouth, "更换装备", {}}};
    heads.available = [this] { return partnerHeadMenu && partnerHeadMenu->hasUsablePartner(); };
    heads.openUnmanaged = [this] { return focusPartnerHeads(); };
    heads.closeUnmanaged = [this](std::int32_t) {
        if (!partnerHeadMenu)
            return false;
        partnerHeadMenu->leaveControllerFocus();
        return true;
    };
    menuDescriptors_.push_back(std::move(heads));

    // Belongs to no group, so hideDescriptorGroup does not reach it; toggleMenu closes it
    // explicitly before turning to a different descriptor. It has a close hook but no open hook,
    // so openMenu answers false for this id.
    Descriptor partnerEquip;
    partnerEquip.id = kPartnerEquipId;
    partnerEquip.group = Descriptor::kNoGroup;
    partnerEquip.section = 9;
    partnerEquip.ownerId = kPartnerEquipOwner;
    partnerEquip.extraGroupOnOpen = true;
    partnerEquip.help = {{kDpadUp, "选择", {}},       {kSouth, "装备/卸下", {}},       {kWest, "精确交换", {}},
                         {kNorth, "详情", {}},        {kLeftShoulder, "切换区域", {}}, {kRightShoulder, "切换区域", {}},
                         {kEast, "返回", {}}};
    partnerEquip.closeUnmanaged = [this](std::int32_t) { return closePartnerEquipment(true); };
    partnerEquip.keepFocusOnClose = 1;
    partnerEquip.noMenuCycleHints = 1;
    menuDescriptors_.push_back(std::move(partnerEquip));

    Descriptor goods;
    goods.id = kGoodsMenuId;
    goods.group = Descriptor::kRightGroup;
    goods.section = 1;
    goods.ownerId = kGoodsOwner;
    goods.managed = true;
    goods.help = {{kDpadUp, "选择", {}}, {kSouth, "使用/装备", {}}, {kWest, "拿起/交换", {}}, {kNorth, "详情", {}}};
    // Only a transfer that brings the goods window up closes the left
    // windows, so that the held content's target stays in sight.
    goods.extraGroupToClose = [this] {
        const bool showsPartner = equipMenu && equipMenu->selectedPartner();
        return hideRightMenusWithIntegratedEquip() && !showsPartner ? Descriptor::kLeftGroup : Descriptor::kNoGroup;
    };
    goods.refresh = [this] {
        if (goodsMenu) {
            goodsMenu->refresh();
            goodsMenu->refreshMoney();
        }
    };
    // Drops a transfer begun in this window before it goes out of sight; hideDescriptorWindow runs
    // this while the window is still visible.
    goods.onHide = [this] {
        if (goodsMenu)
            goodsMenu->cancelControllerTransfer();
    };
    goods.defaultFocusOrder = 0;
    menuDescriptors_.push_back(std::move(goods));

    Descriptor magic;
    magic.id = kMagicListId;
    magic.group = Descriptor::kRightGroup;
    magic.section = 4;
    // ownerId is the window that opens, which in the integrated layout is the equipment window;
    // groupOwnerId is the one the right group hides. Were the two the same, closing the right
    // windows would hide the equipment window too.
    magic.ownerId = kMagicListOwner;
    magic.groupOwnerId = kMagicOwner;
    magic.managed = true;
    magic.extraGroupOnOpen = true;
    magic.help = {{kDpadUp, "选择", {}}, {kSouth, "设为快捷武功", {}}, {kWest, "拿起/交换", {}}, {kNorth, "详情", {}}};
    // The left group holds the equipment window itself, but openHiddenMenu runs only while that
    // window is hidden, so this closes the state or practice window and not the one about to open.
    magic.extraGroupToClose = [this] {
        return magicOpensIntegratedEquip() ? Descriptor::kLeftGroup : Descriptor::kNoGroup;
    };
    // Must choose the same window as kMagicListOwner, since openHiddenMenu shows the one that
    // owner resolves to right after this runs.
    magic.refresh = [this] {
        if (magicOpensIntegratedEquip()) {
            if (equipMenu) {
                equipMenu->refresh();
                equipMenu->refreshMagicList();
            }
        } else if (magicMenu) {
            magicMenu->refresh();
        }
    };
    magic.onHide = [this] {
        if (magicMenu)
            magicMenu->cancelControllerTransfer();
    };
    magic.defaultFocusOrder = 1;
    magic.defaultFocusOwnerId = kMagicOwner;
    magic.defaultFocusAllowed = [this] { return !magicOpensIntegratedEquip(); };
    menuDescriptors_.push_back(std::move(magic));

    Descriptor memo;
    memo.id = kMemoMenuId;
    memo.group = Descriptor::kRightGroup;
    memo.section = 0;
    memo.ownerId = kMemoOwner;
    memo.managed = true;
    memo.extraGroupOnOpen = true;
    memo.help = {{kDpadUp, "滚动", {kRightStickUp}}, {kLeftTrigger, "上一页", {}}, {kRightTrigger, "下一页", {}}};
    memo.defaultFocusOrder = 2;
    menuDescriptors_.push_back(std::move(memo));
}
