/*
 * Builds the InstallRequest for one list row and opens the confirmation dialog on it. The row is
 * checked first, then planned against the catalog, then the collection folder, the common
 * resources and the free space are examined, and last a folder is picked for each plan step. A
 * refusal travels back as text in `failure`, which openResourceDownloadConfirmation puts in the
 * status line and the log. Folder picking runs after the request's fields are filled, so a false
 * result can leave a half-filled request that callers must drop. The set of folder names read from
 * the collection is shared by the steps, which keeps new packs of one plan apart.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/files/reading/WholeFileRead.h"
#include "platform/log/Log.h"
#include "resources/ResourceManager.h"
#include "resources/manager/InstallTransactionHandler.h"
#include "resources/manager/ResourceManagerText.h"
#include "resources/profile/ProgramVersion.h"
#include "resourceselect/install/ByteSizeText.h"
#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/install/InstallTexts.h"
#include "resourceselect/install/InstalledResourceState.h"
#include "resourceselect/install/NetworkConnection.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "update/artifacts/CommonVersionFile.h"
#include "update/catalog/CatalogFetch.h"
#include "update/catalog/PackDirectoryName.h"
#include "update/planning/ResourceDownloadPlanner.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <system_error>

// The request behind a download confirmation: the plan against the
// resource catalog, whether the common resources come along, the folder of
// every pack in the writable collection and the room for it all. Built on
// the main thread from the state of the moment; the download task gets
// copies.

namespace fs = std::filesystem;

namespace resource_select_request_detail {

constexpr std::uint64_t kSpaceReserve = 67108864;  // 64 MiB kept free beyond the download
// Limit for both reads of version.ini below. The file layer takes it as a signed 32-bit number, so
// a new value must still fit std::int32_t.
constexpr std::uint64_t kMaxCommonVersionBytes = 4096;

// The installed common resources' "version.ini": the collection's own
// "common" folder when there is one, else the common resources the file
// layer holds. Empty when nothing usable was read.
std::string installedCommonVersionText(const fs::path& root)
{
    std::error_code error;
    const fs::file_status common = fs::status(root / "common", error);
    FileBuffer buffer;
    std::int32_t size = 0;
    // The existence of the folder picks the source, not the success of the read: once "common" is
    // there, an unreadable or empty version.ini gives an empty text and the file layer is not
    // asked. A status query that fails goes to the file layer like a missing folder.
    if (!error && fs::exists(common)) {
        if (!readWholeFile((root / "common" / "version.ini").string(), buffer, size, kMaxCommonVersionBytes) ||
            size < 1)
            return {};
        return std::string(buffer.get(), static_cast<std::size_t>(size));
    }
    if (!File::readCommonFileWithLimit("version.ini", buffer, size, static_cast<std::int32_t>(kMaxCommonVersionBytes)) ||
        size < 1)
        return {};
    return std::string(buffer.get(), static_cast<std::size_t>(size));
}

// The folder a plan step installs into. Adds a new folder's name to
// `taken` (the collection's entries) and every chosen folder to `chosen`.
bool chooseStepFolder(const OnlineUpdate::CatalogResource* entry, const fs::path& root, std::set<std::string>& taken,
                      std::set<std::string>& chosen, std::string& folder, bool& replaces, std::string& failure)
{
    if (!entry) {
        failure = "线上依赖计划包含无效资源";
        return false;
    }
    // Both outputs are reset here because `replaces` also tells the loop below whether an earlier
    // entry already matched.
    folder.clear();
    replaces = false;
    const std::string id = asciiLowerCopy(entry->id);
    for (const ResourceEntry& pack : ResourceManager::instance().entries()) {
        if (asciiLowerCopy(pack.profile.id) != id)
            continue;
        std::error_code error;
        // Links are resolved first, so the parent test below judges where the pack really lies. A
        // path that cannot be resolved is passed over as not replaceable.
        const fs::path canonical = fs::canonical(fs::path(pack.rootPath), error);
        if (error)
            continue;
        // Only a pack directly inside the writable collection can be replaced.
        if (!fs::equivalent(canonical.parent_path(), root, error) || error)
            continue;
        if (!fs::is_directory(canonical, error) || error) {
            failure = "可写资源目录不是普通目录：" + entry->id;
            return false;
        }
        const std::string name = canonical.filename().generic_string();
        if (!OnlineUpdate::isValidPackDirectoryName(name)) {
            failure = "本地资源目录名不安全：" + name;
            return false;
        }
        // The same ID may be listed twice for one folder, but two different folders leave no
        // single target. With ASCII case ignored, "Demo" then "demo" passes, while "demo" then
        // "demo-2" fails.
        if (replaces && asciiLowerCopy(folder) != asciiLowerCopy(name)) {
            failure = "存在多个同 ID 的可写资源，无法确定替换目录：" + entry->id;
            return false;
        }
        folder = name;
        replaces = true;
    }
    // A new pack takes the catalog's folder name, or the artifact's file name without its last
    // extension: "packs/demo.zip" gives "demo". A name that fails the directory check becomes
    // "resource".
    if (!replaces) {
        std::string candidate = entry->installDirectory;
        if (candidate.empty())
            candidate = fs::path(entry->artifact.path).stem().generic_string();
        if (!OnlineUpdate::isValidPackDirectoryName(candidate))
            candidate = "resource";
        folder = candidate;
        // Names in `taken` are in lower case, so folders that differ only in ASCII case count as a
        // clash. With "demo" and "demo-2" present, the loop ends at "demo-3", which is then
        // reserved for the steps that follow.
        for (std::uint64_t suffix = 2; taken.count(asciiLowerCopy(folder)) != 0; ++suffix)
            folder = candidate + "-" + std::to_string(suffix);
        taken.insert(asciiLowerCopy(folder));
    }
    // New names were just made unique through `taken`, so this stops plan steps that would replace
    // one and the same existing folder.
    if (!chosen.insert(asciiLowerCopy(folder)).second) {
        failure = "多个资源指向同一安装目录：" + folder;
        return false;
    }
    return true;
}

}  // namespace resource_select_request_detail

// Fills `request` for a row of the list and returns true when there is something to install.
// `allowFull` permits a complete download of a pack that needs no update; without it, a request
// with no targets returns false with an empty `failure`, which the caller takes as a silent no.
bool ResourceSelectScene::buildResourceDownloadRequest(std::int32_t rowIndex, InstallRequest& request,
                                                        std::string& failure, bool allowFull) const
{
    namespace detail = resource_select_request_detail;
    using Mode = OnlineUpdate::RequestedResourceDownloadMode;
    request = InstallRequest{};
    failure.clear();
    const auto fail = [&failure](std::string text) {
        failure = std::move(text);
        return false;
    };
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= rows_.size())
        return fail("未选择线上资源");
    const ResourceListRow& row = rows_[static_cast<std::size_t>(rowIndex)];
    if (!row.inCatalog || row.id.empty())
        return fail("所选资源没有线上条目");
    // A broken row counts as a replacement even when it has no local index.
    const bool replacesExisting = row.localIndex >= 0 || row.broken;
    const bool sameVersion = replacesExisting && !row.localVersion.empty() && row.localVersion == row.onlineVersion;

    InstalledResourceState installed = collectInstalledResourceState();
    OnlineUpdate::ResourceDownloadPlan plan = OnlineUpdate::planResourceDownload(
        resourceCatalog_, row.id, kProgramVersion, installed.installedArtifacts, Mode::Automatic);
    Mode mode = Mode::Automatic;
    // The automatic plan is tried first and is replaced by a full one in two cases: the local pack
    // is newer than the online one, or both versions are equal and no steps came out. Local 1.2
    // against online 1.2 with an empty plan therefore becomes a full download.
    if (allowFull && plan.status == OnlineUpdate::ResourceDownloadPlanStatus::Planned &&
        (row.localNewer || (sameVersion && plan.steps.empty()))) {
        plan = OnlineUpdate::planResourceDownload(resourceCatalog_, row.id, kProgramVersion,
                                                  installed.installedArtifacts, Mode::Full);
        mode = Mode::Full;
    }
    // Tests whichever plan is now current, since the full plan can fail where the automatic one
    // did not.
    if (plan.status != OnlineUpdate::ResourceDownloadPlanStatus::Planned)
        return fail(resourcePlanFailureText(plan.status, plan.subjectId));

    const std::string& writable = ResourceManager::instance().writableCollectionRoot();
    if (writable.empty())
        return fail("当前平台没有可写资源集合");
    std::error_code error;
    // The resolved root is what chooseStepFolder compares pack parents with, and it is stored in
    // the request as the collection root.
    const fs::path root = fs::canonical(fs::path(writable), error);
    if (error)
        return fail("资源集合路径无法解析");
    if (!fs::is_directory(root, error) || error)
        return fail("资源集合目录不可用");

    const std::string versionText = detail::installedCommonVersionText(root);
    const std::string installedCommonCrc = versionText.empty() ? std::string() : commonInstalledArtifactCrc(versionText);
    const bool includesCommon = OnlineUpdate::commonReleaseDiffers(resourceCatalog_, installedCommonCrc);

    std::uint64_t total = plan.totalBytes;
    if (includesCommon) {
        const std::uint64_t commonBytes = resourceCatalog_.common->artifact.size;
        // Subtracting from the maximum tests the sum without wrapping around; adding first could
        // turn a huge size into a small one.
        if (commonBytes > std::numeric_limits<std::uint64_t>::max() - total)
            return fail("线上资源下载大小无效");
        std::error_code inspect;
        const fs::file_status common = fs::symlink_status(root / "common", inspect);
        // The link itself is inspected, so a dangling link named "common" counts as present and
        // has to pass the directory check. A missing folder skips that check, as there is nothing
        // to replace.
        const bool missing = common.type() == fs::file_type::not_found && (!inspect || inspect.value() == ENOENT);
        if (!missing && (inspect || !installTransactionHandler().isCommonResourceDirectory(root / "common")))
            return fail("现有游戏运行文件目录不可安全替换");
        total += commonBytes;
    }

    const std::uint64_t available = availableSpace(root, error);
    if (error)
        return fail("无法检查资源目录磁盘空间");
    // The first half keeps the addition in the second from overflowing. A 100 MiB download needs
    // at least 164 MiB available; exactly 164 MiB passes.
    if (total > std::numeric_limits<std::uint64_t>::max() - detail::kSpaceReserve ||
        total + detail::kSpaceReserve > available)
        return fail("设备空间不足。剩余下载 " + formatByteSize(total) + "，当前可用 " + formatByteSize(available) +
                    "，还需保留 64 MiB，下载后解压也要占空间。请到系统设置清理空间，再返回游戏下载。");

    std::set<std::string> taken;
    {
        fs::directory_iterator entry(root, fs::directory_options::skip_permission_denied, error);
        // A failed increment ends the loop with `error` set, so the test after it catches a
        // listing that broke off. Going on with a partial list could hand a new pack the name of
        // an existing folder.
        for (; !error && entry != fs::directory_iterator(); entry.increment(error))
            taken.insert(asciiLowerCopy(entry->path().filename().generic_string()));
        if (error)
            return fail("无法读取资源集合目录");
    }

    request.id = row.id;
    request.collectionRoot = root.generic_string();
    request.totalBytes = total;
    request.replacesExisting = replacesExisting;
    request.sameVersion = sameVersion;
    request.downloadMode = mode;
    request.includesCommon = includesCommon;
    // The maps are moved out, so `installed` must not be used for planning after this point.
    request.installedArtifacts = std::move(installed.installedArtifacts);
    request.installedPaths = std::move(installed.installedPaths);

    std::set<std::string> chosen;
    for (const OnlineUpdate::ResourceDownloadStep& step : plan.steps) {
        std::string folder;
        bool replaces = false;
        if (!detail::chooseStepFolder(step.entry, root, taken, chosen, folder, replaces, failure))
            return false;
        // Targets and confirmation items are appended in pairs, which keeps both lists in the same
        // order.
        request.installTargets.push_back(ResourceInstallPackage{step.entry->id, folder, false});
        request.confirmationItems.push_back(InstallConfirmationItem{
            step.entry->name.empty() ? step.entry->id : step.entry->name, step.entry->version,
            step.entry->releaseNotes, folder, replaces, static_cast<std::int32_t>(step.kind)});
    }
    // The common resources come after the plan's steps and go to a fixed folder, without passing
    // through chooseStepFolder.
    if (includesCommon) {
        std::error_code inspect;
        const bool commonExists = fs::exists(fs::symlink_status(root / "common", inspect)) && !inspect;
        request.installTargets.push_back(ResourceInstallPackage{"common", "common", false});
        request.confirmationItems.push_back(InstallConfirmationItem{"游戏运行文件（自动）", resourceCatalog_.common->version,
                                                                    resourceCatalog_.common->releaseNotes, "common",
                                                                    commonExists, 0});
    }
    if (request.installTargets.empty())
        return fail(allowFull ? "所选游戏、依赖和运行文件均已是当前线上制品" : "");
    return true;
}

// Returns true once the dialog is up. It refuses while another dialog is open or a runner exists,
// and an update offer that finds nothing to install ends without a message.
bool ResourceSelectScene::openResourceDownloadConfirmation(bool updateOffer)
{
    if (dialogMode_ != DialogMode::None || installRunner_ || !packList_)
        return false;
    const std::int32_t selected = packList_->selectedIndex();
    InstallRequest request;
    std::string failure;
    const bool built = buildResourceDownloadRequest(selected, request, failure, !updateOffer);
    if (!built) {
        if (!failure.empty()) {
            statusText_ = failure;
            logMessage("ResourceSelectScene: resource download confirmation failed (entry=%d, reason=%s)\n", selected,
                       failure.c_str());
        }
        return false;
    }
    cancelPointers();
    dialogOperation_ = DialogOperation::ResourceDownload;
    updateOffer_ = updateOffer;
    installRequest_ = std::move(request);
    // A request with zero bytes to fetch raises no mobile data warning, whatever the connection.
    mobileDataWarning_ = installRequest_.totalBytes != 0 && getNetworkConnectionKind() == 2;
    dialogText_.clear();
    mobileDataAcknowledged_ = false;
    confirmationPage_ = 0;
    dialogMode_ = DialogMode::Confirm;
    setMainControlsShown(false);
    updateDialogButtons();
    // Focus starts on the second button, so a confirm press carried over from the list runs
    // dialogSecondary and not dialogPrimary. Hidden controls cannot take focus, hence the button
    // update comes first.
    focusEntry("install-secondary");
    switchListHighlightOn();
    return true;
}
