/*
 * Static forwarders through which the scene tests read, preset and drive a ResourceSelectScene
 * without going through its element loop. Controls come back as shared pointers by value, much of
 * the plain state as writable references into the scene, and the drawing, layout and input helpers
 * call the scene's own method directly. A test typically sets fields through the references, calls
 * one of these helpers, then reads the outcome back here or from the text cache. Writing a
 * reference changes that one field only, so related fields must be set by the test as well.
 */
#pragma once

// Opens the selection scene's members to the tests.
#include "resourceselect/scene/ResourceSelectScene.h"

#include <memory>
#include <string>
#include <vector>

// Holds no state: the scene passed in is the only thing read or changed. A reference returned from
// here points into that scene and must not be used after the scene is gone.
struct ResourceSelectSceneTestAccess {
    // Returned by value, so the caller shares ownership: a control kept by a test stays alive even
    // if the scene drops or replaces its own pointer.
    static std::shared_ptr<ResourcePackList> packList(ResourceSelectScene& s) { return s.packList_; }
    static std::shared_ptr<FlatTextButton> exitButton(ResourceSelectScene& s) { return s.exitButton_; }
    static std::shared_ptr<DescriptionScrollbar> descriptionScrollbar(ResourceSelectScene& s)
    {
        return s.descriptionScrollbar_;
    }
    // Read-only view of the vector that externalLinkButtons returns for writing. It shows later
    // changes, but iterators and element references into it end when the scene rebuilds the list.
    static const std::vector<std::shared_ptr<FlatTextButton>>& externalLinks(ResourceSelectScene& s)
    {
        return s.externalLinkButtons_;
    }
    // Tells only that the scene holds a runner. A runner whose task has finished still counts
    // until the scene lets go of it.
    static bool hasInstallRunner(const ResourceSelectScene& s) { return s.installRunner_ != nullptr; }
    static const std::string& preferredId(const ResourceSelectScene& s) { return s.preferredId_; }

    // Layout and drawing.
    static void computeLayout(ResourceSelectScene& s, int width, int height) { s.computeLayout(width, height); }
    // The same member as mutableLayout, for checks that must not change it.
    static const ResourceSelectLayout& layout(const ResourceSelectScene& s) { return s.layout_; }
    static void drawMainPanel(ResourceSelectScene& s) { s.drawMainPanel(); }
    static void drawBackground(ResourceSelectScene& s, int width, int height) { s.drawBackground(width, height); }
    static void drawCheatHelpPage(ResourceSelectScene& s) { s.drawCheatHelpPage(); }
    // A reference to the member, not a snapshot: copy the Image before an action if the test
    // compares it with the one held afterwards.
    static const Image& backgroundImage(const ResourceSelectScene& s) { return s.backgroundImage_; }
    static const Image& cardImage(const ResourceSelectScene& s) { return s.cardImage_; }
    static const Image& selectedCardImage(const ResourceSelectScene& s) { return s.selectedCardImage_; }
    static Rect cheatHelpPageRect(const ResourceSelectScene& s) { return s.cheatHelpPageRect(); }

    // The buttons by role.
    static std::shared_ptr<FlatTextButton> cheatHelpButton(ResourceSelectScene& s) { return s.cheatHelpButton_; }

