/*
 * Opens and closes the cheat help and the display settings over the main page, and switches the
 * main page's controls off and on around them. An opening method notes keyboardFocus_, sets its
 * open flag, hides the main controls, shows its own buttons and moves the focus; closing runs the
 * same path back and returns the focus to the button of that overlay. The open flag has to change
 * before setMainControlsShown is called, because refreshProgramActionButton reads both flags.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "platform/config/Config.h"
#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>

void ResourceSelectScene::setMainControlsShown(bool shown)
{
    if (!shown) {
        // With an empty hit rectangle and no remembered pointer, a drag begun on the description
        // can't go on beneath an overlay.
        detail_.descriptionHitRect = Rect{};
        descriptionPointer_ = kNoPointer;
        if (descriptionScrollbar_)
            setElementState(*descriptionScrollbar_, false, false);
    }
    if (descriptionArea_) {
        // Pointers are cancelled only on the change from visible to hidden, so hiding the controls
        // twice doesn't cancel twice.
        if (!shown && descriptionArea_->visible)
            descriptionArea_->cancelPointers();
        descriptionArea_->visible = shown ? 1 : 0;
    }
    for (Element* control : {static_cast<Element*>(packList_.get()), static_cast<Element*>(exitButton_.get()),
                             static_cast<Element*>(cheatHelpButton_.get())}) {
        if (control)
            setElementState(*control, shown, shown);
    }
    if (checkUpdatesButton_) {
        if (shown) {
            // Only the visibility is set here; the rest of the button's state is left to the
            // refresh.
            checkUpdatesButton_->visible = 1;
            refreshCheckUpdatesButton();
        } else {
            setElementState(*checkUpdatesButton_, false, false);
        }
    }
    if (displaySettingsButton_)
        setElementState(*displaySettingsButton_, shown, shown);
    // Showing is not a plain switch for these buttons: the refresh methods work out their state
    // anew, and the program button, for one, stays hidden unless a release is found and the scene
    // is idle. Hiding needs no such check.
    if (shown) {
        refreshProgramActionButton();
        refreshOnlineActionButton();  // and the delete and save management buttons after it
    } else {
        for (const auto& control : {programActionButton_, onlineActionButton_, removeButton_, saveManagementButton_}) {
            if (control)
                setElementState(*control, false, false);
        }
    }
    for (const auto& link : externalLinkButtons_) {
        if (link)
            setElementState(*link, shown, shown);
    }
}

// An overlay opened or closed through focus keeps the focus mode and where
// the last action came from; a click leaves focus mode.
void ResourceSelectScene::keepOrLeaveFocusMode(bool keepFocusMode, bool keyboardFocusBefore)
{
    // Callers read keyboardFocus_ before cancelPointers and focusEntry run, so restoring it here
    // undoes whatever those calls did to it.
    if (keepFocusMode)
        keyboardFocus_ = keyboardFocusBefore;
    else
        leaveFocusMode();
}

void ResourceSelectScene::openCheatHelp(bool keepFocusMode)
{
    // Without its close button the overlay is not opened at all, since the focus has to go to that
    // button.
    if (cheatHelpOpen_ || !cheatHelpCloseButton_)
        return;
    const bool keyboard = keyboardFocus_;
    cancelPointers();
    cheatHelpOpen_ = true;
    setMainControlsShown(false);
    placeCheatHelpClose();
    setElementState(*cheatHelpCloseButton_, true, true);
    focusEntry("cheat-help-close");
    keepOrLeaveFocusMode(keepFocusMode, keyboard);
}

void ResourceSelectScene::closeCheatHelp(bool keepFocusMode)
{
    if (!cheatHelpOpen_)
        return;
    const bool keyboard = keyboardFocus_;
    cancelPointers();
    // The flag is cleared before the controls return; otherwise refreshProgramActionButton would
    // still see the overlay as open and keep its button hidden.
    cheatHelpOpen_ = false;
    if (cheatHelpCloseButton_)
        setElementState(*cheatHelpCloseButton_, false, false);
    setMainControlsShown(true);
    focusEntry("cheat-help");
    keepOrLeaveFocusMode(keepFocusMode, keyboard);
}

void ResourceSelectScene::openDisplaySettings(bool keepFocusMode)
{
    if (displaySettingsOpen_ || !displaySettingsButton_ || !engine)
        return;
    const bool keyboard = keyboardFocus_;
    displayList_ = engine->listDisplays();
    fontOptions_ = listAvailableFonts();
    const std::string& font = Config::settings().font;
    const bool listed = std::any_of(fontOptions_.begin(), fontOptions_.end(),
                                    [&font](const FontListEntry& option) { return option.id == font; });
    // A configured font that is no longer among the listed ones shows as "default". Only the
    // page's selection changes here, not the configuration.
    selectedFontId_ = listed ? font : "default";
    // The page edits this member and not the engine's settings, so replacing MatchWindow below has
    // no effect on the running display by itself.
    editedDisplaySettings_ = engine->getDisplaySettings();
    // The page offers only "keep the aspect" and "fixed resolution".
    if (editedDisplaySettings_.solutionMode == FullScreenSolutionMode::MatchWindow)
        editedDisplaySettings_.solutionMode = FullScreenSolutionMode::KeepAspect;
    displaySettingsMessage_.clear();
    displaySettingsOpen_ = true;
    setMainControlsShown(false);
    // The rows depend on displayList_, fontOptions_ and editedDisplaySettings_, so those are
    // filled before the options and buttons are refreshed.
    refreshDisplayOptions();
    refreshDisplaySettingsButtons(true);
    placeDisplaySettingsButtons();
    // The first row shown: the font row alone without a display list.
    const char* first = displayList_.empty()       ? "display-settings-next-4"
                        : displayList_.size() == 1 ? "display-settings-next-1"
                                                   : "display-settings-next-0";
    focusEntry(first);
    keepOrLeaveFocusMode(keepFocusMode, keyboard);
}

void ResourceSelectScene::closeDisplaySettings(bool keepFocusMode)
{
    if (!displaySettingsOpen_)
        return;
    const bool keyboard = keyboardFocus_;
    displaySettingsOpen_ = false;
    refreshDisplaySettingsButtons(false);
    setMainControlsShown(true);
    focusEntry("display-settings");
    keepOrLeaveFocusMode(keepFocusMode, keyboard);
}
