// Drawing the selection scene's modal dialog: the dimmed frame, the titles
// by state, and the bodies of each mode, read from the fitted texts the
// scene draws and from the pixels of the fills.
#include "SceneFixture.h"

#include "resourceselect/scene/DialogGeometry.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

using DrawMode = Access::Mode;
using DrawOperation = Access::Operation;
using DrawnText = Access::DrawnText;

constexpr std::uint32_t kWhiteText = 0xFFFFFFFFu;

// Draws the dialog in a chosen state and checks what arrived on the screen. Each case sets a mode,
// an operation and the data behind them directly in the scene, without going through the steps
// that lead there, and calls drawFrame. That places the buttons, paints a known background and
// draws the dialog, while the scene records each fitted text in `drawn` with its place, size and
// colour. Texts are then looked up in the record, and fills are read back as pixels.
class ResourceSelectDialogDrawing : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        pack("a", manifest("first"));
        ASSERT_TRUE(startManager());
        drawScene = makeScene();
        ASSERT_TRUE(drawScene->start());
        // The size of the offscreen screen, which the tests read back.
        drawScene->w = 640;
        drawScene->h = 480;
        // The scene keeps the address of `drawn` and writes to it on each draw, so the vector has
        // to outlive the scene.
        Access::recordDrawnTexts(*drawScene, &drawn);
    }
    void TearDown() override
    {
        // `drawn` is declared after the scene and would be destroyed before it. Releasing the
        // scene here keeps the recording pointer valid for the scene's whole life, and lets the
        // scene go before the base fixture takes down what it set up.
        drawScene.reset();
        SceneLoopTest::TearDown();
    }
    // Changes these two values and nothing else. Requests, flags and results of an earlier case
    // stay in the scene, so a table whose cases differ in them has to reset them itself.
    void setState(DrawMode mode, DrawOperation operation)
    {
        Access::dialogMode(*drawScene) = mode;
        Access::dialogOperation(*drawScene) = operation;
    }
    // One frame of the dialog over a known background; the texts it drew.
    void drawFrame()
    {
        // The buttons come first because several texts are placed relative to them, and the checks
        // read the same button positions after the draw.
        drawScene->updateDialogButtons();
        // Keeps texts of an earlier frame from satisfying a check. It also ends the life of the
        // pointers that find returned, so a text has to be looked up again after each frame.
        drawn.clear();
        ASSERT_TRUE(engine.prepareFrame());
        engine.fillRect(0, 0, 640, 480, 40, 80, 120, 255);
        Access::drawDialog(*drawScene);
    }
    // Matches the whole text, so a line with an unexpected addition is not found. The pointer
    // leads into `drawn` and is null when the text was not drawn.
    const DrawnText* find(const std::string& text) const
    {
        const auto found =
            std::find_if(drawn.begin(), drawn.end(), [&text](const DrawnText& d) { return d.text == text; });
        return found == drawn.end() ? nullptr : &*found;
    }
    bool drewText(const std::string& text) const { return find(text) != nullptr; }
    // The first drawn text that begins with `prefix`.
    const DrawnText* findPrefix(const std::string& prefix) const
    {
        // rfind with position 0 can match at the start of the text alone, which makes it a prefix
        // test.
        const auto found = std::find_if(drawn.begin(), drawn.end(),
                                        [&prefix](const DrawnText& d) { return d.text.rfind(prefix, 0) == 0; });
        return found == drawn.end() ? nullptr : &*found;
    }
    // The panel leaves 12 pixels at each side, 640 - 24 = 616, and 20 above and below its 440. The
    // size is fixed here, so cases that change the scene's height take their positions from the
    // buttons instead.
    Rect panel() const { return dialogPanelRect(640, 480); }  // (12, 20, 616, 440)
    // Button 0 is the primary one and button 3 the one for the previous page. Their places follow
    // the last updateDialogButtons, so both helpers are to be read after drawFrame.
    int primaryTop() const { return Access::dialogButtons(*drawScene)[0]->y; }
    int previousTop() const { return Access::dialogButtons(*drawScene)[3]->y; }

    std::shared_ptr<ResourceSelectScene> drawScene;
    std::vector<DrawnText> drawn;
};

