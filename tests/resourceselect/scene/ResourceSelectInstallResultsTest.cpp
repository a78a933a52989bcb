// The install runner's completion on records the test fills: the dialog,
// text, status line and request each outcome of a game download, a program
// download and a package import leaves, and a completion without a record.
#include "SceneFixture.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace SceneTest {
namespace {

using Mode = Access::Mode;
using Operation = Access::Operation;
using Record = ResourceSelectScene::ResourceInstallWorkerResult;
using GameLoading::LoadingTaskCode::Cancelled;
using GameLoading::LoadingTaskCode::Completed;
using GameLoading::LoadingTaskCode::Failed;
using OnlineUpdate::PackageStatus;

// Drives the scene's completion without a real download or import. A test calls begin() to plant a
// record and an open Working dialog, fills the record through the returned pointer, then calls
// finish(), whose task returns a bare result code. What the dialog says afterwards therefore comes
// from the code and the record together, and the seeded values show what the completion left
// alone.
class InstallResults : public OnePackSceneTest {
protected:
    // A record of `kind` as a starting flow leaves it, in a Working dialog.
    std::shared_ptr<Record> begin(Operation kind)
    {
        // The scene and the test share this one object, so what a test writes after begin()
        // returns is what the completion reads.
        auto record = std::make_shared<Record>();
        record->kind = static_cast<std::int32_t>(kind);
        record->itemCount = 1;
        Access::installResult(*s) = record;
        Access::dialogOperation(*s) = kind;
        Access::dialogMode(*s) = Mode::Working;
        // A marker: a case that expects "before" afterwards says that its outcome leaves the
        // status line untouched.
        Access::statusText(*s) = "before";
        // Also a marker, which tells a request that was reset (empty id) from one that was kept.
        Access::installRequest(*s).id = "first";
        Access::installRequest(*s).collectionRoot = (folder / "packs").generic_string();
        // Hidden as during a running task, so that finding the pack list visible later shows that
        // the completion brought it back.
        s->setMainControlsShown(false);
        return record;
    }
    // Runs a task ending with `code` and collects it.
    void finish(std::int32_t code)
    {
        // The task does no work and leaves the record alone; it just hands back the code.
        s->setInstallRunner(std::make_unique<GameLoading::ExclusiveLoadingRunner>(
            [code](const GameLoading::LoadingCancellationToken&) {
                GameLoading::LoadingTaskResult result;
                result.code = code;
                result.message = "an English message that no dialog shows";
                return result;
            }));
        // Waiting first means that the single poll below meets a finished task, whatever the
        // thread timing.
        Access::installRunner(*s)->waitForWorker();
        s->pollResourceInstall();
        EXPECT_FALSE(Access::hasInstallRunner(*s));
        EXPECT_EQ(Access::installResult(*s), nullptr) << "the record is released";
    }
};

// The rows follow the order in which the completion looks for a cause: the task's code, the
// resource preparation, the common preparation if it was included, then the install report. Status
// 0 passes a step and lets the next one decide. Status 6 in either preparation ends like a
// cancellation even though the code is Failed.
TEST_F(InstallResults, GameDownloadOutcomes)
{
    const struct {
        const char* name;
        std::int32_t code;
        std::function<void(Record&)> fill;
        // Goes into the request's includesCommon and decides whether commonPreparation counts.
        bool common;
        Mode mode;
        std::string text;
        std::string status;
    } cases[] = {
        {"cancelled", Cancelled, [](Record&) {}, false, Mode::None, "", "资源下载已取消，现有资源未改变"},
        {"a preparation that stopped", Failed, [](Record& r) { r.resourcePreparation.status = 6; }, false, Mode::None,
         "", "资源下载已取消，现有资源未改变"},
        {"the common resources stopped", Failed,
         [](Record& r) {
             r.resourcePreparation.status = 0;
             r.commonPreparation.status = 6;
         },
         true, Mode::None, "", "资源下载已取消，现有资源未改变"},
        {"a task that never prepared", Failed, [](Record&) {}, false, Mode::Failed, "资源下载参数无效", "before"},
        {"a 503", Failed,
         [](Record& r) {
             r.resourcePreparation.status = 7;
             // The subject id comes back as the last line of the dialog text, and the HTTP status
             // below appears in it as "HTTP 503".
             r.resourcePreparation.subjectId = "veskara-sample";
             r.resourcePreparation.downloadResult.status = OnlineUpdate::HttpsDownloadStatus::HttpError;
             r.resourcePreparation.downloadResult.httpStatus = 503;
         },
         false, Mode::Failed,
         "下载源暂时无法提供文件（HTTP 503）。请稍后重试，或切换 Wi-Fi / 移动网络。\n资源：veskara-sample", "before"},
        {"broken common resources", Failed,
         [](Record& r) {
             // No subject id is set here, yet the text ends with "common": the failing part is
             // named by its role.
             r.resourcePreparation.status = 0;
             r.commonPreparation.status = 9;
         },
         true, Mode::Failed,
         "下载文件损坏或与线上版本不一致，未安装。请点“检查更新”后重新下载；仍失败请反馈游戏名称。\n资源：common",
         "before"},
        {"common failures count only when included", Failed,
         [](Record& r) {
             // The same common status 9 as in the row before, but with includesCommon false. It is
             // passed over and the text comes from install report 2.
             r.resourcePreparation.status = 0;
             r.commonPreparation.status = 9;
             r.installReport.status = 2;
         },
         false, Mode::Failed, "资源安装目标无效", "before"},
        {"staging refused", Failed,
         [](Record& r) {
             r.resourcePreparation.status = 0;
             r.commonPreparation.status = 0;
             r.installReport.status = 6;
         },
         true, Mode::Failed, "待替换资源目录在下载期间发生变化", "before"},
        {"prepared but nothing staged to activate", Completed,
         [](Record& r) {
             // All steps report 0 and the task completed, so the completion goes on to activate.
             // Nothing was staged on disk, so that fails, and this is the one failure here that
             // also rewrites the status line.
             r.resourcePreparation.status = 0;
             r.installReport.status = 0;
         },
         false, Mode::Failed, "没有已准备的资源更新", "资源刷新失败，请按提示处理"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = begin(Operation::ResourceDownload);
        Access::installRequest(*s).includesCommon = c.common;
        c.fill(*record);
        finish(c.code);
        EXPECT_EQ(s->dialogMode(), c.mode);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(s->statusText(), c.status);
        if (c.mode == Mode::None) {
            EXPECT_TRUE(Access::installRequest(*s).id.empty()) << "the request is reset";
            EXPECT_TRUE(Access::packList(*s)->visible) << "the main controls are back";
        } else {
            EXPECT_EQ(Access::installRequest(*s).id, "first") << "the request stays for the dialog";
        }
        // A failure leaves its dialog open. begin() sets the mode again for the next case; after
        // the last one this leaves the scene without a dialog.
        Access::dialogMode(*s) = Mode::None;
    }
}

// Two steps decide here, the download and then the extraction. The cut transfer shows the order:
// its extraction status is InvalidArguments too, but the text speaks of the network.
TEST_F(InstallResults, ProgramDownloadOutcomes)
{
    const std::string ready = "主程序已下载并校验完成。选择“安装并退出”后，独立更新助手会更新程序、引擎资源和公共资源；"
                              "游戏资源与存档不会改变。";
    const struct {
        const char* name;
        std::int32_t code;
        // As with game resources, 0 passes on to the next step, 6 counts as cancelled and 7 takes
        // its text from the transfer status.
        std::uint32_t download;
        // An empty initializer gives the enumerator of value 0, used in rows where the transfer is
        // not the cause.
        OnlineUpdate::HttpsDownloadStatus transfer;
        PackageStatus extraction;
        Mode mode;
        std::string text;
        std::string status;
    } cases[] = {
        {"cancelled", Cancelled, 1, {}, PackageStatus::InvalidArguments, Mode::None, "", "主程序下载已取消，当前程序未改变"},
        {"a stopped download", Failed, 6, {}, PackageStatus::InvalidArguments, Mode::None, "",
         "主程序下载已取消，当前程序未改变"},
        {"ready", Completed, 0, {}, PackageStatus::Completed, Mode::ReadyToApply, ready,
         "主程序已准备完成，可安装或继续当前游戏"},
        {"a cut transfer", Failed, 7, OnlineUpdate::HttpsDownloadStatus::TransferFailed, PackageStatus::InvalidArguments,
         Mode::Failed, "网络连接中断或超时。请确认 Wi-Fi 或移动网络可上网，再重试。", "before"},
        {"no updater", Failed, 0, {}, PackageStatus::MissingUpdater, Mode::Failed, "程序安装包缺少独立更新助手", "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = begin(Operation::ProgramUpdate);
        record->programPreparation.status = c.download;
        record->programPreparation.downloadResult.status = c.transfer;
        record->programPreparation.downloadResult.detailCode = 0;
        record->programExtraction.status = c.extraction;
        finish(c.code);
        EXPECT_EQ(s->dialogMode(), c.mode);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(s->statusText(), c.status);
        Access::dialogMode(*s) = Mode::None;
    }
}

// The import stage picks the status line: 0 blames the package check, 1 the incremental import. A
// bad package status wins over the install report, so report 2 in the refused rows does not show;
// with the package Completed, report 5 supplies the text.
TEST_F(InstallResults, PackageImportOutcomesAndAMissingRecord)
{
    // Lies under the collectionRoot that begin() puts into the request, which is where the
    // completion has to look for it.
    const fs::path staging = folder / "packs/.vesk-update/current";
    const struct {
        const char* name;
        std::int32_t code;
        std::int32_t stage;
        PackageStatus package;
        std::int32_t report;
        Mode mode;
        std::string text;
        std::string status;
    } cases[] = {
        {"cancelled", Cancelled, 0, PackageStatus::Completed, 2, Mode::None, "", "资源包导入已取消，现有资源未改变"},
        {"a refused package", Failed, 0, PackageStatus::InvalidEntryPath, 2, Mode::Failed,
         "资源包包含不安全、重复或不支持的文件",
         "资源包校验失败，现有资源未改变"},
        {"a refused increment", Failed, 1, PackageStatus::TooManyEntries, 2, Mode::Failed,
         "资源包文件数量或解压大小超过安全限制",
         "增量资源包导入失败，现有资源未改变"},
        {"an increment whose staging failed", Failed, 1, PackageStatus::Completed, 5, Mode::Failed,
         "资源更新暂存目录存在冲突，请重启后重试", "增量资源包导入失败，现有资源未改变"},
        {"an increment with nothing to activate", Completed, 1, PackageStatus::Completed, 0, Mode::Failed,
         "没有已准备的资源更新", "增量资源包导入失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = begin(Operation::ResourceImport);
        // Made anew for each case, because the cancelled and failed ones remove it.
        fs::create_directories(staging / "prepared");
        record->importStage = c.stage;
        // Both fields get the same status, so a row need not say which of them its stage reads.
        record->packageCheck.status = c.package;
        record->incrementalImport.status = c.package;
        record->installReport.status = c.report;
        finish(c.code);
        EXPECT_EQ(s->dialogMode(), c.mode);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(s->statusText(), c.status);
        if (c.code == Cancelled) {
            EXPECT_FALSE(Access::focusActive(*s)) << "no entry takes the focus";
        }
        // The completed row is left out: it goes through activation, and this test makes no claim
        // about its staging.
        if (c.code != Completed)
            EXPECT_FALSE(fs::exists(staging)) << "the import's staging is cleared";
        Access::dialogMode(*s) = Mode::None;
    }

    // No record at all.
    Access::installResult(*s).reset();
    // Set by hand, since begin() would plant a record again.
    Access::dialogMode(*s) = Mode::Working;
    // The task succeeds, so the Failed dialog below can come from nothing but the missing record.
    s->setInstallRunner(std::make_unique<GameLoading::ExclusiveLoadingRunner>(
        [](const GameLoading::LoadingCancellationToken&) { return GameLoading::LoadingTaskResult::success(); }));
    Access::installRunner(*s)->waitForWorker();
    s->pollResourceInstall();
    EXPECT_EQ(s->dialogMode(), Mode::Failed);
    EXPECT_EQ(s->dialogText(), "资源操作结果不可用");
    EXPECT_FALSE(Access::hasInstallRunner(*s));
}

}  // namespace
}  // namespace SceneTest
