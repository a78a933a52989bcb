#include "resourceselect/scene/ResourceSelectScene.h"

#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <string>

namespace resource_select_controls_detail {

FlatTextButtonStyle sceneButtonStyle()
{
    FlatTextButtonStyle style;
    style.normalBorder = {196, 162, 96, 150};
    style.normalBackground = {34, 24, 18, 220};
    style.normalText = 0xFFFFE7B0u;
    style.hoverBorder = {224, 190, 116, 190};
    style.hoverBackground = {58, 35, 26, 230};
    style.hoverText = 0xFFFFFFFFu;
    style.pressedBorder = {238, 204, 130, 210};
    style.pressedBackground = {82, 46, 34, 230};
    style.pressedText = 0xFFFFFFFFu;
    style.borderWidth = 2;
    style.textInset = 8;
    return style;
}

void hide(Element& element)
{
    element.visible = 0;
    element.inputEnabled = 0;
}

void place(Element& element, const Rect& rect)
{
    element.x = rect.x;
    element.y = rect.y;
    element.w = rect.w;
    element.h = rect.h;
}

constexpr int kTopButtonWidth = 120;
constexpr int kButtonHeight = 40;
constexpr int kMargin = 20;

}  // namespace resource_select_controls_detail

void ResourceSelectScene::createControls()
{
    namespace detail = resource_select_controls_detail;
    const auto button = [this](const char* elementName, int fontSize, const std::string& caption, bool shown,
                               bool styled = true) {
        auto made = std::make_shared<FlatTextButton>();
        made->name = elementName;
        made->setFontSize(fontSize);
        made->setText(caption);
        if (styled)
            made->setStyle(detail::sceneButtonStyle());
        if (!shown)
            detail::hide(*made);
        addChild(made);
        return made;
    };

    packList_ = std::make_shared<ResourcePackList>();
    addChild(packList_);
    descriptionArea_ = std::make_shared<Element>();
    descriptionArea_->name = "resource-select-description-area";
    descriptionArea_->inputEnabled = 0;
    descriptionArea_->hitTestable = 0;
    addChild(descriptionArea_);
    descriptionScrollbar_ = std::make_shared<DescriptionScrollbar>();
    descriptionScrollbar_->name = "resource-select-description-scrollbar";
    detail::hide(*descriptionScrollbar_);
    addChild(descriptionScrollbar_);

    exitButton_ = button("resource-select-exit", 17, "退出", true);
    cheatHelpButton_ = button("resource-select-cheat-help", 17, "作弊说明", true);
    checkUpdatesButton_ = button("resource-select-check-updates", 17, "", true);
    programActionButton_ = button("resource-select-program-action", 17, "", false);
    onlineActionButton_ = button("resource-select-online-action", 16, "", false);
    removeButton_ = button("resource-select-remove", 16, "删除游戏", false);
    saveManagementButton_ = button("resource-select-save-management", 17, "存档管理", true);
    displaySettingsButton_ = button("resource-select-display-settings", 17, "设置", true);
    for (int row = 0; row < 5; ++row) {
        const std::string previous = "display-settings-previous-" + std::to_string(row);
        const std::string next = "display-settings-next-" + std::to_string(row);
        displaySettingsButtons_.push_back(button(previous.c_str(), 24, "‹", false));
        displaySettingsButtons_.push_back(button(next.c_str(), 24, "›", false));
    }
    displaySettingsButtons_.push_back(button("display-settings-apply", 18, "应用", false));
    displaySettingsButtons_.push_back(button("display-settings-default", 18, "恢复默认", false));
    displaySettingsButtons_.push_back(button("display-settings-clear-cache", 18, "清理缓存", false));
    displaySettingsButtons_.push_back(button("display-settings-back", 18, "返回", false));
    cheatHelpCloseButton_ = button("resource-select-cheat-help-close", 20, "知道了", false);
    dialogButtons_.push_back(button("resource-select-install-primary", 19, "", false));
    dialogButtons_.push_back(button("resource-select-install-secondary", 19, "", false));
    dialogButtons_.push_back(button("resource-select-install-back", 19, "返回", false));
    dialogButtons_.push_back(button("resource-select-install-previous", 16, "上一页", false));
    dialogButtons_.push_back(button("resource-select-install-next", 16, "下一页", false));
    saveExportButton_ = button("resource-select-save-export", 18, "导出存档", false);
    saveImportButton_ = button("resource-select-save-import", 18, "导入存档", false);
    externalLinkButtons_.reserve(4);
    for (int index = 0; index < 4; ++index) {
        auto link = button("resource-select-external-link", 18, "", true, false);
        link->tag = index;
        externalLinkButtons_.push_back(link);
    }
    applyLayout();
}

// A plain placement until the full panel layout arrives: the pack list on
// the left, the description area on the right, the top buttons above both.
void ResourceSelectScene::computeLayout(int width, int height)
{
    namespace detail = resource_select_controls_detail;
    const int top = detail::kMargin * 2 + detail::kButtonHeight;
    const int usableWidth = std::max(0, width - detail::kMargin * 2);
    const int usableHeight = std::max(0, height - top - detail::kMargin);
    const int listWidth = std::max(0, usableWidth / 2 - 12);
    listRect_ = Rect{detail::kMargin, top, listWidth, usableHeight};
    scrollbarRect_ = Rect{detail::kMargin + listWidth, top, 12, usableHeight};
    const int descriptionX = detail::kMargin + listWidth + 24;
    descriptionRect_ = Rect{descriptionX, top, std::max(0, width - detail::kMargin - descriptionX), usableHeight};
    applyLayout();
}

void ResourceSelectScene::applyLayout()
{
    namespace detail = resource_select_controls_detail;
    if (packList_) {
        packList_->setRects(listRect_, scrollbarRect_);
        packList_->layoutCards();
    }
    if (descriptionArea_)
        detail::place(*descriptionArea_, descriptionRect_);
    int left = detail::kMargin;
    for (const auto& topButton : {exitButton_, cheatHelpButton_, saveManagementButton_, displaySettingsButton_}) {
        if (!topButton)
            continue;
        detail::place(*topButton, Rect{left, detail::kMargin, detail::kTopButtonWidth, detail::kButtonHeight});
        left += detail::kTopButtonWidth + 8;
    }
    if (dialogMode_ != DialogMode::None)
        updateDialogButtons();
}
