#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/text/SemanticVersion.h"
#include "resources/profile/ProgramVersion.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ControlState.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>

// Members that the scene's layout, detail panel, catalog check, program
// update, save transfer and settings page own. Until each of those arrives
// it is answered here in its simplest form, so the dialogs and overlays can
// show, hide and refresh the controls the way they will.

int ResourceSelectScene::dialogAreaHeight() const
{
    return h;  // no controller hint bar yet
}

void ResourceSelectScene::refreshCheckUpdatesButton()
{
    if (!checkUpdatesButton_)
        return;
    const bool wide = checkUpdatesButton_->w > 107;
    checkUpdatesButton_->setFontSize(wide ? 17 : 12);
    const char* caption = wide ? "检查更新" : "查更新";
    if (checkUpdatesButton_->caption.text != caption)
        checkUpdatesButton_->setText(caption);
    const bool usable = !displaySettingsOpen_ && !importPending_ && dialogMode_ == DialogMode::None &&
                        !installRunner_ && !catalogRunner_;
    ResourceSelectControls::setShown(*checkUpdatesButton_, checkUpdatesButton_->visible != 0, usable);
    refreshProgramActionButton();
}

void ResourceSelectScene::refreshOnlineActionButton()
{
    if (onlineActionButton_)
        ResourceSelectControls::setShown(*onlineActionButton_, false, false);  // no catalog yet
    updateRemoveAndSaveButtons();
}

void ResourceSelectScene::refreshProgramActionButton()
{
    if (programActionButton_)
        ResourceSelectControls::setShown(*programActionButton_, false, false);  // no program release yet
}

void ResourceSelectScene::updateRemoveAndSaveButtons()
{
    const bool pageOpen = cheatHelpOpen_ || displaySettingsOpen_ || importPending_ || dialogMode_ != DialogMode::None;
    if (removeButton_)
        ResourceSelectControls::setShown(*removeButton_, false, false);  // no detail panel yet
    if (saveManagementButton_)
        ResourceSelectControls::setShown(*saveManagementButton_, !pageOpen, !pageOpen);
}

void ResourceSelectScene::leaveFocusMode()
{
    if (focusActive_)
        focusScope_.deactivate();
    focusActive_ = false;
    keyboardFocus_ = false;
    switchListHighlightOn();
}

bool ResourceSelectScene::importTargetHasSaves() const
{
    return false;  // the save transfer checks the target slot folder
}

void ResourceSelectScene::refreshDisplaySettingsPage(bool shown)
{
    // Only the page's four action buttons until the page itself arrives.
    for (std::size_t index = 0; index < displaySettingsButtons_.size(); ++index) {
        if (displaySettingsButtons_[index])
            ResourceSelectControls::setShown(*displaySettingsButtons_[index], shown && index >= 10,
                                             shown && index >= 10);
    }
}

Rect ResourceSelectScene::cheatHelpCloseRect() const
{
    const int pageWidth = std::clamp(w - 24, 1, 620);
    const int pageHeight = std::clamp(dialogAreaHeight() - 24, 1, 360);
    const int pageX = (w - pageWidth) / 2;
    const int pageY = (dialogAreaHeight() - pageHeight) / 2;
    const int width = std::clamp(pageWidth - 32, 1, 180);
    const int height = std::clamp(pageHeight - 16, 1, 40);
    return Rect{pageX + (pageWidth - width) / 2, pageY + pageHeight - height - 12, width, height};
}

bool ResourceSelectScene::programReleaseOffered() const
{
    // The program update puts the offered release first among the items;
    // until the application catalog arrives, "newer" is read from it.
    if (installRequest_.confirmationItems.empty())
        return false;
    const SemanticVersion offered = parseSemanticVersion(installRequest_.confirmationItems.front().version);
    const SemanticVersion program = parseSemanticVersion(kProgramVersion);
    return offered.status == SemanticVersionStatus::Ok && compareSemanticVersions(offered, program) > 0;
}