    // ---- modal dialogs and overlays ----
    using Mode = ResourceSelectScene::DialogMode;
    using Operation = ResourceSelectScene::DialogOperation;
    // Assigning the mode does not run the code with which the scene opens a dialog. A test that
    // sets it must also set the operation, text, buttons and other values that its dialog reads.
    static Mode& dialogMode(ResourceSelectScene& s) { return s.dialogMode_; }
    static Operation& dialogOperation(ResourceSelectScene& s) { return s.dialogOperation_; }
    static std::string& dialogText(ResourceSelectScene& s) { return s.dialogText_; }
    static ResourceSelectScene::InstallRequest& installRequest(ResourceSelectScene& s) { return s.installRequest_; }
    static bool& updateOffer(ResourceSelectScene& s) { return s.updateOffer_; }
    static bool& mobileDataWarning(ResourceSelectScene& s) { return s.mobileDataWarning_; }
    static bool& mobileDataAcknowledged(ResourceSelectScene& s) { return s.mobileDataAcknowledged_; }
    static std::int32_t& confirmationPage(ResourceSelectScene& s) { return s.confirmationPage_; }
    static std::vector<SaveFolderInfo>& saveGames(ResourceSelectScene& s) { return s.saveGames_; }
    // The number is stored as given, with no range check here. A test that shortens saveGames has
    // to adjust this itself.
    static std::int32_t& saveGameIndex(ResourceSelectScene& s) { return s.saveGameIndex_; }
    static std::int32_t& deleteSavesChoice(ResourceSelectScene& s) { return s.deleteSavesChoice_; }
    static std::vector<std::int32_t>& exportSlots(ResourceSelectScene& s) { return s.exportSlots_; }
    static std::int32_t& saveSlotChoice(ResourceSelectScene& s) { return s.saveSlotChoice_; }
    static std::int32_t& saveTransferMode(ResourceSelectScene& s) { return s.saveTransferMode_; }
    static bool& importTargetOccupied(ResourceSelectScene& s) { return s.importTargetOccupied_; }
    // A reference to the pointer itself, unlike the button accessors: a test can put its own
    // package in place or reset it to null.
    static std::shared_ptr<SavePackage::Package>& openedSavePackage(ResourceSelectScene& s)
    {
        return s.openedSavePackage_;
    }
    // Writable for the same reason as openedSavePackage: a test can hand the scene a finished
    // result without a worker having run.
    static std::shared_ptr<ResourceSelectScene::ResourceInstallWorkerResult>& installResult(ResourceSelectScene& s)
    {
        return s.installResult_;
    }
    // The scene's own list, so a test can add, replace or clear buttons. Copy a button's pointer
    // before an action that may rebuild the list.
    static std::vector<std::shared_ptr<FlatTextButton>>& dialogButtons(ResourceSelectScene& s)
    {
        return s.dialogButtons_;
    }
    static std::shared_ptr<FlatTextButton> saveExportButton(ResourceSelectScene& s) { return s.saveExportButton_; }
    static std::shared_ptr<FlatTextButton> saveImportButton(ResourceSelectScene& s) { return s.saveImportButton_; }
    static std::shared_ptr<FlatTextButton> saveManagementButton(ResourceSelectScene& s)
    {
        return s.saveManagementButton_;
    }
    static std::shared_ptr<FlatTextButton> cheatHelpCloseButton(ResourceSelectScene& s)
    {
        return s.cheatHelpCloseButton_;
    }
    static std::shared_ptr<FlatTextButton> checkUpdatesButton(ResourceSelectScene& s) { return s.checkUpdatesButton_; }
    static std::shared_ptr<FlatTextButton> displaySettingsButton(ResourceSelectScene& s)
    {
        return s.displaySettingsButton_;
    }
    static std::shared_ptr<FlatTextButton> programActionButton(ResourceSelectScene& s)
    {
        return s.programActionButton_;
    }
    static std::shared_ptr<Element> descriptionArea(ResourceSelectScene& s) { return s.descriptionArea_; }

    // The rendered text cache.
    static FittedTextCache& textCache(ResourceSelectScene& s) { return s.textImageCache_; }
    // The texts in the cache whose key begins with `prefix`.
    static std::vector<std::string> cachedKeys(ResourceSelectScene& s, const std::string& prefix = "")
    {
        // Collects copies, because the cache hands out string views. The result stays valid after
        // the cache is cleared or drops an entry.
        std::vector<std::string> keys;
        s.textImageCache_.forEachKey([&](std::string_view key) {
            // substr stops at the end of a key shorter than the prefix, so such a key simply does
            // not match, and an empty prefix matches every key. The size follows the text after a
            // line break, so end the prefix with "\n" to match a whole text: "0\n" finds
            // "0\n10\n…" but not "10\n10\n…", while a bare "1" would find both "1" and "10".
            if (key.substr(0, prefix.size()) == prefix)
                keys.emplace_back(key);
        });
        // In the order forEachKey visits the cache, so sort the keys before comparing them with a
        // fixed list.
        return keys;
    }

