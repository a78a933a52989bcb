// Opening, closing and toggling the windows by menu descriptor, the group
// rules that keep at most one window of each group open, and the toolbar
// buttons that show which windows are open.
#include "menus/control/MenuController.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"
#include "npc/core/NPC.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <vector>

namespace {

// Carries a window through opening and closing: toggleMenu decides by the visibility of the
// descriptor's window, openMenu and hideMenu do the work, and then the focus and the toolbar
// buttons are settled. A managed window is shown and hidden by its visible flag, and the managed
// windows of its group are hidden before it opens; unmanaged ones go through their own hooks.
// Hooks may rebuild windows or the descriptor list, so descriptors are copied and owners resolved
// again after a refresh. closeAllMenus and closePartnerEquipment work on the windows directly.
const Global* togglesGlobal()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->global() : nullptr;
}

// A plain button shows pressed; a check box shows its on state, which only
// the controller sets.
void setBarButton(const std::shared_ptr<ConfigDrivenPanel>& bar, const char* buttonName, bool pressed)
{
    if (!bar)
        return;
    const auto button = std::dynamic_pointer_cast<Button>(bar->getComponent(buttonName));
    if (!button)
        return;
    button->pressedState = pressed ? 1 : 0;
    if (const auto box = std::dynamic_pointer_cast<CheckBox>(button))
        box->ticked = pressed ? 1 : 0;
}

// A window the controller hides outright: it gives the focus up first.
template <typename Window>
void leaveAndHide(const std::shared_ptr<Window>& window)
{
    if (!window)
        return;
    window->leaveControllerFocus();
    window->visible = 0;
}

}  // namespace

bool MenuController::toggleMenu(std::int32_t descriptorId)
{
    const ControllerMenuDescriptor* found = findMenuDescriptor(descriptorId);
    if (!found || found->ownerId == 0)
        return false;
    // Copied out because closing the partner window below runs focus code, after which the pointer
    // may no longer be good.
    const std::int32_t ownerId = found->ownerId;
    if (isShown(partnerEquipMenu.get()) && descriptorId != kPartnerEquipId && !closePartnerEquipment(false))
        return false;

    // A missing window goes to openMenu as well, because an unmanaged descriptor opens through its
    // hook and may succeed there.
    const ControllerMenuOwner owner = resolveMenuOwner(ownerId);
    if (!owner.isPresent() || !owner.element->visible)
        return openMenu(descriptorId);

    // The window may hold the focus under another descriptor (the equipment
    // window under the magic list's): that one's button goes up too.
    std::int32_t noted = 0;
    // Say the equipment window got its focus as the magic list and the equipment button is
    // pressed: noted becomes kMagicListId, and after the hiding the right group's buttons are
    // released along with the left ones.
    if (focusElement_.lock() == owner.element) {
        const ControllerMenuDescriptor* focused = findMenuDescriptor(focusDescriptorId_);
        if (focused && resolveMenuOwner(focused->ownerId).element == owner.element)
            noted = focusDescriptorId_;
    }
    const bool hidden = hideMenu(descriptorId);
    if (!hidden)
        return false;
    if (noted != 0 && noted != descriptorId)
        markDescriptorOpen(noted, false);
    // Read again, as hiding may have moved the focus. A focus left on this window or on another
    // hidden one is cleared, and resolveControllerFocus looks for a new owner.
    const std::shared_ptr<Element> focused = focusElement_.lock();
    if (focused && (focused == owner.element || !focused->visible)) {
        clearControllerFocus();
        resolveControllerFocus();
    }
    return true;
}

bool MenuController::toggleStateMenu()
{
    return toggleMenu(isEquipLayoutWithStatus() ? kEquipMenuId : kStateMenuId);
}

bool MenuController::toggleEquipMenu()
{
    return toggleMenu(kEquipMenuId);
}

bool MenuController::toggleGoodsMenu()
{
    return toggleMenu(kGoodsMenuId);
}

bool MenuController::toggleMagicMenu()
{
    return toggleMenu(kMagicListId);
}

bool MenuController::toggleMemoMenu()
{
    return toggleMenu(kMemoMenuId);
}

