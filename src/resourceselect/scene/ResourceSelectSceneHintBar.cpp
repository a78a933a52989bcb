/*
 * Decides whether the controller hints are drawn, which entries they hold and where they sit.
 * drawOverlay asks isHintBarShown first, then passes hintEntries and hintBarLayout to the shared
 * drawing call. The same visibility test drives dialogAreaHeight, so the room left to pages
 * shrinks while hints can show. Entries and position both follow the open page and dialog state,
 * so a new page has to be handled in both.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintBar.h"

#include <algorithm>

// The controller hint bar of the main page sits in the panel where the
// credits footer goes; pages and dialogs use the standard band at the
// bottom of the screen and centre themselves above it.

namespace resource_select_hint_detail {

// Action slots of ControllerInput named by the hints.
constexpr std::uint8_t kNavigate = 20;
constexpr std::uint8_t kConfirm = 24;
constexpr std::uint8_t kBack = 25;
constexpr std::uint8_t kDescription = 27;
constexpr std::uint8_t kPagePrevious = 30;
constexpr std::uint8_t kPageNext = 31;

}  // namespace resource_select_hint_detail

bool ResourceSelectScene::isHintBarShown() const
{
    // The engine test has to stay ahead of isGamepadNavigationActive, and dialogAreaHeight relies
    // on it too before it asks for the layout.
    return visible && engine && Element::isTopOfRunStack(this) && focusActive_ && !keyboardFocus_ &&
           isGamepadNavigationActive(engine);
}

int ResourceSelectScene::dialogAreaHeight() const
{
    return isHintBarShown() ? controllerHintBarLayout(engine).y : h;
}

ControllerHintBarLayout ResourceSelectScene::hintBarLayout() const
{
    ControllerHintBarLayout bar = controllerHintBarLayout(engine);
    if (cheatHelpOpen_ || displaySettingsOpen_ || dialogMode_ != DialogMode::None)
        return bar;
    const ResourceSelectLayout& l = layout_;
    const int width = std::max(l.innerWidth, 1);
    // computeLayout ends the content 75 above the panel's bottom when compact (176 - 101) and 146
    // above it otherwise (298 - 152), so these offsets start the bar 4 or 10 below the list.
    // Changing the fixed heights there means changing them here.
    if (l.compactLayout) {
        bar.x = l.innerX;
        bar.y = l.panelBottom() - 71;
        bar.width = width;
        bar.height = 30;
        bar.fontSize = 12;
        bar.insetY = 2;
    } else {
        bar.x = l.innerX;
        bar.y = l.panelBottom() - 136;
        bar.width = width;
        bar.height = 61;
    }
    return bar;
}

std::vector<ControllerHintEntry> ResourceSelectScene::hintEntries() const
{
    namespace detail = resource_select_hint_detail;
    if (cheatHelpOpen_)
        return {{detail::kConfirm, "关闭", {detail::kBack}}};
    if (displaySettingsOpen_)
        return {{detail::kNavigate, "选择", {}}, {detail::kConfirm, "确认", {}}, {detail::kBack, "返回", {}}};
    // A cancel already under way offers nothing to press.
    if (dialogMode_ == DialogMode::Cancelling)
        return {};
    if (dialogMode_ != DialogMode::None) {
        const char* back = "返回";
        // Back cancels a running task, so its label names what would be cancelled.
        if (dialogMode_ == DialogMode::Working)
            back = dialogOperation_ == DialogOperation::ResourceImport ? "取消导入" : "取消下载";
        return {{detail::kNavigate, "选择", {}}, {detail::kConfirm, "确认", {}}, {detail::kBack, back, {}}};
    }
    if (focusScope_.focusedName() == "resource-description") {
        std::vector<ControllerHintEntry> entries;
        if (detail_.descriptionPageCount > 1)
            entries.push_back({detail::kNavigate, "翻页", {detail::kPagePrevious, detail::kPageNext}});
        entries.push_back({detail::kBack, "返回列表", {detail::kConfirm}});
        return entries;
    }
    std::vector<ControllerHintEntry> entries{{detail::kNavigate, "选择", {}},
                                             {detail::kConfirm, "确认", {}},
                                             {detail::kPagePrevious, "翻页", {detail::kPageNext}},
                                             {detail::kBack, "退出", {}}};
    // Offset 2 puts the entry between confirm and paging; it depends on the order of the list
    // built just above.
    if (detail_.selectedRowIndex >= 0)
        entries.insert(entries.begin() + 2, ControllerHintEntry{detail::kDescription, "简介", {}});
    return entries;
}

void ResourceSelectScene::drawOverlay()
{
    namespace detail = resource_select_hint_detail;
    Element::drawOverlay();
    // These two modes hide the hints only here: isHintBarShown stays true, so dialogAreaHeight
    // still keeps the band free.
    if (!isHintBarShown() || dialogMode_ == DialogMode::AwaitingFileChoice ||
        dialogMode_ == DialogMode::SaveTransferRunning)
        return;
    const std::vector<ControllerHintEntry> entries = hintEntries();
    drawControllerHints(engine, engine->getControllerInput(), entries, hintBarLayout(), hintTextCache_);
}
