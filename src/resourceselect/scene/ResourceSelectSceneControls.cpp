/*
 * Creates the scene's list, description area and buttons, and gives them their places from
 * layout_. Creation ends with a full layout pass, and later passes reuse the same elements,
 * changing only rectangles, font sizes, captions and states. Controls that depend on a mode or a
 * dialog are created hidden along with the rest, so that showing one later needs no new element.
 * The top row shares its width rule with the refresh of the update check button, which completes
 * that button's caption.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <string>

namespace resource_select_controls_detail {

// Borders and backgrounds get lighter and more opaque or equally opaque from normal over hover to
// pressed, while the text turns from a tinted colour to white as soon as the pointer is over the
// button.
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

}  // namespace resource_select_controls_detail

// Meant to run once: the button lists are appended to and not cleared, so a second call would
// double them and add every element again.
void ResourceSelectScene::createControls()
{
    namespace detail = resource_select_controls_detail;
    // Makes a button, adds it to the scene and returns it for the caller to keep. With styled
    // false it keeps the default look of FlatTextButton.
    const auto button = [this](const char* elementName, int fontSize, const std::string& caption, bool shown,
                               bool styled = true) {
        auto made = std::make_shared<FlatTextButton>();
        made->name = elementName;
        made->setFontSize(fontSize);
        made->setText(caption);
        if (styled)
            made->setStyle(detail::sceneButtonStyle());
        if (!shown)
            setElementShown(*made, false);
        addChild(made);
        return made;
    };

    packList_ = std::make_shared<ResourcePackList>();
    // Takes the pictures as loadSceneImages left them, so that has to run first; one that failed
    // to load arrives as an empty Image.
    packList_->setCardImages(cardImage_, selectedCardImage_);
    // Both callbacks capture the scene itself, so the list must not call them once the scene is
    // gone.
    packList_->setOnPointerInput([this] { leaveFocusMode(); });
    packList_->setOnSelectionChanged([this](int index) { updateDetailPanel(index); });
    addChild(packList_);
    descriptionArea_ = std::make_shared<Element>();
    descriptionArea_->name = "resource-select-description-area";
    // The area only carries a rectangle: it takes no input and is left out of hit tests.
    descriptionArea_->inputEnabled = 0;
    descriptionArea_->hitTestable = 0;
    addChild(descriptionArea_);
    descriptionScrollbar_ = std::make_shared<DescriptionScrollbar>();
    descriptionScrollbar_->name = "resource-select-description-scrollbar";
    setElementShown(*descriptionScrollbar_, false);
    addChild(descriptionScrollbar_);

    exitButton_ = button("resource-select-exit", 17, "退出", true);
    cheatHelpButton_ = button("resource-select-cheat-help", 17, "作弊说明", true);
    // Created without a caption; the layout pass at the end fills it in through
    // refreshCheckUpdatesButton.
    checkUpdatesButton_ = button("resource-select-check-updates", 17, "", true);
    programActionButton_ = button("resource-select-program-action", 17, "", false);
    onlineActionButton_ = button("resource-select-online-action", 16, "", false);
    removeButton_ = button("resource-select-remove", 16, "删除游戏", false);
    saveManagementButton_ = button("resource-select-save-management", 17, "存档管理", true);
    displaySettingsButton_ = button("resource-select-display-settings", 17, "设置", true);
    // Row r gets index 2r for previous and 2r + 1 for next, so row 3 has 6 and 7. The five rows
    // fill 0 to 9, and apply, default, clear cache and back follow as 10 to 13; code that picks by
    // index relies on this order.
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
    // The order fixes the indices: primary 0, secondary 1, back 2, previous page 3, next page 4.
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
        // The four links share one name, so the tag, equal to the index in externalLinkButtons_,
        // tells them apart.
        link->tag = index;
        externalLinkButtons_.push_back(link);
    }
    // Comes last because it places the elements made above.
    applyLayout();
}

void ResourceSelectScene::applyLayout()
{
    const ResourceSelectLayout& l = layout_;
    if (descriptionArea_)
        placeElement(*descriptionArea_, l.detailRect);
    placeTopRow();
    placeDetailButtons();
    if (packList_) {
        // The scrollbar covers the whole rows that fit, less the last gap.
        int unit = 1;
        // With a list height of 500, rows of 120 and a gap of 10, four rows fit and the bar is 4 *
        // 120 - 10 = 470 high. A list of 100 counts as one row of 100 and gives 90; a list of
        // height 0 ends at the minimum of 24.
        int rows = 1;
        if (l.listHeight > l.rowHeight) {
            unit = l.rowHeight;
            rows = l.listHeight / l.rowHeight;
        } else if (l.listHeight > 1) {
            unit = l.listHeight;
        }
        const int gap = l.compactLayout ? 6 : 10;
        // The bar starts 22 inside the list's right edge and is 32 wide, so it reaches 10 beyond
        // it.
        const Rect scrollbar{l.listRect.x + l.listRect.w - 22, l.listRect.y, 32, std::max(rows * unit - gap, 24)};
        // The row height is capped at the list height, so one row fits even in a very low list.
        packList_->setRowMetrics(std::min(l.rowHeight, l.listHeight), gap);
        packList_->setRects(l.listRect, scrollbar);
        // Called after the new metrics and rectangles, because a resize can push the selected row
        // out of view.
        packList_->ensureSelectedVisible();
    }
    placeCheatHelpClose();
    placeDisplaySettingsButtons();
    placeExternalLinks();
    // An open dialog's buttons follow the panel.
    if (dialogMode_ != DialogMode::None)
        updateDialogButtons();
}

void ResourceSelectScene::placeTopRow()
{
    // The row is divided according to whether the program button is shown, so a change of its
    // visibility calls for placing the whole row again.
    const bool programShown = programActionButton_ && programActionButton_->visible;
    const ResourceSelectTopRow row = resourceSelectTopRow(layout_, programShown);
    // Narrow buttons take the short captions at a smaller size.
    const bool wide = row.exit.w >= 108;
    // The entries refer to the members and to the local row without copying them, so the table
    // must not outlive this function.
    const struct {
        const std::shared_ptr<FlatTextButton>& button;
        const Rect& rect;
        const char* longCaption;
        const char* shortCaption;
    } captioned[] = {
        {exitButton_, row.exit, "退出", "退出"},
        {cheatHelpButton_, row.cheatHelp, "作弊说明", "作弊"},
        {saveManagementButton_, row.saveManagement, "存档管理", "存档"},
        {displaySettingsButton_, row.displaySettings, "设置", "设置"},
    };
    for (const auto& c : captioned) {
        if (!c.button)
            continue;
        placeElement(*c.button, c.rect);
        c.button->setFontSize(wide ? 17 : 12);
        const char* caption = wide ? c.longCaption : c.shortCaption;
        if (c.button->caption.text != caption)
            c.button->setText(caption);
    }
    // This button and the program button get only their rectangles here; refreshCheckUpdatesButton
    // uses the same width limit of 108, and the two have to change together.
    if (checkUpdatesButton_)
        placeElement(*checkUpdatesButton_, row.checkUpdates);
    if (programActionButton_)
        placeElement(*programActionButton_, row.programAction);
    // Its caption follows its width as well as the check's state.
    refreshCheckUpdatesButton();
}
