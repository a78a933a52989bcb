/*
 * Paints the dialog from state that other methods have already settled. drawDialog derives the
 * panel from the scene size and the visible buttons, paints the frame and title, and passes the
 * same DialogPanel to the one body that fits the mode and operation. The button visibility read
 * here is set by updateDialogButtons, so that method has to run after a state change for text and
 * buttons to agree. While an installation runs, the progress body reads counters from the shared
 * install result, and the save bodies read the chosen game, slot and opened package.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "resourceselect/install/ByteSizeText.h"
#include "resourceselect/scene/DialogGeometry.h"
#include "save/folders/SlotNames.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <algorithm>
#include <cmath>
#include <string>

// The modal dialog over the dimmed scene: frame, title and the body of the
// mode. Everything drawn comes from the dialog state and the install
// record; drawing changes nothing.

namespace resource_select_dialog_drawing_detail {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kTitleColour = 0xFFFFE7B0u;
constexpr std::uint32_t kFailureColour = 0xFFFFB0A0u;

}  // namespace resource_select_dialog_drawing_detail

// Picks the title by mode first and by operation within the mode. Modes without a case give an
// empty title. The confirmation tests run from the most specific to the general download, so their
// order matters.
std::string ResourceSelectScene::dialogTitle() const
{
    const auto operation = dialogOperation_;
    switch (dialogMode_) {
    case DialogMode::Confirm:
        if (operation == DialogOperation::DeleteGames)
            return "确认删除游戏资源";
        // Once the first mobile data confirmation has been accepted, this title replaces the one
        // of the operation until the player goes back or the download starts.
        if (mobileDataWarning_ && mobileDataAcknowledged_)
            return "再次确认移动网络下载";
        if (operation == DialogOperation::ResourceImport)
            return "确认导入资源包";
        if (operation == DialogOperation::ProgramUpdate)
            return programReleaseOffered() ? "确认更新主程序" : "确认可选重装";
        // From here on the operation is a game download. A game that is not installed is settled
        // first, so the Full and update titles below apply to installed games.
        if (!installRequest_.replacesExisting)
            return "确认下载此游戏";
        if (installRequest_.downloadMode == OnlineUpdate::RequestedResourceDownloadMode::Full)
            return installRequest_.sameVersion ? "确认重新下载此游戏" : "确认使用线上版本";
        // updateOffer_ separates an update that was offered to the player from one the player
        // asked for.
        return updateOffer_ ? "发现游戏资源更新" : "确认更新此游戏";
    case DialogMode::SaveManagement:
        return "存档管理";
    case DialogMode::ConfirmDeleteSaves:
        return "确认删除存档";
    case DialogMode::ExportSaves:
        return "导出存档";
    case DialogMode::ImportSaves:
        return "导入存档";
    case DialogMode::AwaitingFileChoice:
    case DialogMode::SaveTransferRunning:
        return "存档传输";
    case DialogMode::Working:
        return operation == DialogOperation::ProgramUpdate    ? "正在准备主程序"
               : operation == DialogOperation::ResourceImport ? "正在校验资源包"
                                                              : "正在准备游戏资源";
    case DialogMode::Cancelling:
        return operation == DialogOperation::ResourceImport ? "正在取消导入" : "正在取消下载";
    case DialogMode::ReadyToApply:
        return "主程序准备完成";
    case DialogMode::Succeeded:
        switch (operation) {
        case DialogOperation::SaveTransfer:
            return "存档操作完成";
        case DialogOperation::SaveManagement:
            return "存档删除完成";
        case DialogOperation::DeleteGames:
            return "资源删除完成";
        case DialogOperation::ResourceImport:
            return "资源包导入完成";
        default:
            return "资源更新完成";
        }
    // The default covers a game download, the one operation of this group without a case of its
    // own.
    case DialogMode::Failed:
        switch (operation) {
        case DialogOperation::SaveTransfer:
            return "存档操作未完成";
        case DialogOperation::ProgramUpdate:
            return "主程序处理失败";
        case DialogOperation::DeleteGames:
            return "资源删除失败";
        case DialogOperation::SaveManagement:
            return "存档删除失败";
        case DialogOperation::ResourceImport:
            return "资源包导入失败";
        default:
            return "资源准备失败";
        }
    default:
        return {};
    }
}

// Paints from back to front, as later rectangles cover earlier ones. Nothing is drawn without an
// engine or while the mode is None.
void ResourceSelectScene::drawDialog()
{
    namespace detail = resource_select_dialog_drawing_detail;
    if (dialogMode_ == DialogMode::None || !engine)
        return;
    const Rect area = dialogPanelRect(w, dialogAreaHeight());
    // The buttons' rectangles as the last update placed them; the same
    // geometry when the buttons are missing.
    const bool backShown = dialogButtons_.size() == 5 && dialogButtons_[2] && dialogButtons_[2]->visible;
    // Missing buttons count as a shown secondary and a hidden back button, so the layout still has
    // a usable shape before the buttons exist.
    const bool secondaryShown = dialogButtons_.size() < 5 || !dialogButtons_[1] || dialogButtons_[1]->visible;
    const DialogGeometry geometry = dialogGeometry(area, backShown, secondaryShown);
    // The last two values are the tops of the primary button and of the paging row. The bodies
    // measure their lower limits from them instead of repeating the button layout.
    DialogPanel panel{area.x, area.y, area.w, area.h, area.x + area.w / 2, geometry.primary.y, geometry.previous.y};

    // The first fill darkens the scene. The second is 3 pixels larger than the panel on each side,
    // and the panel painted over it leaves that margin visible as a border.
    fillColorRect(engine, Rect{0, 0, w, h}, ByteColor{0, 0, 0, 196});
    fillColorRect(engine, Rect{panel.x - 3, panel.y - 3, panel.w + 6, panel.h + 6}, ByteColor{216, 184, 112, 220});
    fillColorRect(engine, area, ByteColor{24, 18, 14, 250});
    drawFittedTextCentered(dialogTitle(), panel.cx, panel.y + 14, 25, detail::kTitleColour, std::max(panel.w - 32, 1),
                           17);
    // The one-pixel rule separates the title from the body; the bodies start at y + 60 or lower to
    // stay clear of it.
    fillColorRect(engine, Rect{panel.x + 16, panel.y + 50, std::max(panel.w - 32, 1), 1},
                  ByteColor{216, 184, 112, 120});

    switch (dialogMode_) {
    case DialogMode::AwaitingFileChoice:
    case DialogMode::SaveTransferRunning:
        // These two modes hide the dialog buttons, so the text may use the panel down to 30 pixels
        // above its bottom edge: it starts at 80 and is 110 shorter than the panel.
        drawTextBlock(dialogText_, Rect{panel.x + 28, panel.y + 80, panel.w - 56, panel.h - 110}, 18, detail::kWhite);
        break;
    case DialogMode::Succeeded:
    case DialogMode::Failed:
    case DialogMode::ReadyToApply:
        // The block starts at y + 84 and its height subtracts 104, so it ends 20 pixels above the
        // primary button. With y = 50 and primaryTop = 350 it runs from 134 to 330.
        drawTextBlock(dialogText_,
                      Rect{panel.x + 32, panel.y + 84, std::max(panel.w - 64, 1),
                           std::max(panel.primaryTop - panel.y - 104, 1)},
                      17, dialogMode_ == DialogMode::Failed ? detail::kFailureColour : detail::kWhite);
        break;
    case DialogMode::SaveManagement:
    case DialogMode::ConfirmDeleteSaves:
        drawSaveManagement(panel);
        break;
    case DialogMode::ExportSaves:
    case DialogMode::ImportSaves:
        drawSaveTransfer(panel);
        break;
    case DialogMode::Working:
    case DialogMode::Cancelling:
        drawDialogProgress(panel);
        break;
    case DialogMode::Confirm:
        // Deletion is tested first because it does not use the download request. The second mobile
        // data page comes before the operation bodies, as it takes their place for a game download
        // and a program update alike.
        if (dialogOperation_ == DialogOperation::DeleteGames) {
            drawDeleteConfirmation(panel);
        } else if (mobileDataWarning_ && mobileDataAcknowledged_) {
            const std::string size = formatByteSize(installRequest_.totalBytes);
            drawFittedTextCentered("当前正在使用移动网络", panel.cx, panel.y + 86, 20, 0xFFFFB080u, panel.w - 44, 16);
            drawFittedTextCentered("继续后将使用 " + size + " 移动数据。", panel.cx, panel.y + 126, 17, detail::kWhite,
                                   panel.w - 44, 14);
            drawFittedTextCentered("请再次确认是否继续下载。", panel.cx, panel.y + 166, 17, 0xFFBFE2B4u, panel.w - 44, 14);
        } else if (dialogOperation_ == DialogOperation::ResourceDownload) {
            drawDownloadConfirmation(panel);
        } else if (dialogOperation_ == DialogOperation::ResourceImport) {
            drawImportConfirmation(panel);
        } else if (dialogOperation_ == DialogOperation::ProgramUpdate) {
            drawProgramConfirmation(panel);
        }
        break;
    // Any other mode keeps the frame and title with an empty body.
    default:
        break;
    }
}

// Shows the current step, the byte and item counts and a bar. It is drawn for both Working and
// Cancelling, so the counts stay visible while a cancelled task winds down.
void ResourceSelectScene::drawDialogProgress(const DialogPanel& panel)
{
    namespace detail = resource_select_dialog_drawing_detail;
    // Until there is an install result, the totals come from the request and the bytes done stay
    // at 0.
    std::uint64_t total = installRequest_.totalBytes;
    std::uint64_t done = 0;
    std::uint64_t index = 0;
    std::uint64_t count = installRequest_.confirmationItems.size();
    std::int32_t phase = 0;
    if (installResult_) {
        total = installResult_->totalBytes;
        // The counters are atomic and read with relaxed order. They may be slightly out of step
        // with one another, which is acceptable for display; no other data may be assumed ready
        // because of them. The clamp keeps the amount shown from exceeding the total.
        done = std::min(installResult_->transferredBytes.load(std::memory_order_relaxed), total);
        index = installResult_->currentItem.load(std::memory_order_relaxed);
        count = installResult_->itemCount;
        phase = installResult_->phase.load(std::memory_order_relaxed);
    }
    const bool program = dialogOperation_ == DialogOperation::ProgramUpdate;
    const bool import = dialogOperation_ == DialogOperation::ResourceImport;
    std::string first = dialogText_;
    // The phase replaces dialogText_ in Working alone. In Cancelling the text set by dialogBack
    // has to stay, even if the task is still in phase 1 or 2.
    if (dialogMode_ == DialogMode::Working && phase == 1)
        first = program ? "下载完成，正在校验并解压主程序…"
                : import ? "正在校验并解压所选资源包…"
                         : "下载完成，正在校验并解压当前资源…";
    else if (dialogMode_ == DialogMode::Working && phase == 2)
        first = import ? "正在复制基包、应用增量并准备原子替换…" : "解压完成，正在启用并刷新资源列表…";
    drawFittedTextCentered(first, panel.cx, panel.y + 88, 18, detail::kWhite, panel.w - 48, 14);
    // The index counts from 0 and the display from 1. With 5 items, index 2 shows 3 / 5, and an
    // index of 5 after the last item stays at 5 / 5; with no items it shows 0 / 0.
    const std::uint64_t shownItem = index < count ? index + 1 : count;
    drawFittedTextCentered(formatByteSize(done) + " / " + formatByteSize(total) + (program ? "    程序包 " : "    资源 ") +
                               std::to_string(shownItem) + " / " + std::to_string(count),
                           panel.cx, panel.y + 126, 16, 0xFFD8C59Au, panel.w - 48, 14);
    const int barWidth = std::max(panel.w - 64, 1);
    fillColorRect(engine, Rect{panel.x + 32, panel.y + 164, barWidth, 18}, ByteColor{66, 52, 40, 255});
    // An unknown or zero total leaves the empty track on screen and avoids dividing by zero below.
    if (total == 0)
        return;
    // Single precision, as the bar only needs whole pixels.
    const float share = static_cast<float>(barWidth) * static_cast<float>(done) / static_cast<float>(total);
    // With a 300 pixel track and 50 of 200 bytes done, share is 75 and so is the fill. The minimum
    // keeps a rounded value inside the track.
    const int fill = std::min(static_cast<int>(std::lround(share)), barWidth);
    if (fill > 0)
        fillColorRect(engine, Rect{panel.x + 32, panel.y + 164, fill, 18}, ByteColor{210, 170, 88, 255});
}

// For an import with an opened package, the name comes from that package's target; otherwise it
// comes from the selected save game. The result is empty when the index does not point into
// saveGames_.
std::string ResourceSelectScene::saveTransferTitle() const
{
    if (dialogMode_ == DialogMode::ImportSaves && openedSavePackage_)
        return openedSavePackage_->target.gameName;
    if (saveGameIndex_ < 0 || static_cast<std::size_t>(saveGameIndex_) >= saveGames_.size())
        return {};
    const SaveFolderInfo& game = saveGames_[static_cast<std::size_t>(saveGameIndex_)];
    return game.packName.empty() ? game.folderName : game.packName;
}

// Serves both the save overview and the question before deleting. They share saveGameIndex_, so
// the game named in the question is the one the overview was showing.
void ResourceSelectScene::drawSaveManagement(const DialogPanel& panel)
{
    namespace detail = resource_select_dialog_drawing_detail;
    const bool valid = saveGameIndex_ >= 0 && static_cast<std::size_t>(saveGameIndex_) < saveGames_.size();
    if (dialogMode_ == DialogMode::ConfirmDeleteSaves) {
        if (!valid)
            return;
        // A game without a pack name is named by its folder, so the question still says whose
        // saves will go.
        const SaveFolderInfo& game = saveGames_[static_cast<std::size_t>(saveGameIndex_)];
        drawTextBlock("将永久删除“" + (game.packName.empty() ? game.folderName : game.packName) +
                          "”的全部手动、自动存档及运行记录。\n资源文件和其他游戏存档保留。",
                      Rect{panel.x + 32, panel.y + 88, std::max(panel.w - 64, 1), 120}, 18, detail::kFailureColour);
        return;
    }
    if (saveGames_.empty()) {
        // The hint about importing appears only together with the import button, whose visibility
        // updateDialogButtons decides.
        const bool importShown = saveImportButton_ && saveImportButton_->visible;
        drawFittedTextCentered(importShown ? "暂无游戏存档，可从其他设备导入。" : "暂无游戏存档。", panel.cx,
                               panel.y + 112, 18, detail::kWhite, panel.w - 48, 14);
        return;
    }
    if (!valid)
        return;
    const SaveFolderInfo& game = saveGames_[static_cast<std::size_t>(saveGameIndex_)];
    // Here a missing pack name gives a general label instead of the folder name, as the folder is
    // written on the next line anyway.
    drawFittedTextCentered(game.packName.empty() ? "已删除或未识别的游戏" : game.packName, panel.cx, panel.y + 60, 20,
                           detail::kTitleColour, panel.w - 48, 14);
    drawFittedTextCentered("存档目录：" + game.folderName, panel.cx, panel.y + 86, 14, 0xFFD8C59Au, panel.w - 48, 14);
    // The position is shown counting from 1. A size of -1 means unknown; other negative sizes are
    // raised to 0 before the unsigned conversion, which would otherwise turn them into enormous
    // values.
    drawFittedTextCentered(std::to_string(saveGameIndex_ + 1) + "/" + std::to_string(saveGames_.size()) +
                               "  ·  存档槽：" + std::to_string(game.slotCount) + "    占用：" +
                               (game.sizeBytes == -1 ? std::string("大小未知")
                                                     : formatByteSize(static_cast<std::uint64_t>(
                                                           std::max<std::int64_t>(game.sizeBytes, 0)))),
                           panel.cx, panel.y + 108, 14, 0xFFB9AA87u, panel.w - 48, 14);
}

// saveSlotChoice_ has two meanings here. For an export it is a position in exportSlots_; for an
// import it is a target slot number, with 0 standing for the numbers stored in the package.
void ResourceSelectScene::drawSaveTransfer(const DialogPanel& panel)
{
    namespace detail = resource_select_dialog_drawing_detail;
    const int left = panel.x + 28;
    const int width = panel.w - 56;
    if (dialogMode_ == DialogMode::ExportSaves) {
        drawFittedTextCentered(saveTransferTitle(), panel.cx, panel.y + 60, 18, detail::kTitleColour, width, 14);
        if (exportSlots_.empty()) {
            drawFittedText("未找到可导出的存档档位。", left, panel.y + 84, 15, detail::kWhite, width, 13);
            return;
        }
        // A choice outside the list falls back to the first slot. That is valid because the empty
        // list has already returned.
        const std::size_t choice = saveSlotChoice_ >= 0 && static_cast<std::size_t>(saveSlotChoice_) < exportSlots_.size()
                                       ? static_cast<std::size_t>(saveSlotChoice_)
                                       : 0;
        drawFittedText(SaveFileManager::slotLabel(exportSlots_[choice]), left, panel.y + 84, 15, detail::kWhite, width,
                       13);
        drawFittedText("包含档位文件及对应截图。", left, panel.y + 106, 15, detail::kWhite, width, 13);
        return;
    }
    // The rest describes an import and needs the opened package.
    if (!openedSavePackage_)
        return;
    const SavePackage::Package& package = *openedSavePackage_;
    drawFittedTextCentered(saveTransferTitle(), panel.cx, panel.y + 60, 18, detail::kTitleColour, width, 14);
    std::string sources = "来源：";
    bool sameVersions = true;
    // Collects the slot labels and checks the versions in one pass. The auto save slot followed by
    // slot 3 gives 来源：自动、3.
    for (std::size_t index = 0; index < package.slots.size(); ++index) {
        const SavePackage::SlotInfo& slot = package.slots[index];
        if (index > 0)
            sources += "、";
        sources += slot.slot == SaveFileManager::kAutoSaveSlot ? std::string("自动") : std::to_string(slot.slot);
        // Each slot is compared with the first one, and a single difference in engine or resource
        // version leaves the flag false for the rest of the loop.
        sameVersions = sameVersions && slot.engineVersion == package.slots.front().engineVersion &&
                       slot.resourceVersion == package.slots.front().resourceVersion;
    }
    drawFittedText(sources, left, panel.y + 84, 15, detail::kWhite, width, 13);
    // sameVersions is still true after a loop over no slots, so the emptiness test is needed
    // before front() is used.
    const std::string versions =
        sameVersions && !package.slots.empty()
            ? "引擎 " + package.slots.front().engineVersion + " / 资源 " + package.slots.front().resourceVersion
            : std::string("各档位保存版本不同，均可兼容。");
    drawFittedText(versions, left, panel.y + 106, 15, detail::kWhite, width, 13);
    drawFittedText("目标：" + (saveSlotChoice_ == 0 ? std::string("按原档位编号导入")
                                                     : SaveFileManager::slotLabel(saveSlotChoice_)),
                   left, panel.y + 128, 15, detail::kWhite, width, 13);
    // The flag is worked out again by pageDialog when the target slot changes; drawing relies on
    // that stored answer and does not look at the saves itself.
    drawFittedText(importTargetOccupied_ ? "目标已有存档，确认后覆盖。" : "目标为空，可直接导入。", left, panel.y + 150,
                   15, importTargetOccupied_ ? detail::kFailureColour : 0xFFD8C59Au, width, 13);
}
