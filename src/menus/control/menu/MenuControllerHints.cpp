// The hint bar of the running game: which buttons do what in the state the
// menus are in, drawn while the gamepad drives them.
#include "menus/control/MenuController.h"

#include "engine/Engine.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

// The controller action slots the hints name.
constexpr std::uint8_t kHintSystem = 15;
constexpr std::uint8_t kHintMove = 20;
constexpr std::uint8_t kHintLeftRight = 22;
constexpr std::uint8_t kHintLeftRightAlt = 23;
constexpr std::uint8_t kHintConfirm = 24;
constexpr std::uint8_t kHintCancel = 25;
constexpr std::uint8_t kHintSecondary = 26;
constexpr std::uint8_t kHintTertiary = 27;
constexpr std::uint8_t kHintPreviousTab = 28;
constexpr std::uint8_t kHintNextTab = 29;
constexpr std::uint8_t kHintPageUp = 30;
constexpr std::uint8_t kHintPageDown = 31;

// The themed band: a strip along the very bottom of the screen.
constexpr std::int32_t kThemedBandHeight = 36;
constexpr std::int32_t kThemedFontSize = 12;
constexpr std::int32_t kThemedInsetY = 2;
constexpr std::int32_t kThemedItemGap = 8;

// A missing world or global state counts as theme off, so the hints and the layout fall back to
// the plain ones.
bool varneoThemeOn()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->varneoThemeActive;
}

// Stricter than isShownAndInteractive: the window must also be at the top of the run stack, so a
// window lying under another one does not offer its hints.
bool drivesInputOnTop(const Element* window)
{
    return window && window->visible && window->inputEnabled && Element::isTopOfRunStack(window);
}

}  // namespace

