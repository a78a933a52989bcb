/*
 * Takes a picked package through two worker stages and a confirmation in between. The first task
 * checks and extracts into the staging area, and finishPackageImport turns its record into a plan
 * and opens the confirm dialog. From there a full package is staged and activated directly, while
 * an incremental one starts a second task whose record returns to finishPackageImport with
 * importStage 1. The steps share installRequest_, whose collectionRoot is also how
 * clearInstallStaging finds the staging area, so it must survive until that cleanup has run.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resourceselect/import/IncrementalBaseSize.h"
#include "resourceselect/import/PackageImportTasks.h"
#include "resourceselect/import/ResourcePackagePicker.h"
#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/install/InstallResultTexts.h"
#include "update/install/InstallTransaction.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

// A resource package the platform's picker handed over: examined and
// extracted on the install runner, planned and confirmed, then installed
// through the install transaction. A full package is staged and activated
// on the main thread at once; an incremental one is first built over its
// base pack by a second task. Nothing installed changes before the
// confirmation, and a refused or failed import leaves every pack as it was.

namespace fs = std::filesystem;

namespace resource_select_import_detail {

// Extraction must leave this much free space behind.
constexpr std::uint64_t kSpaceReserve = OnlineUpdate::kPackageLimits.freeSpaceReserve;
// The largest size to which the reserve can be added without wrapping. Without this bound a size
// of UINT64_MAX would wrap to kSpaceReserve - 1 and could pass the free space test.
constexpr std::uint64_t kLargestMeasured = UINT64_MAX - kSpaceReserve;

constexpr const char* kStagingRefused = "已有待处理资源更新，或无法创建安全的导入暂存目录";
constexpr const char* kBaseRefused = "增量安装需要复制完整基包，磁盘空间不足或基包不安全";

// Not a link, really a folder.
bool isRealDirectory(const fs::path& path)
{
    // symlink_status does not follow links, so a link to a folder reports itself as a link and is
    // turned down.
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory && !error;
}

// The update workspace (made when missing) and a new staging area with its
// prepared folder. A staging area that exists already belongs to an update
// waiting for the next start.
bool makeImportStaging(const fs::path& root)
{
    const fs::path workspace = OnlineUpdate::updateWorkspacePath(root);
    std::error_code error;
    // The type decides here, not the error code, which may be set merely because the path is
    // missing; hence it is cleared before the folder is made.
    if (fs::symlink_status(workspace, error).type() == fs::file_type::not_found) {
        error.clear();
        fs::create_directory(workspace, error);
        if (error)
            return false;
    }
    if (!isRealDirectory(workspace))
        return false;
    const fs::path staging = OnlineUpdate::stagingPath(root);
    const fs::file_type existing = fs::symlink_status(staging, error).type();
    // Anything but a clear not_found refuses, including a status that could not be read, so an
    // existing staging area is never written into.
    if (existing != fs::file_type::not_found)
        return false;
    error.clear();
    // One call makes the staging folder and the prepared folder inside it; both are then checked
    // again as real directories.
    fs::create_directories(importPreparedPath(staging), error);
    return !error && isRealDirectory(staging) && isRealDirectory(importPreparedPath(staging));
}

}  // namespace resource_select_import_detail

// Asks the picker for its answer while an import is pending. Status 0 keeps the request open for
// the next call; any other status clears importPending_ first, so one pick is handled once.
// Statuses 2 and 3 end with a message, the rest go on with the picked path.
void ResourceSelectScene::pollResourcePackageSelection()
{
    if (!importPending_)
        return;
    PickedResourcePackage picked = pollPickedResourcePackage();
    if (picked.status == 0)
        return;
    importPending_ = false;
    if (picked.status == 2 || picked.status == 3) {
        statusText_ = picked.status == 2 ? "已取消导入资源包"
                      : picked.message.empty() ? "无法读取所选资源包"
                                               : picked.message;
        // Back on the type choice that asked for the file.
        focusEntry(importIncremental_ == 1 ? "install-secondary" : "install-primary");
        switchListHighlightOn();
        return;
    }
    beginResourcePackageImportPreparation(picked.path);
}

// Checks the package, the root and the free space, claims the staging area and starts the first
// task. The staging area is made after the other checks, so a refusal by them leaves none behind.
void ResourceSelectScene::beginResourcePackageImportPreparation(const std::string& packagePath)
{
    namespace detail = resource_select_import_detail;
    // A task under way keeps the runner and its dialog: taking its place
    // would end a download that may be half installed.
    if (installRunner_) {
        statusText_ = detail::kStagingRefused;
        return;
    }
    fs::path package;
    fs::path root;
    std::error_code error;
    // Building a path from text can throw; both paths are then emptied, which the test below turns
    // into an ordinary refusal.
    try {
        package = fs::path(packagePath);
        root = fs::path(ResourceManager::instance().writableCollectionRoot());
    } catch (...) {
        package.clear();
        root.clear();
    }
    if (!root.empty())
        root = fs::canonical(root, error);
    // error still carries a failure of canonical into this test, so it may only be cleared
    // afterwards, before the package is looked at.
    const bool rootUsable = !root.empty() && !error && fs::is_directory(root, error) && !error;
    error.clear();
    if (package.empty() || !fs::is_regular_file(package, error) || error || !rootUsable)
        return refuseImport("所选资源包或应用专属资源目录不可用");

    const std::uintmax_t size = fs::file_size(package, error);
    std::error_code spaceError;
    // When the size could not be read the disk is not asked at all; the 0 is never compared,
    // because the next test refuses first.
    const std::uint64_t available = error ? 0 : availableSpace(root, spaceError);
    if (error || spaceError)
        return refuseImport("无法检查资源包或磁盘空间");
    // The bound on size must come before the sum, since it is what keeps the addition from
    // wrapping. An empty file is refused as well.
    if (size < 1 || size > detail::kLargestMeasured || available < size + detail::kSpaceReserve)
        return refuseImport("磁盘空间不足，无法导入资源包");
    if (!detail::makeImportStaging(root))
        return refuseImport(detail::kStagingRefused);

    dialogOperation_ = DialogOperation::ResourceImport;
    installRequest_ = InstallRequest{};
    // Set only now that the staging area is this import's own: clearInstallStaging does nothing
    // while collectionRoot is empty, and from here on a failed or cancelled task has something to
    // clear.
    installRequest_.collectionRoot = root.generic_string();
    installRequest_.totalBytes = size;

    const auto record = beginInstallWork(DialogOperation::ResourceImport, 1, size,
                                         importIncremental_ == 1 ? "正在校验并解压增量资源包…" : "正在校验并解压完整资源包…");
    // Stage 0 tells finishPackageImport to read the package check and build a plan; stage 1 marks
    // the incremental build.
    record->importStage = 0;
    record->phase.store(1, std::memory_order_relaxed);

    PackageImportPreparationTask task;
    task.packagePath = package;
    task.stagingDirectory = OnlineUpdate::stagingPath(root);
    task.record = record;
    task.incremental = importIncremental_;
    installRunner_ = std::make_unique<GameLoading::ExclusiveLoadingRunner>(std::move(task));
}

// Ends a preparation that never got a runner. No result will be collected for it, so the dialog is
// set up here.
void ResourceSelectScene::refuseImport(const char* text)
{
    dialogMode_ = DialogMode::Failed;
    dialogOperation_ = DialogOperation::ResourceImport;
    // Nothing of this import is staged yet: closing must not clear a
    // staging area that belongs to someone else.
    installRequest_ = InstallRequest{};
    dialogText_ = text;
    updateDialogButtons();
    focusEntry("install-primary");
    switchListHighlightOn();
}

void ResourceSelectScene::startConfirmedResourceImport()
{
    // Confirming counts only for an import in its confirm dialog, with the first task already
    // collected and exactly one install target. A repeated call after the mode has changed does
    // nothing.
    if (dialogOperation_ != DialogOperation::ResourceImport || dialogMode_ != DialogMode::Confirm || installRunner_ ||
        installRequest_.installTargets.size() != 1)
        return;
    if (importIncremental_ == 1)
        return startIncrementalImport();

    const ResourceInstallReport report = OnlineUpdate::stageInstallTransaction(
        fs::path(installRequest_.collectionRoot), installRequest_.id, installRequest_.installTargets);
    if (report.status != ResourceInstallStatus::Success) {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = installTransactionStatusText(report.status);
        // clearInstallStaging still keeps the area when it holds an install record or the backups
        // of replaced packs.
        clearInstallStaging();
        endInstallDialog();
        return;
    }
    activateImportedResources(false);
}

// Starts the second stage: finds the installed base pack, checks that a full copy of it fits on
// the disk, and hands plan, base and package description to the task.
void ResourceSelectScene::startIncrementalImport()
{
    namespace detail = resource_select_import_detail;
    // The planned base under the id as planned, else as the request's map keys it.
    auto base = installRequest_.installedPaths.find(installRequest_.id);
    if (base == installRequest_.installedPaths.end())
        base = installRequest_.installedPaths.find(toLowerCopy(installRequest_.id));
    fs::path root;
    try {
        root = fs::path(installRequest_.collectionRoot);
    } catch (...) {
        root.clear();
    }
    std::error_code spaceError;
    const std::uint64_t available = root.empty() ? 0 : availableSpace(root, spaceError);
    // A missing base or root is reported before a space error; with an empty root the space was
    // not queried.
    if (base == installRequest_.installedPaths.end() || root.empty())
        return refuseIncrementalImport(detail::kBaseRefused);
    if (spaceError)
        return refuseIncrementalImport("无法检查增量安装所需磁盘空间");
    std::uint64_t bytes = 0;
    // Evaluated left to right: bytes is valid only after a successful measurement, and the limit
    // keeps the sum from wrapping. A base of 1000 bytes needs 1000 plus the reserve free.
    if (!measureIncrementalBase(base->second, bytes) || bytes > detail::kLargestMeasured ||
        bytes + detail::kSpaceReserve > available)
        return refuseIncrementalImport(detail::kBaseRefused);

    const auto record = beginInstallWork(DialogOperation::ResourceImport, 1, bytes, "正在复制基包并应用增量资源…");
    record->importStage = 1;
    record->phase.store(2, std::memory_order_relaxed);

    IncrementalImportTask task;
    task.collectionRoot = root;
    task.stagingDirectory = OnlineUpdate::stagingPath(root);
    // base points into installRequest_.installedPaths, so the request must not be replaced or
    // cleared before this line.
    task.baseDirectory = base->second;
    task.gameId = installRequest_.id;
    task.installTargets = installRequest_.installTargets;
    task.description = importDescription_;
    task.record = record;
    installRunner_ = std::make_unique<GameLoading::ExclusiveLoadingRunner>(std::move(task));
}

// The staging area stays until the dialog is closed.
void ResourceSelectScene::refuseIncrementalImport(const char* text)
{
    // installRequest_ stays filled, because clearInstallStaging finds the staging area through it.
    dialogMode_ = DialogMode::Failed;
    dialogText_ = text;
    endInstallDialog();
}

// Sorts a finished import task: cancelled first, then the incremental build, then the preparation.
// A task that completed still counts as failed unless the statuses in its record agree.
void ResourceSelectScene::finishPackageImport(std::int32_t code, const ResourceInstallWorkerResult& record)
{
    if (code == GameLoading::LoadingTaskCode::Cancelled) {
        // Must run before endCancelledInstall, which empties installRequest_; with an empty root
        // the cleanup would return without removing anything.
        clearInstallStaging();
        // No entry of the scene has this name: nothing keeps the focus.
        endCancelledInstall("资源包导入已取消，现有资源未改变", "import-cancelled");
        return;
    }
    const bool completed = code == GameLoading::LoadingTaskCode::Completed;
    if (record.importStage == 1) {
        if (completed && record.incrementalImport.status == OnlineUpdate::PackageStatus::Completed &&
            record.installReport.status == ResourceInstallStatus::Success) {
            activateImportedResources(true);
            return;
        }
        dialogMode_ = DialogMode::Failed;
        // The build over the base comes before the install transaction, so its status is reported
        // first; the transaction's text is used only when the build completed.
        dialogText_ = record.incrementalImport.status != OnlineUpdate::PackageStatus::Completed
                          ? packageImportStatusText(record.incrementalImport.status)
                          : installTransactionStatusText(record.installReport.status);
        clearInstallStaging();
        statusText_ = "增量资源包导入失败，现有资源未改变";
        endInstallDialog();
        return;
    }
    std::string planError;
    if (completed && record.packageCheck.status == OnlineUpdate::PackageStatus::Completed) {
        // The plan is built in a local request. If it is refused, installRequest_ still holds the
        // collectionRoot that the cleanup below needs.
        InstallRequest planned;
        if (buildImportPlan(record.packageDescription, importIncremental_, planned, planError)) {
            importDescription_ = record.packageDescription;
            installRequest_ = std::move(planned);
            dialogMode_ = DialogMode::Confirm;
            dialogText_.clear();
            confirmationPage_ = 0;
            endInstallDialog();
            return;
        }
    }
    dialogMode_ = DialogMode::Failed;
    // planError is filled only when a plan was tried; otherwise the status of the package check
    // explains the failure.
    dialogText_ = !planError.empty() ? planError : packageImportStatusText(record.packageCheck.status);
    clearInstallStaging();
    statusText_ = "资源包校验失败，现有资源未改变";
    endInstallDialog();
}

// Last step of both kinds of import. The list is rebuilt and the focus configured again only after
// a successful activation; on failure the manager's own message wins over the fixed texts.
void ResourceSelectScene::activateImportedResources(bool incremental)
{
    std::string message;
    if (ResourceManager::instance().activatePreparedResources(message, true)) {
        refreshResourceList();
        configureFocus();
        dialogMode_ = DialogMode::Succeeded;
        dialogText_ = incremental ? "增量包已覆盖到同 ID 基包并刷新资源列表。"
                                  : "资源包已导入应用专属目录并刷新资源列表。关闭此提示后即可选择进入。";
        statusText_ = incremental ? "增量资源包导入完成" : "资源包导入完成";
    } else {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = !message.empty() ? message
                      : incremental    ? "增量资源未能启用，请重启后重试"
                                       : "资源包未能启用，请重启后重试";
        statusText_ = incremental ? "增量资源包导入失败" : "资源包导入失败";
    }
    endInstallDialog();
}
