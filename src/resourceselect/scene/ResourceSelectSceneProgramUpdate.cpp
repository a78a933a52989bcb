/*
 * Finds a program release in the online catalog, downloads it to a staging directory and hands it
 * to a separate updater process. beginProgramUpdate fills installRequest_ and chooses the dialog;
 * startConfirmedProgramDownload puts the download on installRunner_, and launchProgramUpdater
 * starts the updater from the ReadyToApply dialog and leaves the loop. The two later steps compute
 * the directory layout again and stop if its root differs from the confirmed one. catalogStatus_,
 * dialogMode_ and installRunner_ keep these steps from overlapping with each other or with a cache
 * clean-up.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/log/Log.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/text/SemanticVersion.h"
#include "resources/ResourceManager.h"
#include "resourceselect/install/DirectoryRemoval.h"
#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/install/NetworkConnection.h"
#include "resourceselect/install/ResourceDownloadTask.h"
#include "resourceselect/programupdate/ProgramDownloadTask.h"
#include "resourceselect/programupdate/ProgramUpdateLayout.h"
#include "resourceselect/programupdate/UpdaterLaunch.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "update/workspace/UpdateWorkspacePaths.h"
#include "update/workspace/WorkspaceRemoval.h"

#include <filesystem>
#include <system_error>
#include <utility>

// The program update: the program action button and the offer after a
// catalog check, the confirmed download of the release package, the start
// of the separate updater, and the clean-up of the update caches.

namespace fs = std::filesystem;

namespace resource_select_program_detail {

// 64 × 1024 × 1024 bytes, the 64 MiB named in the message about missing disk space; change both
// together.
constexpr std::uint64_t kRoomBeyondPackage = 67108864;

const char* const kReadyText = "主程序已下载并校验完成。选择“安装并退出”后，独立更新助手会更新程序、引擎资源和公共资源；"
                               "游戏资源与存档不会改变。";

// Links are not followed, so a link whose target is gone still counts as existing. A false result
// means "absent" only when known is true; on a failed query known is false, and callers have to
// test it before they remove or overwrite anything.
bool exists(const fs::path& path, bool& known)
{
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    known = !error || type == fs::file_type::not_found;
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

// Removes the program update cache unless it holds an interrupted swap.
// Only the start-up starts the updater's recovery of one: an updater
// started once more, from the settings page, would run a second recovery
// of the same release beside the first.
bool removeProgramUpdateCache(bool startRecovery)
{
    ProgramUpdateLayout layout;
    if (!computeProgramUpdateLayout(layout))
        return false;
    std::error_code error;
    const fs::file_status status = fs::status(layout.programUpdateDirectory, error);
    // A directory that isn't there is already clean. Library implementations differ on whether
    // not_found comes with an error code, so both forms are accepted.
    if (!error && (status.type() == fs::file_type::not_found || status.type() == fs::file_type::none))
        return true;
    if (error && status.type() == fs::file_type::not_found)
        return true;
    // Both directories must be real ones and not links, so that the removal can't reach a place
    // outside the program's folder. The downloads go first and are removed even if an interrupted
    // swap then keeps the rest.
    if (!error && fs::symlink_status(layout.binDirectory, error).type() == fs::file_type::directory &&
        fs::symlink_status(layout.programUpdateDirectory, error).type() == fs::file_type::directory && !error &&
        removeDirectoryIfPresent(layout.downloadDirectory())) {
        bool known = false;
        if (exists(layout.previousDirectory, known)) {
            // An interrupted swap: the updater restores the previous release once the game has exited.
            // At start-up the game runs on beside that recovery; from the
            // settings page the kept folder is a cache not cleared.
            if (!startRecovery)
                return false;
            if (!startProgramUpdater(layout))
                logMessage("Program update: interrupted swap found, updater could not be started\n");
            return true;
        }
        // If the query failed, the cache might still hold the previous release that a recovery
        // needs, so it stays.
        if (!known)
            return false;
        if (removeDirectoryIfPresent(layout.programUpdateDirectory))
            return true;
    }
    logMessage("Program update: startup cache cleanup failed\n");
    return false;
}

}  // namespace resource_select_program_detail

OnlineUpdate::ProgramReleaseLookup ResourceSelectScene::lookUpProgramRelease() const
{
    // The lookup is made anew on each call, so a catalog just loaded counts at once. Callers test
    // release for null before using it; status tells whether it is newer than this program or why
    // none was found.
    return OnlineUpdate::findProgramRelease(applicationCatalog_, kProgramUpdateTarget, kDownloadEngineVersion);
}

bool ResourceSelectScene::programReleaseOffered() const
{
    // The release the confirmation holds, first among its items: a check
    // made since may have changed the catalog, not what was confirmed.
    if (installRequest_.confirmationItems.empty())
        return false;
    const SemanticVersion offered = parseSemanticVersion(installRequest_.confirmationItems.front().version);
    const SemanticVersion program = parseSemanticVersion(kDownloadEngineVersion);
    // Versions are compared by their parts and not as text, so 1.10.0 is newer than 1.9.0. An
    // equal version gives false, which makes a reinstall no offer in this sense, and so does a
    // version that can't be parsed.
    return offered.status == SemanticVersionStatus::Ok && compareSemanticVersions(offered, program) > 0;
}

bool ResourceSelectScene::programUpdateIdle() const
{
    // The button's refresh and the request behind it share this test, so both apply the same
    // conditions.
    return catalogStatus_ == OnlineCatalogStatus::Ready && !catalogCheckRunner_ && !installRunner_ &&
           dialogMode_ == DialogMode::None;
}

void ResourceSelectScene::refreshProgramActionButton()
{
    if (!programActionButton_)
        return;
    const OnlineUpdate::ProgramReleaseLookup lookup = lookUpProgramRelease();
    // Any release found will do here, newer or not: the same button also offers a reinstall, and
    // only its caption tells the two apart.
    const bool offered = !cheatHelpOpen_ && !displaySettingsOpen_ && !importPending_ && programUpdateIdle() &&
                         lookup.release != nullptr;
    if (!offered) {
        // A press still held when the button disappears is dropped, so releasing it can't trigger
        // the action. A button already hidden is left alone.
        if (programActionButton_->visible || programActionButton_->inputEnabled)
            programActionButton_->cancelPointers();
        setElementState(*programActionButton_, false, false);
        return;
    }
    const bool shortCaption = layout_.panelRect.w <= 663 || layout_.compactLayout;
    const bool newer = lookup.status == OnlineUpdate::ProgramReleaseStatus::Newer;
    programActionButton_->setFontSize(resourceSelectTopRow(layout_, true).programAction.w > 107 ? 17 : 12);
    const char* caption = newer ? (shortCaption ? "主程序" : "更新主程序") : (shortCaption ? "重装" : "可选重装线上版本");
    // The text is set only when it differs, so repeated refreshes don't rebuild the same caption.
    if (programActionButton_->caption.text != caption)
        programActionButton_->setText(caption);
    setElementState(*programActionButton_, true, true);
}

void ResourceSelectScene::requestProgramUpdate()
{
    // The conditions are tested again because the state may have changed since the button was last
    // refreshed.
    if (programUpdateIdle() && lookUpProgramRelease().release)
        beginProgramUpdate();
}

void ResourceSelectScene::offerPendingProgramUpdate()
{
    // The flag is good for one offer. A catalog that isn't ready discards it, while a running
    // task, an open overlay or a dialog keeps it for a later call.
    if (!programUpdateAvailable_)
        return;
    if (catalogStatus_ != OnlineCatalogStatus::Ready) {
        programUpdateAvailable_ = false;
        return;
    }
    if (catalogCheckRunner_ || installRunner_ || displaySettingsOpen_ || cheatHelpOpen_ ||
        dialogMode_ != DialogMode::None)
        return;
    // Cleared before the dialog opens, so an offer the player declines doesn't come back. Unlike
    // the button, this path offers newer releases only, never a reinstall.
    programUpdateAvailable_ = false;
    const OnlineUpdate::ProgramReleaseLookup lookup = lookUpProgramRelease();
    if (lookup.status == OnlineUpdate::ProgramReleaseStatus::Newer && lookup.release)
        beginProgramUpdate();
}

void ResourceSelectScene::beginProgramUpdate()
{
    namespace detail = resource_select_program_detail;
    if (dialogMode_ != DialogMode::None || installRunner_)
        return;
    // Without a ready catalog the method only starts a check, or notes the one under way, and
    // returns without opening a dialog. If the check could not be started, statusText_ is left as
    // it stands after that attempt.
    if (catalogStatus_ != OnlineCatalogStatus::Ready) {
        if (!catalogCheckRunner_ && catalogStatus_ != OnlineCatalogStatus::Checking) {
            beginOnlineCatalogCheck();
            if (catalogStatus_ != OnlineCatalogStatus::Checking)
                return;
        }
        statusText_ = "正在检查主程序版本…";
        return;
    }
    const OnlineUpdate::ProgramReleaseLookup lookup = lookUpProgramRelease();
    if (!lookup.release) {
        statusText_ = lookup.status == OnlineUpdate::ProgramReleaseStatus::NoTarget ? "线上暂未提供当前平台的主程序"
                                                                                          : "无法判断当前主程序版本";
        return;
    }
    const OnlineUpdate::CatalogProgramRelease& release = *lookup.release;
    mobileDataWarning_ = release.artifact.size != 0 && getNetworkConnectionKind() == 2;
    // An acknowledgement given for an earlier request doesn't carry over to this one.
    mobileDataAcknowledged_ = false;
    ProgramUpdateLayout layout;
    if (!computeProgramUpdateLayout(layout)) {
        statusText_ = "无法确定主程序下载位置";
        return;
    }
    InstallRequest request;
    request.id = layout.target;
    // The download and the updater start compare this root with a freshly computed one, so a
    // confirmation holds only for the place it was given for.
    request.collectionRoot = layout.releaseRoot.generic_string();
    request.totalBytes = release.artifact.size;
    InstallConfirmationItem item;
    item.title = "Veskara 主程序";
    item.version = release.versionText;
    item.text = release.releaseNotes;
    item.targetDirectory = "bin/" + layout.target;
    item.replacesExisting = true;
    // programReleaseOffered reads the version back from the first item, so the program has to stay
    // at the front.
    request.confirmationItems.push_back(std::move(item));
    cancelPointers();
    dialogOperation_ = DialogOperation::ProgramUpdate;
    // request is moved from here on; the space check below therefore takes the size from
    // installRequest_.
    installRequest_ = std::move(request);
    dialogText_.clear();
    confirmationPage_ = 0;
    setMainControlsShown(false);

    // A complete staged release from an earlier download goes straight to the install step, with
    // no second download and no space check.
    if (isStagedProgramReleaseComplete(layout)) {
        dialogMode_ = DialogMode::ReadyToApply;
        dialogText_ = detail::kReadyText;
    } else {
        std::error_code error;
        const fs::file_type type = fs::symlink_status(layout.programUpdateDirectory, error).type();
        // The path may be free or hold a real directory. A file, a link or a failed query ends in
        // the Failed dialog before anything is written.
        if ((error && type != fs::file_type::not_found) ||
            (type != fs::file_type::not_found && type != fs::file_type::directory)) {
            dialogMode_ = DialogMode::Failed;
            dialogText_ = "主程序更新暂存目录不可用";
        } else {
            std::error_code spaceError;
            const std::uint64_t available = availableSpace(layout.releaseRoot, spaceError);
            const std::uint64_t size = installRequest_.totalBytes;
            if (spaceError) {
                dialogMode_ = DialogMode::Failed;
                dialogText_ = "无法检查程序目录磁盘空间";
            } else if (size <= UINT64_MAX - detail::kRoomBeyondPackage && available >= size + detail::kRoomBeyondPackage) {
                dialogMode_ = DialogMode::Confirm;
            } else {
                dialogMode_ = DialogMode::Failed;
                dialogText_ = "磁盘空间不足：至少需要安装包大小加 64 MiB 临时空间";
            }
        }
    }
    updateDialogButtons();
    focusEntry(dialogMode_ == DialogMode::Failed ? "install-primary" : "install-secondary");
    switchListHighlightOn();
}

void ResourceSelectScene::startConfirmedProgramDownload()
{
    namespace detail = resource_select_program_detail;
    if (installRunner_)
        return;
    const auto fail = [this](const char* text) {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = text;
        updateDialogButtons();
    };
    ProgramUpdateLayout layout;
    // Time may have passed since the dialog opened, so the layout is computed again and has to
    // match the confirmed root.
    if (!computeProgramUpdateLayout(layout) || layout.releaseRoot.generic_string() != installRequest_.collectionRoot)
        return fail("主程序下载位置已改变，请重新确认");
    std::error_code error;
    // An existing directory is no error for create_directory, not even when reached through a
    // link, which is why the type is checked afterwards.
    fs::create_directory(layout.programUpdateDirectory, error);
    if (error || fs::symlink_status(layout.programUpdateDirectory, error).type() != fs::file_type::directory)
        return fail("主程序更新暂存目录存在冲突");
    bool known = false;
    // A previous release still lying there belongs to an unfinished swap, and a new download must
    // not start over it. An uncertain answer counts the same.
    if (detail::exists(layout.previousDirectory, known) || !known)
        return fail("主程序更新存在待恢复的旧版本，请重新运行更新助手");
    const bool staged = detail::exists(layout.stagingDirectory, known);
    if (!known)
        return fail("无法安全清理未完成的主程序解压目录");
    if (staged) {
        // Complete staging is kept and reported instead of being deleted; only an incomplete one
        // is removed, so that the download starts with an empty place.
        if (isStagedProgramReleaseComplete(layout))
            return fail("主程序已经准备完成，请重新打开更新确认");
        if (!removeDirectoryIfPresent(layout.stagingDirectory))
            return fail("无法安全清理未完成的主程序解压目录");
    }
    if (!removeDirectoryIfPresent(layout.downloadDirectory()))
        return fail("无法安全清理上次中断的主程序下载");

    // The record is made before the runner because the task is constructed with it.
    const auto record =
        beginInstallWork(DialogOperation::ProgramUpdate, 1, installRequest_.totalBytes, "正在下载并校验主程序…");
    installRunner_ = std::make_unique<GameLoading::ExclusiveLoadingRunner>(ProgramDownloadTask{
        applicationCatalog_, applicationCatalogSources_, layout.downloadDirectory(), layout.stagingDirectory, record});
}

void ResourceSelectScene::launchProgramUpdater()
{
    if (dialogMode_ != DialogMode::ReadyToApply || dialogOperation_ != DialogOperation::ProgramUpdate || installRunner_)
        return;
    const auto fail = [this](const char* text) {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = text;
        updateDialogButtons();
        focusEntry("install-primary");
        switchListHighlightOn();
    };
    ProgramUpdateLayout layout;
    bool known = false;
    // The checks are repeated because the files may have changed while the dialog was open. The
    // order matters: known is set by exists and means nothing until that call has run.
    if (!computeProgramUpdateLayout(layout) || layout.releaseRoot.generic_string() != installRequest_.collectionRoot ||
        !isStagedProgramReleaseComplete(layout) || resource_select_program_detail::exists(layout.previousDirectory, known) ||
        !known)
        return fail("已准备的主程序或更新目录不可用，当前程序没有改变");
    // The staged updater has to be in place before it can be started, and a failed first step
    // skips the second. The scene leaves its loop only once both have succeeded; otherwise the
    // program runs on with the Failed dialog.
    if (!installStagedUpdater(layout) || !startProgramUpdater(layout))
        return fail("无法启动独立更新助手，当前程序没有改变");
    logMessage("ResourceSelectScene: desktop program updater started (target=%s, release-root=%s)\n",
               layout.target.c_str(), layout.releaseRoot.generic_string().c_str());
    exitLoop(kQuitResult);
}

bool ResourceSelectScene::cleanupProgramUpdateCache()
{
    // At start-up an interrupted swap starts the updater's recovery, unlike in clearUpdateCaches,
    // which passes false.
    return resource_select_program_detail::removeProgramUpdateCache(true);
}

void ResourceSelectScene::clearUpdateCaches()
{
    if (!displaySettingsOpen_)
        return;
    // A running install or an open dialog may depend on the directories removed below, so clearing
    // waits until both are gone.
    if (installRunner_ || dialogMode_ != DialogMode::None) {
        displaySettingsMessage_ = "请先结束下载或安装，再清理缓存";
        return;
    }
    // Stays false when there is no usable collection root or the workspace path holds something
    // other than a directory; the final message then reports an incomplete clean-up.
    bool resourcesCleared = false;
    const std::string rootText = ResourceManager::instance().writableCollectionRoot();
    std::error_code error;
    if (!rootText.empty() && fs::is_directory(fs::path(rootText), error)) {
        const fs::path root(rootText);
        const fs::path workspace = OnlineUpdate::updateWorkspacePath(root);
        const fs::file_type type = fs::symlink_status(workspace, error).type();
        if (type == fs::file_type::not_found) {
            resourcesCleared = true;
        } else if (!error && type == fs::file_type::directory) {
            // Downloads are removed even when the staging folder has to stay for an unfinished
            // install.
            const bool downloads = removeDirectoryIfPresent(workspace / "downloads");
            const fs::path staging = OnlineUpdate::stagingPath(root);
            bool known = false;
            bool transaction = false;
            for (const std::string_view entry : {OnlineUpdate::kInstallRecordName, OnlineUpdate::kInstallRecordTemporaryName,
                                                OnlineUpdate::kPreviousFolderName}) {
                // One entry found is enough, and a failed query counts as found. Since exists is
                // called first, each entry is really queried; the trailing transaction carries an
                // earlier hit through later misses.
                transaction = resource_select_program_detail::exists(staging / entry, known) || !known || transaction;
            }
            resourcesCleared = !transaction && downloads && removeDirectoryIfPresent(staging);
            OnlineUpdate::removeEmptyUpdateWorkspace(root);
        }
    }
    // Runs whatever became of the resource caches, so a failure there doesn't keep the program
    // cache.
    const bool programCleared = resource_select_program_detail::removeProgramUpdateCache(false);
    displaySettingsMessage_ = resourcesCleared && programCleared ? "缓存已清理" : "部分缓存清理失败，请结束更新后重试";
}