// Goes from the topmost layer down to the bars, and the first state that matches decides the
// result. An empty list makes drawOverlay draw nothing. The third field of an entry names further
// buttons that share its text, as page up and page down do.
std::vector<ControllerHintEntry> MenuController::controllerHintEntries()
{
    using Entries = std::vector<ControllerHintEntry>;
    // Shared by a choice shown over a dialog and a choice on its own. The page hint needs at least
    // two pages: one page gives two entries, two pages give three.
    const auto choiceEntries = [this] {
        Entries entries{{kHintMove, "选择", {}}, {kHintConfirm, "确认", {}}};
        if (chooseMenu && chooseMenu->pageCount() > 1)
            entries.push_back({kHintPageUp, "翻页", {kHintPageDown}});
        return entries;
    };
    // When the dialog and the choice both pass the test, the choice wins, because confirm then
    // picks an option instead of continuing the talk.
    if (drivesInputOnTop(dialog.get())) {
        if (!drivesInputOnTop(chooseMenu.get()))
            return {{kHintConfirm, "继续", {}}};
        return choiceEntries();
    }
    if (drivesInputOnTop(chooseMenu.get()))
        return choiceEntries();
    // Must stay below the dialog and choice tests, or those two would lose their hints whenever
    // this is true as well.
    if (Element::isModalChildOnTop())
        return {};

    // showInterface calls this and drops the result, so treat it as a call that may change the
    // focus state. Keep it ahead of the use of focusDescriptorId_ below.
    const std::shared_ptr<Element> target = resolveControllerFocus();
    // These windows suppress the shared bar as soon as they are shown and take input, even when
    // the focus is elsewhere. The casts give the list one element type.
    for (const Element* window :
         {static_cast<const Element*>(buySellMenu.get()), static_cast<const Element*>(gambleMenu.get()),
          static_cast<const Element*>(paperMenu.get()), static_cast<const Element*>(skillTreeMenu.get()),
          static_cast<const Element*>(attributePointMenu.get())})
        if (isShownAndInteractive(window))
            return {};
    // The map being the target is not enough: it must also report that it holds the controller
    // focus.
    if (target && mapThumbnailMenu && target == std::static_pointer_cast<Element>(mapThumbnailMenu) &&
        mapThumbnailMenu->hasControllerFocus())
        return {};

    // A running transfer replaces the hints of the focused window. It is tested before the null
    // check of the target, so it does not depend on a resolved focus.
    if (slotTransfer_.isActive()) {
        if (!isShownAndInteractive(slotTransfer_.targetWindow().get()))
            return {};
        // Decides both the leading entries and the text of cancel: seven entries while something
        // is held, six while a source is still being chosen.
        const bool holding = slotTransfer_.isHolding();
        Entries entries;
        if (holding)
            entries = {{kHintMove, "选择目标", {}}, {kHintConfirm, "放置/交换", {}}, {kHintSecondary, "放置/交换", {}}};
        else
            entries = {{kHintMove, "选择来源", {}}, {kHintSecondary, "拿起", {}}};
        entries.push_back({kHintTertiary, "详情", {}});
        entries.push_back({kHintPreviousTab, "切换区域", {}});
        entries.push_back({kHintNextTab, "切换区域", {}});
        entries.push_back({kHintCancel, holding ? "取消拿起" : "退出编辑", {}});
        return entries;
    }

    if (!target || !isShownAndInteractive(target.get()))
        return {};
    Entries entries;
    // May be null, which leads on to the bar branches. The magic and equip cases stand before the
    // descriptor branch because they depend on a tab or detail state and must win over the fixed
    // help list.
    const ControllerMenuDescriptor* descriptor = findMenuDescriptor(focusDescriptorId_);
    // The open detail view comes before the themed list, so its cancel reads as going back to the
    // list, not as closing the window.
    if (magicMenu && target == std::static_pointer_cast<Element>(magicMenu) && magicMenu->detailOpen) {
        entries = {{kHintMove, "选择操作", {}},
                   {kHintConfirm, "确认", {}},
                   {kHintPageUp, "翻页", {kHintPageDown}},
                   {kHintCancel, "返回列表", {}}};
    } else if (magicMenu && target == std::static_pointer_cast<Element>(magicMenu) && varneoThemeOn()) {
        entries = {{kHintMove, "选择", {}}, {kHintConfirm, "查看详情", {}}, {kHintCancel, "关闭", {}}};
        if (!magicMenu->talentTabSelected)
            entries.push_back({kHintSecondary, "拿起/交换", {}});
    } else if (equipMenu && target == std::static_pointer_cast<Element>(equipMenu) &&
               equipMenu->currentTab == EquipMenu::kAttributesTab) {
        entries = {{kHintLeftRight, "切换分页", {kHintLeftRightAlt}}, {kHintCancel, "返回装备", {}}};
    } else if (descriptor) {
        // This copies the list, so the entries added below do not pile up in the descriptor from
        // frame to frame.
        entries = descriptor->help;
        // A non-zero flag drops the close hint together with the two cycle hints, so such a
        // descriptor has to bring its own cancel text.
        if (descriptor->noMenuCycleHints == 0) {
            entries.push_back({kHintPreviousTab, "上一菜单", {}});
            entries.push_back({kHintNextTab, "下一菜单", {}});
            entries.push_back({kHintCancel, "关闭", {}});
        }
    } else if (bottomMenu && target == std::static_pointer_cast<Element>(bottomMenu)) {
        entries = {{kHintMove, "选择", {}},
                   {kHintConfirm, "打开/使用", {}},
                   {kHintSecondary, "拿起/交换", {}},
                   {kHintCancel, "退出导航", {}}};
    } else if (topMenu && target == std::static_pointer_cast<Element>(topMenu)) {
        entries = {{kHintMove, "选择", {}}, {kHintConfirm, "打开", {}}, {kHintCancel, "退出导航", {}}};
    } else {
        return {};
    }
    // Reached from the branches on the focused window or bar. The dialog, choice and transfer
    // lists return earlier and carry no system hint.
    entries.push_back({kHintSystem, "系统", {}});
    return entries;
}

ControllerHintBarLayout MenuController::controllerHintLayout() const
{
    // The theme overrides the fields set below and keeps the rest of the standard layout. With a
    // logical height of 720 the band starts at 720 - 36 = 684.
    ControllerHintBarLayout layout = controllerHintBarLayout(engine);
    if (varneoThemeOn() && engine) {
        int width = 0;
        int height = 0;
        engine->getLogicalSize(width, height);
        layout.height = kThemedBandHeight;
        layout.y = height - kThemedBandHeight;
        layout.fontSize = kThemedFontSize;
        layout.insetY = kThemedInsetY;
        layout.itemGap = kThemedItemGap;
    }
    return layout;
}

void MenuController::drawOverlay()
{
    // The engine test has to precede the gamepad query and the drawing, which both use the engine.
    if (!visible || !engine || !isGamepadNavigationActive(engine))
        return;
    const std::vector<ControllerHintEntry> entries = controllerHintEntries();
    if (entries.empty())
        return;
    drawControllerHints(engine, engine->getControllerInput(), entries, controllerHintLayout(), hintTexts);
}
