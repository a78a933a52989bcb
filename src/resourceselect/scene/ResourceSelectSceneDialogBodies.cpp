/*
 * Writes short text lines at fixed offsets from the panel's corner and gives the space left above
 * the buttons to a longer block of notes or a list. The words come from installRequest_, or from
 * deletionPlan_ for a deletion, and the mobile data flag adds or rewords lines; no scene state is
 * changed here. The button tops carried by DialogPanel bound the lower edge, so the panel has to
 * be filled from the current button geometry before one of these bodies is drawn.
 */
#include "resourceselect/scene/ResourceSelectScene.h"

#include "resources/profile/ProgramVersion.h"
#include "resourceselect/install/ByteSizeText.h"

#include <algorithm>
#include <string>

// The bodies of the confirmation dialogs: a download with its item pages,
// an import, a program update and a game deletion.

namespace resource_select_dialog_bodies_detail {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kReplaceColour = 0xFFFFD39Au;
constexpr std::uint32_t kNewColour = 0xFFBFE2B4u;
constexpr std::uint32_t kQuietColour = 0xFFB9AA87u;
constexpr std::uint32_t kMobileColour = 0xFFFFB080u;

// An empty value gets a placeholder, so a label such as the version is not left with nothing after
// it.
std::string orUndeclared(const std::string& text)
{
    return text.empty() ? std::string("未声明") : text;
}

// How a program target is named to the player.
std::string platformName(const std::string& target)
{
    // The comparison is exact and case-sensitive. A target that is not in the table is shown as it
    // was given, so a new platform still appears, under its raw identifier, until it gets an entry
    // here.
    static const struct {
        const char* target;
        const char* name;
    } kNames[] = {{"windows", "Windows"}, {"android", "Android"}, {"macos", "macOS"}, {"ios", "iOS"},
                  {"linux", "Linux"}};
    if (target.empty())
        return "未声明";
    for (const auto& entry : kNames) {
        if (target == entry.target)
            return entry.name;
    }
    return target;
}

}  // namespace resource_select_dialog_bodies_detail

// Draws the summary for the whole request first, then the details of the one item chosen by
// confirmationPage_. The paging buttons change that index through pageDialog, so each page is
// simply another draw with a different item.
void ResourceSelectScene::drawDownloadConfirmation(const DialogPanel& panel)
{
    namespace detail = resource_select_dialog_bodies_detail;
    const InstallRequest& request = installRequest_;
    const auto& items = request.confirmationItems;
    const std::string size = formatByteSize(request.totalBytes);
    // The tests are ordered. A game that is not installed gets the first text whatever the mode;
    // for an installed one a Full download outranks sameVersion, so a full download of an equal
    // version still reads as downloading again.
    std::string summary = !request.replacesExisting ? "将下载此游戏及缺失依赖"
                          : request.downloadMode == OnlineUpdate::RequestedResourceDownloadMode::Full
                              ? "将重新下载此游戏的当前线上版本"
                          : request.sameVersion ? "将补齐此游戏及依赖所需的线上制品"
                                                : "将更新此游戏及版本不足的依赖";
    if (request.includesCommon)
        summary += "，并自动更新运行所需文件";
    summary += "；共 " + std::to_string(items.size()) + " 项、" + size + "。下载完成后立即启用并刷新资源列表。";
    drawFittedText(summary, panel.x + 22, panel.y + 62, 16, detail::kWhite, std::max(panel.w - 44, 1), 14);
    // The item block hangs from top. The mobile data line takes the place at y + 90 and pushes the
    // block down 22 pixels to y + 112.
    int top = panel.y + 90;
    if (mobileDataWarning_) {
        drawFittedText("当前为移动网络，确认后将使用 " + size + " 移动数据。", panel.x + 26, panel.y + 90, 14,
                       detail::kMobileColour, std::max(panel.w - 52, 1), 14);
        top = panel.y + 112;
    }
    // This also covers an empty list, as page 0 is then already out of range. The summary stays on
    // screen and the item block is left out.
    if (confirmationPage_ < 0 || static_cast<std::size_t>(confirmationPage_) >= items.size())
        return;
    const InstallConfirmationItem& item = items[static_cast<std::size_t>(confirmationPage_)];
    // Kinds 1 and 2 decide the prefix before replacesExisting is looked at, while the colour below
    // depends on replacesExisting alone. A kind 1 item for an installed pack therefore has the
    // incremental prefix in the replace colour.
    const char* prefix = item.kind == 1 ? "增量：" : item.kind == 2 ? "完整+增量：" : item.replacesExisting ? "替换：" : "新增：";
    drawFittedText(prefix + item.title + "    版本：" + detail::orUndeclared(item.version), panel.x + 26, top, 15,
                   item.replacesExisting ? detail::kReplaceColour : detail::kNewColour, std::max(panel.w - 52, 1), 14);
    // The width is the panel less 64: 38 for the left indent and 26 on the right. The lower bound
    // of 1 keeps the text width positive on a very narrow panel.
    const int inner = std::max(panel.w - 64, 1);
    drawFittedText("目录：assets/" + item.targetDirectory + "/", panel.x + 38, top + 20, 14, detail::kQuietColour,
                   inner, 14);
    drawFittedText("本项主要更新：", panel.x + 38, top + 44, 14, detail::kReplaceColour, inner, 14);
    const int notesTop = top + 64;
    // A single item has no paging row, so its notes may run down to 16 above the primary button.
    // With several items they stop 30 above the paging buttons, which leaves 12 pixels before the
    // page label at previousTop - 18.
    const int notesBottom = items.size() == 1 ? panel.primaryTop - 16 : panel.previousTop - 30;
    drawTextBlock(item.text.empty() ? std::string("未提供本项更新说明。") : item.text,
                  Rect{panel.x + 38, notesTop, inner, std::max(notesBottom - notesTop, 1)}, 14, detail::kWhite);
    // confirmationPage_ counts from 0 and the label from 1: index 1 of 3 items reads as page 2 /
    // 3.
    if (items.size() > 1)
        drawFittedTextCentered("第 " + std::to_string(confirmationPage_ + 1) + " / " + std::to_string(items.size()) +
                                   " 页",
                               panel.cx, panel.previousTop - 18, 14, detail::kQuietColour, panel.w - 40, 14);
}

