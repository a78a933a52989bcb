/*
 * Runs two kinds of deletion through the scene's dialog. For a game, the request turns the
 * selected row into a plan and stores it, the execution hands that plan to the resource manager
 * once a choice about the saves is made, and the outcome replaces the question in the same dialog.
 * Deleting saves starts from a save management dialog that is already asking for confirmation.
 * dialogMode_ and dialogOperation_ together tell which step is allowed, and a call in another
 * state returns without effect.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "resources/ResourceManager.h"
#include "resourceselect/packlist/ResourcePackList.h"

#include <string>

// Deleting an installed game (with the packs that need it) and the saves of
// one game. The resource manager plans, checks again and removes; the scene
// asks, shows the outcome and rebuilds its list.

void ResourceSelectScene::requestGameDeletion()
{
    if (dialogMode_ != DialogMode::None || hasWorkerTask() || !packList_)
        return;
    const std::int32_t selected = packList_->selectedIndex();
    // A row with nothing installed has a negative localIndex, which must not reach the planner.
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size() ||
        rows_[static_cast<std::size_t>(selected)].localIndex < 0) {
        statusText_ = "所选游戏尚未安装，不能删除";
        return;
    }
    ResourceDeletionPlan plan =
        ResourceManager::instance().planPackDeletion(rows_[static_cast<std::size_t>(selected)].localIndex);
    switch (plan.status) {
    case ResourceDeletionStatus::Ready: break;
    case ResourceDeletionStatus::DependantsBlocked: statusText_ = "存在不可删除的依赖游戏，未执行删除"; return;
    case ResourceDeletionStatus::NotDeletable: statusText_ = "此游戏位于只读资源中，不能删除"; return;
    default: statusText_ = "资源目录已变化，请重新选择后再删除"; return;
    }
    cancelPointers();
    dialogOperation_ = DialogOperation::DeleteGames;
    deletionPlan_ = std::move(plan);
    // Zero means no choice yet, and executeGameDeletion refuses to run on it; 2 reports the saves
    // as deleted, other values as kept. The reset stops an answer given in an earlier dialog from
    // counting for this plan.
    deleteSavesChoice_ = 0;
    dialogText_.clear();
    dialogMode_ = DialogMode::Confirm;
    setMainControlsShown(false);
    updateDialogButtons();
    focusEntry("install-secondary");
    switchListHighlightOn();
}

void ResourceSelectScene::executeGameDeletion()
{
    if (dialogMode_ != DialogMode::Confirm || dialogOperation_ != DialogOperation::DeleteGames ||
        deleteSavesChoice_ == 0)
        return;
    // The stored plan is used, not a new one made from the current selection, so the request
    // matches what was planned when the dialog opened.
    const ResourceValidationResult result =
        ResourceManager::instance().deletePacks(deletionPlan_, deleteSavesChoice_);
    if (result.status != 0) {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = "删除未完成";
        if (!result.message.empty())
            dialogText_ += "：" + result.message;
        dialogText_ += "。已停止后续删除并重新扫描资源。";
    } else {
        dialogMode_ = DialogMode::Succeeded;
        dialogText_ = "已删除 " + std::to_string(result.deletedPackIds.size()) + " 个资源包";
        dialogText_ += deleteSavesChoice_ == 2
                           ? "，并删除 " + std::to_string(result.deletedSaveFolders.size()) + " 个相关存档目录。"
                           : std::string("；相关存档已保留，可稍后从存档管理清理。");
    }
    // The collection was scanned again either way: show what is left.
    refreshResourceList();
    // The dialog stays open to show its result, so the main controls are hidden after the list and
    // focus are rebuilt. The focus is set last, once the dialog buttons match the new mode.
    configureFocus();
    setMainControlsShown(false);
    updateDialogButtons();
    focusEntry("install-primary");
    switchListHighlightOn();
}

void ResourceSelectScene::deleteSavesOfCurrentGame()
{
    if (dialogOperation_ != DialogOperation::SaveManagement || dialogMode_ != DialogMode::ConfirmDeleteSaves ||
        saveGameIndex_ < 0 || static_cast<std::size_t>(saveGameIndex_) >= saveGames_.size())
        return;
    const std::string folder = saveGames_[static_cast<std::size_t>(saveGameIndex_)].folderName;
    // Just this one folder is passed, so the saves of other games are not part of the request.
    const ResourceValidationResult result = ResourceManager::instance().deleteSaveFolders({folder});
    if (result.status != 0) {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = "存档删除失败";
        if (!result.message.empty())
            dialogText_ += "：" + result.message;
    } else {
        dialogMode_ = DialogMode::Succeeded;
        dialogText_ = "已删除存档：" + folder;
    }
    updateDialogButtons();
    focusEntry("install-primary");
    switchListHighlightOn();
}
