/*
 * Carries a background task from its start to the dialog that reports it. beginInstallWork makes
 * the record that scene and task share, pollResourceInstall collects the finished runner, and
 * finishResourceInstall picks the handler by the record's kind. The download handlers test for
 * cancellation first, then for complete success, and treat the rest as failure. They set the
 * dialog mode and text before endInstallDialog, which picks the focus from that mode.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resources/ResourceManager.h"
#include "resourceselect/install/InstallResultTexts.h"

#include <string>

// The install runner's task, whatever it was, is collected here once per
// frame. Every text comes from the shared record and the task's result
// code; the task's English message only goes to the runner's log.

namespace resource_select_install_results_detail {

constexpr std::int32_t kCompleted = GameLoading::LoadingTaskCode::Completed;
constexpr std::int32_t kCancelled = GameLoading::LoadingTaskCode::Cancelled;
constexpr std::uint32_t kPrepared = OnlineUpdate::PreparationStatus::Prepared;
constexpr std::uint32_t kPreparationCancelled = OnlineUpdate::PreparationStatus::Cancelled;

}  // namespace resource_select_install_results_detail

// Opens the working dialog and makes the record. The scene keeps one reference in installResult_
// and the caller must give the returned one to its task, since the results are read from this
// record. The kind stored here later selects the finish handler.
std::shared_ptr<ResourceSelectScene::ResourceInstallWorkerResult> ResourceSelectScene::beginInstallWork(
    DialogOperation operation, std::uint64_t itemCount, std::uint64_t totalBytes, const char* text)
{
    auto record = std::make_shared<ResourceInstallWorkerResult>();
    record->kind = static_cast<std::int32_t>(operation);
    record->itemCount = itemCount;
    record->totalBytes = totalBytes;
    installResult_ = record;
    dialogMode_ = DialogMode::Working;
    dialogText_ = text;
    updateDialogButtons();
    focusEntry("install-secondary");
    return record;
}

// The finish handler is passed to poll and works while installRunner_ and installResult_ are still
// set. Both are released afterwards, so a handler must not store a new runner or record: the
// resets below would drop it.
void ResourceSelectScene::pollResourceInstall()
{
    if (!installRunner_)
        return;
    const bool collected = installRunner_->poll(
        {}, [this](const GameLoading::ExclusiveLoadingCompletion& completion) { finishResourceInstall(completion); },
        {});
    if (!collected)
        return;
    // Released before the buttons are refreshed, so that they are judged with no task in place.
    // startConfirmedResourceImport also needs the runner gone.
    installRunner_.reset();
    installResult_.reset();
    refreshCheckUpdatesButton();
    refreshOnlineActionButton();
}

void ResourceSelectScene::finishResourceInstall(const GameLoading::ExclusiveLoadingCompletion& completion)
{
    // A local reference keeps the record alive for the whole handler, whatever happens to
    // installResult_ meanwhile.
    const std::shared_ptr<ResourceInstallWorkerResult> record = installResult_;
    const std::int32_t code = completion.result.code;
    if (!record) {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = "资源操作结果不可用";
        endInstallDialog();
        return;
    }
    switch (record->kind) {
    case static_cast<std::int32_t>(DialogOperation::SaveTransfer):
        finishSaveTransfer(completion);
        return;
    case static_cast<std::int32_t>(DialogOperation::ResourceImport):
        finishPackageImport(code, *record);
        return;
    case static_cast<std::int32_t>(DialogOperation::ProgramUpdate):
        finishProgramDownload(code, *record);
        return;
    // Any kind without a case of its own is treated as a game download.
    default:
        finishGameDownload(code, *record);
        return;
    }
}

// Sorts a finished game download, which may include the common resources. Success needs the
// runner's code, each requested preparation and the install transaction to agree.
void ResourceSelectScene::finishGameDownload(std::int32_t code, const ResourceInstallWorkerResult& record)
{
    namespace detail = resource_select_install_results_detail;
    // When the request had no common part, its status in the record is ignored throughout, as
    // nothing set out to fill it.
    const bool common = installRequest_.includesCommon;
    if (code == detail::kCancelled || record.resourcePreparation.status == detail::kPreparationCancelled ||
        (common && record.commonPreparation.status == detail::kPreparationCancelled)) {
        endCancelledInstall("资源下载已取消，现有资源未改变", "resource-list");
        return;
    }
    if (code == detail::kCompleted && record.resourcePreparation.status == detail::kPrepared &&
        (!common || record.commonPreparation.status == detail::kPrepared) &&
        record.installReport.status == ResourceInstallStatus::Success) {
        activateInstalledResources();
        return;
    }
    dialogMode_ = DialogMode::Failed;
    // Names the first stage that failed, in the order resources, common resources, transaction.
    // With the resources prepared and the common part failed, the text is about the common part.
    if (record.resourcePreparation.status != detail::kPrepared)
        dialogText_ = resourcePreparationFailureText(record.resourcePreparation);
    else if (common && record.commonPreparation.status != detail::kPrepared)
        dialogText_ = commonPreparationFailureText(record.commonPreparation);
    else
        dialogText_ = installTransactionStatusText(record.installReport.status);
    endInstallDialog();
}

// Success here only leads to ReadyToApply: the program is downloaded and extracted, but nothing is
// replaced until the user chooses to install.
void ResourceSelectScene::finishProgramDownload(std::int32_t code, const ResourceInstallWorkerResult& record)
{
    namespace detail = resource_select_install_results_detail;
    const OnlineUpdate::PreparedProgramDownload& download = record.programPreparation;
    if (code == detail::kCancelled || download.status == detail::kPreparationCancelled) {
        endCancelledInstall("主程序下载已取消，当前程序未改变", "resource-list");
        return;
    }
    if (code == detail::kCompleted && download.status == detail::kPrepared &&
        record.programExtraction.status == OnlineUpdate::PackageStatus::Completed) {
        dialogMode_ = DialogMode::ReadyToApply;
        dialogText_ = "主程序已下载并校验完成。选择“安装并退出”后，独立更新助手会更新程序、引擎资源和公共资源；"
                      "游戏资源与存档不会改变。";
        statusText_ = "主程序已准备完成，可安装或继续当前游戏";
        endInstallDialog();
        return;
    }
    dialogMode_ = DialogMode::Failed;
    if (download.status != detail::kPrepared) {
        // Only the status and the transfer: a program has no resource line or package detail.
        OnlineUpdate::PreparedResourceDownload converted;
        converted.status = download.status;
        converted.downloadResult = download.downloadResult;
        dialogText_ = resourcePreparationFailureText(converted);
    } else {
        dialogText_ = programExtractionFailureText(record.programExtraction.status);
    }
    endInstallDialog();
}

// Activates before refreshing, so the rebuilt list can show the new packs. A failure shows the
// manager's message, or a fixed text when that is empty.
void ResourceSelectScene::activateInstalledResources()
{
    std::string message;
    if (ResourceManager::instance().activatePreparedResources(message, false)) {
        refreshResourceList();
        dialogMode_ = DialogMode::Succeeded;
        dialogText_ = "游戏资源及运行所需文件已下载、解压并启用。资源列表已刷新，请关闭此提示后选择要进入的游戏。";
        statusText_ = "资源已更新，请选择要进入的游戏";
    } else {
        dialogMode_ = DialogMode::Failed;
        dialogText_ = message.empty() ? "资源已下载，但未能刷新资源列表" : message;
        statusText_ = "资源刷新失败，请按提示处理";
    }
    endInstallDialog();
}

// Closes the dialog without a result page and returns to the main controls. The request is emptied
// here, so a caller that wants the staging area cleared has to do that first.
void ResourceSelectScene::endCancelledInstall(const char* statusText, const char* focusName)
{
    statusText_ = statusText;
    dialogMode_ = DialogMode::None;
    installRequest_ = InstallRequest{};
    dialogText_.clear();
    confirmationPage_ = 0;
    updateDialogButtons();
    setMainControlsShown(true);
    focusEntry(focusName);
    switchListHighlightOn();
}

// Set dialogMode_ before calling this: the focus goes to install-secondary for ReadyToApply and
// Confirm, and to install-primary for other modes.
void ResourceSelectScene::endInstallDialog()
{
    updateDialogButtons();
    focusEntry(dialogMode_ == DialogMode::ReadyToApply || dialogMode_ == DialogMode::Confirm ? "install-secondary"
                                                                                              : "install-primary");
    switchListHighlightOn();
}