// Shows the first confirmation item; an import has no paging here. The colour of the opening
// sentence tells a replacement from a new installation.
void ResourceSelectScene::drawImportConfirmation(const DialogPanel& panel)
{
    namespace detail = resource_select_dialog_bodies_detail;
    // Returning here is what allows the front() call below, which is undefined on an empty list.
    if (installRequest_.confirmationItems.empty()) {
        drawFittedTextCentered("资源包信息不可用。", panel.cx, panel.y + 112, 18, 0xFFFFB0A0u, panel.w - 48, 14);
        return;
    }
    const InstallConfirmationItem& item = installRequest_.confirmationItems.front();
    if (item.replacesExisting)
        drawFittedText("已存在相同 Game.Id；确认后才会原子替换，失败会恢复原资源。", panel.x + 22, panel.y + 62, 16,
                       detail::kReplaceColour, std::max(panel.w - 44, 1), 14);
    else
        drawFittedText("确认后安装到应用专属目录；失败不会改变现有资源。", panel.x + 22, panel.y + 62, 16,
                       detail::kNewColour, std::max(panel.w - 44, 1), 14);
    // Only kind 1 has its own prefix in this dialog; other kinds are told apart by
    // replacesExisting.
    const char* prefix = item.kind == 1 ? "增量：" : item.replacesExisting ? "替换：" : "新增：";
    drawFittedText(prefix + item.title + "    版本：" + detail::orUndeclared(item.version), panel.x + 26, panel.y + 98,
                   16, 0xFFFFE7B0u, std::max(panel.w - 52, 1), 14);
    const int inner = std::max(panel.w - 64, 1);
    drawFittedText("Game.Id：" + installRequest_.id, panel.x + 38, panel.y + 122, 14, detail::kQuietColour, inner, 13);
    drawFittedText("目录：assets/" + item.targetDirectory + "/", panel.x + 38, panel.y + 144, 14, detail::kQuietColour,
                   inner, 13);
    drawFittedText("压缩包：" + formatByteSize(installRequest_.totalBytes), panel.x + 38, panel.y + 166, 14,
                   detail::kQuietColour, inner, 13);
    // The notes fill what is left between y + 194 and 12 above the primary button. With y = 40 and
    // primaryTop = 400 that is 400 - 234 - 12 = 154 pixels.
    drawTextBlock(item.text, Rect{panel.x + 38, panel.y + 194, inner, std::max(panel.primaryTop - (panel.y + 194) - 12, 1)},
                  14, detail::kWhite);
}