bool MenuController::togglePracticeMenu()
{
    const Global* global = togglesGlobal();
    if (!global || !global->practiceMenuDisabled)
        return toggleMenu(kPracticeMenuId);
    // A layout without the practice window: the button only closes it.
    closePartnerEquipment(false);
    cancelTransferAndHideToolTip();
    leaveAndHide(practiceMenu);
    setToolbarButtonStates(false, false, false);
    return false;
}

// A managed window already visible gives true after its focus and button are set, with no refresh
// and no closing of other windows. An unknown id, a refusal by the available hook or a missing
// window gives false.
bool MenuController::openMenu(std::int32_t descriptorId)
{
    const ControllerMenuDescriptor* found = findMenuDescriptor(descriptorId);
    if (!found)
        return false;
    // A copy: the hooks below may change the descriptor list.
    const ControllerMenuDescriptor descriptor = *found;
    if (descriptor.available && !descriptor.available())
        return false;
    if (!descriptor.managed) {
        const bool opened = descriptor.openUnmanaged && descriptor.openUnmanaged();
        if (opened)
            releaseWorldInput();
        return opened;
    }
    const ControllerMenuOwner owner = resolveMenuOwner(descriptor.ownerId);
    if (!owner.isPresent())
        return false;
    if (owner.element->visible) {
        settleOpenedFocus(owner, descriptor);
        return true;
    }
    return openHiddenMenu(descriptor);
}

// The order matters: transfer and tooltip go first, then the group's windows, then the refresh,
// and only then does the window become visible, so it appears with current contents. If the
// refresh lets the window go, the answer is false and the groups stay closed.
bool MenuController::openHiddenMenu(const ControllerMenuDescriptor& descriptor)
{
    cancelTransferAndHideToolTip();
    std::vector<std::int32_t> groups;
    if (descriptor.group != ControllerMenuDescriptor::kNoGroup)
        groups.push_back(descriptor.group);
    // A second group closes only when the descriptor has both the flag and the hook. For the
    // equipment window with the layout flag set and no partner chosen, the list becomes left, then
    // right; a repeated group is not added twice.
    if (descriptor.extraGroupOnOpen && descriptor.extraGroupToClose) {
        const std::int32_t extra = descriptor.extraGroupToClose();
        if (extra != ControllerMenuDescriptor::kNoGroup && std::find(groups.begin(), groups.end(), extra) == groups.end())
            groups.push_back(extra);
    }
    for (const std::int32_t group : groups)
        hideDescriptorGroup(group, false, nullptr);
    if (descriptor.refresh)
        descriptor.refresh();
    // The refresh may have made the window anew, or let it go.
    const ControllerMenuOwner owner = resolveMenuOwner(descriptor.ownerId);
    if (!owner.isPresent())
        return false;
    owner.element->visible = 1;
    settleOpenedFocus(owner, descriptor);
    releaseWorldInput();
    return true;
}

// Tries to enter the window at the descriptor's section. If it has a focus part but refuses, it is
// told to leave, and resolveControllerFocus then chooses an owner. The button is marked open in
// both cases, because the window is visible either way.
void MenuController::settleOpenedFocus(const ControllerMenuOwner& owner, const ControllerMenuDescriptor& descriptor)
{
    if (owner.focus && owner.focus->enterControllerFocus(descriptor.section)) {
        setControllerFocusOwner(owner, descriptor.id);
    } else {
        if (owner.focus)
            owner.focus->leaveControllerFocus();
        resolveControllerFocus();
    }
    markDescriptorOpen(descriptor.id, true);
}

bool MenuController::hideMenu(std::int32_t descriptorId)
{
    const ControllerMenuDescriptor* found = findMenuDescriptor(descriptorId);
    if (!found)
        return false;
    const ControllerMenuDescriptor descriptor = *found;
    if (!descriptor.managed)
        return descriptor.closeUnmanaged ? descriptor.closeUnmanaged(descriptorId) : false;
    const ControllerMenuOwner owner = resolveMenuOwner(descriptor.ownerId);
    if (!owner.isPresent() || !owner.element->visible)
        return false;
    cancelTransferAndHideToolTip();
    // This hides the window itself too, after its onHide hook, unless its group owner is a
    // different window, which the next step handles.
    if (descriptor.group != ControllerMenuDescriptor::kNoGroup)
        hideDescriptorGroup(descriptor.group, false, nullptr);
    // A window shown under another window's group place (the equipment
    // window as the magic list) is not among the group's windows.
    if (owner.element != resolveMenuOwner(descriptor.groupOwner()).element) {
        if (owner.focus)
            owner.focus->leaveControllerFocus();
        owner.element->visible = 0;
    }
    markDescriptorOpen(descriptorId, false);
    return true;
}

