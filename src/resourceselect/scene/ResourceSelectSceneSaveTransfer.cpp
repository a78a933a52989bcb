/*
 * Carries saves between the user's save folders and package files, with dialogMode_ marking the
 * stage reached. A chosen file arrives through pollSavePackageFileSelection, startSaveTransfer
 * runs the task and finishSaveTransfer evaluates it. saveTransferMode_ is 0 for reading a package,
 * 1 for exporting and 2 for importing; reading writes no saves but leads to the ImportSaves
 * dialog. saveSlotChoice_ changes its meaning with the mode: for an export it is an index into
 * exportSlots_, for an import the target slot number, where 0 keeps the package's own numbers.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/routing/ResourcePath.h"
#include "platform/routing/UserDataRoot.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resourceselect/saves/SaveFileDialogs.h"
#include "resourceselect/saves/SaveFileSelection.h"
#include "resourceselect/saves/SaveTransferTask.h"
#include "save/folders/SavedSlots.h"
#include "save/folders/SlotNames.h"

#include <algorithm>
#include <system_error>

// Exporting a game's saves to a save package and importing one: the slot
// choice, the platform file dialogs, the task on the install runner and its
// outcome.

namespace resource_select_save_transfer_detail {

bool sameIgnoringCase(const std::string& first, const std::string& second)
{
    return toLowerCopy(first) == toLowerCopy(second);
}

}  // namespace resource_select_save_transfer_detail

// The first playable entry whose save namespace matches wins; an empty gameId accepts any game
// with that namespace. Without a match the identity is emptied, so the one from an earlier
// transfer can't be used by mistake.
bool ResourceSelectScene::resolveSaveTransferIdentity(const std::string& folderName, const std::string& gameId)
{
    namespace detail = resource_select_save_transfer_detail;
    for (const ResourceEntry& entry : ResourceManager::instance().entries()) {
        if (!entry.isPlayable() || !detail::sameIgnoringCase(entry.saveNamespace, folderName))
            continue;
        if (!gameId.empty() && !detail::sameIgnoringCase(entry.profile.id, gameId))
            continue;
        saveTransferIdentity_ = SavePackageTarget{entry.profile.id, entry.displayName(), entry.saveNamespace,
                                                  entry.profile.version,
                                                  entry.profile.minimumCompatibleResourceVersion};
        return true;
    }
    saveTransferIdentity_ = SavePackageTarget{};
    return false;
}

std::filesystem::path ResourceSelectScene::saveTransferFolder() const
{
    const bool exporting = saveTransferMode_ == 1;
    std::string folderName = saveTransferIdentity_.saveNamespace;
    // An export reads from the folder picked in the list; an index out of range falls back to the
    // identity's namespace.
    if (exporting && saveGameIndex_ >= 0 && static_cast<std::size_t>(saveGameIndex_) < saveGames_.size())
        folderName = saveGames_[static_cast<std::size_t>(saveGameIndex_)].folderName;
    folderName = safeFolderName(folderName);
    // Only an import lowers the case: for a namespace "MyGame" it writes to save/mygame, while an
    // export has to find the folder under the name it was listed with.
    if (!exporting)
        folderName = toLowerCopy(folderName);
    return std::filesystem::path(File::getUserDataRoot()) / "save" / folderName;
}

bool ResourceSelectScene::importTargetHasSaves() const
{
    if (!openedSavePackage_)
        return false;
    const std::filesystem::path folder = saveTransferFolder();
    for (const SavePackage::SlotInfo& slot : openedSavePackage_->slots) {
        // With choice 0 each slot is checked at its own number; any other choice sends them to
        // that one slot. One occupied target is enough for true.
        const std::int32_t target = saveSlotChoice_ != 0 ? saveSlotChoice_ : slot.slot;
        const std::string slotName = SaveFileManager::slotFolderName(target);
        if (slotName.empty())
            continue;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder / slotName, error);
        if (std::filesystem::status_known(status) && status.type() != std::filesystem::file_type::not_found)
            return true;
    }
    return false;
}

void ResourceSelectScene::beginSaveExport()
{
    if (dialogMode_ != DialogMode::SaveManagement || saveGameIndex_ < 0 ||
        static_cast<std::size_t>(saveGameIndex_) >= saveGames_.size())
        return;
    const SaveFolderInfo& game = saveGames_[static_cast<std::size_t>(saveGameIndex_)];
    // Has to be set before saveTransferFolder is called below, which picks the listed folder only
    // in this mode.
    saveTransferMode_ = 1;
    // Saves whose game is not among the playable entries can still be exported: the identity, just
    // emptied by the failed lookup, gets a name and a namespace from the folder's own data.
    if (!resolveSaveTransferIdentity(game.folderName, {})) {
        saveTransferIdentity_.gameName = game.packName.empty() ? game.folderName : game.packName;
        saveTransferIdentity_.saveNamespace = game.folderName;
    }
    exportSlots_.clear();
    const std::vector<int> saved = SaveFileManager::listSavedSlots(saveTransferFolder());
    if (!saved.empty()) {
        // The leading 0 stands for all slots. Saves in slots 2 and 5 give {0, 2, 5}, so choice 0
        // exports both and choice 2 exports slot 5. Without saves the list stays empty, and
        // showSavePackageFileDialog then refuses to open.
        exportSlots_.push_back(0);
        exportSlots_.insert(exportSlots_.end(), saved.begin(), saved.end());
    }
    saveSlotChoice_ = 0;
    dialogMode_ = DialogMode::ExportSaves;
    dialogOperation_ = DialogOperation::SaveTransfer;
    updateDialogButtons();
    if (!focusEntry("install-primary"))
        focusEntry("install-secondary");
    switchListHighlightOn();
}

void ResourceSelectScene::showSavePackageFileDialog(bool exporting)
{
    // One transfer at a time: neither a running task nor a file dialog still waiting for its
    // answer may be overtaken by a second one.
    if (installRunner_ || saveFileSelection_)
        return;
    if (exporting) {
        if (dialogMode_ != DialogMode::ExportSaves || exportSlots_.empty())
            return;
        dialogText_ = "请选择存档包保存位置";
    } else {
        if (dialogMode_ != DialogMode::SaveManagement)
            return;
        dialogText_ = "请选择要导入的存档包";
    }
    cancelPointers();
    saveTransferMode_ = exporting ? 1 : 0;
    dialogMode_ = DialogMode::AwaitingFileChoice;
    dialogOperation_ = DialogOperation::SaveTransfer;
    saveFileSelection_ = std::make_shared<SaveFileSelection>();
    // The holder gets its own reference to the selection, so the answer has a place to go even if
    // the scene drops saveFileSelection_ first. It is handed to the dialog call and not deleted
    // here.
    auto* holder = new SaveFileSelectionHolder{saveFileSelection_};
    updateDialogButtons();
    if (!exporting) {
        showSavePackageOpenDialog(holder);
        return;
    }
    // The upper bound relies on the check above that exportSlots_ is not empty; with an empty list
    // it would be -1, below the lower bound.
    const std::size_t choice = static_cast<std::size_t>(std::clamp<std::int32_t>(
        saveSlotChoice_, 0, static_cast<std::int32_t>(exportSlots_.size()) - 1));
    const std::int32_t slot = exportSlots_[choice];
    const std::string slotPart = slot == 0 ? std::string("all") : SaveFileManager::slotFolderName(slot);
    // For the namespace "demo" and choice 0 the suggested name is "demo_all.vesk-save.zip".
    showSavePackageSaveDialog(holder, saveTransferIdentity_.saveNamespace + "_" + slotPart + ".vesk-save.zip");
}

void ResourceSelectScene::pollSavePackageFileSelection()
{
    // While a task runs a chosen path could not start its transfer, so the
    // answer stays where it is until the runner is gone.
    if (!saveFileSelection_ || installRunner_)
        return;
    const SaveFileSelection::Answer answer = saveFileSelection_->answer();
    if (!answer.done)
        return;
    // Dropped as soon as the answer is read, so the same answer isn't handled twice and a new file
    // dialog can be opened.
    saveFileSelection_.reset();
    // An error comes first, then a chosen path. With neither, the player cancelled and goes back
    // to the dialog the choice was made from.
    if (!answer.error.empty()) {
        dialogText_ = answer.error;
        dialogMode_ = DialogMode::Failed;
    } else if (!answer.path.empty()) {
        startSaveTransfer(answer.path);
        return;
    } else if (saveTransferMode_ == 1) {
        dialogMode_ = DialogMode::ExportSaves;
    } else {
        dialogMode_ = DialogMode::SaveManagement;
        dialogOperation_ = DialogOperation::SaveManagement;
    }
    updateDialogButtons();
    focusEntry("install-secondary");
    switchListHighlightOn();
}

void ResourceSelectScene::startSaveTransfer(const std::string& path)
{
    if (installRunner_)
        return;
    ResourceSelect::SaveTransferJob job;
    // The clamp keeps the value within the three modes, and thereby within kRunningTexts, which is
    // indexed by it.
    job.mode = static_cast<ResourceSelect::SaveTransferMode>(std::clamp(saveTransferMode_, 0, 2));
    job.slot = saveSlotChoice_;
    if (job.mode == ResourceSelect::SaveTransferMode::Export) {
        if (saveSlotChoice_ < 0 || static_cast<std::size_t>(saveSlotChoice_) >= exportSlots_.size())
            return;
        // An export turns the chosen index into the real slot number; the other modes pass
        // saveSlotChoice_ on unchanged.
        job.slot = exportSlots_[static_cast<std::size_t>(saveSlotChoice_)];
    }
    job.identity = saveTransferIdentity_;
    job.saveFolder = saveTransferFolder();
    job.package = openedSavePackage_;
    job.path = path;
    // The scene and the job share this object: the task leaves a package it has read there, and
    // finishSaveTransfer moves it out.
    installResult_ = std::make_shared<ResourceInstallWorkerResult>();
    installResult_->kind = static_cast<std::int32_t>(DialogOperation::SaveTransfer);
    job.result = installResult_;

    dialogMode_ = DialogMode::SaveTransferRunning;
    dialogOperation_ = DialogOperation::SaveTransfer;
    static constexpr const char* kRunningTexts[] = {"正在读取存档包…", "正在导出存档…", "正在导入存档…"};
    dialogText_ = kRunningTexts[static_cast<int>(job.mode)];
    updateDialogButtons();
    // The job is captured by value, so the task works on its own copy and doesn't touch the
    // scene's members while it runs.
    installRunner_ = std::make_unique<GameLoading::ExclusiveLoadingRunner>(
        [job](const GameLoading::LoadingCancellationToken& token) { return ResourceSelect::runSaveTransfer(job, token); });
}

void ResourceSelectScene::finishSaveTransfer(const GameLoading::ExclusiveLoadingCompletion& completion)
{
    namespace detail = resource_select_save_transfer_detail;
    const bool completed = completion.result.succeeded();
    dialogMode_ = completed ? DialogMode::Succeeded : DialogMode::Failed;
    dialogText_ = completion.result.message;
    // A package that was read is not imported yet. First its game has to be among the playable
    // entries and compatible; only then does the ImportSaves dialog open.
    if (completed && saveTransferMode_ == 0) {
        openedSavePackage_ = std::make_shared<SavePackage::Package>(
            installResult_ ? std::move(installResult_->savePackage) : SavePackage::Package{});
        const SavePackage::Package& package = *openedSavePackage_;
        if (!resolveSaveTransferIdentity(package.target.saveNamespace, package.target.gameId)) {
            dialogMode_ = DialogMode::Failed;
            dialogText_ = "请先安装存档对应的游戏或 MOD：" + package.target.gameName;
        } else if (!package.checkTargetCompatibility(saveTransferIdentity_, dialogText_)) {
            dialogMode_ = DialogMode::Failed;
        } else {
            // A package with several slots keeps 0, each slot at its own number. A single slot
            // goes to the first free one of 1 to 9: with 1, 2 and 4 in use it gets 3. If all nine
            // are taken, it keeps its own number.
            saveSlotChoice_ = 0;
            if (package.slots.size() == 1) {
                saveSlotChoice_ = package.slots.front().slot;
                const std::vector<int> used = SaveFileManager::listSavedSlots(saveTransferFolder());
                for (int slot = 1; slot <= 9; ++slot) {
                    if (std::find(used.begin(), used.end(), slot) == used.end()) {
                        saveSlotChoice_ = slot;
                        break;
                    }
                }
            }
            dialogMode_ = DialogMode::ImportSaves;
            // Comes after the slot choice because the answer depends on saveSlotChoice_ and the
            // resolved identity.
            importTargetOccupied_ = importTargetHasSaves();
        }
    } else if (completed) {
        dialogText_ = saveTransferMode_ == 1 ? "存档包已保存到所选位置，可发送到其他设备导入。"
                                             : "存档导入完成，进入对应游戏后即可读取。";
        openedSavePackage_.reset();
        // An import may have added a folder, so the list is read again and the old index no longer
        // applies. The game just transferred is selected, or the first one if it isn't found.
        saveGames_ = ResourceManager::instance().enumerateSaveSlots();
        saveGameIndex_ = 0;
        for (std::size_t index = 0; index < saveGames_.size(); ++index) {
            if (detail::sameIgnoringCase(saveGames_[index].folderName, saveTransferIdentity_.saveNamespace)) {
                saveGameIndex_ = static_cast<std::int32_t>(index);
                break;
            }
        }
    }
    // Covers a task that failed without giving a message, so the Failed dialog is not left empty.
    if (!completed && dialogText_.empty())
        dialogText_ = "存档操作未完成，请重试。";
    updateDialogButtons();
    focusEntry("install-primary");
    switchListHighlightOn();
}