// Stacks its lines with a running lineY, because the number of lines depends on the panel height,
// on whether release details exist and on the mobile data warning.
void ResourceSelectScene::drawProgramConfirmation(const DialogPanel& panel)
{
    namespace detail = resource_select_dialog_bodies_detail;
    drawFittedText(programReleaseOffered() ? "线上版本高于当前版本；确认后下载并更新主程序。"
                                           : "当前版本不低于线上版本，无需更新；仅在你主动确认时重装线上版本。",
                   panel.x + 22, panel.y + 62, 15, detail::kWhite, std::max(panel.w - 44, 1), 14);
    // Null when there is no item; the online version and platform lines are then skipped and the
    // notes fall back to a fixed sentence. The pointer refers into installRequest_, so it must not
    // outlive a change of that list.
    const InstallConfirmationItem* release =
        installRequest_.confirmationItems.empty() ? nullptr : &installRequest_.confirmationItems.front();
    // Below 340 pixels the two versions share one line, the notes heading is dropped and the
    // mobile data warning becomes the label of the size line.
    const bool compact = panel.h < 340;
    const int left = panel.x + 26;
    const int width = std::max(panel.w - 52, 1);
    const auto line = [&](const std::string& text, int top, std::uint32_t colour) {
        drawFittedText(text, left, top, 14, colour, width, 14);
    };
    const std::string programVersion = kProgramVersion;
    // With a release, offsets from panel.y are 96, 118, 140 and 162 in the tall layout, then 186
    // for the mobile warning, 208 for the heading and 228 for the notes. The compact layout uses
    // 84, 106 and 128, with notes from 152.
    int lineY = 0;
    if (compact) {
        lineY = panel.y + 84;
        line("当前：" + programVersion + (release ? " → 线上：" + detail::orUndeclared(release->version) : std::string()), lineY,
             0xFFD8C59Au);
    } else {
        lineY = panel.y + 96;
        line("当前：" + programVersion, lineY, 0xFFD8C59Au);
        if (release) {
            lineY += 22;
            line("线上：" + detail::orUndeclared(release->version), lineY, detail::kReplaceColour);
        }
    }
    if (release) {
        lineY += 22;
        line("平台：" + detail::platformName(installRequest_.id), lineY, detail::kQuietColour);
    }
    lineY += 22;
    const std::string size = formatByteSize(installRequest_.totalBytes);
    line((compact && mobileDataWarning_ ? "移动数据：" : "下载：") + size, lineY, detail::kQuietColour);
    int notesTop = lineY + 24;
    if (!compact) {
        int heading = lineY + 24;
        if (mobileDataWarning_) {
            line("当前为移动网络，本次下载会使用 " + size + " 移动数据。", lineY + 24, detail::kMobileColour);
            heading = lineY + 24 + 22;
        }
        line("主要更新：", heading, detail::kReplaceColour);
        notesTop = heading + 20;
    }
    const std::string notes = release && !release->text.empty() ? release->text : "未提供当前平台的更新说明。";
    // The notes end 8 pixels above the closing sentence, which sits at primaryTop - 28.
    drawTextBlock(notes,
                  Rect{panel.x + 38, notesTop, std::max(panel.w - 64, 1), std::max(panel.primaryTop - 28 - notesTop - 8, 1)},
                  14, detail::kWhite);
    drawFittedText("下载完成后仍由你决定是否安装；assets 和 save 不会改变。", left, panel.primaryTop - 28, 13,
                   detail::kNewColour, width, 12);
}

// Fits the list of packs between the introduction and the closing sentence. What does not fit is
// summed up in one line, so the full number of packs being deleted can still be read.
void ResourceSelectScene::drawDeleteConfirmation(const DialogPanel& panel)
{
    namespace detail = resource_select_dialog_bodies_detail;
    drawFittedText("以下游戏及公共资源会按依赖顺序删除。请选择是否删除相关存档。", panel.x + 22, panel.y + 62, 16,
                   detail::kWhite, std::max(panel.w - 44, 1), 14);
    const auto& items = deletionPlan_.items;
    const int count = static_cast<int>(items.size());
    const int listTop = panel.y + 92;
    // The closing sentence is drawn at previousTop - 26, so the list has to end above that point.
    const int room = (panel.previousTop - 26) - listTop;
    int listed = count;
    // In very little room a lone pack is still named, but several packs are replaced by the count
    // line alone.
    if (room < 52) {
        listed = count > 1 ? 0 : count;
    } else {
        // Each row takes 24 pixels, and one row is given up for the count line when the list is
        // too long. With room = 100, fitting is 4; six packs then show three names and a line for
        // the other three.
        const int fitting = (room - 4) / 24;
        if (count > fitting)
            listed = std::max(fitting - 1, 0);
    }
    for (int index = 0; index < listed; ++index) {
        const ResourceDeletionItem& item = items[static_cast<std::size_t>(index)];
        std::string text = "删除：" + item.packName;
        if (!item.version.empty())
            text += "    版本：" + item.version;
        if (item.saveFolderExists)
            text += "    存档：" + item.saveFolder;
        drawFittedText(text, panel.x + 26, listTop + 24 * index, 15, detail::kReplaceColour, std::max(panel.w - 52, 1),
                       13);
    }
    // The count line takes the row right after the last name, or the first row when no name is
    // listed.
    if (listed < count)
        drawFittedText("其余 " + std::to_string(count - listed) + " 个资源包也会删除", panel.x + 26, listTop + 24 * listed,
                       14, detail::kQuietColour, std::max(panel.w - 52, 1), 13);
    drawFittedTextCentered("必须手动选择一项，程序不会替你决定是否保留存档。", panel.cx, panel.previousTop - 26, 14,
                           detail::kNewColour, panel.w - 40, 13);
}