    // Focus, pages, dialogs and the catalog as the main page reads them.
    static bool& focusActive(ResourceSelectScene& s) { return s.focusActive_; }
    static bool& keyboardFocus(ResourceSelectScene& s) { return s.keyboardFocus_; }
    // By value, unlike the focus flags above: tests can observe a pending key action but not set
    // one here.
    static bool keyActionPending(const ResourceSelectScene& s) { return s.keyActionPending_; }
    static UIFocusScope& focusScope(ResourceSelectScene& s) { return s.focusScope_; }
    static bool& cheatHelpOpen(ResourceSelectScene& s) { return s.cheatHelpOpen_; }
    static bool& displaySettingsOpen(ResourceSelectScene& s) { return s.displaySettingsOpen_; }
    static bool& importPending(ResourceSelectScene& s) { return s.importPending_; }
    static std::int32_t& importIncremental(ResourceSelectScene& s) { return s.importIncremental_; }
    static OnlineUpdate::PackageImportPreview& importDescription(ResourceSelectScene& s)
    {
        return s.importDescription_;
    }
    static OnlineCatalogStatus& catalogStatus(ResourceSelectScene& s) { return s.catalogStatus_; }
    static std::string& statusText(ResourceSelectScene& s) { return s.statusText_; }
    // Lives inside detail_, so this is the same integer as detail(s).selectedRowIndex.
    static std::int32_t& selectedRowIndex(ResourceSelectScene& s) { return s.detail_.selectedRowIndex; }
    static std::int32_t& descriptionPageCount(ResourceSelectScene& s) { return s.detail_.descriptionPageCount; }
    // The whole state behind selectedRowIndex, descriptionPageCount and descriptionHitRect.
    // Assigning a new one overwrites those three too, and references already taken to them show
    // the new values.
    static DetailPanelState& detail(ResourceSelectScene& s) { return s.detail_; }
    // Changing the rows here leaves selectedRowIndex as it was. After removing rows, set it again
    // so that it fits the new list.
    static std::vector<ResourceListRow>& rows(ResourceSelectScene& s) { return s.rows_; }
    static void drawCover(ResourceSelectScene& s) { s.drawCover(); }
    static std::shared_ptr<FlatTextButton> onlineActionButton(ResourceSelectScene& s) { return s.onlineActionButton_; }
    static std::shared_ptr<FlatTextButton> removeButton(ResourceSelectScene& s) { return s.removeButton_; }
    static void drawDetailPanel(ResourceSelectScene& s) { s.drawDetailPanel(); }
    static void drawInlineResourceDescription(ResourceSelectScene& s, const Rect& area)
    {
        // The second argument is fixed here, so a test varies only the area.
        s.drawInlineResourceDescription(area, 0xFFB9AA87u);
    }
    // Passes the event straight to this one handler and returns its answer, so nothing else in the
    // scene gets to take the event first.
    static bool handleDescriptionTouch(ResourceSelectScene& s, const AEvent& event)
    {
        return s.handleDescriptionTouch(event);
    }
    // Overloaded with the writable version below, and the constness of the scene decides: a const
    // scene gives a copy, a non-const one the reference. The display list, font options, selected
    // font and edited settings have the same pair.
    static std::int64_t descriptionPointer(const ResourceSelectScene& s) { return s.descriptionPointer_; }
    static int layoutDetailTitle(ResourceSelectScene& s, int width) { return s.layoutDetailTitle(width); }
    static std::vector<ControllerHintEntry> hintEntries(const ResourceSelectScene& s) { return s.hintEntries(); }
    // Counts hintTextCache_, which is separate from the textImageCache_ behind textCache and
    // cachedKeys.
    static std::size_t hintTextCount(const ResourceSelectScene& s) { return s.hintTextCache_.size(); }

