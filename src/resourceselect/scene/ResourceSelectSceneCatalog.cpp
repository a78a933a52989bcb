/*
 * Runs the check of the two online catalogs from the request to the captions that report it. A
 * check starts a runner whose task fills a shared result record; polling hands the runner's
 * completion to the finishing step, which moves the catalogs and mirror sources into the scene and
 * rebuilds the list, and only then drops runner and record. The runner pointer doubles as the sign
 * that a check is in progress, so starting a check and enabling its button both depend on it being
 * empty. One usable catalog is enough for a successful check.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "platform/log/Log.h"
#include "resources/ResourceManager.h"
#include "resourceselect/catalog/CatalogCheckTexts.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <utility>

namespace resource_select_catalog_detail {

// Action bar buttons narrower than this get the short captions and the small font.
constexpr int kWideActionButtonWidth = 108;

}  // namespace resource_select_catalog_detail

// Clears the results but leaves catalogCheckRunner_, statusText_ and the buttons as they are. If a
// check is still running, its completion then finds no record and ends as Unavailable.
void ResourceSelectScene::resetCatalogState()
{
    catalogCheckResult_.reset();
    catalogStatus_ = OnlineCatalogStatus::NotStarted;
    resourceCatalog_ = OnlineUpdate::Catalog{};
    applicationCatalog_ = OnlineUpdate::Catalog{};
    resourceCatalogSources_ = OnlineUpdate::CatalogMirrorSources{};
    applicationCatalogSources_ = OnlineUpdate::CatalogMirrorSources{};
    programUpdateAvailable_ = false;
}

void ResourceSelectScene::requestOnlineCatalogCheck()
{
    if (catalogCheckRunner_ || installRunner_ || dialogMode_ != DialogMode::None)
        return;
    beginOnlineCatalogCheck();
}

void ResourceSelectScene::beginOnlineCatalogCheck()
{
    // Tested here as well, so a direct call cannot replace a runner that is still at work.
    if (catalogCheckRunner_ || installRunner_ || dialogMode_ != DialogMode::None)
        return;
    const ResourceManager& manager = ResourceManager::instance();
    CatalogCheckAddresses addresses{manager.updateSourceUrl(), manager.resourceCatalogUrl(),
                                    manager.applicationCatalogUrl()};
    // Without an address no runner is started; the status goes straight to Unavailable and the
    // catalogs already held are kept.
    if (addresses.empty()) {
        catalogStatus_ = OnlineCatalogStatus::Unavailable;
        statusText_ = "未配置资源和主程序在线目录，当前资源仍可直接进入";
        refreshCatalogButtons();
        return;
    }
    catalogStatus_ = OnlineCatalogStatus::Checking;
    statusText_ = "正在检查游戏资源和主程序更新…";
    // The catalogs of the last check stay listed until this one ends.
    resourceCatalogSources_ = OnlineUpdate::CatalogMirrorSources{};
    applicationCatalogSources_ = OnlineUpdate::CatalogMirrorSources{};
    programUpdateAvailable_ = false;
    // The runner does not exist yet, so in this refresh it is the Checking status that disables
    // the button.
    refreshCatalogButtons();
    // The record has to exist before the task is made, because the task and
    // finishOnlineCatalogCheck share it through this pointer.
    catalogCheckResult_ = std::make_shared<CatalogCheckWorkerResult>();
    catalogCheckRunner_ = std::make_unique<GameLoading::ExclusiveLoadingRunner>(
        makeCatalogCheckTask(std::move(addresses), catalogCheckResult_));
}

void ResourceSelectScene::pollOnlineCatalogCheck()
{
    if (!catalogCheckRunner_)
        return;
    const bool finished = catalogCheckRunner_->poll(
        {}, [this](const GameLoading::ExclusiveLoadingCompletion& completion) { finishOnlineCatalogCheck(completion); },
        {});
    if (!finished)
        return;
    // Released only after poll reports the end, since the completion handler still reads the
    // record.
    catalogCheckRunner_.reset();
    catalogCheckResult_.reset();
    // The refresh in finishOnlineCatalogCheck still saw a runner and left the button disabled;
    // this one can enable it again.
    refreshCheckUpdatesButton();
}

void ResourceSelectScene::finishOnlineCatalogCheck(const GameLoading::ExclusiveLoadingCompletion& completion)
{
    // The record may be gone while the runner lives on, as after resetCatalogState.
    if (!catalogCheckResult_) {
        catalogStatus_ = OnlineCatalogStatus::Unavailable;
        statusText_ = "检查失败，当前资源仍可直接进入";
        refreshCatalogButtons();
        return;
    }
    CatalogCheckWorkerResult& record = *catalogCheckResult_;
    const CatalogCheckSides sides = CatalogCheckSides::of(record);
    // Fails when the task itself failed or neither side is ready. With only the resource side
    // ready, the check goes on and the application catalog becomes empty.
    if (!completion.result.succeeded() || !(sides.resourceReady || sides.applicationReady)) {
        resourceCatalog_ = OnlineUpdate::Catalog{};
        applicationCatalog_ = OnlineUpdate::Catalog{};
        resourceCatalogSources_ = OnlineUpdate::CatalogMirrorSources{};
        applicationCatalogSources_ = OnlineUpdate::CatalogMirrorSources{};
        programUpdateAvailable_ = false;
        catalogStatus_ = OnlineCatalogStatus::Unavailable;
        statusText_ = catalogCheckFailureText(record);
        logMessage("ResourceSelectScene: online catalog checks failed (resource-status=%d, resource-issues=%zu, "
                   "application-status=%d, application-issues=%zu)\n",
                   static_cast<int>(record.resource.download.status), record.resource.parse.issues.size(),
                   static_cast<int>(record.application.download.status), record.application.parse.issues.size());
        refreshCatalogButtons();
        return;
    }

    // Moving is enough because the record is dropped after this check. A side that is not ready is
    // replaced by an empty catalog, so no entries of an earlier check remain.
    resourceCatalog_ = sides.resourceReady ? std::move(record.resource.parse.catalog) : OnlineUpdate::Catalog{};
    resourceCatalogSources_ =
        sides.resourceReady ? std::move(record.resource.mirrorSources) : OnlineUpdate::CatalogMirrorSources{};
    applicationCatalog_ =
        sides.applicationReady ? std::move(record.application.parse.catalog) : OnlineUpdate::Catalog{};
    applicationCatalogSources_ =
        sides.applicationReady ? std::move(record.application.mirrorSources) : OnlineUpdate::CatalogMirrorSources{};
    catalogStatus_ = OnlineCatalogStatus::Ready;
    // Has to follow the new catalogs and precede the count below, which reads rows_.
    refreshResourceList();
    configureFocus();

    CatalogCheckCounts counts;
    for (const ResourceListRow& row : rows_) {
        if (!row.inCatalog)
            continue;
        // A broken row counts as local even without an index. Catalog rows with index 2, index -1
        // and broken, and index -1 and intact give two local matches and one online-only.
        if (row.localIndex < 0 && !row.broken)
            ++counts.onlineOnly;
        else
            ++counts.localMatches;
    }
    statusText_ = catalogCheckSuccessText(sides, applicationCatalog_, counts, programUpdateAvailable_);
    logMessage("ResourceSelectScene: online catalogs ready (resource-ready=%d, application-ready=%d, resources=%zu, "
               "local-matches=%d, online-only=%d)\n",
               sides.resourceReady ? 1 : 0, sides.applicationReady ? 1 : 0, resourceCatalog_.resources.size(),
               counts.localMatches, counts.onlineOnly);
    refreshCatalogButtons();
}

// Reaches the program action button too, because refreshCheckUpdatesButton ends by refreshing it.
void ResourceSelectScene::refreshCatalogButtons()
{
    refreshCheckUpdatesButton();
    refreshOnlineActionButton();
}

void ResourceSelectScene::refreshCheckUpdatesButton()
{
    namespace detail = resource_select_catalog_detail;
    if (!checkUpdatesButton_)
        return;
    // The width of the action bar's buttons, as the layout gives them.
    const bool programShown = programActionButton_ && programActionButton_->visible;
    const bool wide = resourceSelectTopRow(layout_, programShown).exit.w >= detail::kWideActionButtonWidth;
    checkUpdatesButton_->setFontSize(wide ? 17 : 12);
    // This caption stays for NotStarted. In the narrow form Ready and Unavailable show the same
    // text.
    const char* caption = wide ? "检查更新" : "查更新";
    if (catalogStatus_ == OnlineCatalogStatus::Checking)
        caption = wide ? "正在检查更新" : "检查中";
    else if (catalogStatus_ == OnlineCatalogStatus::Ready || catalogStatus_ == OnlineCatalogStatus::Unavailable)
        caption = wide ? "重新检查更新" : "查更新";
    // The layout asks every frame; an unchanged caption is not laid out again.
    if (checkUpdatesButton_->caption.text != caption)
        checkUpdatesButton_->setText(caption);
    // A button the main controls hid stays hidden and without input.
    const bool usable = !displaySettingsOpen_ && !importPending_ && dialogMode_ == DialogMode::None &&
                        !installRunner_ && !catalogCheckRunner_ && catalogStatus_ != OnlineCatalogStatus::Checking;
    setElementState(*checkUpdatesButton_, checkUpdatesButton_->visible != 0, usable);
    refreshProgramActionButton();
}
