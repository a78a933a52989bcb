/*
 * Runs the dialog as a state machine over dialogMode_ and dialogOperation_. A click is matched to
 * its button in dispatchDialogClick and ends in a primary, secondary, paging or close action,
 * which changes the state and then calls updateDialogButtons to bring captions, visibility and
 * positions into line. Focus is moved after that update, since it depends on which buttons can
 * take input. Closing is refused while a worker task runs, and it resets the dialog state before
 * the main controls return.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "resourceselect/scene/DialogGeometry.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <string>

namespace resource_select_dialogs_detail {

// updateDialogButtons runs after nearly every state change, so a caption that has not changed is
// left alone and setText is not called again.
void setCaption(FlatTextButton& button, const char* caption)
{
    if (button.caption.text != caption)
        button.setText(caption);
}

void setButton(FlatTextButton& button, const char* caption, bool visible, bool interactive)
{
    setCaption(button, caption);
    setElementState(button, visible, interactive);
}

// The remainder of a negative value is negative in C++: -1 % 5 is -1, which becomes 4 here. This
// lets a step back from the first entry wrap to the last. The divisor must be greater than 0.
int positiveModulo(int value, int divisor)
{
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

}  // namespace resource_select_dialogs_detail

// Stores the outcome in focusActive_ as well as returning it, so a failed attempt also switches
// focus off. Callers use the result to try another entry.
bool ResourceSelectScene::focusEntry(const char* entryName)
{
    focusActive_ = focusScope_.focusByName(entryName);
    return focusActive_;
}

void ResourceSelectScene::switchListHighlightOn()
{
    if (packList_)
        packList_->setSelectionHighlight(true);
}

// Returns true when the sender belonged to one of these buttons, so the caller can tell whether
// the click was used. The dialog row needs exactly five entries, in the order primary, secondary,
// back, previous, next; updateDialogButtons uses the same order.
bool ResourceSelectScene::dispatchDialogClick(const std::shared_ptr<Element>& sender)
{
    if (sender == cheatHelpButton_)
        openCheatHelp(false);
    else if (sender == saveManagementButton_)
        openSaveManagement();
    else if (sender == saveExportButton_)
        beginSaveExport();
    else if (sender == saveImportButton_)
        showSavePackageFileDialog(false);
    else if (sender == onlineActionButton_)
        openResourceDownloadConfirmation(false);
    else if (sender == programActionButton_)
        requestProgramUpdate();
    else if (sender == removeButton_)
        requestGameDeletion();
    else if (sender == displaySettingsButton_)
        openDisplaySettings(false);
    else if (dispatchDisplaySettingsClick(sender))
        return true;
    else if (sender == cheatHelpCloseButton_)
        closeCheatHelp(false);
    else if (dialogButtons_.size() == 5 && sender == dialogButtons_[0])
        dialogPrimary();
    else if (dialogButtons_.size() == 5 && sender == dialogButtons_[1])
        dialogSecondary();
    else if (dialogButtons_.size() == 5 && sender == dialogButtons_[2])
        closeDialog();
    else if (dialogButtons_.size() == 5 && sender == dialogButtons_[3])
        pageDialog(-1);
    else if (dialogButtons_.size() == 5 && sender == dialogButtons_[4])
        pageDialog(1);
    else
        return false;
    return true;
}

// The one place that turns dialog state into the look of the five buttons and the two save
// buttons. Call it after changing the mode, operation, page, choice or lists; otherwise the
// buttons and the layout read by drawDialog show the earlier state.
void ResourceSelectScene::updateDialogButtons()
{
    namespace detail = resource_select_dialogs_detail;
    // Works on all five buttons or none, as the code below dereferences each of them without
    // another check.
    if (dialogButtons_.size() != 5 ||
        std::any_of(dialogButtons_.begin(), dialogButtons_.end(), [](const auto& button) { return !button; }))
        return;
    FlatTextButton& primary = *dialogButtons_[0];
    FlatTextButton& secondary = *dialogButtons_[1];
    FlatTextButton& back = *dialogButtons_[2];
    FlatTextButton& previous = *dialogButtons_[3];
    FlatTextButton& next = *dialogButtons_[4];
    const bool secondConfirmation = mobileDataWarning_ && mobileDataAcknowledged_;
    const bool offer = dialogMode_ == DialogMode::Confirm && updateOffer_;
    // Both paging buttons are shown or hidden together, and a hidden one also stops taking input
    // whatever the caller passes for it.
    const auto setPages = [&](const char* previousCaption, const char* nextCaption, bool shown,
                              bool previousInteractive, bool nextInteractive) {
        detail::setButton(previous, previousCaption, shown, shown && previousInteractive);
        detail::setButton(next, nextCaption, shown, shown && nextInteractive);
    };
    const auto hidePages = [&] { setPages("上一页", "下一页", false, false, false); };
    // The caption has to match what dialogSecondary does: undo the mobile data confirmation, enter
    // the installed game, or close the dialog.
    const char* confirmSecondary = secondConfirmation ? "返回" : offer ? "仍然进入" : "取消";

    switch (dialogMode_) {
    case DialogMode::Confirm:
        if (dialogOperation_ == DialogOperation::DeleteGames) {
            // The delete button stays disabled until the player has chosen what happens to the
            // saves; 0 means no choice yet.
            detail::setButton(primary, "确认删除", true, deleteSavesChoice_ != 0);
            // The paging buttons serve as a pair of options here: previous selects 2, deleting the
            // saves, and next selects 1, keeping them. pageDialog stores the same values.
            setPages(deleteSavesChoice_ == 2 ? "● 删除存档" : "○ 删除存档",
                     deleteSavesChoice_ == 1 ? "● 保留存档" : "○ 保留存档", true, true, true);
        } else {
            // The plain download caption stays unless a later test replaces it. The second mobile
            // data confirmation comes first, so it also applies to a program update.
            const char* caption = "开始下载";
            if (secondConfirmation)
                caption = "继续下载";
            else if (dialogOperation_ == DialogOperation::ProgramUpdate)
                caption = programReleaseOffered() ? "下载并更新" : "确认重装";
            else if (dialogOperation_ == DialogOperation::ResourceImport)
                caption = !installRequest_.confirmationItems.empty() &&
                                  installRequest_.confirmationItems.front().replacesExisting
                              ? "确认替换"
                              : "确认导入";
            else if (updateOffer_)
                caption = "更新此游戏";
            detail::setButton(primary, caption, true, true);
            const int count = static_cast<int>(installRequest_.confirmationItems.size());
            // Pages do not wrap, so a button is disabled at its end. With 3 items on page index 2,
            // previous works and next does not, because 2 + 1 is not less than 3.
            setPages("上一页", "下一页", count > 1, confirmationPage_ > 0,
                     confirmationPage_ + 1 < std::max(count, 1));
        }
        detail::setButton(secondary, confirmSecondary, true, true);
        break;
    case DialogMode::SaveManagement: {
        const int count = static_cast<int>(saveGames_.size());
        detail::setButton(primary, "删除全部存档", true, count > 0);
        detail::setButton(secondary, "关闭", true, true);
        setPages("上一游戏", "下一游戏", count > 1, saveGameIndex_ > 0, saveGameIndex_ + 1 < count);
        break;
    }
    case DialogMode::ConfirmDeleteSaves:
        detail::setButton(primary, "确认删除", true, true);
        detail::setButton(secondary, "返回", true, true);
        hidePages();
        break;
    case DialogMode::ExportSaves: {
        detail::setButton(primary, "导出存档", true, !exportSlots_.empty());
        detail::setButton(secondary, "返回", true, true);
        const bool paged = exportSlots_.size() >= 2;
        // Slot choice wraps around, so both buttons remain usable whenever there are two or more
        // slots.
        setPages("上一档位", "下一档位", paged, paged, paged);
        break;
    }
    case DialogMode::ImportSaves: {
        detail::setButton(primary, importTargetOccupied_ ? "确认覆盖并导入" : "确认导入", true, true);
        detail::setButton(secondary, "返回", true, true);
        // A package with one slot can be sent to a chosen target slot. With several slots the
        // paging is hidden and the choice cannot be changed.
        const bool paged = openedSavePackage_ && openedSavePackage_->slots.size() == 1;
        setPages("上一档位", "下一档位", paged, paged, paged);
        break;
    }
    case DialogMode::Working:
        // While the task works the one action left is to cancel it, on the secondary button; in
        // Cancelling that button stays visible but no longer takes input.
        setElementState(primary, false, false);
        detail::setButton(secondary, dialogOperation_ == DialogOperation::ResourceImport ? "取消导入" : "取消下载", true,
                          true);
        hidePages();
        break;
    case DialogMode::Cancelling:
        setElementState(primary, false, false);
        detail::setButton(secondary, "正在取消…", true, false);
        hidePages();
        break;
    case DialogMode::ReadyToApply:
        detail::setButton(primary, "安装并退出", true, true);
        detail::setButton(secondary, "继续游戏", true, true);
        hidePages();
        break;
    case DialogMode::Succeeded:
    case DialogMode::Failed:
        // The caption follows the branch in dialogPrimary: a finished save transfer goes back to
        // save management, anything else closes the dialog.
        detail::setButton(primary, dialogOperation_ == DialogOperation::SaveTransfer ? "返回存档管理" : "关闭", true,
                          true);
        setElementState(secondary, false, false);
        hidePages();
        break;
    default:  // None, ImportTypeChoice, AwaitingFileChoice, SaveTransferRunning
        setElementState(primary, false, false);
        setElementState(secondary, false, false);
        hidePages();
        break;
    }
    // With an offered update the secondary button enters the game, so a third button is needed to
    // leave the dialog. In the second mobile data confirmation the secondary button already goes
    // back, and this one is hidden.
    const bool backShown = offer && !secondConfirmation;
    setElementState(back, backShown, backShown);
    previous.setFontSize(16);

    const bool saveManagement = dialogMode_ == DialogMode::SaveManagement;
    if (saveExportButton_) {
        // Export needs a selected game with at least one slot; without one the button is shown but
        // disabled.
        const bool hasSlots = saveGameIndex_ >= 0 && static_cast<std::size_t>(saveGameIndex_) < saveGames_.size() &&
                              saveGames_[static_cast<std::size_t>(saveGameIndex_)].slotCount > 0;
        setElementState(*saveExportButton_, saveManagement, saveManagement && hasSlots);
    }
    if (saveImportButton_)
        setElementState(*saveImportButton_, saveManagement, saveManagement);

    // All buttons have been hidden by now, so there is nothing to place.
    if (dialogMode_ == DialogMode::None)
        return;
    // The geometry depends on whether the back and secondary buttons are shown, so it must be
    // computed after their visibility has been set above.
    const DialogGeometry geometry =
        dialogGeometry(dialogPanelRect(w, dialogAreaHeight()), back.visible != 0, secondary.visible != 0);
    placeElement(primary, geometry.primary);
    placeElement(secondary, geometry.secondary);
    placeElement(back, geometry.back);
    placeElement(previous, geometry.previous);
    placeElement(next, geometry.next);
    if (saveExportButton_ && saveImportButton_) {
        placeElement(*saveExportButton_, geometry.saveExport);
        placeElement(*saveImportButton_, geometry.saveImport);
    }
}

// Carries out the main action of the current mode. The branches follow the captions set in
// updateDialogButtons and have to be changed together with them.
void ResourceSelectScene::dialogPrimary()
{
    switch (dialogMode_) {
    case DialogMode::Confirm:
        if (dialogOperation_ == DialogOperation::DeleteGames) {
            executeGameDeletion();
        } else if (dialogOperation_ == DialogOperation::ResourceImport) {
            startConfirmedResourceImport();
        } else if (dialogOperation_ == DialogOperation::ResourceDownload ||
            dialogOperation_ == DialogOperation::ProgramUpdate) {
            // With a mobile data warning, the first press just records the acknowledgement and
            // leaves the dialog open for a second question; the next press starts the download.
            if (mobileDataWarning_ && !mobileDataAcknowledged_) {
                mobileDataAcknowledged_ = true;
                updateDialogButtons();
                switchListHighlightOn();
            } else {
                startConfirmedResourceDownload();
            }
        }
        break;
    case DialogMode::SaveManagement:
        // Deleting takes two steps: this press opens the question, and focus goes to the secondary
        // entry instead of the one that deletes.
        if (!saveGames_.empty()) {
            dialogMode_ = DialogMode::ConfirmDeleteSaves;
            updateDialogButtons();
            focusEntry("install-secondary");
        }
        break;
    case DialogMode::ConfirmDeleteSaves:
        deleteSavesOfCurrentGame();
        break;
    case DialogMode::ExportSaves:
        showSavePackageFileDialog(true);
        break;
    case DialogMode::ImportSaves:
        // Mode 2 marks an import. The package is already open at this point, so the transfer is
        // started with an empty argument.
        saveTransferMode_ = 2;
        startSaveTransfer({});
        break;
    case DialogMode::ReadyToApply:
        launchProgramUpdater();
        break;
    case DialogMode::Succeeded:
    case DialogMode::Failed:
        // dialogSecondary returns from a save transfer to save management, so success and failure
        // both lead back there.
        if (dialogOperation_ == DialogOperation::SaveTransfer)
            dialogSecondary();
        else
            closeDialog();
        break;
    default:  // the file choosers and the updater start come with their flows
        break;
    }
}

// Handles the secondary button by checking the special cases in order; what remains goes to
// dialogBack.
void ResourceSelectScene::dialogSecondary()
{
    // A file choice or a running transfer cannot be left from here, so that its package and state
    // are not reset underneath it.
    if (dialogMode_ == DialogMode::AwaitingFileChoice || dialogMode_ == DialogMode::SaveTransferRunning)
        return;
    if (dialogOperation_ == DialogOperation::SaveTransfer) {
        // Drops the opened package and returns to the overview with the same game selected. The
        // operation has to change too, or the next press would enter this branch again instead of
        // closing.
        openedSavePackage_.reset();
        dialogText_.clear();
        dialogMode_ = DialogMode::SaveManagement;
        dialogOperation_ = DialogOperation::SaveManagement;
        updateDialogButtons();
        // Focus returns to the button the transfer began from, where mode 1 stands for an export.
        // If that entry cannot take focus, the secondary button is tried.
        if (!focusEntry(saveTransferMode_ == 1 ? "save-export" : "save-import"))
            focusEntry("install-secondary");
        switchListHighlightOn();
        return;
    }
    if (dialogMode_ == DialogMode::ConfirmDeleteSaves) {
        dialogMode_ = DialogMode::SaveManagement;
        updateDialogButtons();
        focusEntry("install-primary");
        switchListHighlightOn();
        return;
    }
    // During the second mobile data question this branch is skipped, so the press falls through to
    // dialogBack and undoes the acknowledgement instead of entering the game.
    if (dialogMode_ == DialogMode::Confirm && updateOffer_ && !(mobileDataWarning_ && mobileDataAcknowledged_)) {
        // "仍然进入": the player declines the update and plays what is installed.
        const std::int32_t row = packList_ ? packList_->selectedIndex() : -1;
        // The dialog is closed first, so its state is reset before the installed pack is entered.
        closeDialog();
        enterLocalPack(row);
        return;
    }
    dialogBack();
}

// Goes back by one step where there is one, and closes the dialog otherwise.
void ResourceSelectScene::dialogBack()
{
    switch (dialogMode_) {
    case DialogMode::Confirm:
        // Clearing the acknowledgement returns to the first confirmation, with the request and its
        // page unchanged.
        if (mobileDataWarning_ && mobileDataAcknowledged_) {
            mobileDataAcknowledged_ = false;
            updateDialogButtons();
        } else {
            closeDialog();
        }
        break;
    case DialogMode::Working:
        // The task ends on its own once it sees the request; its completion
        // then ends the dialog.
        if (installRunner_) {
            // This asks the task to stop and does not wait for it. The dialog stays open in
            // Cancelling, where another back press does nothing.
            installRunner_->requestCancellation();
            dialogMode_ = DialogMode::Cancelling;
            dialogText_ = dialogOperation_ == DialogOperation::ResourceImport ? "正在取消导入…" : "正在取消下载…";
            updateDialogButtons();
        }
        break;
    case DialogMode::Cancelling:
        break;
    default:
        closeDialog();
        break;
    }
}

// Clears what belongs to a single dialog. The save list, the chosen game and the deletion plan are
// not touched here; resetDialogGroups clears those as well.
void ResourceSelectScene::resetDialogState()
{
    dialogMode_ = DialogMode::None;
    dialogOperation_ = DialogOperation::ResourceDownload;
    // The request is replaced as a whole, so references or pointers to its confirmation items must
    // not be kept across this call.
    installRequest_ = InstallRequest{};
    importIncremental_ = 0;
    importDescription_ = OnlineUpdate::PackageImportPreview{};
    openedSavePackage_.reset();
    dialogText_.clear();
    confirmationPage_ = 0;
    mobileDataWarning_ = false;
    mobileDataAcknowledged_ = false;
    updateOffer_ = false;
    installResult_.reset();
}

// Clears the display settings, save and deletion data along with the dialog state, so nothing from
// an earlier use of the scene carries over. It changes data alone; the buttons need
// updateDialogButtons afterwards.
void ResourceSelectScene::resetDialogGroups()
{
    displayList_.clear();
    editedDisplaySettings_ = DisplaySettings{0, 1280, 720};
    resolutionOptions_.clear();
    fontOptions_.clear();
    selectedFontId_.clear();
    displaySettingsMessage_.clear();
    resetDialogState();
    saveGames_.clear();
    saveGameIndex_ = 0;
    // Back to no choice, which disables the delete button until the player picks an option again.
    deleteSavesChoice_ = 0;
    saveTransferMode_ = 0;
    exportSlots_.clear();
    saveSlotChoice_ = 0;
    importTargetOccupied_ = false;
    saveTransferIdentity_ = SavePackageTarget{};
    saveFileSelection_.reset();
    detail_.descriptionHitRect = Rect{};
    deletionPlan_ = ResourceDeletionPlan{};
}

// Ends the dialog and gives the scene back to the list. It may leave the dialog open, so a caller
// must not assume that the mode is None afterwards.
void ResourceSelectScene::closeDialog()
{
    // A running task still uses the dialog's request and result, so closing does nothing until it
    // has ended.
    if (hasWorkerTask())
        return;
    // An import leaves staged files behind, which are removed before the dialog goes away. If that
    // fails, the operation is kept, so the close button in Failed comes through here again.
    if (dialogOperation_ == DialogOperation::ResourceImport && !clearInstallStaging()) {
        // Closing again retries the removal.
        dialogMode_ = DialogMode::Failed;
        dialogText_ = "无法清理资源包导入暂存目录，请重启后重试";
        updateDialogButtons();
        focusEntry("install-primary");
        return;
    }
    // Saved before the reset, which sets the operation back to ResourceDownload and would lose
    // where focus should return.
    const DialogOperation closed = dialogOperation_;
    resetDialogState();
    updateDialogButtons();
    setMainControlsShown(true);
    focusEntry(closed == DialogOperation::SaveManagement || closed == DialogOperation::SaveTransfer
                   ? "save-management"
                   : "resource-list");
    switchListHighlightOn();
}

// A step of -1 or 1 from the paging buttons means something different in each mode: it wraps
// through slots, picks a deletion option, or moves through pages and games with a stop at either
// end.
void ResourceSelectScene::pageDialog(std::int32_t step)
{
    namespace detail = resource_select_dialogs_detail;
    if (dialogMode_ == DialogMode::ExportSaves) {
        const int count = static_cast<int>(exportSlots_.size());
        if (count > 0) {
            // With 4 slots, a step of -1 from position 0 gives 3, and a step of 1 from 3 gives 0.
            // The count check above keeps the divisor from being 0.
            saveSlotChoice_ = detail::positiveModulo(saveSlotChoice_ + step, count);
            updateDialogButtons();
        }
        return;
    }
    if (dialogMode_ == DialogMode::ImportSaves) {
        // 1 to 10 in a circle; from 0 (the package's own slots) +1 gives 1.
        if (openedSavePackage_ && openedSavePackage_->slots.size() == 1) {
            saveSlotChoice_ = detail::positiveModulo(step + saveSlotChoice_ + 9, 10) + 1;
            // The occupied flag must follow the new target slot before the buttons are updated,
            // because the primary caption warns of overwriting.
            importTargetOccupied_ = importTargetHasSaves();
            updateDialogButtons();
        }
        return;
    }
    if (step == 0)
        return;
    if (dialogMode_ == DialogMode::Confirm) {
        if (dialogOperation_ == DialogOperation::DeleteGames) {
            // The direction selects the option and does not toggle it, so pressing the same button
            // twice keeps the choice.
            deleteSavesChoice_ = step < 0 ? 2 : 1;
        } else {
            const int count = static_cast<int>(installRequest_.confirmationItems.size());
            // The page stays within 0 and count - 1: with 3 items, a step of 1 from page 2 remains
            // at 2. An empty list is treated as one page, which gives 0.
            confirmationPage_ = std::min(std::max(confirmationPage_ + step, 0), std::max(count, 1) - 1);
        }
        updateDialogButtons();
        return;
    }
    if (dialogMode_ == DialogMode::SaveManagement && !saveGames_.empty()) {
        const int count = static_cast<int>(saveGames_.size());
        saveGameIndex_ = std::min(std::max(saveGameIndex_ + step, 0), count - 1);
        // Has to run before the focus check, which reads the inputEnabled values that it sets.
        updateDialogButtons();
        // Keep focus on the paging row when the end just reached disables one button.
        const std::string focusedName = focusScope_.focusedName();
        // Going from the second game to the first, for example, disables the previous button, so
        // focus moves across to next.
        if (focusedName == "install-previous" && !dialogButtons_[3]->inputEnabled)
            focusScope_.focusByName("install-next");
        else if (focusedName == "install-next" && !dialogButtons_[4]->inputEnabled)
            focusScope_.focusByName("install-previous");
        switchListHighlightOn();
    }
}

// Opens the save overview with the game selected in the list already chosen where it has saves. It
// does nothing while another dialog is open or a task runs.
void ResourceSelectScene::openSaveManagement()
{
    if (dialogMode_ != DialogMode::None || hasWorkerTask())
        return;
    // Ends pointer actions still in progress before the main controls are hidden.
    cancelPointers();
    dialogOperation_ = DialogOperation::SaveManagement;
    ResourceManager& manager = ResourceManager::instance();
    // The list is a copy taken on opening; paging and drawing work from it without asking the
    // manager again.
    saveGames_ = manager.enumerateSaveSlots();
    saveGameIndex_ = 0;
    const std::int32_t row = packList_ ? packList_->selectedIndex() : -1;
    // Follows the selected row to its local entry and from there to a save folder. Both indices
    // are checked because there may be no selection and a row may have no local entry; index 0
    // then stays selected.
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
        const std::int32_t local = rows_[static_cast<std::size_t>(row)].localIndex;
        if (local >= 0 && static_cast<std::size_t>(local) < manager.entries().size()) {
            // Both names are lowered before comparing, so a folder that differs only in letter
            // case still matches. The first match is used.
            const std::string saveNamespace = toLowerCopy(manager.entries()[static_cast<std::size_t>(local)].saveNamespace);
            for (std::size_t index = 0; index < saveGames_.size(); ++index) {
                if (toLowerCopy(saveGames_[index].folderName) == saveNamespace) {
                    saveGameIndex_ = static_cast<std::int32_t>(index);
                    break;
                }
            }
        }
    }
    dialogText_.clear();
    dialogMode_ = DialogMode::SaveManagement;
    // The main controls are hidden before focus is placed, so that it lands on a dialog entry.
    setMainControlsShown(false);
    updateDialogButtons();
    // Tries export, then import, then the close button, stopping at the first that accepts focus.
    // Export is disabled when the chosen game has no slots.
    if (!focusEntry("save-export") && !focusEntry("save-import"))
        focusEntry("install-secondary");
    switchListHighlightOn();
}