    static const std::vector<std::shared_ptr<FlatTextButton>>& displaySettingsButtons(ResourceSelectScene& s)
    {
        return s.displaySettingsButtons_;
    }
    static Rect& descriptionHitRect(ResourceSelectScene& s) { return s.detail_.descriptionHitRect; }
    static std::int64_t& descriptionPointer(ResourceSelectScene& s) { return s.descriptionPointer_; }
    static const std::vector<DisplayInfo>& displayList(const ResourceSelectScene& s) { return s.displayList_; }
    static const std::vector<FontListEntry>& fontOptions(const ResourceSelectScene& s) { return s.fontOptions_; }
    static const std::string& selectedFontId(const ResourceSelectScene& s) { return s.selectedFontId_; }
    static OnlineUpdate::Catalog& resourceCatalog(ResourceSelectScene& s) { return s.resourceCatalog_; }
    static ResourceDeletionPlan& deletionPlan(ResourceSelectScene& s) { return s.deletionPlan_; }
    using DrawnText = ResourceSelectScene::DrawnText;
    // Records every fitted text the scene draws into `record` (null stops).
    static void recordDrawnTexts(ResourceSelectScene& s, std::vector<DrawnText>* record) { s.drawnTextRecord_ = record; }
    static void drawDialog(ResourceSelectScene& s) { s.drawDialog(); }
    static std::string dialogTitle(const ResourceSelectScene& s) { return s.dialogTitle(); }
    static const DisplaySettings& editedDisplaySettings(const ResourceSelectScene& s)
    {
        return s.editedDisplaySettings_;
    }

    // The display settings page.
    static std::vector<DisplayInfo>& displayList(ResourceSelectScene& s) { return s.displayList_; }
    static std::vector<FontListEntry>& fontOptions(ResourceSelectScene& s) { return s.fontOptions_; }
    static std::string& selectedFontId(ResourceSelectScene& s) { return s.selectedFontId_; }
    static DisplaySettings& editedDisplaySettings(ResourceSelectScene& s) { return s.editedDisplaySettings_; }
    static std::string& displaySettingsMessage(ResourceSelectScene& s) { return s.displaySettingsMessage_; }
    // Read-only for a const or non-const scene alike: there is no writable overload, unlike
    // displayList and fontOptions.
    static const std::vector<DisplayModeSize>& resolutionOptions(const ResourceSelectScene& s)
    {
        return s.resolutionOptions_;
    }
    static std::string displayRowValueText(const ResourceSelectScene& s, int row) { return s.displayRowValueText(row); }
    // For tests that need a particular geometry without computing it. It is the object layout
    // returns, so both see the change.
    static ResourceSelectLayout& mutableLayout(ResourceSelectScene& s) { return s.layout_; }
    // Calls pressControl directly with the given control; no touch or key event is made, so hit
    // testing is not covered by it.
    static void press(ResourceSelectScene& s, const std::shared_ptr<Element>& control) { s.pressControl(control); }

    // The focus graph.
    static std::vector<std::shared_ptr<FlatTextButton>>& externalLinkButtons(ResourceSelectScene& s)
    {
        // The writable counterpart of externalLinks, for tests that need a chosen number of links.
        return s.externalLinkButtons_;
    }

    // Online catalog check.
    static GameLoading::ExclusiveLoadingRunner* catalogCheckRunner(ResourceSelectScene& s)
    {
        // A borrowed pointer, null while no check runner is held. The scene keeps ownership, so
        // never delete it, and fetch it again after anything that may replace the runner.
        return s.catalogCheckRunner_.get();
    }

    // Download workers and install results.
    static GameLoading::ExclusiveLoadingRunner* installRunner(ResourceSelectScene& s) { return s.installRunner_.get(); }
    static OnlineUpdate::CatalogMirrorSources& resourceCatalogSources(ResourceSelectScene& s)
    {
        return s.resourceCatalogSources_;
    }
    static OnlineUpdate::Catalog& applicationCatalog(ResourceSelectScene& s) { return s.applicationCatalog_; }
    // A flag apart from updateOffer: setting one here leaves the other unchanged.
    static bool& programUpdateAvailable(ResourceSelectScene& s) { return s.programUpdateAvailable_; }
};
