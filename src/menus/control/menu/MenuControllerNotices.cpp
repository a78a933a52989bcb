// The system notices, the message box and the goods and magic tooltips.
#include "menus/control/MenuController.h"

#include "menus/dialogs/message/MsgBox.h"
#include "menus/hud/notices/SystemNotice.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "ui/components/containers/Panel.h"

#include <algorithm>
#include <cstdint>

namespace {

// A goods cell of the player's own bag.
constexpr std::int32_t kPlayerGoodsDragKind = 1;

}  // namespace

void MenuController::showSystemNotice(const std::string& text, std::int32_t durationMs)
{
    // A negative time shows nothing rather than a notice that never ends.
    if (systemNotice)
        systemNotice->push("系统：" + text, static_cast<std::uint64_t>(std::max(durationMs, 0)));
}

bool MenuController::hasNoticeOverlay() const
{
    return systemNotice != nullptr;
}

void MenuController::clearSystemNotices()
{
    if (systemNotice)
        systemNotice->clear();
}

void MenuController::showMessageBox(const std::string& text, std::int32_t durationMs)
{
    if (messageBox)
        messageBox->setMessage(text, durationMs);
}

bool MenuController::showToolTipAt(const std::shared_ptr<Element>& owner, const std::shared_ptr<Magic>& magic,
                                   std::int32_t level, const std::shared_ptr<Element>& anchor)
{
    if (!toolTip)
        return false;
    if (!uiRoot || !owner || !magic || !anchor) {
        toolTip->hideUnlessPinned();
        return false;
    }
    toolTip->setSource(owner, anchor);
    uiRoot->addChild(toolTip);
    toolTip->setMagic(magic, level);
    toolTip->placeBeside(anchor);
    return true;
}

bool MenuController::showSlotToolTip(const std::shared_ptr<Element>& owner, const std::shared_ptr<Goods>& goods,
                                     const std::shared_ptr<Element>& anchor, bool detail)
{
    if (!toolTip)
        return false;
    if (!uiRoot || !owner || !goods || !anchor) {
        toolTip->hideUnlessPinned();
        return false;
    }
    toolTip->setSource(owner, anchor);
    // Attached to the window it describes, so that it draws above it.
    BuySellMenu* shop = BuySellMenu::current();
    const bool shopShown = isShown(shop);
    if (shopShown)
        shop->addChild(toolTip);
    else if (isShown(partnerEquipMenu.get()))
        partnerEquipMenu->addChild(toolTip);
    else
        uiRoot->addChild(toolTip);
    // A bag cell in a shop shows its sale price.
    toolTip->setGoods(goods, shopShown && anchor->dragSourceKind == kPlayerGoodsDragKind);
    toolTip->placeBeside(anchor);
    if (detail && toolTip->hasDetailPages())
        return toolTip->openDetailPages();
    return true;
}
