/*
 * Fills detail_ from the selected row and decides what the online action button says and where it
 * and the delete button stand. Values from the list row are set first; for an installed pack,
 * showLocalPack then replaces several of them with the pack's own, and loadPackFiles adds the text
 * and the cover. The button methods read detail_, so the flags must be in place before the buttons
 * are refreshed. Visibility must in turn be settled before placement, since the delete button
 * moves aside for a visible online button.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "engine/Engine.h"
#include "platform/log/Log.h"
#include "resources/ResourceManager.h"
#include "resources/collection/PackFileAccess.h"
#include "resourceselect/packlist/DescriptionScrollbar.h"
#include "resourceselect/scene/ScenePlacement.h"
#include "resourceselect/texts/DetailTexts.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <climits>
#include <filesystem>

// Filling the detail panel when the selection changes, and the two buttons
// beside its texts.

void ResourceSelectScene::updateDetailPanel(std::int32_t rowIndex)
{
    // The description loses its focus to the list: it is about to change.
    if (focusScope_.focusedName() == "resource-description") {
        // Moving the focus by name may switch focus mode on, so it is left again if it was not
        // active before; a selection made by pointer then shows no focus highlight.
        const bool wasActive = focusActive_;
        focusActive_ = focusScope_.focusByName("resource-list");
        if (descriptionArea_)
            descriptionArea_->inputEnabled = 0;
        if (!wasActive)
            leaveFocusMode();
    }
    // Nothing of the former row may survive, neither its texts and cover nor a swipe begun on its
    // description, which would otherwise page the new one when the finger lifts.
    detail_ = DetailPanelState{};
    descriptionPointer_ = kNoPointer;
    configureDescriptionScrollbar(Rect{}, 0, 1);
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= rows_.size()) {
        refreshOnlineActionButton();
        return;
    }
    const ResourceListRow& row = rows_[static_cast<std::size_t>(rowIndex)];
    DetailPanelState& d = detail_;
    d.selectedRowIndex = rowIndex;
    d.selectedLocalIndex = row.localIndex;
    d.title = row.name;
    d.id = valueOrUndeclared(row.id);
    d.authorLine = row.authorLine;
    d.onlineVersion = valueOrUndeclared(row.onlineVersion);
    d.inCatalog = row.inCatalog;
    d.onlineOnly = row.localIndex < 0 && !row.broken;
    // An empty local version never counts as the same: two undeclared versions would compare equal
    // without saying anything about the packs. The row's own strings are compared, not the display
    // texts made by valueOrUndeclared.
    d.sameVersion = (row.localIndex >= 0 || row.broken) && !row.localVersion.empty() &&
                    row.localVersion == row.onlineVersion;
    d.localNewer = row.localNewer;
    d.needsDownload = row.needsDownload;
    d.needsProgramUpdate = row.needsProgramUpdate;
    d.recent = row.recent;
    if (row.broken) {
        d.id = row.id.empty() ? std::string("不可用") : row.id;
        d.currentVersion = "不可用";
        d.release = "不可用";
        d.status = "资源配置错误，不能进入";
        d.description = row.errorText;
        // Cleared before the refresh, because inCatalog alone could bring up the online button for
        // a pack shown here as broken.
        d.inCatalog = false;
        d.onlineOnly = false;
        refreshOnlineActionButton();
        return;
    }
    // Runs after the flags and selectedLocalIndex are set, as the button's caption and
    // isShownRowRemovable depend on them.
    refreshOnlineActionButton();
    if (row.localIndex < 0) {
        d.currentVersion = "未安装";
        d.release = "未声明";
        d.status = d.needsProgramUpdate ? std::string("尚未安装；需要先更新主程序")
                                        : "尚未安装；可获取线上版本 " + valueOrUndeclared(d.onlineVersion);
        d.description = row.onlineDescription.empty() ? std::string("未提供线上说明") : row.onlineDescription;
        return;
    }
    const std::vector<ResourceEntry>& entries = ResourceManager::instance().entries();
    // The row's index refers to the manager's current entries. If that list has become shorter,
    // the half-filled panel is emptied and the buttons are refreshed again to match.
    if (static_cast<std::size_t>(row.localIndex) >= entries.size()) {
        detail_ = DetailPanelState{};
        refreshOnlineActionButton();
        return;
    }
    showLocalPack(entries[static_cast<std::size_t>(row.localIndex)], row.inCatalog);
}

// Expects the catalog flags that updateDetailPanel has already put into detail_; the status suffix
// is built from them. The placeholder description is set before the files are read, so a failed
// read has a text to fall back on.
void ResourceSelectScene::showLocalPack(const ResourceEntry& entry, bool inCatalogRow)
{
    DetailPanelState& d = detail_;
    const GameProfile& profile = entry.profile;
    d.title = entryDisplayName(entry);
    d.id = valueOrUndeclared(profile.id);
    d.currentVersion = valueOrUndeclared(profile.version);
    d.authorLine = entry.authorLine();
    d.release = valueOrUndeclared(profile.releaseDate);
    d.status = compatibilityStatusText(entry.engineCompatibility);
    if (inCatalogRow)
        d.status += catalogStatusSuffix(
            CatalogComparison{d.needsProgramUpdate, d.localNewer, d.needsDownload, d.sameVersion, d.onlineVersion});
    d.recent = entry.recent;
    d.description = "未提供简介";
    if (!profile.descriptionFile.empty() || !profile.cover.empty())
        loadPackFiles(entry);
}

// The description and the cover, read straight from the pack's folder
// under the readers' caps; a failure leaves the placeholder texts.
void ResourceSelectScene::loadPackFiles(const ResourceEntry& entry)
{
    if (entry.rootPath.empty())
        return;
    DetailPanelState& d = detail_;
    const GameProfile& profile = entry.profile;
    const std::filesystem::path root(entry.rootPath);
    // Both pointers borrow from entry and are used for the log lines, so entry has to outlive this
    // call.
    const char* id = profile.id.c_str();
    const char* rootText = entry.rootPath.c_str();
    if (!profile.descriptionFile.empty()) {
        const PackTextFile description = readPackDescription(root, profile);
        if (description.status != PackFileStatus::Ready) {
            logMessage("ResourceSelectScene: description load failed (pack=%s, root=%s, path=%s, status=%s)\n", id,
                       rootText, profile.descriptionFile.c_str(), packFileStatusName(description.status));
        } else {
            // A file that reads well but is empty counts as loaded, though the placeholder is what
            // gets shown. A failed read does not stop the cover from being tried.
            d.description = description.text.empty() ? std::string("未提供简介") : description.text;
            d.descriptionLoaded = true;
        }
    }
    if (profile.cover.empty())
        return;
    const PackImageFile cover = readPackCover(root, profile);
    // The size is checked against INT_MAX because the decoder takes an int, and a larger value
    // would be cut by the cast.
    if (cover.status != PackFileStatus::Ready || cover.bytes.empty() || cover.bytes.size() > INT_MAX || !engine) {
        logMessage("ResourceSelectScene: cover load failed (pack=%s, root=%s, path=%s, status=%s, encoded-bytes=%zu)\n",
                   id, rootText, profile.cover.c_str(), packFileStatusName(cover.status), cover.bytes.size());
        return;
    }
    d.cover = engine->loadImageFromMem(cover.bytes.data(), static_cast<int>(cover.bytes.size()));
    d.coverPresent = d.cover != nullptr;
    if (!d.coverPresent)
        logMessage("ResourceSelectScene: cover decode failed (pack=%s, root=%s, path=%s, dimensions=%llux%llu)\n", id,
                   rootText, profile.cover.c_str(), static_cast<unsigned long long>(cover.header.width),
                   static_cast<unsigned long long>(cover.header.height));
}

void ResourceSelectScene::refreshOnlineActionButton()
{
    if (!onlineActionButton_)
        return;
    const DetailPanelState& d = detail_;
    // Any page or dialog lying over the main page keeps the button hidden, so opening or closing
    // one has to be followed by a call here.
    const bool pageUp = cheatHelpOpen_ || displaySettingsOpen_ || importPending_ || dialogMode_ != DialogMode::None;
    const bool shown = !pageUp && d.selectedRowIndex >= 0 && d.inCatalog && !d.needsProgramUpdate &&
                       catalogStatus_ == OnlineCatalogStatus::Ready;
    if (shown) {
        // The first match wins, so the order matters. With a pack installed and none of the flags
        // set, the plain update caption remains; a local version that is newer is named as such
        // even if needsDownload is set too.
        const char* caption = "更新此游戏";
        if (d.onlineOnly)
            caption = "下载此游戏";
        else if (d.localNewer)
            caption = "使用线上版本";
        else if (d.needsDownload)
            caption = "继续更新";
        else if (d.sameVersion)
            caption = "重新下载";
        if (onlineActionButton_->caption.text != caption)
            onlineActionButton_->setText(caption);
    }
    setElementShown(*onlineActionButton_, shown);
    // Comes last because the delete button's place depends on whether the online button is visible
    // now.
    updateRemoveAndSaveButtons();
}

bool ResourceSelectScene::isShownRowRemovable() const
{
    return detail_.selectedLocalIndex >= 0 && ResourceManager::instance().isEntryDeletable(detail_.selectedLocalIndex);
}

// At the top right of the description.
Rect ResourceSelectScene::onlineActionRect() const
{
    const Rect& description = layout_.descriptionRect;
    // A description at x 200 and 300 wide, in a panel wider than 339, gives a button 96 wide at x
    // 404. A narrower description limits the width, down to one pixel.
    const int preferred = layout_.detailRect.w > 339 ? 96 : 82;
    const int width = description.w > preferred ? preferred : std::max(description.w, 1);
    const int height = std::clamp(description.h, 1, 36);
    return Rect{description.x + description.w - width, description.y, width, height};
}

// The delete button stands where the online action button would, or left
// of it while that one shows.
Rect ResourceSelectScene::removeRect() const
{
    // Same size as the online button, with 6 pixels between them: with that one at x 404 and 96
    // wide, this one moves to x 302.
    Rect rect = onlineActionRect();
    if (onlineActionButton_ && onlineActionButton_->visible)
        rect.x -= rect.w + 6;
    return rect;
}

void ResourceSelectScene::placeDetailButtons()
{
    if (onlineActionButton_)
        placeElement(*onlineActionButton_, onlineActionRect());
    if (removeButton_)
        placeElement(*removeButton_, removeRect());
}
