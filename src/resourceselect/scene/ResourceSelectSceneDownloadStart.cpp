/*
 * Carries a confirmed request from the dialog into a ResourceDownloadTask and starts it in a
 * runner. Dialog state is tested first, then the directories on disk, and only then is the work
 * record created and shared with the task. A directory check that fails switches the dialog to
 * Failed with its text, before any record or task exists. Once installRunner_ is set, a second
 * start is refused.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/install/ResourceDownloadTask.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

// The confirmed game download starts here once the collection, its update
// workspace and the absence of a pending install have been checked again:
// they may have changed since the confirmation opened.
void ResourceSelectScene::startConfirmedResourceDownload()
{
    // Program updates are confirmed through the same dialog, so they are passed on before the
    // checks meant for game downloads.
    if (dialogMode_ == DialogMode::Confirm && dialogOperation_ == DialogOperation::ProgramUpdate)
        return startConfirmedProgramDownload();
    if (dialogMode_ != DialogMode::Confirm || dialogOperation_ != DialogOperation::ResourceDownload)
        return;
    if (installRunner_ || installRequest_.installTargets.empty())
        return;
    const auto fail = [this](const char* text) {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = text;
        updateDialogButtons();
    };
    const fs::path root(installRequest_.collectionRoot);
    std::error_code error;
    if (!fs::is_directory(root, error) || error)
        return fail("资源集合目录不可用");

    const fs::path workspace = OnlineUpdate::updateWorkspacePath(root);
    // The link is not followed, so a link at the workspace path has a type other than directory
    // and is refused below.
    fs::file_status status = fs::symlink_status(workspace, error);
    if (status.type() == fs::file_type::not_found) {
        // A missing path may leave its error code set, which the test below would take for a
        // failure.
        error.clear();
        fs::create_directory(workspace, error);
        if (!error)
            status = fs::symlink_status(workspace, error);
    }
    if (error || status.type() != fs::file_type::directory)
        return fail("无法创建安全的资源更新暂存目录");

    // A staged install that was never made live waits for the next start's recovery.
    const fs::file_status staging = fs::symlink_status(OnlineUpdate::stagingPath(root), error);
    // Only a definite "not found" lets the download go on; a query that fails has another type and
    // stops here too.
    if (staging.type() != fs::file_type::not_found)
        return fail("已有待处理资源更新，请退出并重新启动游戏");

    const auto record = beginInstallWork(dialogOperation_, installRequest_.installTargets.size(),
                                         installRequest_.totalBytes, "正在下载游戏资源…");
    ResourceDownloadTask task;
    task.catalog = resourceCatalog_;
    task.gameId = installRequest_.id;
    task.sources = resourceCatalogSources_;
    task.collectionRoot = fs::absolute(root, error);
    // Derived from the absolute root set just above, so both paths in the task share one base;
    // keep this order.
    task.stagingDirectory = OnlineUpdate::stagingPath(task.collectionRoot);
    task.installTargets = installRequest_.installTargets;
    task.installedArtifacts = installRequest_.installedArtifacts;
    task.installedFolders = OnlineUpdate::InstalledFolderMap(installRequest_.installedPaths.begin(),
                                                             installRequest_.installedPaths.end());
    task.mode = installRequest_.downloadMode;
    task.includesCommon = installRequest_.includesCommon;
    task.record = record;
    installRunner_ = std::make_unique<GameLoading::ExclusiveLoadingRunner>(std::move(task));
}
