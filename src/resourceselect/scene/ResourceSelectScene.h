#pragma once

#include "resourceselect/catalog/CatalogCheckTask.h"
#include "resourceselect/install/InstallRecords.h"
#include "resourceselect/rows/ResourceListRow.h"
#include "resourceselect/scene/DetailPanelState.h"
#include "resourceselect/scene/FittedTextCache.h"
#include "resourceselect/scene/OnlineCatalogStatus.h"
#include "resourceselect/scene/ResourceSelectLayout.h"
#include "engine/core/Rect.h"
#include "engine/display/DisplaySettings.h"
#include "engine/image/ImageHandle.h"
#include "engine/text/FontSelection.h"
#include "menus/control/focus/UIFocusScope.h"
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "resources/manager/PackDeletionPlan.h"
#include "resources/manager/PackSaveFolders.h"
#include "ui/components/text/CachedText.h"
#include "ui/element/Element.h"
#include "update/catalog/Catalog.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DescriptionScrollbar;
class FlatTextButton;
class ResourcePackList;
struct ResourceEntry;
struct SaveFileSelection;
struct ResourceSelectSceneTestAccess;

// The start scene in which the player picks the pack to play. It runs as a
// modal loop of its own before any game exists and ends either with a pack
// activated and remembered in ResourceManager (no result bits) or with the
// quit result 2.
//
// ResourceSelectScene.cpp holds the life of the scene, the click dispatch
// and entering a pack; ResourceSelectSceneControls.cpp the components and
// their placement; ResourceSelectSceneLayout.cpp the layout;
// ResourceSelectSceneBackground.cpp the scene images and the background;
// ResourceSelectSceneMainPanel.cpp the main panel's own drawing;
// ResourceSelectSceneHintBar.cpp the controller hint bar;
// ResourceSelectSceneEvents.cpp the raw events and the relayout;
// ResourceSelectSceneText.cpp the fitted texts; ResourceSelectSceneCredits.cpp
// the credits, the cheat help page and the external links;
// ResourceSelectSceneCatalog.cpp the online catalog check;
// ResourceSelectSceneDialogs.cpp the modal dialogs' state and buttons,
// ResourceSelectSceneDialogDrawing.cpp and ...DialogBodies.cpp their drawing,
// ResourceSelectSceneOverlays.cpp the cheat help and settings overlays and
// the main controls they hide, ResourceSelectSceneInstallStaging.cpp the
// clean-up of an abandoned import's staging area,
// ResourceSelectSceneDownloadRequest.cpp and ...DownloadStart.cpp the
// download confirmation and its start; ResourceSelectSceneFocus.cpp the
// controller focus graph and the routing of UI actions;
// ResourceSelectSceneDeletion.cpp deleting games and saves;
// ResourceSelectSceneInstallResults.cpp the install runner's poll and the
// results of its tasks; ResourceSelectSceneImport.cpp the resource package
// import; ResourceSelectSceneProgramUpdate.cpp the program update; ResourceSelectSceneSaveTransfer.cpp the save package export and
// import; ResourceSelectSceneDisplaySettings.cpp and ...DisplaySettingsDraw.cpp
// the display settings page.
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
    // The controller hint bar.
    void drawOverlay() override;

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

    // ---- Layout, main panel, hint bar, events, fitted text, credits and links ----

    // The hint bar shows while the scene has the input, controller focus
    // mode came from a gamepad and gamepad navigation is active.
    bool isHintBarShown() const;
    // Where pages and dialogs centre themselves: above the hint bar while it
    // shows, else the scene height.
    int dialogAreaHeight() const;
    ControllerHintBarLayout hintBarLayout() const;
    // Pointer input ends controller focus mode.
    void leaveFocusMode();
    // Hides both while a page, a dialog or an import step is up.
    void updateRemoveAndSaveButtons();

    // A text at the size, shrunk by 2 down to the minimum and then cut with
    // "…" until it fits the width (below 1: no limit); nothing when it
    // cannot be rendered or even "…" is too wide. Cached by all five values.
    std::optional<FittedTextImage> renderFittedText(const std::string& text, int fontSize, std::uint32_t colour,
                                                    int maxWidth, int minFontSize);
    // The fitted text with its top-left corner at (x, y).
    void drawFittedText(const std::string& text, int left, int top, int fontSize, std::uint32_t colour, int maxWidth,
                        int minFontSize);
    // The fitted text centred on x, its top at y.
    void drawFittedTextCentered(const std::string& text, int centreX, int top, int fontSize, std::uint32_t colour,
                                int maxWidth, int minFontSize);
    // The text wrapped into the rectangle; the last line that fits ends in
    // "…" when more would follow.
    void drawTextBlock(const std::string& text, const Rect& area, int fontSize, std::uint32_t colour);

    // Opens link 0 to 3 in the system browser.
    void openExternalLink(int index);

    // ---- modal dialogs and overlays ----
    // The dialog is a state of the scene, drawn over it every frame; its
    // buttons are the scene's own. The numbers are internal.
    enum class DialogMode : std::int32_t {
        None = 0,
        ImportTypeChoice = 1,
        Confirm = 2,
        SaveManagement = 3,
        ConfirmDeleteSaves = 4,
        ExportSaves = 5,
        ImportSaves = 6,
        AwaitingFileChoice = 7,
        SaveTransferRunning = 8,
        Working = 9,
        Cancelling = 10,
        ReadyToApply = 12,
        Succeeded = 13,
        Failed = 14,
    };
    enum class DialogOperation : std::int32_t {
        ResourceDownload = 0,
        ResourceImport = 1,
        ProgramUpdate = 2,
        DeleteGames = 3,
        SaveManagement = 4,
        SaveTransfer = 5,
    };
    using InstallRequest = ResourceSelect::InstallRequest;
    using InstallConfirmationItem = ResourceSelect::InstallConfirmationItem;
    using ResourceInstallWorkerResult = ResourceSelect::ResourceInstallWorkerResult;

    // Captions, flags and rectangles of the dialog buttons from the state.
    void updateDialogButtons();
    void dialogPrimary();
    void dialogSecondary();
    // One step back, or the cancellation of the running task.
    void dialogBack();
    void closeDialog();
    void pageDialog(std::int32_t step);
    void openSaveManagement();
    void setMainControlsShown(bool shown);
    // keepFocusMode: the action came through focus rather than a click.
    void openCheatHelp(bool keepFocusMode);
    void closeCheatHelp(bool keepFocusMode);
    void openDisplaySettings(bool keepFocusMode);
    void closeDisplaySettings(bool keepFocusMode);
    // ---- display settings page (ResourceSelectSceneDisplaySettings.cpp, ...DisplaySettingsDraw.cpp) ----
    // Makes the edited display one of the list, rebuilds the sizes, refreshes the buttons.
    void refreshDisplayOptions();
    // The size choices for the edited display and mode; the edited size snaps to the nearest.
    void rebuildResolutionOptions();
    // Shows the page's buttons (a row with one choice keeps inert arrows), or hides them all.
    void refreshDisplaySettingsButtons(bool shown);
    // Row 0 display, 1 mode, 2 size, 3 scaling, 4 font; step -1 or +1, wrapping.
    void stepDisplayOption(int row, int step);
    void applyDisplaySettings();
    void restoreDefaultDisplaySettings();
    void drawDisplaySettingsPage();
    Rect displayRowPreviousRect(int row) const;
    Rect displayRowNextRect(int row) const;
    Rect displayRowValueRect(int row) const;
    void placeDisplaySettingsButtons();
    int firstDisplaySettingsRow() const;
    // Removes the staging area of the request's collection; false while it
    // holds an unfinished install's record or backups.
    bool clearInstallStaging();
    // ---- download confirmation (ResourceSelectSceneDownloadRequest.cpp, ...DownloadStart.cpp) ----
    // Builds the request for the selected row and opens its confirmation;
    // false with the reason in the status line when it cannot.
    bool openResourceDownloadConfirmation(bool updateOffer);
    // False with the reason in `failure` (empty when there is nothing to
    // say); the request is then not to be used.
    bool buildResourceDownloadRequest(std::int32_t rowIndex, InstallRequest& request, std::string& failure,
                                      bool allowFull) const;
    // Starts the confirmed download on the install runner once the
    // collection has been checked again.
    void startConfirmedResourceDownload();
    // ---- resource package import (ResourceSelectSceneImport.cpp, ...ImportPlan.cpp) ----
    // The install of an examined package against the collection as it is
    // now: true with the request filled, else false with the reason in
    // `error`. `incremental` is 1 for an incremental package.
    bool buildImportPlan(const OnlineUpdate::PackageImportPreview& package, std::int32_t incremental,
                         InstallRequest& request, std::string& error) const;
    // Once per frame while a package is awaited: takes the picker's answer.
    void pollResourcePackageSelection();
    // Checks the chosen package, the collection and the free space, then
    // examines the package on the install runner; a refusal ends in a
    // Failed dialog, or in the status line while another task runs.
    void beginResourcePackageImportPreparation(const std::string& packagePath);
    // The confirmation's primary action: a full package is staged and
    // activated at once, an incremental one is built over its base first.
    void startConfirmedResourceImport();
    // ---- download workers and install results (ResourceSelectSceneInstallResults.cpp) ----
    // A fresh record for the task about to start, kept as installResult_,
    // and the Working dialog with its text over it.
    std::shared_ptr<ResourceInstallWorkerResult> beginInstallWork(DialogOperation operation, std::uint64_t itemCount,
                                                                  std::uint64_t totalBytes, const char* text);
    // Once per frame: collects a finished task of the install runner.
    void pollResourceInstall();
    // Runs on the main thread while the record is still in place.
    void finishResourceInstall(const GameLoading::ExclusiveLoadingCompletion& completion);
    // ---- program update (ResourceSelectSceneProgramUpdate.cpp) ----
    // At start-up: removes a staged release that was not installed; an
    // interrupted swap starts the updater's recovery instead.
    static bool cleanupProgramUpdateCache();
    // The settings page's clear-caches action.
    void clearUpdateCaches();
    // The program action button, and the offer once after a check found a newer release.
    void requestProgramUpdate();
    void offerPendingProgramUpdate();
    void beginProgramUpdate();
    // "安装并退出": installs and starts the staged updater, then quits.
    void launchProgramUpdater();

    DialogMode dialogMode() const { return dialogMode_; }
    DialogOperation dialogOperation() const { return dialogOperation_; }
    const std::string& dialogText() const { return dialogText_; }

    // ---- Detail panel and description ----

    // Shows row `rowIndex` in the detail panel (nothing for an index outside
    // the rows): its texts, description and cover.
    void updateDetailPanel(std::int32_t rowIndex);
    // A wheel over the description pages it.
    bool onHandleMouseWheel(AEvent& event) override;
    // Pages the description by `step`, clamped to its pages; the scrollbar follows.
    void stepDescriptionPage(int step);
    // Shows the download or update button only where it can act.
    void refreshOnlineActionButton();

    // ---- Online catalog check ----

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

    // ---- focus graph and controller navigation (ResourceSelectSceneFocus.cpp) ----
    // Rebuilds the focus graph over every control and focuses the list;
    // focus mode itself starts with the first UI action unless a pad is connected.
    void configureFocus();
    // Keeps or finds a focused entry; the result is the focus mode.
    bool ensureFocus();
    // An open overlay or dialog, the description or the focus graph takes the action.
    bool onHandleUIAction(UIAction action) override;
    // Focus mode from the gamepad ends once no pad is connected.
    void leaveFocusModeWithoutGamepad();

    // ---- deleting games and saves (ResourceSelectSceneDeletion.cpp) ----
    // "删除游戏": the confirmation of the selected pack's deletion plan, or
    // why it cannot be deleted in the status line.
    void requestGameDeletion();
    // The confirmed plan with the saves choice; the result dialog follows.
    void executeGameDeletion();
    // The confirmed removal of the shown game's save folder.
    void deleteSavesOfCurrentGame();

    // ---- save package transfer (ResourceSelectSceneSaveTransfer.cpp) ----
    // The save-export button: the slot choice for the shown game.
    void beginSaveExport();
    // true: the export destination; false: a package to import.
    void showSavePackageFileDialog(bool exporting);
    // Once per frame: takes the file dialog's answer.
    void pollSavePackageFileSelection();
    // Starts the read, export or import (saveTransferMode) on the install runner.
    void startSaveTransfer(const std::string& path);
    void finishSaveTransfer(const GameLoading::ExclusiveLoadingCompletion& completion);
    // The first installed, playable pack saving under `folderName` (and with
    // `gameId` when given), letter case ignored; false with empty texts.
    bool resolveSaveTransferIdentity(const std::string& folderName, const std::string& gameId);
    std::filesystem::path saveTransferFolder() const;
    bool importTargetHasSaves() const;

