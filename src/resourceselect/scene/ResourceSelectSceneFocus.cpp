/*
 * Gives the scene its keyboard and gamepad control. configureFocus fills focusScope_ with named
 * entries that carry a confirm action and, where plain geometry is not enough, a direction hook.
 * At run time onHandleUIAction hands an action to the topmost layer: a pending file choice or
 * transfer, the settings page, the cheat help, a dialog, the description, and last the main page.
 * focusActive_ tells whether focus mode is on and keyboardFocus_ whether the last action came from
 * a key; the list highlight is refreshed after focus changes. Entry names link the hooks to the
 * entries, so renaming one means changing both.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The controller focus graph: every control of the scene is an entry of one
// scope. Entries of hidden controls stay registered and simply cannot take
// focus, so the graph is rebuilt only when the set of controls changes.

namespace resource_select_focus_detail {

// The stricter test: the button exists, is visible and accepts input. It is used where a wrong
// choice would leave the direction without a fitting target.
bool usable(const std::shared_ptr<FlatTextButton>& button)
{
    return button && button->visible && button->inputEnabled;
}

// Visibility alone, used to choose between two neighbour names. If the visible button is disabled
// and refuses focus, the hook returns false and the scope's own search takes over.
bool shown(const std::shared_ptr<FlatTextButton>& button)
{
    return button && button->visible;
}

}  // namespace resource_select_focus_detail

// Marks the control as clicked and then reports it to onChildClick, so a confirm press runs the
// handler that the scene keeps for clicks on its children. A null control is ignored.
void ResourceSelectScene::pressControl(const std::shared_ptr<Element>& control)
{
    if (!control)
        return;
    control->flags |= ElementFlags::kClicked;
    onChildClick(control);
}

// Rebuilds the whole graph. The old entries are cleared before the list is tested, so without a
// list the scope stays empty. Focus is restored only after the entries and the preferred name are
// set, since it needs both.
void ResourceSelectScene::configureFocus()
{
    focusScope_.clear();
    if (!packList_)
        return;
    registerFocusEntries();
    focusScope_.setPreferredFocus("resource-list");
    focusScope_.setOnCancel([this] { quit(); });
    // Makes a paging callback for one direction; page keys and tab keys share it. With 8 visible
    // rows it moves the selection by 8. The lower bound of 1 matters because moveListSelection
    // ignores a step of 0. The list is tested again since the callback runs later.
    const auto page = [this](int direction) {
        return [this, direction] {
            if (packList_)
                moveListSelection(direction * std::max(packList_->visibleRowCount(), 1));
        };
    };
    focusScope_.setOnPageUp(page(-1));
    focusScope_.setOnPreviousTab(page(-1));
    focusScope_.setOnPageDown(page(1));
    focusScope_.setOnNextTab(page(1));
    focusActive_ = focusScope_.restoreFocus();
    keyboardFocus_ = false;
    // Restoring focus above may have turned focus mode on. Without a gamepad it is left again at
    // once, and the next UI action brings it back through ensureFocus.
    if (engine && engine->getControllerInput().hasGamepad())
        switchListHighlightOn();
    else
        leaveFocusMode();
}

// Adds the entries of the main page, the settings page, the cheat help, the dialog and the
// external links to the scope. Hooks read layout and visibility when a direction is pressed, so
// showing or hiding a button needs no new registration, but replacing a button object does.
void ResourceSelectScene::registerFocusEntries()
{
    namespace detail = resource_select_focus_detail;
    using Direction = UIFocusDirection;
    UIFocusScope& scope = focusScope_;
    // The hook focuses the first of the names that takes focus; false lets
    // the scope's neighbour and spatial search decide.
    const auto focusFirst = [this](std::initializer_list<const char*> names) {
        // Order is preference: a name that cannot take focus is passed over, so a hook can list a
        // control that may be hidden, followed by its fallback.
        for (const char* entryName : names)
            if (focusScope_.focusByName(entryName))
                return true;
        return false;
    };
    const auto add = [&scope](const char* entryName, const std::shared_ptr<Element>& element, const char* group, int row,
                              int column, UIFocusScope::Callback confirm, UIFocusScope::Callback secondary,
                              UIFocusScope::DirectionHook hook) {
        // Controls that were not created are left out, so callers can pass null pointers.
        if (element)
            scope.addEntry(entryName, element, UIFocusEntryLayout{group, row, column}, std::move(confirm),
                           std::move(secondary), std::move(hook));
    };
    const auto saveManagementOpen = [this] { return dialogMode_ == DialogMode::SaveManagement; };
    const auto programUsable = [this] { return detail::usable(programActionButton_); };
    // Down from the top row: the program action below it in the wide layout, else the list.
    const auto downFromTopRow = [this, focusFirst, programUsable] {
        return !layout_.compactLayout && programUsable() ? focusFirst({"program-action"})
                                                         : focusFirst({"resource-list"});
    };

    // These two lie above the dialog's buttons. Down tries the page button on the same side and
    // then the action button below it; the Up hooks of those buttons lead back here while save
    // management is open.
    scope.addList("save-transfer-actions", false,
                  {UIFocusEntrySpec{"save-export", saveExportButton_, [this] { pressControl(saveExportButton_); }, {},
                                    {},
                                    [focusFirst](Direction d) {
                                        return d == Direction::Down && focusFirst({"install-previous", "install-primary"});
                                    }},
                   UIFocusEntrySpec{"save-import", saveImportButton_, [this] { pressControl(saveImportButton_); }, {},
                                    {},
                                    [focusFirst](Direction d) {
                                        return d == Direction::Down &&
                                               focusFirst({"install-next", "install-secondary"});
                                    }}},
                  false);
    add("resource-list", packList_, "resource-selection", 0, 0, [this] { activateSelectedResource(); }, {},
        [this](Direction d) { return handleListDirection(d); });
    // Confirm passes false for the update offer, so a pack that is already current can be
    // downloaded again in full. An update offer does not allow that.
    add("online-action", onlineActionButton_, "resource-selection", 1, 0,
        [this] { openResourceDownloadConfirmation(false); }, {}, [this, focusFirst](Direction d) {
            switch (d) {
            case Direction::Up: return focusFirst({"check-updates"});
            case Direction::Down:
            case Direction::Left: return focusFirst({"resource-list"});
            case Direction::Right:
                // The next button to the right depends on whether removal is shown for the row; if
                // not, focus goes straight to save management.
                return focusFirst({resource_select_focus_detail::shown(removeButton_) ? "resource-remove"
                                                                                      : "save-management"});
            }
            return false;
        });
    add("resource-remove", removeButton_, "resource-selection", 2, 0, [this] { requestGameDeletion(); }, {},
        [this, focusFirst](Direction d) {
            switch (d) {
            case Direction::Up: return focusFirst({"check-updates"});
            case Direction::Down: return focusFirst({"resource-list"});
            case Direction::Left:
                return focusFirst({resource_select_focus_detail::shown(onlineActionButton_) ? "online-action"
                                                                                           : "resource-list"});
            case Direction::Right: return focusFirst({"save-management"});
            }
            return false;
        });
    add("save-management", saveManagementButton_, "resource-actions", 1, 0, [this] { openSaveManagement(); }, {},
        [this, focusFirst, downFromTopRow](Direction d) {
            const bool compact = layout_.compactLayout;
            const bool settings = displaySettingsButton_ != nullptr;
            switch (d) {
            case Direction::Up: return false;
            case Direction::Down: return downFromTopRow();
            case Direction::Left: return focusFirst({"cheat-help"});
            case Direction::Right:
                if (settings)
                    return focusFirst({"display-settings"});
                // Reached when there is no settings button. In the compact layout the program
                // action sits between this button and the update check, so it is tried first.
                return compact ? focusFirst({"program-action", "check-updates"}) : focusFirst({"check-updates"});
            }
            return false;
        });
    add("cheat-help", cheatHelpButton_, "resource-actions", 0, 0, [this] { openCheatHelp(true); }, {},
        [focusFirst](Direction d) {
            if (d == Direction::Down)
                return focusFirst({"resource-list"});
            return d == Direction::Right && focusFirst({"save-management"});
        });
    add("display-settings", displaySettingsButton_, "resource-actions", 2, 0, [this] { openDisplaySettings(true); },
        {}, [this, focusFirst](Direction d) {
            switch (d) {
            case Direction::Up: return false;
            case Direction::Down: return focusFirst({"resource-list"});
            case Direction::Left: return focusFirst({"save-management"});
            case Direction::Right:
                return layout_.compactLayout ? focusFirst({"program-action", "check-updates"})
                                             : focusFirst({"check-updates"});
            }
            return false;
        });
    add("check-updates", checkUpdatesButton_, "resource-actions", 3, 0, [this] { requestOnlineCatalogCheck(); }, {},
        [this, focusFirst, downFromTopRow](Direction d) {
            const bool compact = layout_.compactLayout;
            // The left neighbour depends on whether a settings button was created when focus is
            // moved. In the compact layout the program action comes before it.
            const char* beside = displaySettingsButton_ ? "display-settings" : "save-management";
            switch (d) {
            case Direction::Up: return false;
            case Direction::Down: return downFromTopRow();
            case Direction::Left:
                return compact ? focusFirst({"program-action", beside}) : focusFirst({beside});
            case Direction::Right: return focusFirst({"exit"});
            }
            return false;
        });
    add("program-action", programActionButton_, "program-action", 0, 0, [this] { pressControl(programActionButton_); },
        {}, [this, focusFirst](Direction d) {
            const bool compact = layout_.compactLayout;
            switch (d) {
            // In the compact layout the press is consumed and focus stays put, because the button
            // is itself in the top row. In the wide layout it lies below that row and Up leads to
            // the update check.
            case Direction::Up: return compact || focusFirst({"check-updates"});
            case Direction::Down: return focusFirst({"resource-list"});
            case Direction::Left:
                return compact ? focusFirst({"display-settings", "save-management"}) : focusFirst({"save-management"});
            case Direction::Right: return focusFirst({"check-updates"});
            }
            return false;
        });
    add("exit", exitButton_, "resource-actions", 4, 0, [this] { quit(); }, {}, [focusFirst](Direction d) {
        if (d == Direction::Down)
            return focusFirst({"resource-list"});
        return d == Direction::Left && focusFirst({"check-updates"});
    });

    // The settings page: every row's "‹", every row's "›", then its four
    // actions. The buttons lie as previous/next pairs, then the actions.
    const auto settingsButton = [this](std::size_t index) {
        // An index past the end gives null, which `add` skips, so a page with no buttons yet
        // registers nothing.
        return index < displaySettingsButtons_.size() ? displaySettingsButtons_[index] : nullptr;
    };
    for (const int column : {0, 1}) {
        for (int row = 0; row < 5; ++row) {
            // Buttons are stored as pairs, so row 3 uses index 6 for "previous" and 7 for "next".
            // The loops go through one column after the other, which changes the order of
            // registration but not the index.
            const auto button = settingsButton(static_cast<std::size_t>(row * 2 + column));
            const std::string entryName =
                (column == 0 ? "display-settings-previous-" : "display-settings-next-") + std::to_string(row);
            add(entryName.c_str(), button, "display-settings-rows", row, column,
                [this, button] {
                    // The entry outlives the page being open, so the press is dropped when the
                    // settings page is closed.
                    if (displaySettingsOpen_)
                        pressControl(button);
                },
                {}, {});
        }
    }
    static const char* const settingsActions[] = {"display-settings-apply", "display-settings-default",
                                                  "display-settings-clear-cache", "display-settings-back"};
    for (int column = 0; column < 4; ++column) {
        // The five pairs fill indexes 0 to 9, so the actions use 10 to 13. Changing the number of
        // rows means changing the loop above and this offset together.
        const auto button = settingsButton(static_cast<std::size_t>(10 + column));
        UIFocusScope::Callback confirm = [this, button] { pressControl(button); };
        // Default is guarded by the page being open, and Back closes the page directly without a
        // simulated click. The other two keep the plain press.
        if (column == 1)
            confirm = [this, button] {
                if (displaySettingsOpen_)
                    pressControl(button);
            };
        else if (column == 3)
            confirm = [this] { closeDisplaySettings(true); };
        add(settingsActions[column], button, "display-settings-actions", 0, column, std::move(confirm), {}, {});
    }
    // The hook claims all directions, so the scope cannot search for a neighbour and move focus to
    // the page behind the help.
    add("cheat-help-close", cheatHelpCloseButton_, "resource-cheat-help", 0, 0, [this] { closeCheatHelp(true); },
        [this] { closeCheatHelp(true); }, [](Direction) { return true; });
    // Navigation never enters the description: only Tertiary opens it.
    if (descriptionArea_) {
        // With input disabled the area cannot take focus during a search. onHandleUIAction enables
        // it for the time it is being read. It has no callbacks because handleDescriptionAction
        // handles its actions.
        descriptionArea_->inputEnabled = 0;
        add("resource-description", descriptionArea_, "", -1, -1, {}, {}, {});
    }

    // The entries below use fixed indexes: 0 to 2 are the action buttons, 3 and 4 the page
    // buttons. With any other number of buttons the dialog gets no entries.
    if (dialogButtons_.size() == 5) {
        // Wraps a member function without arguments as a callback for this scene, so buttons can
        // share the dialog's handlers.
        const auto dialogAction = [this](void (ResourceSelectScene::*action)()) { return [this, action] { (this->*action)(); }; };
        add("install-primary", dialogButtons_[0], "resource-install-actions", 0, 0,
            dialogAction(&ResourceSelectScene::dialogPrimary), {},
            [focusFirst, saveManagementOpen](Direction d) {
                // Page buttons are tried first; when they cannot take focus, save management
                // offers its export button as the next stop upward. Other dialogs have no second
                // choice.
                if (d == Direction::Up)
                    return saveManagementOpen() ? focusFirst({"install-previous", "save-export"})
                                                : focusFirst({"install-previous"});
                return d == Direction::Right && focusFirst({"install-secondary"});
            });
        // The secondary action does the same as confirm here, and the back button follows the same
        // pattern with closeDialog.
        add("install-secondary", dialogButtons_[1], "resource-install-actions", 1, 0,
            dialogAction(&ResourceSelectScene::dialogSecondary), dialogAction(&ResourceSelectScene::dialogSecondary),
            [focusFirst, saveManagementOpen](Direction d) {
                switch (d) {
                case Direction::Up:
                    return saveManagementOpen() ? focusFirst({"install-next", "save-import"})
                                                : focusFirst({"install-next"});
                case Direction::Down: return false;
                case Direction::Left: return focusFirst({"install-primary"});
                case Direction::Right: return focusFirst({"install-back"});
                }
                return false;
            });
        add("install-back", dialogButtons_[2], "resource-install-actions", 2, 0,
            dialogAction(&ResourceSelectScene::closeDialog), dialogAction(&ResourceSelectScene::closeDialog),
            [focusFirst](Direction d) {
                // Back has no page button of its own above it, so it takes the nearest one,
                // "next", and then "previous".
                if (d == Direction::Up)
                    return focusFirst({"install-next", "install-previous"});
                return d == Direction::Left && focusFirst({"install-secondary"});
            });
        add("install-previous", dialogButtons_[3], "resource-install-pages", 0, 0, [this] { pageDialog(-1); }, {},
            [focusFirst, saveManagementOpen](Direction d) {
                switch (d) {
                // Outside save management the hook returns false and leaves Up to the scope's
                // search.
                case Direction::Up: return saveManagementOpen() && focusFirst({"save-export"});
                case Direction::Down: return focusFirst({"install-primary"});
                case Direction::Left: return false;
                case Direction::Right: return focusFirst({"install-next"});
                }
                return false;
            });
        add("install-next", dialogButtons_[4], "resource-install-pages", 1, 0, [this] { pageDialog(1); }, {},
            [focusFirst, saveManagementOpen](Direction d) {
                switch (d) {
                case Direction::Up: return saveManagementOpen() && focusFirst({"save-import"});
                case Direction::Down: return focusFirst({"install-secondary"});
                case Direction::Left: return focusFirst({"install-previous"});
                case Direction::Right: return false;
                }
                return false;
            });
    }

    std::vector<UIFocusEntrySpec> links;
    for (std::size_t index = 0; index < externalLinkButtons_.size(); ++index) {
        const std::shared_ptr<FlatTextButton>& link = externalLinkButtons_[index];
        // The index is copied into the callback, which runs long after the loop has ended. The
        // entry name is built from the same number: the first link is "external-link-0", the name
        // handleListDirection jumps to.
        const int linkIndex = static_cast<int>(index);
        links.push_back(UIFocusEntrySpec{"external-link-" + std::to_string(index), link,
                                         [this, linkIndex] { openExternalLink(linkIndex); }, {}, {},
                                         [focusFirst](Direction d) {
                                             return d == Direction::Up && focusFirst({"resource-list"});
                                         }});
    }
    scope.addList("external-links", false, links, false);
}

// Moves inside the list while there is a row in that direction and leaves the list at its ends.
// Returning false passes the press to the scope's own search, which also happens when there are no
// rows.
bool ResourceSelectScene::handleListDirection(UIFocusDirection direction)
{
    namespace detail = resource_select_focus_detail;
    if (!packList_ || rows_.empty())
        return false;
    const auto count = static_cast<std::int32_t>(rows_.size());
    const std::int32_t selected = packList_->selectedIndex();
    switch (direction) {
    case UIFocusDirection::Up:
        if (selected > 0) {
            moveListSelection(-1);
            return true;
        }
        // The first row does not wrap to the last one here, unlike paging: Up goes to the program
        // action if it can be used, else to the update check.
        return focusScope_.focusByName(detail::usable(programActionButton_) ? "program-action" : "check-updates");
    case UIFocusDirection::Down:
        if (selected + 1 < count) {
            moveListSelection(1);
            return true;
        }
        // Without links the press is consumed and the last row stays selected. With links, focus
        // goes to the first one.
        return externalLinkButtons_.empty() || focusScope_.focusByName("external-link-0");
    case UIFocusDirection::Left: return focusScope_.focusByName("cheat-help");
    case UIFocusDirection::Right:
        // The buttons are tried from left to right as they lie beside each other. Disabled ones
        // are passed over, so a row with no download available goes straight to removal or save
        // management.
        for (const auto* button : {&onlineActionButton_, &removeButton_, &saveManagementButton_}) {
            if (detail::usable(*button))
                return focusScope_.focusByElement(*button);
        }
        return focusScope_.focusByName("check-updates");
    }
    return false;
}

// Shifts the selection by `step` and wraps around at both ends, then scrolls the row into view.
// The test for empty rows also protects the modulo below from a count of zero.
void ResourceSelectScene::moveListSelection(std::int32_t step)
{
    if (!packList_ || rows_.empty() || step == 0)
        return;
    const auto count = static_cast<std::int64_t>(rows_.size());
    // The remainder keeps the sign of the sum, so a negative one needs the count added. With 5
    // rows, row 3 plus 4 gives 7 and so row 2; row 1 minus 3 gives -2 and so row 3. The 64-bit
    // type keeps a large step from overflowing.
    const std::int64_t moved = (static_cast<std::int64_t>(packList_->selectedIndex()) + step) % count;
    packList_->select(static_cast<std::int32_t>(moved < 0 ? moved + count : moved));
    packList_->ensureSelectedVisible();
}

// Turns focus mode on if some entry can take focus. The result is also stored in focusActive_, so
// a failed attempt leaves the mode off.
bool ResourceSelectScene::ensureFocus()
{
    focusActive_ = focusScope_.ensureFocus();
    switchListHighlightOn();
    return focusActive_;
}

// Ends focus mode when it was entered with a gamepad that is no longer connected. Focus gained by
// keyboard stays, since its user needs no gamepad.
void ResourceSelectScene::leaveFocusModeWithoutGamepad()
{
    if (focusActive_ && !keyboardFocus_ && !(engine && engine->getControllerInput().hasGamepad()))
        leaveFocusMode();
}

// Hands an action to the scope and wakes focus mode first if needed. The waking press is not
// swallowed: the same action is then carried out on the entry that got focus.
bool ResourceSelectScene::handleScopeAction(UIAction action)
{
    if (!focusActive_ && !ensureFocus())
        return false;
    const bool handled = focusScope_.handleUIAction(action);
    switchListHighlightOn();
    return handled;
}

// Handles actions while the description has focus. Vertical, tab and page actions turn its pages;
// Left, Confirm and Cancel go back to the list. It returns true in all cases, so nothing here
// reaches the main page.
bool ResourceSelectScene::handleDescriptionAction(UIAction action)
{
    switch (action) {
    case UIAction::Up:
    case UIAction::PreviousTab:
    case UIAction::PageUp:
    case UIAction::ScrollUp: stepDescriptionPage(-1); break;
    case UIAction::Down:
    case UIAction::NextTab:
    case UIAction::PageDown:
    case UIAction::ScrollDown: stepDescriptionPage(1); break;
    case UIAction::Left:
    case UIAction::Confirm:
    case UIAction::Cancel:
        // Focus moves to the list before the area is disabled, so the focused entry does not lose
        // its input while it still holds focus.
        focusActive_ = focusScope_.focusByName("resource-list");
        if (descriptionArea_)
            descriptionArea_->inputEnabled = 0;
        switchListHighlightOn();
        break;
    default:  // Right, Secondary, Tertiary and the sideways scrolls stay inside
        break;
    }
    return true;
}

// Entry point for UI actions. The layers are tested from top to bottom, and a layer that is open
// ends the search, so an action cannot reach the page under it. Returning false reports the action
// as not handled.
bool ResourceSelectScene::onHandleUIAction(UIAction action)
{
    // onEvent sets the pending flag only while it dispatches a key press, so an action arriving by
    // another way clears the keyboard mark. leaveFocusModeWithoutGamepad relies on this.
    keyboardFocus_ = keyActionPending_;
    // A file chooser or a save transfer owns the screen until it reports.
    if (dialogMode_ == DialogMode::AwaitingFileChoice || dialogMode_ == DialogMode::SaveTransferRunning ||
        importPending_)
        return true;
    if (displaySettingsOpen_) {
        if (action == UIAction::Cancel) {
            closeDisplaySettings(true);
            return true;
        }
        return handleScopeAction(action);
    }
    // Other actions are swallowed, so the list behind the help cannot move.
    if (cheatHelpOpen_) {
        if (action == UIAction::Confirm || action == UIAction::Cancel)
            closeCheatHelp(true);
        return true;
    }
    if (dialogMode_ != DialogMode::None) {
        // Only these modes have pages. In other modes, tab and page actions go on to the scope
        // like any other action.
        const bool paged = dialogMode_ == DialogMode::Confirm || dialogMode_ == DialogMode::SaveManagement ||
                           dialogMode_ == DialogMode::ExportSaves || dialogMode_ == DialogMode::ImportSaves;
        if (paged && (action == UIAction::PreviousTab || action == UIAction::PageUp)) {
            pageDialog(-1);
            return true;
        }
        if (paged && (action == UIAction::NextTab || action == UIAction::PageDown)) {
            pageDialog(1);
            return true;
        }
        // Cancel acts on the dialog itself, whichever button has focus. It normally means the
        // second button. An update offer is closed instead, except after its mobile data warning
        // was acknowledged, when Cancel runs dialogSecondary again.
        if (action == UIAction::Cancel) {
            // Backing out of the update offer closes it rather than entering the installed game.
            const bool updateOfferShown = dialogMode_ == DialogMode::Confirm &&
                                          dialogOperation_ == DialogOperation::ResourceDownload && updateOffer_ &&
                                          !(mobileDataWarning_ && mobileDataAcknowledged_);
            if (updateOfferShown)
                closeDialog();
            else
                dialogSecondary();
            return true;
        }
        return handleScopeAction(action);
    }
    if (!focusActive_ && !ensureFocus())
        return false;
    // Tested before the Tertiary case below, so a second Tertiary press inside the description is
    // swallowed and does not open it again.
    if (focusScope_.focusedName() == "resource-description")
        return handleDescriptionAction(action);
    if (action == UIAction::Tertiary && detail_.selectedRowIndex >= 0 && descriptionArea_ && packList_ &&
        packList_->inputEnabled) {
        // Input has to be enabled before the focus attempt, as a disabled entry cannot take focus.
        // If the attempt fails, the line after it disables the area again, which keeps later
        // searches from landing there.
        descriptionArea_->inputEnabled = 1;
        focusActive_ = focusScope_.focusByName("resource-description");
        descriptionArea_->inputEnabled = focusActive_ ? 1 : 0;
        switchListHighlightOn();
        return focusActive_;
    }
    return handleScopeAction(action);
}
