#pragma once

#include "resourceselect/catalog/CatalogCheckTask.h"
#include "resourceselect/rows/ResourceListRow.h"
#include "engine/core/Rect.h"
#include "ui/element/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DescriptionScrollbar;
class FlatTextButton;
class ResourcePackList;
struct ResourceSelectSceneTestAccess;

// The start scene in which the player picks the pack to play. It runs as a
// modal loop of its own before any game exists and ends either with a pack
// activated and remembered in ResourceManager (no result bits) or with the
// quit result 2.
//
// ResourceSelectScene.cpp holds the life of the scene, the click dispatch
// and entering a pack; ResourceSelectSceneControls.cpp the components and
// their placement; ResourceSelectSceneBackground.cpp the background;
// ResourceSelectSceneCatalog.cpp the online catalog check.
class ResourceSelectScene : public Element {
public:
    static constexpr std::uint32_t kQuitResult = 2;

    explicit ResourceSelectScene(std::string preferredId);
    ~ResourceSelectScene() override;

    void freeResource() override;
    bool onEvent(AEvent& event) override;
    bool onPointerCancel(std::int64_t pointerId) override;
    void onPointersReset() override;
    void draw() override;
    bool start() override;
    void enter() override;
    void exit() override;
    void relayout(int width, int height) override;
    void onChildClick(std::shared_ptr<Element> sender) override;

    // Rebuilds the rows and the cards and keeps the selected pack selected.
    void refreshResourceList();
    // The selected row: enters it or says why it cannot be entered.
    void activateSelectedResource();
    void enterLocalPack(std::int32_t rowIndex);
    // True while the exit button is shown and usable: the window's close
    // button may then quit without asking.
    bool allowsImmediateClose() const;
    // The install runner whose task a quit cancels and waits for.
    void setInstallRunner(std::unique_ptr<GameLoading::ExclusiveLoadingRunner> runner);

    const std::vector<ResourceListRow>& rows() const { return rows_; }
    const std::string& statusText() const { return statusText_; }

    // online catalog check
    enum class OnlineCatalogStatus : std::int32_t { NotStarted = 0, Checking = 1, Ready = 2, Unavailable = 3 };
    using CatalogCheckWorkerResult = ::CatalogCheckWorkerResult;
    // Starts a check in the background unless one runs, an install task
    // runs or a dialog is open; without any configured address it only says so.
    void beginOnlineCatalogCheck();
    // The check-updates action: the same, refused in the same cases.
    void requestOnlineCatalogCheck();
    // Once per frame: collects a finished check.
    void pollOnlineCatalogCheck();
    void finishOnlineCatalogCheck(const GameLoading::ExclusiveLoadingCompletion& completion);
    // Caption by the check's state and the button's width, and whether it may be pressed now.
    void refreshCheckUpdatesButton();
    OnlineCatalogStatus catalogStatus() const { return catalogStatus_; }
    const OnlineUpdate::Catalog& resourceCatalog() const { return resourceCatalog_; }
    const OnlineUpdate::Catalog& applicationCatalog() const { return applicationCatalog_; }
    const OnlineUpdate::CatalogMirrorSources& resourceCatalogSources() const { return resourceCatalogSources_; }
    const OnlineUpdate::CatalogMirrorSources& applicationCatalogSources() const { return applicationCatalogSources_; }
    bool programUpdateAvailable() const { return programUpdateAvailable_; }

private:
    friend struct ResourceSelectSceneTestAccess;

    void createControls();
    void computeLayout(int width, int height);
    void applyLayout();
    void quit();
    // Drawn first each frame, over the whole scene.
    void drawBackground(int width, int height);
    // Scrolls the description to the scrollbar's position.
    void followDescriptionScrollbar();
    void cancelWorkers();
    // online catalog check
    void resetCatalogState();
    // A dialog or an overlay page is up (stand-in until the dialog state arrives).
    bool dialogShown() const;
    bool displaySettingsShown() const;
    // Shows, captions or hides the program action (with the program update).
    void updateProgramActionButton();

    // preferred pack id
    std::string preferredId_;
    // rows
    std::vector<ResourceListRow> rows_;
    // status line
    std::string statusText_;
    // workers
    std::unique_ptr<GameLoading::ExclusiveLoadingRunner> catalogCheckRunner_;
    std::unique_ptr<GameLoading::ExclusiveLoadingRunner> installRunner_;
    // online catalog check
    std::shared_ptr<CatalogCheckWorkerResult> catalogCheckResult_;
    OnlineCatalogStatus catalogStatus_ = OnlineCatalogStatus::NotStarted;
    OnlineUpdate::Catalog resourceCatalog_;
    OnlineUpdate::Catalog applicationCatalog_;
    OnlineUpdate::CatalogMirrorSources resourceCatalogSources_;
    OnlineUpdate::CatalogMirrorSources applicationCatalogSources_;
    bool programUpdateAvailable_ = false;
    // the finger tracked over the description area
    std::int64_t descriptionPointer_ = kNoPointer;
    // components
    std::shared_ptr<ResourcePackList> packList_;
    std::shared_ptr<Element> descriptionArea_;
    std::shared_ptr<DescriptionScrollbar> descriptionScrollbar_;
    std::shared_ptr<FlatTextButton> exitButton_;
    std::shared_ptr<FlatTextButton> cheatHelpButton_;
    std::shared_ptr<FlatTextButton> checkUpdatesButton_;
    std::shared_ptr<FlatTextButton> programActionButton_;
    std::shared_ptr<FlatTextButton> onlineActionButton_;
    std::shared_ptr<FlatTextButton> removeButton_;
    std::shared_ptr<FlatTextButton> saveManagementButton_;
    std::shared_ptr<FlatTextButton> displaySettingsButton_;
    std::vector<std::shared_ptr<FlatTextButton>> displaySettingsButtons_;  // previous/next pairs, then the four page buttons
    std::shared_ptr<FlatTextButton> cheatHelpCloseButton_;
    std::vector<std::shared_ptr<FlatTextButton>> dialogButtons_;  // primary, secondary, back, previous, next
    std::shared_ptr<FlatTextButton> saveExportButton_;
    std::shared_ptr<FlatTextButton> saveImportButton_;
    std::vector<std::shared_ptr<FlatTextButton>> externalLinkButtons_;
    // layout
    Rect listRect_;
    Rect scrollbarRect_;
    Rect descriptionRect_;
};