TEST_F(ResourceSelectDialogDrawing, TheFrameDimsTheSceneAndCentresTheTitle)
{
    setState(DrawMode::Failed, DrawOperation::ResourceDownload);
    drawFrame();
    const Rect d = panel();
    ASSERT_EQ(d, (Rect{12, 20, 616, 440}));
    // The background that drawFrame fills in, (40, 80, 120), as one value.
    const std::uint32_t background = 0xFF285078u;
    // The layers are blended in drawing order, each expected colour being the base of the next.
    // Black at 196 leaves 59 of 255 parts of the background, and the point (3, 3) lies outside the
    // panel and its frame.
    const std::uint32_t dimmed = ButtonTest::blend(0xFF000000u, background, 196);
    EXPECT_TRUE(drawnAt(3, 3, dimmed)) << "the scene is dimmed";
    const std::uint32_t frame = ButtonTest::blend(0xFFD8B870u, dimmed, 220);
    EXPECT_TRUE(drawnAt(d.x - 2, d.y + 200, frame)) << "frame";
    // The panel is blended over the frame colour and not over the dimmed scene, because the frame
    // is a filled area that reaches under the panel.
    const std::uint32_t inside = ButtonTest::blend(0xFF18120Eu, frame, 250);
    EXPECT_TRUE(drawnAt(d.x + 4, d.y + 200, inside)) << "panel";
    EXPECT_TRUE(drawnAt(d.x + 20, d.y + 50, ButtonTest::blend(0xFFD8B870u, inside, 120))) << "rule";
    const DrawnText* title = find("资源准备失败");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->centred);
    // The centre is 12 + 308 = 320, the middle of the screen. The width limit of 616 - 32 = 584
    // leaves 16 pixels at each side of the panel.
    EXPECT_EQ(title->x, d.x + d.w / 2);
    EXPECT_EQ(title->y, d.y + 14);
    EXPECT_EQ(title->size, 25);
    EXPECT_EQ(title->colour, 0xFFFFE7B0u);
    EXPECT_EQ(title->maxWidth, d.w - 32);
}