private:
    friend struct ResourceSelectSceneTestAccess;

    void createControls();
    void computeLayout(int width, int height);
    void applyLayout();
    void placeTopRow();
    void placeExternalLinks();
    void placeCheatHelpClose();
    void quit();
    void loadSceneImages();
    // Drawn first each frame, over the whole scene.
    void drawBackground(int width, int height);
    void drawMainPanel();
    void drawPanelHeading();
    void drawPageIndicatorAndStatus();
    void drawEmptyListLines();
    void drawCreditsFooter();
    void drawCheatHelpPage();
    Rect cheatHelpPageRect() const;
    std::vector<ControllerHintEntry> hintEntries() const;
    // The height of the detail title for a width (0 while it has no title).
    int layoutDetailTitle(int width);
    void drawDetailPanel();
    void drawDetailTexts(int left, int nearRight, int switchY);
    void drawCover();
    void drawInlineResourceDescription(const Rect& area, std::uint32_t colour);
    void configureDescriptionScrollbar(const Rect& area, int position, int count);
    // The texts, description and cover of a local pack.
    void showLocalPack(const ResourceEntry& entry, bool inCatalogRow);
    void loadPackFiles(const ResourceEntry& entry);
    // The online action and delete buttons at the top right of the description.
    void placeDetailButtons();
    Rect onlineActionRect() const;
    Rect removeRect() const;
    // A finger on the description: taken when it pages or may page it.
    bool handleDescriptionTouch(const AEvent& event);
    // Forgets the title and description wraps, the tracked finger and the
    // description's hit area, and hides its scrollbar.
    void resetDescriptionLayout();
    // The shown row's pack may be deleted: its folder lies directly in the
    // writable collection.
    bool isShownRowRemovable() const;
    // Scrolls the description to the scrollbar's position.
    void followDescriptionScrollbar();
    void cancelWorkers();
    // online catalog check
    void resetCatalogState();
    // The check-updates button and the detail panel's online action, after the check's state changed.
    void refreshCatalogButtons();

    // ---- modal dialogs and overlays (private) ----
    bool dispatchDialogClick(const std::shared_ptr<Element>& sender);
    void resetDialogState();
    // Every member of the dialogs and overlays back to its start value.
    void resetDialogGroups();
    bool focusEntry(const char* entryName);
    void keepOrLeaveFocusMode(bool keepFocusMode, bool keyboardFocusBefore);
    void switchListHighlightOn();
    bool hasWorkerTask() const { return installRunner_ != nullptr; }
    // Whether the program update in the confirmation is newer than this program.
    bool programReleaseOffered() const;
    // ---- dialog drawing (ResourceSelectSceneDialogDrawing.cpp, ...DialogBodies.cpp) ----
    void drawDialog();
    struct DialogPanel {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        int cx = 0;           // x + w / 2
        int primaryTop = 0;   // top of the primary button
        int previousTop = 0;  // top of the previous-page button
    };
    std::string dialogTitle() const;
    void drawDialogProgress(const DialogPanel& panel);
    void drawDownloadConfirmation(const DialogPanel& panel);
    void drawImportConfirmation(const DialogPanel& panel);
    void drawProgramConfirmation(const DialogPanel& panel);
    void drawDeleteConfirmation(const DialogPanel& panel);
    void drawSaveManagement(const DialogPanel& panel);
    void drawSaveTransfer(const DialogPanel& panel);
    // The title line of the save transfer dialogs: the game the saves belong to.
    std::string saveTransferTitle() const;
    // program update (ResourceSelectSceneProgramUpdate.cpp)
    OnlineUpdate::ProgramReleaseLookup lookUpProgramRelease() const;
    // The check has a catalog and nothing runs or is open.
    bool programUpdateIdle() const;
    void startConfirmedProgramDownload();
    // install results (ResourceSelectSceneInstallResults.cpp)
    void finishProgramDownload(std::int32_t code, const ResourceInstallWorkerResult& record);
    void finishGameDownload(std::int32_t code, const ResourceInstallWorkerResult& record);
    // Makes the staged download live and says how that went.
    void activateInstalledResources();
    void endCancelledInstall(const char* statusText, const char* focusName);
    void endInstallDialog();
    void refreshProgramActionButton();
    // resource package import (ResourceSelectSceneImport.cpp)
    void refuseImport(const char* text);
    void startIncrementalImport();
    void refuseIncrementalImport(const char* text);
    void finishPackageImport(std::int32_t code, const ResourceInstallWorkerResult& record);
    // Makes the staged import live and says how that went.
    void activateImportedResources(bool incremental);
    // ---- display settings page (private) ----
    static bool isStandardWindowSize(std::int32_t width, std::int32_t height);
    // The list's entry with the edited display index; null when there is none.
    const DisplayInfo* editedDisplay() const;
    std::string displayRowValueText(int row) const;
    bool dispatchDisplaySettingsClick(const std::shared_ptr<Element>& sender);
    // A resized window shows its size on the page while windowed.
    void followWindowSizeOnSettingsPage();
    // ---- focus graph (private) ----
    void registerFocusEntries();
    // The list's own moves, and leaving it at its ends.
    bool handleListDirection(UIFocusDirection direction);
    // Moves the selection by `step` rows around the list and scrolls it into view.
    void moveListSelection(std::int32_t step);
    // Paging and leaving the description while it has the focus.
    bool handleDescriptionAction(UIAction action);
    // The focus graph takes the action, finding a focus first when it has none.
    bool handleScopeAction(UIAction action);
    // A focus confirm on a control that does what clicking it does.
    void pressControl(const std::shared_ptr<Element>& control);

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
    // layout, scene images and rendered texts
    ResourceSelectLayout layout_;
    Image backgroundImage_;
    Image cardImage_;
    Image selectedCardImage_;
    FittedTextCache textImageCache_;
    // focus: the scope, its mode flags and the hint bar's texts
    UIFocusScope focusScope_;
    bool focusActive_ = false;
    bool keyActionPending_ = false;  // a key-down is being dispatched as a UI action
    bool keyboardFocus_ = false;     // the last UI action came from a key
    std::vector<CachedText> hintTextCache_;
    // detail panel, and where the finger tracked over the description went down
    DetailPanelState detail_;
    int descriptionTouchX_ = 0;
    int descriptionTouchY_ = 0;
    // page flags
    bool cheatHelpOpen_ = false;
    bool displaySettingsOpen_ = false;
    bool importPending_ = false;
    // the catalog check as far as the main page reads it
    OnlineCatalogStatus catalogStatus_ = OnlineCatalogStatus::NotStarted;
    // display settings page
    std::vector<DisplayInfo> displayList_;
    DisplaySettings editedDisplaySettings_{0, 1280, 720};
    std::vector<DisplayModeSize> resolutionOptions_;  // ascending, each size once
    std::vector<FontListEntry> fontOptions_;
    std::string selectedFontId_;
    std::string displaySettingsMessage_;
    // dialog
    DialogMode dialogMode_ = DialogMode::None;
    DialogOperation dialogOperation_ = DialogOperation::ResourceDownload;
    std::string dialogText_;
    std::vector<SaveFolderInfo> saveGames_;
    std::int32_t saveGameIndex_ = 0;
    std::int32_t deleteSavesChoice_ = 0;  // 0 none yet, 1 keep the saves, 2 delete them
    std::int32_t confirmationPage_ = 0;
    InstallRequest installRequest_;
    bool updateOffer_ = false;
    bool mobileDataWarning_ = false;
    bool mobileDataAcknowledged_ = false;
    OnlineUpdate::PackageImportPreview importDescription_;
    std::int32_t importIncremental_ = 0;
    std::int32_t saveTransferMode_ = 0;  // 0 read a package, 1 export, 2 import
    std::vector<std::int32_t> exportSlots_;
    std::int32_t saveSlotChoice_ = 0;
    bool importTargetOccupied_ = false;
    std::shared_ptr<SavePackage::Package> openedSavePackage_;
    SavePackageTarget saveTransferIdentity_;
    std::shared_ptr<SaveFileSelection> saveFileSelection_;  // the shown file dialog's answer
    std::shared_ptr<ResourceInstallWorkerResult> installResult_;
    // the packs a game deletion removes
    ResourceDeletionPlan deletionPlan_;
    // Test seam: every fitted text drawn while set.
    struct DrawnText {
        std::string text;
        int size = 0;
        std::uint32_t colour = 0;
        int maxWidth = 0;
        int x = 0;
        int y = 0;
        bool centred = false;
    };
    std::vector<DrawnText>* drawnTextRecord_ = nullptr;
};
