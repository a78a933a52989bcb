/*
 * Builds, tears down and guards the set of in-game windows. Construction only stores the factories
 * and fills the lookup tables; createMenus then runs the factories and hangs each window under the
 * controller or the UI root, and freeResource undoes that through releaseWindow. The member
 * pointers stay null for windows that were not made, so teardown works on a partly built set.
 * Between those calls checkInputResetSerial compares a stored serial with the engine's and drops
 * held input state when they differ.
 */
#include "menus/control/MenuController.h"

#include "engine/Engine.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/message/MsgBox.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/hud/npcinfo/NpcInfoPanel.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/hud/timer/TimerMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"
#include "menus/system/menu/System.h"
#include "ui/components/containers/Panel.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <utility>

namespace {

// Whether the live world's layout puts toolbar buttons on a top bar.
bool topButtonsLayoutOn()
{
    const LiveWorld* game = LiveWorld::current();
    // Without a live world or its global settings the answer is false, so createMenus leaves the
    // top bar and the status columns out.
    return game && game->global() && game->global()->topButtonsLayout;
}

// Takes the window off whatever holds it (a window may have lent itself to
// another for a while, as the goods window to the shop) and lets it go.
template <typename Window>
void releaseWindow(std::shared_ptr<Window>& window)
{
    if (!window)
        return;
    // The holder is read from the window itself because it may differ from the one createMenus
    // chose. The caller's pointer still owns the window during removeChild, so the reset has to
    // come after it.
    if (Element* holder = window->parent)
        holder->removeChild(window);
    window.reset();
}

}  // namespace

// Only function addresses are stored, so no window is created until a factory is called. Callers
// can replace or empty single entries before handing the set to the constructor.
MenuController::WindowFactories MenuController::WindowFactories::defaults()
{
    WindowFactories factories;
    factories.messageBox = &MsgBox::createDefault;
    factories.systemNotice = &SystemNotice::createDefault;
    factories.stateMenu = &StateMenu::createDefault;
    factories.toolTip = &ToolTip::createDefault;
    factories.memoMenu = &MemoMenu::createDefault;
    factories.equipMenu = &EquipMenu::createDefault;
    factories.practiceMenu = &PracticeMenu::createDefault;
    factories.goodsMenu = &GoodsMenu::createDefault;
    factories.magicMenu = &MagicMenu::createDefault;
    factories.bottomMenu = &BottomMenu::createDefault;
    factories.topMenu = &TopMenu::createDefault;
    factories.columnMenu = &ColumnMenu::createDefault;
    factories.dialog = &Dialog::createDefault;
    factories.chooseMenu = &ChooseMenu::createDefault;
    factories.timerMenu = &TimerMenu::createDefault;
    factories.buySellMenu = &BuySellMenu::createDefault;
    factories.mapThumbnailMenu = &MapThumbnailMenu::createDefault;
    factories.gambleMenu = &GambleMenu::createDefault;
    factories.paperMenu = &PaperMenu::createDefault;
    factories.skillTreeMenu = &SkillTreeMenu::createDefault;
    factories.attributePointMenu = &AttributePointMenu::createDefault;
    factories.partnerEquipMenu = &PartnerEquipMenu::createDefault;
    factories.partnerHeadMenu = &PartnerHeadMenu::createDefault;
    factories.npcInfoPanel = &NpcInfoPanel::createDefault;
    factories.systemMenu = &System::createDefault;
    return factories;
}

MenuController::MenuController() : MenuController(WindowFactories::defaults()) {}

// Makes no windows: every window pointer stays null until createMenus runs.
MenuController::MenuController(WindowFactories factories) : factories_(std::move(factories))
{
    name = "menu controller";
    setPriority(kPriority);
    setPointerListener(true);
    configureControllerMenuOwnerRegistry();
    configureControllerMenuDescriptors();
    configureControllerTransferDomainDescriptors();
}

MenuController::~MenuController()
{
    removeAllChildren();
    MenuController::freeResource();
}

template <typename Window>
std::shared_ptr<Window> MenuController::makeWindow(const std::function<std::shared_ptr<Window>()>& factory)
{
    // Calling an empty std::function would throw std::bad_function_call; null is returned instead,
    // and attach skips it.
    return factory ? factory() : nullptr;
}

