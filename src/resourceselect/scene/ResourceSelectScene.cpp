/*
 * Runs the pack selection scene from set-up to the choice that ends it. start() clears old state,
 * lays out the screen, creates the controls, fills the rows and begins the catalog check. After
 * that draw() drives the scene: each frame it recomputes the layout, polls file dialogs and
 * background tasks, and then paints. Clicks reach onChildClick(), which offers them to the dialogs
 * before the main controls. The loop ends through enterLocalPack() or quit(), and exit() releases
 * what the scene holds.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "platform/log/Log.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/text/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resourceselect/install/InstalledResourceState.h"
#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL_events.h>

#include <utility>

ResourceSelectScene::ResourceSelectScene(std::string preferredId) : preferredId_(std::move(preferredId))
{
    name = "ResourceSelectScene";
    priority = kDefaultPriority;
    coversScreen = 1;
    inputTransparent = 1;
    clickReport = true;
}

ResourceSelectScene::~ResourceSelectScene()
{
    // The call names its class because virtual dispatch in a destructor cannot reach a derived
    // override anyway.
    ResourceSelectScene::freeResource();
}

void ResourceSelectScene::cancelWorkers()
{
    // The runner's destructor waits for its task, which sees the request.
    if (catalogCheckRunner_)
        catalogCheckRunner_->requestCancellation();
    if (installRunner_)
        installRunner_->requestCancellation();
    // Both runners have been asked to stop before either is destroyed, so the two tasks can wind
    // down at the same time while the first reset waits.
    catalogCheckRunner_.reset();
    installRunner_.reset();
}

void ResourceSelectScene::freeResource()
{
    hintTextCache_.clear();
    // Comes before the state below is cleared, so no task of the scene is still running while its
    // records go away.
    cancelWorkers();
    focusScope_.clear();
    resetCatalogState();
    // The parent's references go here and the scene's own in the resets that follow; a control is
    // freed only when both are gone.
    removeAllChildren();
    packList_.reset();
    descriptionArea_.reset();
    descriptionScrollbar_.reset();
    exitButton_.reset();
    cheatHelpButton_.reset();
    checkUpdatesButton_.reset();
    programActionButton_.reset();
    onlineActionButton_.reset();
    removeButton_.reset();
    saveManagementButton_.reset();
    displaySettingsButton_.reset();
    displaySettingsButtons_.clear();
    cheatHelpCloseButton_.reset();
    dialogButtons_.clear();
    saveExportButton_.reset();
    saveImportButton_.reset();
    externalLinkButtons_.clear();
    focusActive_ = false;
    keyActionPending_ = false;
    keyboardFocus_ = false;
    cheatHelpOpen_ = false;
    displaySettingsOpen_ = false;
    importPending_ = false;
    catalogStatus_ = OnlineCatalogStatus::NotStarted;
    rows_.clear();
    statusText_.clear();
    resetDialogGroups();
    textImageCache_.clear();
    backgroundImage_.reset();
    cardImage_.reset();
    selectedCardImage_.reset();
    detail_ = DetailPanelState{};
    descriptionPointer_ = kNoPointer;
    Element::freeResource();
}

void ResourceSelectScene::setInstallRunner(std::unique_ptr<GameLoading::ExclusiveLoadingRunner> runner)
{
    // Takes ownership. A runner already held is destroyed by the assignment, which waits for its
    // task without asking it to cancel. A non-null runner also counts as a running task in
    // hasWorkerTask().
    installRunner_ = std::move(runner);
}

bool ResourceSelectScene::start()
{
    // Makes a repeated start begin from nothing. It also drops an install runner set beforehand,
    // so setInstallRunner() has to come after start().
    freeResource();
    int width = 0;
    int height = 0;
    if (engine)
        engine->getLogicalSize(width, height);
    w = width;
    h = height;
    computeLayout(width, height);
    loadSceneImages();
    // The order matters from here: refreshResourceList() returns at once without the pack list,
    // and configureFocus() puts the focus on that list.
    createControls();
    refreshResourceList();
    configureFocus();
    resetTime();
    refreshCheckUpdatesButton();
    beginOnlineCatalogCheck();
    return true;
}

void ResourceSelectScene::enter()
{
    // A press made before the scene was shown must not pick a card.
    SDL_FlushEvents(SDL_EVENT_MOUSE_MOTION, SDL_EVENT_MOUSE_REMOVED);
    SDL_FlushEvents(SDL_EVENT_FINGER_DOWN, SDL_EVENT_FINGER_CANCELED);
    Element::enter();
}

void ResourceSelectScene::exit()
{
    // The flags word is the run's result: releasing must not clear it.
    const std::uint32_t result = flags;
    freeResource();
    flags = result;
}

void ResourceSelectScene::draw()
{
    int width = 0;
    int height = 0;
    if (engine)
        engine->getLogicalSize(width, height);
    w = width;
    h = height;
    computeLayout(width, height);
    // The polls run before the drawing, so an answer or a finished task already shows in the same
    // frame. They are the regular place where background results are taken over, on the thread
    // that draws.
    pollSavePackageFileSelection();
    pollOnlineCatalogCheck();
    pollResourcePackageSelection();
    pollResourceInstall();
    offerPendingProgramUpdate();
    leaveFocusModeWithoutGamepad();
    drawBackground(width, height);
    // The display settings page takes the main panel's place while it is
    // open; the cheat help page, or else a dialog, lies over either.
    if (displaySettingsOpen_)
        drawDisplaySettingsPage();
    else
        drawMainPanel();
    if (cheatHelpOpen_)
        drawCheatHelpPage();
    else if (dialogMode_ != DialogMode::None)
        drawDialog();
}

bool ResourceSelectScene::onPointerCancel(std::int64_t pointerId)
{
    // Only the tracked finger ends the description's tracking; a cancel of another pointer leaves
    // it alone.
    if (pointerId == descriptionPointer_)
        descriptionPointer_ = kNoPointer;
    return Element::onPointerCancel(pointerId);
}

void ResourceSelectScene::onPointersReset()
{
    descriptionPointer_ = kNoPointer;
    Element::onPointersReset();
}

void ResourceSelectScene::quit()
{
    // Only asks the task to stop; the wait for it comes when cancelWorkers() destroys the runner.
    if (installRunner_)
        installRunner_->requestCancellation();
    exitLoop(kQuitResult);
}

bool ResourceSelectScene::allowsImmediateClose() const
{
    // Missing, hidden or disabled, the exit button makes this false, so its state also decides
    // whether the window may close without asking.
    return exitButton_ && exitButton_->visible && exitButton_->enabled && exitButton_->inputEnabled;
}

void ResourceSelectScene::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender)
        return;
    if (sender == descriptionScrollbar_) {
        // Only a moved value scrolls; its clicked report alone does nothing.
        if ((sender->flags & ElementFlags::kScrollChanged) != 0)
            followDescriptionScrollbar();
        sender->flags &= ~(ElementFlags::kClicked | ElementFlags::kScrollChanged);
        return;
    }
    if ((sender->flags & ElementFlags::kClicked) == 0)
        return;
    // Cleared before the action runs, so one click is not handled twice.
    sender->flags &= ~ElementFlags::kClicked;
    // The dialogs and overlays get the click first; the main controls below see it only when it
    // was not taken.
    if (dispatchDialogClick(sender))
        return;
    if (sender == packList_) {
        activateSelectedResource();
    } else if (sender == exitButton_) {
        quit();
    } else if (sender == checkUpdatesButton_) {
        requestOnlineCatalogCheck();
    } else {
        for (const auto& link : externalLinkButtons_)
            if (sender == link)
                openExternalLink(link->tag);
    }
}


void ResourceSelectScene::refreshResourceList()
{
    if (!packList_)
        return;
    // The selection is kept by id rather than by index, since rebuilding may move the pack to
    // another row. With row 2 selected, the lower-cased id of row 2 is looked up again afterwards.
    // When no row is selected, as on the first fill, the preferred id takes its place.
    const std::int32_t selected = packList_->selectedIndex();
    const std::string key = selected >= 0 && static_cast<std::size_t>(selected) < rows_.size()
                                ? toLowerCopy(rows_[static_cast<std::size_t>(selected)].id)
                                : toLowerCopy(preferredId_);
    const ResourceManager& manager = ResourceManager::instance();
    rows_ = buildLocalResourceRows(manager);
    // Runs on the fresh local rows, so the catalog is merged with the collection as it is now.
    mergeCatalogRows(rows_, manager, resourceCatalog_, collectInstalledResourceState().installedArtifacts);
    applyLayout();
    packList_->setItems(resourcePackItems(rows_));
    packList_->select(rowIndexForKey(rows_, key));
    packList_->ensureSelectedVisible();
    // The same selection may show changed contents.
    updateDetailPanel(packList_->selectedIndex());
}

void ResourceSelectScene::activateSelectedResource()
{
    if (!packList_ || rows_.empty())
        return;
    const std::int32_t index = packList_->selectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size())
        return;
    const ResourceListRow& row = rows_[static_cast<std::size_t>(index)];
    // Refusals come first and leave their reason in the status line; a broken pack is reported as
    // such even when the engine is also too old.
    if (row.broken) {
        statusText_ = "资源配置错误，不能进入：" + row.name;
        return;
    }
    // An engine that is too old blocks the row in any case. A needed program update blocks only a
    // pack that is not installed (localIndex -1); an installed one can still be entered, just
    // without the update offer below.
    if (row.engineTooOld || (row.localIndex < 0 && row.needsProgramUpdate)) {
        statusText_ = "当前引擎版本过低，不能进入：" + row.name;
        return;
    }
    if (row.localIndex >= 0) {
        // An installed pack the catalog has an update for offers it first.
        if (row.inCatalog && !row.needsProgramUpdate && !row.localNewer && openResourceDownloadConfirmation(true))
            return;
        // Also reached when the update confirmation could not be opened, so a failed offer does
        // not keep the player out of an installed pack.
        enterLocalPack(index);
        return;
    }
    // The result can be ignored: on failure the reason is already in the status line.
    openResourceDownloadConfirmation(false);
}

void ResourceSelectScene::enterLocalPack(std::int32_t rowIndex)
{
    // The checks are repeated because this method is public and can be called without
    // activateSelectedResource(). rowIndex counts the rows on screen, while row.localIndex is the
    // index ResourceManager knows.
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= rows_.size())
        return;
    const ResourceListRow& row = rows_[static_cast<std::size_t>(rowIndex)];
    if (row.broken || row.engineTooOld || row.localIndex < 0)
        return;
    ResourceManager& manager = ResourceManager::instance();
    // On failure the loop keeps running and nothing is remembered, so the player can pick again.
    if (!manager.selectByIndex(row.localIndex)) {
        logMessage("ResourceSelectScene: failed to install routing for local index %d (entry=%d)\n", row.localIndex,
                   rowIndex);
        return;
    }
    // Remembered only after the routing has succeeded, so a pack that failed to activate does not
    // become the stored choice.
    manager.rememberSelection(row.localIndex);
    logMessage("ResourceSelectScene: user selected local index %d (entry=%d)\n", row.localIndex, rowIndex);
    // Ends the loop with the flags as they are: no quit bit.
    running = 0;
}