TEST_F(ResourceSelectDialogDrawing, TitlesFollowTheModeTheOperationAndTheFlags)
{
    using S = ResourceSelectScene;
    // Returns the setup step for one case. The inner function copies the three flags, since the
    // parameters are gone by the time the case runs.
    const auto request = [](bool replaces, bool full, bool same) {
        return [=](S& s) {
            auto& r = Access::installRequest(s);
            r.replacesExisting = replaces;
            r.sameVersion = same;
            r.downloadMode = full ? OnlineUpdate::RequestedResourceDownloadMode::Full
                                  : OnlineUpdate::RequestedResourceDownloadMode::Automatic;
        };
    };
    struct Case {
        DrawMode mode;
        DrawOperation operation;
        std::function<void(S&)> setup;
        const char* title;
    };
    const auto none = [](S&) {};
    // Without a pack to replace, the title speaks of a download. With one, a full download reads
    // as a repeat when the versions are equal and as a switch to the online version when they
    // differ. For the program, having a confirmation item or none decides between an update and a
    // reinstall.
    const Case cases[] = {
        {DrawMode::Confirm, DrawOperation::ResourceDownload, request(false, false, false), "确认下载此游戏"},
        {DrawMode::Confirm, DrawOperation::ResourceDownload, request(true, true, true), "确认重新下载此游戏"},
        {DrawMode::Confirm, DrawOperation::ResourceDownload, request(true, true, false), "确认使用线上版本"},
        {DrawMode::Confirm, DrawOperation::ResourceDownload,
         [&](S& s) {
             request(true, false, false)(s);
             // The offer flag changes the title of a replacing, automatic download from a plain
             // update to an update that was found. The next case has no offer and gets the plain
             // title.
             Access::updateOffer(s) = true;
         },
         "发现游戏资源更新"},
        {DrawMode::Confirm, DrawOperation::ResourceDownload, request(true, false, true), "确认更新此游戏"},
        {DrawMode::Confirm, DrawOperation::ResourceDownload,
         [](S& s) {
             // Once the warning has been acknowledged, the second question about mobile data takes
             // precedence over the download titles.
             Access::mobileDataWarning(s) = true;
             Access::mobileDataAcknowledged(s) = true;
         },
         "再次确认移动网络下载"},
        {DrawMode::Confirm, DrawOperation::ProgramUpdate,
         [](S& s) { Access::installRequest(s).confirmationItems = {{"P", "1.2.8", "", "", false, 0}}; },
         "确认更新主程序"},
        {DrawMode::Confirm, DrawOperation::ProgramUpdate, none, "确认可选重装"},
        {DrawMode::Confirm, DrawOperation::ResourceImport, none, "确认导入资源包"},
        {DrawMode::Confirm, DrawOperation::DeleteGames,
         [](S& s) {
             // The same two flags must not change the title of a deletion, which downloads
             // nothing.
             Access::mobileDataWarning(s) = true;
             Access::mobileDataAcknowledged(s) = true;
         },
         "确认删除游戏资源"},
        {DrawMode::SaveManagement, DrawOperation::SaveManagement, none, "存档管理"},
        {DrawMode::ConfirmDeleteSaves, DrawOperation::SaveManagement, none, "确认删除存档"},
        {DrawMode::ExportSaves, DrawOperation::SaveTransfer, none, "导出存档"},
        {DrawMode::ImportSaves, DrawOperation::SaveTransfer, none, "导入存档"},
        {DrawMode::AwaitingFileChoice, DrawOperation::SaveTransfer, none, "存档传输"},
        {DrawMode::SaveTransferRunning, DrawOperation::SaveTransfer, none, "存档传输"},
        {DrawMode::Working, DrawOperation::ProgramUpdate, none, "正在准备主程序"},
        {DrawMode::Working, DrawOperation::ResourceImport, none, "正在校验资源包"},
        {DrawMode::Working, DrawOperation::ResourceDownload, none, "正在准备游戏资源"},
        {DrawMode::Cancelling, DrawOperation::ResourceImport, none, "正在取消导入"},
        {DrawMode::Cancelling, DrawOperation::ProgramUpdate, none, "正在取消下载"},
        {DrawMode::ReadyToApply, DrawOperation::ProgramUpdate, none, "主程序准备完成"},
        {DrawMode::Succeeded, DrawOperation::SaveTransfer, none, "存档操作完成"},
        {DrawMode::Succeeded, DrawOperation::SaveManagement, none, "存档删除完成"},
        {DrawMode::Succeeded, DrawOperation::DeleteGames, none, "资源删除完成"},
        {DrawMode::Succeeded, DrawOperation::ResourceImport, none, "资源包导入完成"},
        {DrawMode::Succeeded, DrawOperation::ResourceDownload, none, "资源更新完成"},
        {DrawMode::Succeeded, DrawOperation::ProgramUpdate, none, "资源更新完成"},
        {DrawMode::Failed, DrawOperation::SaveTransfer, none, "存档操作未完成"},
        {DrawMode::Failed, DrawOperation::ProgramUpdate, none, "主程序处理失败"},
        {DrawMode::Failed, DrawOperation::DeleteGames, none, "资源删除失败"},
        {DrawMode::Failed, DrawOperation::SaveManagement, none, "存档删除失败"},
        {DrawMode::Failed, DrawOperation::ResourceImport, none, "资源包导入失败"},
        {DrawMode::Failed, DrawOperation::ResourceDownload, none, "资源准备失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The setup steps only switch things on, so each case starts from a cleared request and
        // cleared flags. A leftover mobile data pair, for example, would give the next download
        // confirmation the wrong title.
        Access::installRequest(*drawScene) = {};
        Access::updateOffer(*drawScene) = false;
        Access::mobileDataWarning(*drawScene) = false;
        Access::mobileDataAcknowledged(*drawScene) = false;
        setState(c.mode, c.operation);
        c.setup(*drawScene);
        drawFrame();
        ASSERT_FALSE(drawn.empty());
        // The title is the first text of a frame, so its place in the record is checked together
        // with its words.
        EXPECT_EQ(drawn.front().text, c.title);
    }
}

TEST_F(ResourceSelectDialogDrawing, TheDeleteConfirmationListsWhatFitsAndCountsTheRest)
{
    setState(DrawMode::Confirm, DrawOperation::DeleteGames);
    auto& plan = Access::deletionPlan(*drawScene);
    // Pack 0 alone has a version and an existing save folder. The other packs carry a save name
    // too, but their lines must leave it out.
    for (int i = 0; i < 12; ++i)
        plan.items.push_back(ResourceDeletionItem{"id" + std::to_string(i), "Pack " + std::to_string(i),
                                                  i == 0 ? "1.0.0" : "", "", false, "save" + std::to_string(i), 0,
                                                  i == 0, true});
    drawFrame();
    const Rect d = panel();
    const int listTop = d.y + 92;
    // The page buttons decide the room: 24 pixels a line.
    const int room = previousTop() - 26 - listTop;
    // The fixture's panel starts the list at 20 + 92 = 112. A room of 134 pixels, as in the lower
    // scene further down, gives (134 - 4) / 24 = 5 lines.
    const int fitting = (room - 4) / 24;
    // 52 pixels give (52 - 4) / 24 = 2 lines, the least that can hold one pack and the line that
    // counts the rest.
    ASSERT_GE(room, 52);
    EXPECT_TRUE(drewText("删除：Pack 0    版本：1.0.0    存档：save0")) << "version and save folder only when there";
    EXPECT_TRUE(drewText("删除：Pack 1"));
    // When not all packs fit, the last line is given to the count, so fitting - 1 packs are
    // listed. With five lines these are packs 0 to 3, and the fifth line counts 12 - 4 = 8.
    EXPECT_TRUE(drewText("删除：Pack " + std::to_string(fitting - 2)));
    EXPECT_FALSE(drewText("删除：Pack " + std::to_string(fitting - 1)));
    const DrawnText* rest = find("其余 " + std::to_string(12 - (fitting - 1)) + " 个资源包也会删除");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->y, listTop + 24 * (fitting - 1));
    const DrawnText* closing = find("必须手动选择一项，程序不会替你决定是否保留存档。");
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->y, previousTop() - 26);

    // Twelve packs where five lines fit: four listed, eight counted.
    const struct {
        int items;
        int height;  // the scene height: the panel follows it
        std::vector<std::string> listed;
        const char* rest;
    } cases[] = {
        // A scene 370 high: a panel of 346, 134 pixels of list, five lines.
        {12, 370, {"删除：Pack 0    版本：1.0.0    存档：save0", "删除：Pack 3"},
         "其余 8 个资源包也会删除"},
        {12, 260, {}, "其余 12 个资源包也会删除"},
        {1, 260, {"删除：Pack 0    版本：1.0.0    存档：save0"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // The list is cut in place, so the cases go from more packs to fewer; growing it again
        // would add empty items instead of the packs built above.
        plan.items.resize(static_cast<std::size_t>(c.items));
        // At a height of 260 a single line is left. Twelve packs then show the count alone, while
        // one pack takes the line itself and needs no count.
        drawScene->h = c.height;
        drawFrame();
        for (const std::string& line : c.listed)
            EXPECT_TRUE(drewText(line)) << line;
        // Pack 4 is the first to give way when five lines fit, and it has no room or does not
        // exist in the other cases.
        EXPECT_FALSE(drewText("删除：Pack 4"));
        if (c.rest)
            EXPECT_TRUE(drewText(c.rest));
        else
            EXPECT_EQ(findPrefix("其余 "), nullptr);
    }
}

TEST_F(ResourceSelectDialogDrawing, TheProgressBarAndItsLines)
{
    const Rect d = panel();
    const int barWidth = d.w - 64;  // 552
    struct Case {
        const char* name;
        DrawOperation operation;
        std::uint64_t total;
        std::uint64_t done;
        std::uint64_t item;
        std::uint64_t count;
        std::int32_t phase;
        // Without a record, the total and the number of items come from the request, and nothing
        // counts as transferred yet.
        bool record;
        const char* first;
        const char* second;
        int fill;  // -1: no fill at all
    };
    // The item index counts from 0 and is shown from 1. One byte of three fills 552 / 3 = 184
    // pixels. Values past their ends are capped: 4096 of 1024 bytes reads as 1.0 KiB of 1.0 KiB
    // with a full bar, and item index 5 of 3 reads as 3 / 3. A total of 0 draws no fill, so
    // nothing is divided by it.
    const Case cases[] = {
        {"a third", DrawOperation::ResourceDownload, 3, 1, 0, 2, 0, true, "正在下载游戏资源…",
         "1 B / 3 B    资源 1 / 2", 184},
        {"past the total", DrawOperation::ResourceDownload, 1024, 4096, 5, 3, 1, true, "下载完成，正在校验并解压当前资源…",
         "1.0 KiB / 1.0 KiB    资源 3 / 3", barWidth},
        {"nothing to download", DrawOperation::ProgramUpdate, 0, 0, 0, 1, 1, true, "下载完成，正在校验并解压主程序…",
         "0 B / 0 B    程序包 1 / 1", -1},
        {"installing an import", DrawOperation::ResourceImport, 10, 10, 0, 1, 2, true,
         "正在复制基包、应用增量并准备原子替换…", "10 B / 10 B    资源 1 / 1", barWidth},
        {"installing a download", DrawOperation::ResourceDownload, 10, 0, 0, 1, 2, true, "解压完成，正在启用并刷新资源列表…",
         "0 B / 10 B    资源 1 / 1", 0},
        {"no record", DrawOperation::ResourceDownload, 2048, 0, 0, 3, 0, false, "正在下载游戏资源…",
         "0 B / 2.0 KiB    资源 1 / 3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setState(DrawMode::Working, c.operation);
        // Set for each case, although phases 1 and 2 expect other words: there the phase and the
        // operation choose the line, and this text must not show through.
        Access::dialogText(*drawScene) = "正在下载游戏资源…";
        if (c.record) {
            auto record = std::make_shared<ResourceSelectScene::ResourceInstallWorkerResult>();
            record->totalBytes = c.total;
            record->transferredBytes = c.done;
            record->currentItem = c.item;
            record->itemCount = c.count;
            record->phase = c.phase;
            Access::installResult(*drawScene) = record;
        } else {
            // The record of the case before is still held by the scene and would supply the
            // numbers, so it is dropped first.
            Access::installResult(*drawScene).reset();
            Access::installRequest(*drawScene).totalBytes = c.total;
            // The items can be empty, because the progress line needs nothing but their number.
            Access::installRequest(*drawScene).confirmationItems.assign(static_cast<std::size_t>(c.count), {});
        }
        drawFrame();
        const DrawnText* first = find(c.first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->y, d.y + 88);
        const DrawnText* second = find(c.second);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->colour, 0xFFD8C59Au);
        const std::uint32_t barBack = 0xFF423428u;
        const std::uint32_t barFill = 0xFFD2AA58u;
        const int barY = d.y + 170;
        if (c.fill > 0) {
            // The bar starts 32 pixels inside the panel, at x = 44. A fill of 184 ends at 44 + 183
            // = 227, and the background has to begin at 228.
            EXPECT_TRUE(drawnAt(d.x + 32 + c.fill - 1, barY, barFill)) << "the fill's last pixel";
        }
        // A full bar has no background left to look at. For a fill of 0 or -1 the first pixel of
        // the bar is checked instead.
        if (c.fill < barWidth)
            EXPECT_TRUE(drawnAt(d.x + 32 + std::max(c.fill, 0), barY, barBack)) << "the background after it";
    }
    // A panel 660 wide (scene 684 x 480) has a bar of 596: 1 of 3 fills 199.
    drawScene->w = 684;
    auto record = std::make_shared<ResourceSelectScene::ResourceInstallWorkerResult>();
    record->totalBytes = 3;
    record->transferredBytes = 1;
    record->itemCount = 1;
    Access::installResult(*drawScene) = record;
    setState(DrawMode::Working, DrawOperation::ResourceDownload);
    drawFrame();
    // 596 / 3 is 198.67, so a fill of 199 shows rounding to the nearest pixel; cutting off would
    // end it at 198. The bar of 552 divides evenly by three and cannot show this. The two pixels
    // read are the 199th, still filled, and the one after it.
    EXPECT_TRUE(drawnAt(12 + 32 + 198, 20 + 170, 0xFFD2AA58u));
    EXPECT_TRUE(drawnAt(12 + 32 + 199, 20 + 170, 0xFF423428u));
}

TEST_F(ResourceSelectDialogDrawing, TheDownloadConfirmationAndItsPages)
{
    setState(DrawMode::Confirm, DrawOperation::ResourceDownload);
    auto& request = Access::installRequest(*drawScene);
    request.replacesExisting = true;
    request.includesCommon = true;
    request.totalBytes = 1536;
    // The last two values choose the leading words. Type 1 reads as an increment and type 2 as
    // full plus increment; type 0 reads as new or as a replacement, depending on the flag. The
    // colour follows the flag alone, which is why the replacing increment is orange and the full
    // plus increment green.
    request.confirmationItems = {{"Riverside", "2.0.0", "", "riverside", true, 1},
                                 {"Base", "", "notes", "base", false, 2},
                                 {"游戏运行文件（自动）", "3", "", "common", false, 0},
                                 {"Old", "1", "x", "old", true, 0}};
    drawFrame();
    const Rect d = panel();
    EXPECT_TRUE(drewText("将更新此游戏及版本不足的依赖，并自动更新运行所需文件；共 4 项、1.5 KiB。下载完成后立即启用并刷新资源列表。"));
    const DrawnText* item = find("增量：Riverside    版本：2.0.0");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->y, d.y + 90);
    EXPECT_EQ(item->colour, 0xFFFFD39Au);
    EXPECT_TRUE(drewText("目录：assets/riverside/"));
    EXPECT_TRUE(drewText("本项主要更新："));
    // The first item has no notes, so a line saying so stands below the heading instead of an
    // empty space.
    EXPECT_TRUE(drewText("未提供本项更新说明。"));
    const DrawnText* page = find("第 1 / 4 页");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->y, previousTop() - 18);

    struct Case {
        int page;
        const char* line;
        std::uint32_t colour;
    } pages[] = {{1, "完整+增量：Base    版本：未声明", 0xFFBFE2B4u},
                 {2, "新增：游戏运行文件（自动）    版本：3", 0xFFBFE2B4u},
                 {3, "替换：Old    版本：1", 0xFFFFD39Au}};
    for (const Case& c : pages) {
        SCOPED_TRACE(c.line);
        // Pages count from 0 and hold one item each. Page 1 shows "Base", whose empty version
        // reads as undeclared.
        Access::confirmationPage(*drawScene) = c.page;
        drawFrame();
        const DrawnText* shown = find(c.line);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->colour, c.colour);
    }

    // Mobile data moves the item down; one item has no page line, no common
    // resources no remark.
    Access::confirmationPage(*drawScene) = 0;
    Access::mobileDataWarning(*drawScene) = true;
    request.includesCommon = false;
    request.replacesExisting = false;
    // Keeps "Riverside" alone. One item makes one page, so the page line disappears, and the
    // summary counts one item while the total of 1536 bytes stays at 1.5 KiB.
    request.confirmationItems.resize(1);
    drawFrame();
    EXPECT_TRUE(drewText("将下载此游戏及缺失依赖；共 1 项、1.5 KiB。下载完成后立即启用并刷新资源列表。"));
    const DrawnText* mobile = find("当前为移动网络，确认后将使用 1.5 KiB 移动数据。");
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->y, d.y + 90);
    ASSERT_NE(find("增量：Riverside    版本：2.0.0"), nullptr);
    // The warning takes the item's old place at 90 and pushes it down by one line of 22 pixels.
    // The item is looked up again because the earlier pointer belongs to a frame that has been
    // cleared.
    EXPECT_EQ(find("增量：Riverside    版本：2.0.0")->y, d.y + 112);
    EXPECT_EQ(findPrefix("第 "), nullptr);
}

