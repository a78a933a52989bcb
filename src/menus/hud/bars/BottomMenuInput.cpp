// The bar's pointer results, once per frame after the events: the buttons'
// clicks open and close their windows.
#include "menus/hud/bars/BottomMenu.h"

#include "menus/control/MenuController.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

namespace {

MenuController* barMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

bool takeClick(const std::shared_ptr<CheckBox>& button)
{
    return button && button->testAndClearFlags(ElementFlags::kClicked);
}

}  // namespace

void BottomMenu::cancelTransfer()
{
    if (MenuController* menus = barMenus())
        menus->cancelTransferAndHideToolTip();
}

void BottomMenu::onEventsDone()
{
    handleButtonClicks();
}

void BottomMenu::handleButtonClicks()
{
    // Each window is looked up again after the previous one acted: a toggle
    // may close or rebuild windows.
    const struct {
        std::shared_ptr<CheckBox> BottomMenu::*button;
        void (*act)(MenuController&);
    } buttons[] = {
        {&BottomMenu::optionButton, [](MenuController& menus) { menus.openSystemMenu(0); }},
        {&BottomMenu::equipButton, [](MenuController& menus) { menus.toggleEquipMenu(); }},
        {&BottomMenu::stateButton, [](MenuController& menus) { menus.toggleStateMenu(); }},
        {&BottomMenu::practiceButton, [](MenuController& menus) { menus.togglePracticeMenu(); }},
        {&BottomMenu::goodsButton, [](MenuController& menus) { menus.toggleGoodsMenu(); }},
        {&BottomMenu::magicButton, [](MenuController& menus) { menus.toggleMagicMenu(); }},
        {&BottomMenu::notesButton, [](MenuController& menus) { menus.toggleMemoMenu(); }},
    };
    // A toggle may rebuild this bar: it stays alive until the last button.
    const std::shared_ptr<Element> keep = sharedFromThis();
    for (const auto& entry : buttons) {
        const std::shared_ptr<CheckBox> button = this->*entry.button;
        if (!takeClick(button))
            continue;
        cancelTransfer();
        if (MenuController* menus = barMenus())
            entry.act(*menus);
    }
}