void MenuController::hideDescriptorGroup(std::int32_t group, bool skipHooks, const std::shared_ptr<Element>& keep)
{
    // Copied before the first hook runs, because a hook may change menuDescriptors_ during the
    // loop. Only managed descriptors take part, so the partner heads stay as they are although
    // they belong to the left group.
    std::vector<ControllerMenuDescriptor> members;
    for (const ControllerMenuDescriptor& descriptor : menuDescriptors_)
        if (descriptor.managed && descriptor.group == group)
            members.push_back(descriptor);
    for (const ControllerMenuDescriptor& descriptor : members)
        hideDescriptorWindow(descriptor, skipHooks, keep);
    setToolbarGroupState(group, 0);
}

// A window already hidden, or the one to keep, returns before the hook, so onHide runs only for a
// window that is really going away. The hook and the release of the focus come while it is still
// visible.
void MenuController::hideDescriptorWindow(const ControllerMenuDescriptor& descriptor, bool skipHooks,
                                          const std::shared_ptr<Element>& keep)
{
    const ControllerMenuOwner owner = resolveMenuOwner(descriptor.groupOwner());
    if (!owner.isPresent() || !owner.element->visible || owner.element == keep)
        return;
    if (!skipHooks && descriptor.onHide)
        descriptor.onHide();
    if (owner.focus)
        owner.focus->leaveControllerFocus();
    owner.element->visible = 0;
}

void MenuController::closeAllMenus()
{
    if (attributePointMenu)
        attributePointMenu->close(false);
    if (skillTreeMenu)
        skillTreeMenu->close(false);
    if (isShown(paperMenu.get()))
        paperMenu->close();
    closePartnerEquipment(false);
    cancelTransferAndHideToolTip();
    // Must follow closePartnerEquipment, which ends by letting resolveControllerFocus choose a
    // window. The saved return from the map goes too, because the map is hidden here without
    // showMapThumbnail, which would otherwise use it up.
    clearControllerFocus();
    thumbnailReturnElement_.reset();
    thumbnailReturnId_ = 0;
    if (partnerHeadMenu)
        partnerHeadMenu->leaveControllerFocus();
    const std::shared_ptr<Element> panels[] = {practiceMenu, equipMenu, stateMenu, magicMenu, memoMenu, goodsMenu};
    for (const auto& panel : panels)
        if (panel)
            panel->visible = 0;
    if (mapThumbnailMenu)
        mapThumbnailMenu->setShown(false);
    hideToolTip();
    setToolbarButtonStates(false, false, false);
    setRightToolbarButtonStates(false, false, false);
}

// Answers true after closing a shown window and false when none was shown. The recorded focus is
// cleared only if it lies on this window, and only after the window is hidden;
// resolveControllerFocus then runs in either case.
bool MenuController::closePartnerEquipment(bool /*byUser*/)
{
    if (!isShown(partnerEquipMenu.get()))
        return false;
    // Held by value: the steps below may let the window go.
    const std::shared_ptr<PartnerEquipMenu> window = partnerEquipMenu;
    cancelTransferAndHideToolTip();
    if (goodsMenu)
        goodsMenu->cancelPointers();
    window->cancelPointers();
    window->leaveControllerFocus();
    window->visible = 0;
    if (focusElement_.lock() == std::static_pointer_cast<Element>(window))
        clearControllerFocus();
    resolveControllerFocus();
    return true;
}

bool MenuController::openEquipmentForPartner(const std::shared_ptr<NPC>& partner)
{
    if (!partner || !partner->isEquippablePartner() || !equipMenu || !goodsMenu)
        return false;
    // The partner is chosen before the windows open, because the equipment descriptor's
    // extraGroupToClose asks for the selected partner to decide whether the right windows may
    // stay.
    if (!equipMenu->selectCharacter(partner, true))
        return false;
    if (!equipMenu->visible)
        toggleMenu(kEquipMenuId);
    if (goodsMenu && !goodsMenu->visible)
        toggleMenu(kGoodsMenuId);
    // Checked again, as the toggles run hooks that can replace windows. The goods window may have
    // taken the focus when it opened, so the equipment window now takes it back explicitly.
    if (!equipMenu || !equipMenu->resetControllerFocus())
        return false;
    setControllerFocusOwner(menuOwnerOf(equipMenu), kEquipMenuId);
    releaseWorldInput();
    return true;
}