TEST_F(ResourceSelectDialogDrawing, TheImportConfirmation)
{
    setState(DrawMode::Confirm, DrawOperation::ResourceImport);
    drawFrame();
    const DrawnText* unavailable = find("资源包信息不可用。");
    // The request has no confirmation item yet, so there is nothing to describe, and the dialog
    // says so in the warning colour instead of reading an item that is not there.
    ASSERT_NE(unavailable, nullptr);
    EXPECT_EQ(unavailable->colour, 0xFFFFB0A0u);

    auto& request = Access::installRequest(*drawScene);
    request.id = "riverside";
    // Two to the power of 31 bytes, which is exactly 2.0 GiB.
    request.totalBytes = 2147483648ull;
    const struct {
        ResourceSelectScene::InstallConfirmationItem item;
        const char* remark;
        std::uint32_t colour;
        const char* line;
    } cases[] = {
        {{"River", "", "", "river", true, 0}, "已存在相同 Game.Id；确认后才会原子替换，失败会恢复原资源。", 0xFFFFD39Au,
         "替换：River    版本：未声明"},
        {{"River", "1.1", "", "river-2", false, 0}, "确认后安装到应用专属目录；失败不会改变现有资源。", 0xFFBFE2B4u,
         "新增：River    版本：1.1"},
        {{"River", "1.1", "", "river", true, 1}, "已存在相同 Game.Id；确认后才会原子替换，失败会恢复原资源。",
         0xFFFFD39Au, "增量：River    版本：1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The flag for an existing pack chooses the remark and its colour, while the type can
        // still change the leading word: the third case replaces a pack but reads as an increment.
        // The id comes from the request and the folder from the item, so the second case shows
        // "riverside" beside "river-2".
        request.confirmationItems = {c.item};
        drawFrame();
        const DrawnText* remark = find(c.remark);
        ASSERT_NE(remark, nullptr);
        EXPECT_EQ(remark->colour, c.colour);
        EXPECT_TRUE(drewText(c.line));
        EXPECT_TRUE(drewText("Game.Id：riverside"));
        EXPECT_TRUE(drewText("目录：assets/" + c.item.targetDirectory + "/"));
        EXPECT_TRUE(drewText("压缩包：2.0 GiB"));
    }
}

TEST_F(ResourceSelectDialogDrawing, TheProgramConfirmationInBothHeights)
{
    setState(DrawMode::Confirm, DrawOperation::ProgramUpdate);
    auto& request = Access::installRequest(*drawScene);
    // 150 x 1024 x 1024 bytes. The size is shown without a decimal place, unlike the smaller
    // figures such as 1.5 KiB.
    request.totalBytes = 157286400;
    request.confirmationItems = {{"Veskara", "1.2.8", "", "", false, 0}};
    struct Case {
        const char* target;
        // At 330 the panel uses its short form: both versions share one line, the heading of the
        // notes is left out, and on mobile data the size stands in the mobile line instead of the
        // download line. At 480 each of these has a line of its own.
        int height;
        bool mobile;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    } cases[] = {
        {"linux", 330, false, {"当前：1.2.7 → 线上：1.2.8", "平台：Linux", "下载：150 MiB", "未提供当前平台的更新说明。"},
         {"主要更新："}},
        {"beos", 330, true, {"平台：beos", "移动数据：150 MiB"}, {"下载：150 MiB"}},
        {"", 480, true,
         {"当前：1.2.7", "线上：1.2.8", "平台：未声明", "下载：150 MiB", "当前为移动网络，本次下载会使用 150 MiB 移动数据。",
          "主要更新："},
         {"当前：1.2.7 → 线上：1.2.8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // For a program update the request's id names the platform. A known one gets its proper
        // spelling, an unknown one is shown as it stands, and an empty one reads as undeclared.
        request.id = c.target;
        Access::mobileDataWarning(*drawScene) = c.mobile;
        drawScene->h = c.height;
        drawFrame();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(drewText(line)) << line;
        for (const std::string& line : c.absent)
            EXPECT_FALSE(drewText(line)) << line;
        const DrawnText* footer = find("下载完成后仍由你决定是否安装；assets 和 save 不会改变。");
        ASSERT_NE(footer, nullptr);
        // The footer hangs from the primary button and not from the lines above it, so the same
        // distance holds in both heights.
        EXPECT_EQ(footer->y, primaryTop() - 28);
    }
    // The tall panel: the heading 22 below the mobile line, 24 below the download line without it.
    const DrawnText* download = find("下载：150 MiB");
    // The record still holds the last case of the table, the tall panel with mobile data. That
    // case has to stay last for the distance of 24 + 22 to be found.
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(find("主要更新：")->y, download->y + 24 + 22);
}

TEST_F(ResourceSelectDialogDrawing, TheSaveDialogs)
{
    setState(DrawMode::SaveManagement, DrawOperation::SaveManagement);
    drawFrame();
    EXPECT_TRUE(drewText("暂无游戏存档，可从其他设备导入。")) << "save-import shows in save management";
    setState(DrawMode::SaveManagement, DrawOperation::SaveManagement);
    // Hidden by hand and drawn with drawDialog directly, because drawFrame would update the
    // buttons and show this one again. For the same reason the record is cleared here.
    Access::saveImportButton(*drawScene)->visible = 0;
    drawn.clear();
    Access::drawDialog(*drawScene);
    EXPECT_TRUE(drewText("暂无游戏存档。"));

    // The second game has no name and an unknown size of -1, so a general caption and its folder
    // stand in for the name. The third has 5 << 20 bytes, which is 5.0 MiB. The index counts from
    // 0, so index 1 reads as 2/3.
    Access::saveGames(*drawScene) = {{"alpha", "Alpha", 100, 1}, {"beta", "", -1, 4}, {"gamma", "G", 5 << 20, 2}};
    Access::saveGameIndex(*drawScene) = 1;
    drawFrame();
    EXPECT_TRUE(drewText("已删除或未识别的游戏"));
    EXPECT_TRUE(drewText("存档目录：beta"));
    EXPECT_TRUE(drewText("2/3  ·  存档槽：4    占用：大小未知"));
    Access::saveGameIndex(*drawScene) = 2;
    drawFrame();
    EXPECT_TRUE(drewText("3/3  ·  存档槽：2    占用：5.0 MiB"));

    setState(DrawMode::ConfirmDeleteSaves, DrawOperation::SaveManagement);
    Access::saveGameIndex(*drawScene) = 1;
    drawFrame();
    const DrawnText* warning = findPrefix("将永久删除“beta”");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->colour, 0xFFFFB0A0u);

    setState(DrawMode::ExportSaves, DrawOperation::SaveTransfer);
    drawFrame();
    EXPECT_TRUE(drewText("未找到可导出的存档档位。"));
    Access::exportSlots(*drawScene) = {0, 3, 10};
    // When exporting, the choice is an index into the list of slots: 2 picks slot 10, which is the
    // automatic save.
    Access::saveSlotChoice(*drawScene) = 2;
    drawFrame();
    EXPECT_TRUE(drewText("自动存档"));
    EXPECT_TRUE(drewText("包含档位文件及对应截图。"));

    setState(DrawMode::ImportSaves, DrawOperation::SaveTransfer);
    auto package = std::make_shared<SavePackage::Package>();
    package->target.gameName = "Riverside";
    package->slots = {{1, "1.2.7", "1.0", "1.0"}, {10, "1.2.7", "1.0", "1.0"}};
    // The scene shares this package with the test, so the change to a slot's version further down
    // reaches the dialog without the package being opened again.
    Access::openedSavePackage(*drawScene) = package;
    // When importing, 0 keeps the slot numbers of the package. Any other choice is a slot number
    // itself, as the 4 below shows, and not an index as in the export.
    Access::saveSlotChoice(*drawScene) = 0;
    Access::importTargetOccupied(*drawScene) = false;
    drawFrame();
    EXPECT_TRUE(drewText("Riverside"));
    EXPECT_TRUE(drewText("来源：1、自动"));
    // Both slots were saved with the same versions, so one line can speak for them. Once the
    // second slot differs, a general remark takes its place.
    EXPECT_TRUE(drewText("引擎 1.2.7 / 资源 1.0"));
    EXPECT_TRUE(drewText("目标：按原档位编号导入"));
    ASSERT_NE(find("目标为空，可直接导入。"), nullptr);
    EXPECT_EQ(find("目标为空，可直接导入。")->colour, 0xFFD8C59Au);
    package->slots[1].resourceVersion = "1.1";
    Access::saveSlotChoice(*drawScene) = 4;
    Access::importTargetOccupied(*drawScene) = true;
    drawFrame();
    EXPECT_TRUE(drewText("各档位保存版本不同，均可兼容。"));
    EXPECT_TRUE(drewText("目标：手动存档 4"));
    ASSERT_NE(find("目标已有存档，确认后覆盖。"), nullptr);
    EXPECT_EQ(find("目标已有存档，确认后覆盖。")->colour, 0xFFFFB0A0u);
}

TEST_F(ResourceSelectDialogDrawing, ResultBodiesAreTextBlocksAboveThePrimaryButton)
{
    const struct {
        DrawMode mode;
        std::uint32_t colour;
    } cases[] = {{DrawMode::Failed, 0xFFFFB0A0u}, {DrawMode::Succeeded, kWhiteText}, {DrawMode::ReadyToApply, kWhiteText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        setState(c.mode, DrawOperation::ProgramUpdate);
        // The line break is kept, so the block has two lines, 19 pixels apart: at 20 + 84 = 104
        // and at 123.
        Access::dialogText(*drawScene) = "第一行\n第二行";
        drawFrame();
        const Rect d = panel();
        const DrawnText* first = find("第一行");
        const DrawnText* second = find("第二行");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->x, d.x + 32);
        EXPECT_EQ(first->y, d.y + 84);
        EXPECT_EQ(second->y, d.y + 84 + 19);
        EXPECT_EQ(first->colour, c.colour);
        EXPECT_EQ(first->size, 17);
        // The lower edge of the last line, 17 pixels below its top, has to stay at least 20 pixels
        // above the button.
        EXPECT_LE(second->y + 17, primaryTop() - 20);
    }
}

}  // namespace
}  // namespace SceneTest