void MenuController::createMenus()
{
    // Makes a second call a clean rebuild. It must precede the serial read below, because it sets
    // the serial to 0: with the engine at 5, the reverse order would leave 0 stored and the next
    // check would take 5 as a fresh reset.
    MenuController::freeResource();
    if (engine)
        inputResetSerial_ = engine->getControllerInput().getResetSerial();

    // The root has to exist before the attach calls below, which dereference it.
    uiRoot = std::make_shared<Panel>();
    addChild(uiRoot);
    uiRoot->setPriority(2);
    // A window goes under its parent; `after` sets what the window's own
    // constructor does not decide.
    const auto attach = [](const std::shared_ptr<Element>& window, Element& holder,
                           const std::function<void(Element&)>& after = {}) {
        if (!window)
            return;
        holder.addChild(window);
        // Runs after addChild, so what it sets stands over anything the window received while
        // being attached.
        if (after)
            after(*window);
    };
    // The message box and the system notices get 0, the dialog 1 and the UI root 2.
    const auto front = [](Element& window) { window.setPriority(0); };
    const auto hidden = [](Element& window) { window.visible = 0; };

    // The assignment inside the argument stores the member first, so it holds the new window, or
    // null, even when attach then does nothing.
    attach(messageBox = makeWindow(factories_.messageBox), *this, front);
    attach(stateMenu = makeWindow(factories_.stateMenu), *uiRoot);
    attach(toolTip = makeWindow(factories_.toolTip), *uiRoot);
    attach(memoMenu = makeWindow(factories_.memoMenu), *uiRoot);
    attach(equipMenu = makeWindow(factories_.equipMenu), *uiRoot);
    attach(practiceMenu = makeWindow(factories_.practiceMenu), *uiRoot);
    attach(goodsMenu = makeWindow(factories_.goodsMenu), *uiRoot);
    attach(magicMenu = makeWindow(factories_.magicMenu), *uiRoot);
    attach(bottomMenu = makeWindow(factories_.bottomMenu), *this);
    // The layout is read once per build. When it is off, both pointers stay null, as freeResource
    // left them.
    if (topButtonsLayoutOn()) {
        attach(topMenu = makeWindow(factories_.topMenu), *this);
        attach(columnMenu = makeWindow(factories_.columnMenu), *this);
    }
    attach(dialog = makeWindow(factories_.dialog), *this, [](Element& window) {
        window.setPriority(1);
        window.visible = 0;
    });
    // This factory takes a mode, so makeWindow cannot call it and the test for an empty function
    // is made here. One factory yields two separate windows.
    if (factories_.systemNotice) {
        attach(systemNotice = factories_.systemNotice(0), *this, front);
        attach(scriptMessages = factories_.systemNotice(1), *this);
    }
    attach(chooseMenu = makeWindow(factories_.chooseMenu), *uiRoot);
    attach(timerMenu = makeWindow(factories_.timerMenu), *uiRoot);
    attach(buySellMenu = makeWindow(factories_.buySellMenu), *uiRoot, hidden);
    attach(mapThumbnailMenu = makeWindow(factories_.mapThumbnailMenu), *uiRoot, hidden);
    attach(gambleMenu = makeWindow(factories_.gambleMenu), *uiRoot, hidden);
    attach(paperMenu = makeWindow(factories_.paperMenu), *uiRoot);
    attach(skillTreeMenu = makeWindow(factories_.skillTreeMenu), *uiRoot);
    attach(attributePointMenu = makeWindow(factories_.attributePointMenu), *uiRoot);
    attach(partnerEquipMenu = makeWindow(factories_.partnerEquipMenu), *uiRoot, hidden);
    attach(partnerHeadMenu = makeWindow(factories_.partnerHeadMenu), *uiRoot);
    attach(npcInfoPanel = makeWindow(factories_.npcInfoPanel), *uiRoot);
    // Comes last because the transfer was cleared at the start and is set up for the windows that
    // exist now.
    configureControllerTransferDomains();
}

// Null windows are skipped, so this may run before any build, after a partial one, or twice in a
// row. State that refers to windows is dropped before the windows themselves.
void MenuController::freeResource()
{
    hintTexts.clear();
    slotTransfer_.clear();
    clearControllerFocus();
    clearReturnRecords();
    capturedPointers_.clear();
    inputResetSerial_ = 0;
    // Last made, first gone; the root that holds most of them goes last.
    releaseWindow(npcInfoPanel);
    releaseWindow(partnerHeadMenu);
    releaseWindow(partnerEquipMenu);
    releaseWindow(attributePointMenu);
    releaseWindow(skillTreeMenu);
    releaseWindow(paperMenu);
    releaseWindow(gambleMenu);
    releaseWindow(mapThumbnailMenu);
    releaseWindow(buySellMenu);
    releaseWindow(timerMenu);
    releaseWindow(chooseMenu);
    releaseWindow(scriptMessages);
    releaseWindow(systemNotice);
    releaseWindow(dialog);
    releaseWindow(columnMenu);
    releaseWindow(topMenu);
    releaseWindow(bottomMenu);
    releaseWindow(magicMenu);
    releaseWindow(goodsMenu);
    releaseWindow(practiceMenu);
    releaseWindow(equipMenu);
    releaseWindow(memoMenu);
    releaseWindow(toolTip);
    releaseWindow(stateMenu);
    releaseWindow(messageBox);
    // The windows reach their holder through a plain pointer, so the root must still exist while
    // they detach from it.
    releaseWindow(uiRoot);
}

void MenuController::clearReturnRecords()
{
    thumbnailReturnElement_.reset();
    thumbnailReturnId_ = 0;
    interfaceReturnElement_.reset();
    interfaceReturnId_ = 0;
    interfaceHidden_ = false;
}

// Any difference counts, and several resets between two looks cause one cleanup: with 7 stored and
// the engine at 9, 9 is stored and the pick-up, tooltip and captures are dropped once.
void MenuController::checkInputResetSerial()
{
    if (!engine)
        return;
    const std::uint64_t serial = engine->getControllerInput().getResetSerial();
    if (serial == inputResetSerial_)
        return;
    // Stored before the cleanup, so a check reached again from within it finds equal serials and
    // returns.
    inputResetSerial_ = serial;
    cancelTransferAndHideToolTip();
    // An id left here would keep isPointerCaptured true for a press that the reset has already
    // ended.
    capturedPointers_.clear();
}

bool MenuController::isPointerCaptured(std::int64_t pointerId) const
{
    return capturedPointers_.contains(pointerId);
}
