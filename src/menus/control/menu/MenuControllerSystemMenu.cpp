// The system menu: a nested loop of its own during which the world stands
// still and the in-game windows are out of sight.
#include "menus/control/MenuController.h"

#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/system/menu/System.h"
#include "platform/log/Log.h"
#include "ui/components/buttons/Button.h"
#include "ui/element/Element.h"
#include "world/LiveWorld.h"

namespace {

constexpr const char* kEventPendingText = "事件进行中，暂时无法打开系统菜单";

// The option buttons of both bars show whether the system menu is up.
void pressOptionButtons(MenuController& controller, bool pressed)
{
    for (const std::shared_ptr<ConfigDrivenPanel>& bar :
         {std::shared_ptr<ConfigDrivenPanel>(controller.topMenu), std::shared_ptr<ConfigDrivenPanel>(controller.bottomMenu)}) {
        if (!bar)
            continue;
        if (const auto button = std::dynamic_pointer_cast<Button>(bar->getComponent("optionBtn")))
            button->pressedState = pressed ? 1 : 0;
    }
}

}  // namespace

void MenuController::openSystemMenu(std::int32_t mode)
{
    LiveWorld* game = LiveWorld::current();
    if (!game)
        return;
    if (game->isScriptRunning() || game->isEventPending()) {
        showMessageBox(kEventPendingText, 0);
        return;
    }
    if (systemMenuOpen)
        return;
    std::shared_ptr<System> system = factories_.systemMenu ? factories_.systemMenu(mode) : nullptr;
    if (!system) {
        logMessage("MenuController: no system menu to open\n");
        return;
    }

    systemMenuOpen = true;
    releaseWorldInput();
    cancelTransferAndHideToolTip();
    pressOptionButtons(*this, true);
    game->setWorldPaused(true);
    // A drag under way would otherwise end on the menu's elements.
    const DragCaptureView capture = dragCapture();
    if (capture.exists)
        game->worldElement().cancelPointerAndCapture(capture.pointerId);
    const std::uint8_t wasVisible = visible;
    visible = 0;
    if (toolTip && toolTip->parent == this)
        removeChild(toolTip);

    game->worldElement().addChild(system);
    const std::uint32_t result = system->run();
    const std::int32_t slot = system->resultValue;

    game->worldElement().removeChild(system);
    visible = wasVisible;
    // The game manager resumes the world and carries out a load or an end.
    game->handleSystemMenuResult(result, slot);

    pressOptionButtons(*this, false);
    systemMenuOpen = false;
}