// Clears the left side and offers the heads the focus; the right windows stay as they are. If the
// heads refuse it, the left windows remain closed and resolveControllerFocus looks for another
// owner.
bool MenuController::focusPartnerHeads()
{
    if (!isShownAndInteractive(partnerHeadMenu.get()) || !partnerHeadMenu->hasUsablePartner())
        return false;
    const std::shared_ptr<PartnerHeadMenu> heads = partnerHeadMenu;
    closePartnerEquipment(false);
    cancelTransferAndHideToolTip();
    if (stateMenu)
        stateMenu->visible = 0;
    leaveAndHide(equipMenu);
    leaveAndHide(practiceMenu);
    setToolbarButtonStates(false, false, false);
    const bool taken = heads->takeControllerFocus();
    if (taken)
        setControllerFocusOwner(menuOwnerOf(heads), kPartnerHeadsId);
    else
        resolveControllerFocus();
    return taken;
}

void MenuController::setToolbarButtonStates(bool state, bool equip, bool practice)
{
    for (const std::shared_ptr<ConfigDrivenPanel>& bar : {std::shared_ptr<ConfigDrivenPanel>(topMenu),
                                                         std::shared_ptr<ConfigDrivenPanel>(bottomMenu)}) {
        setBarButton(bar, "stateBtn", state);
        setBarButton(bar, "equipBtn", equip);
        setBarButton(bar, "xiulianBtn", practice);
    }
}

void MenuController::setRightToolbarButtonStates(bool goods, bool magic, bool memo)
{
    for (const std::shared_ptr<ConfigDrivenPanel>& bar : {std::shared_ptr<ConfigDrivenPanel>(topMenu),
                                                         std::shared_ptr<ConfigDrivenPanel>(bottomMenu)}) {
        setBarButton(bar, "goodsBtn", goods);
        setBarButton(bar, "magicBtn", magic);
        setBarButton(bar, "notesBtn", memo);
    }
}

// At most one of the group's buttons ends up pressed. For the left group kEquipMenuId gives false,
// true, false, while 0 releases the three; kNoGroup changes nothing.
void MenuController::setToolbarGroupState(std::int32_t group, std::int32_t id)
{
    if (group == ControllerMenuDescriptor::kLeftGroup)
        setToolbarButtonStates(id == kStateMenuId, id == kEquipMenuId, id == kPracticeMenuId);
    else if (group == ControllerMenuDescriptor::kRightGroup)
        setRightToolbarButtonStates(id == kGoodsMenuId, id == kMagicListId, id == kMemoMenuId);
}

void MenuController::markDescriptorOpen(std::int32_t id, bool open)
{
    const ControllerMenuDescriptor* descriptor = findMenuDescriptor(id);
    if (!descriptor)
        return;
    // Opening the magic list in the integrated layout presses the magic button here and the
    // equipment button in the next step; closing releases both the same way.
    setToolbarGroupState(descriptor->group, open ? id : 0);
    // In the integrated layouts one window answers two buttons.
    if (id == kMagicListId && magicOpensIntegratedEquip())
        setToolbarButtonStates(false, open, false);
    const Global* global = togglesGlobal();
    if (id == kEquipMenuId && global && global->hideRightMenusWithIntegratedEquip)
        setRightToolbarButtonStates(false, open, false);
}

void MenuController::hideToolTip()
{
    if (toolTip)
        toolTip->hideUnlessPinned();
}

void MenuController::cancelTransferAndHideToolTip()
{
    slotTransfer_.cancelPickUp();
    hideToolTip();
}

// Ends targeting and pointer presses already under way in the world, so they do not carry on
// beneath a window that has opened. Without a live world there is nothing to release, and either
// manager may be absent.
void MenuController::releaseWorldInput()
{
    LiveWorld* game = LiveWorld::current();
    if (!game)
        return;
    game->cancelControllerTargeting(true);
    if (game->npcManager())
        game->npcManager()->cancelPointers();
    if (game->objectManager())
        game->objectManager()->cancelPointers();
}
