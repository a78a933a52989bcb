/*
 * Passes clicks and controller actions on the top bar to the menu controller. One table,
 * buttonSpecs(), ties each button id to its component and focus entry; init() fills the button
 * members from it and freeResource() empties them. Clicks are collected in onEventsDone() and go
 * through runAction(), while controller actions go to the focus scope. A rebuild must save the
 * focus before it releases anything, because the release clears it.
 */
#include "menus/hud/bars/TopMenu.h"

#include "menus/control/MenuController.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

bool practiceMenuDisabled()
{
    // Without a live world or its global settings the practice button stays usable.
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->practiceMenuDisabled;
}

}  // namespace

std::shared_ptr<TopMenu> TopMenu::createDefault()
{
    return std::make_shared<TopMenu>();
}

// Built at the first call and shared from then on, so the returned reference stays valid.
const std::array<TopMenu::ButtonSpec, 7>& TopMenu::buttonSpecs()
{
    static const std::array<ButtonSpec, 7> specs{{
        {ButtonId::State, "stateBtn", "top-state"},
        {ButtonId::Equip, "equipBtn", "top-equip"},
        {ButtonId::Practice, "xiulianBtn", "top-practice"},
        {ButtonId::Goods, "goodsBtn", "top-goods"},
        {ButtonId::Magic, "magicBtn", "top-magic"},
        {ButtonId::Memo, "notesBtn", "top-memo"},
        {ButtonId::Options, "optionBtn", "top-options"},
    }};
    return specs;
}

TopMenu::TopMenu()
{
    name = kElementName;
    visible = 1;
    TopMenu::init();
}

TopMenu::~TopMenu() = default;

const std::shared_ptr<CheckBox>& TopMenu::button(ButtonId id) const
{
    switch (id) {
    case ButtonId::State:
        return stateButton;
    case ButtonId::Equip:
        return equipButton;
    case ButtonId::Practice:
        return practiceButton;
    case ButtonId::Goods:
        return goodsButton;
    case ButtonId::Magic:
        return magicButton;
    case ButtonId::Memo:
        return notesButton;
    case ButtonId::Options:
        // Leaves the switch for the return below it, so every path hands back a reference to a
        // real member.
        break;
    }
    return optionButton;
}

std::shared_ptr<CheckBox>& TopMenu::button(ButtonId id)
{
    // The cast is sound because this overload runs only on a non-const bar. It keeps the choice of
    // member in one switch.
    return const_cast<std::shared_ptr<CheckBox>&>(static_cast<const TopMenu&>(*this).button(id));
}

void TopMenu::init()
{
    // Read before the release below clears the scope.
    std::string savedName = focusScope.focusedName();
    // With nothing focused, a name left over from an earlier rebuild is tried again: if
    // "top-goods" could not be focused last time, this rebuild gets another chance at it.
    if (savedName.empty())
        savedName = pendingFocusName;
    pendingFocusName.clear();
    // Also read before the release, which sets the flag to false.
    const bool hadFocus = controllerFocusActive;

    TopMenu::freeResource();
    loadMenu(kMenuPath);
    for (const ButtonSpec& spec : buttonSpecs())
        button(spec.id) = std::dynamic_pointer_cast<CheckBox>(getComponent(spec.componentName));
    // The box is hidden and takes no input but stays built, so button() still returns it.
    if (practiceButton && practiceMenuDisabled()) {
        practiceButton->visible = 0;
        practiceButton->inputEnabled = 0;
    }
    applyChildLayout(-1);
    // A scaled bar scales its boxes: their pictures follow unless a box's
    // own file decided how it draws them.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    childScale(scaleX, scaleY);
    if (scaleX != 1.0f || scaleY != 1.0f)
        for (const std::shared_ptr<Element>& child : children)
            if (const auto box = std::dynamic_pointer_cast<CheckBox>(child))
                box->useStretchUnlessConfigured();
    // Comes after the layout, since the focus entries are placed by the boxes' positions. The
    // focus can be restored only once the entries exist.
    configureControllerFocus();
    restoreFocus(savedName, hadFocus);
}

void TopMenu::freeResource()
{
    // The scope and the focus flag are reset here, but pendingFocusName is left alone.
    focusScope.clear();
    controllerFocusActive = false;
    for (const ButtonSpec& spec : buttonSpecs())
        button(spec.id).reset();
    ConfigDrivenPanel::freeResource();
}

void TopMenu::onEventsDone()
{
    // Not the panel's default: the bar refreshes no bound values. An action
    // may run the system menu's loop and rebuild or drop the bar meanwhile.
    const std::shared_ptr<Element> keep = sharedFromThis();
    static constexpr ButtonId kClickOrder[] = {ButtonId::Options, ButtonId::Equip, ButtonId::State,
                                               ButtonId::Practice, ButtonId::Goods, ButtonId::Magic,
                                               ButtonId::Memo};
    for (const ButtonId id : kClickOrder) {
        // Looked up at its own turn, so a rebuild by an earlier action is seen, and copied, so the
        // box outlives its own action.
        const std::shared_ptr<CheckBox> box = button(id);
        if (!box || !box->testAndClearFlags(ElementFlags::kClicked))
            continue;
        // The click flipped the box; its on state is the menu controller's
        // to set (the option button's is never set), so the flip goes.
        box->ticked = box->ticked ? 0 : 1;
        // Runs after the flip is undone, because the action may set the box's on state. A box that
        // was on goes 1 to 0 by the click and back to 1 here, and then the menu controller
        // decides.
        runAction(id);
    }
}

bool TopMenu::onHandleUIAction(UIAction action)
{
    // Without the focus the scope is not asked, and false tells the caller that the action was not
    // taken.
    return controllerFocusActive && focusScope.handleUIAction(action);
}

void TopMenu::runAction(ButtonId id)
{
    LiveWorld* game = LiveWorld::current();
    // The copy keeps the menu controller alive through the action. The function is static and
    // touches no member, so it does not depend on the bar surviving the call.
    const std::shared_ptr<MenuController> menus = game ? game->menuController() : nullptr;
    if (!menus)
        return;
    switch (id) {
    case ButtonId::State:
        menus->toggleStateMenu();
        break;
    case ButtonId::Equip:
        menus->toggleEquipMenu();
        break;
    case ButtonId::Practice:
        menus->togglePracticeMenu();
        break;
    case ButtonId::Goods:
        menus->toggleGoodsMenu();
        break;
    case ButtonId::Magic:
        menus->toggleMagicMenu();
        break;
    case ButtonId::Memo:
        menus->toggleMemoMenu();
        break;
    case ButtonId::Options:
        menus->openSystemMenu(0);
        break;
    }
}
