#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/input/AEvent.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/focus/KeyActions.h"
#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

// The scene's raw events. Mouse and touch never move the controller focus:
// they end focus mode, and the next UI action brings it back. While a page,
// a dialog or an import step is up, nothing reaches the main page.
bool ResourceSelectScene::onEvent(AEvent& event)
{
    if (isPointerEvent(event))
        leaveFocusMode();
    if (handleDescriptionTouch(event))
        return true;
    if (event.type == AEventType::Quit || event.type == AEventType::CloseRequested) {
        quit();
        return true;
    }
    if (packList_) {
        keyActionPending_ = event.type == AEventType::KeyDown;
        const bool handled = dispatchKeyAsUIAction(event, *this, false);
        keyActionPending_ = false;
        if (handled)
            return true;
    }
    return cheatHelpOpen_ || displaySettingsOpen_ || importPending_ || dialogMode_ != DialogMode::None;
}

void ResourceSelectScene::leaveFocusMode()
{
    if (focusActive_)
        focusScope_.deactivate();
    focusActive_ = false;
    keyboardFocus_ = false;
    if (packList_)
        packList_->setSelectionHighlight(true);
}

// A new logical size: every cached text and wrap was made for the old one.
void ResourceSelectScene::relayout(int width, int height)
{
    w = width;
    h = height;
    textImageCache_.clear();
    resetDescriptionLayout();
    followWindowSizeOnSettingsPage();
    computeLayout(width, height);
}

void ResourceSelectScene::updateRemoveAndSaveButtons()
{
    const bool pageUp = cheatHelpOpen_ || displaySettingsOpen_ || importPending_ || dialogMode_ != DialogMode::None;
    if (removeButton_)
        setElementShown(*removeButton_, !pageUp && isShownRowRemovable());
    if (saveManagementButton_)
        setElementShown(*saveManagementButton_, !pageUp);
    if (!pageUp) {
        placeTopRow();
        placeDetailButtons();
    }
}
