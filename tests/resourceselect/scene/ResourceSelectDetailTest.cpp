// The selection scene's detail panel: its texts for broken, online-only and
// local rows, the pack's description and cover files with their failures,
// the cycling title, and the online action and delete buttons.
#include "SceneFixture.h"

#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

// Checks the detail panel from the pack files on disk to the texts and pixels it draws. A case
// writes its packs, starts the manager, starts a scene, and then picks a row with
// updateDetailPanel, which fills the scene's DetailPanelState. The state is compared directly, or
// the panel is drawn after the text cache is cleared and the cached keys tell which lines were
// drawn. Changes made to a row afterwards show once updateDetailPanel runs again, so the tables
// below change a row, update, compare and put the row back.
class ResourceSelectDetail : public SceneLoopTest {
protected:
    static int rowOf(ResourceSelectScene& s, const std::string& id)
    {
        // Searches by id, so the cases do not depend on the order in which the scene lists its
        // packs.
        for (std::size_t i = 0; i < s.rows().size(); ++i)
            if (s.rows()[i].id == id)
                return static_cast<int>(i);
        // ADD_FAILURE rather than a fatal assertion, because those need a function that returns
        // void. The test is marked as failed and goes on with row -1.
        ADD_FAILURE() << "no row " << id;
        return -1;
    }
    // Shows the row of `id` and returns the log lines that came of it.
    std::string show(ResourceSelectScene& s, const std::string& id)
    {
        // The capture starts right before the update, so the returned text holds nothing from
        // starting the manager or the scene. Each capture has to be ended before the next one
        // starts, as the test framework allows one at a time.
        testing::internal::CaptureStderr();
        s.updateDetailPanel(rowOf(s, id));
        return testing::internal::GetCapturedStderr();
    }
    void writeBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes)
    {
        // Built from the iterator pair, the string keeps zero bytes, which picture data contains.
        folder.writeFile(relative, std::string(bytes.begin(), bytes.end()));
    }
};

TEST_F(ResourceSelectDetail, TheTextsOfBrokenAndOnlineRows)
{
    pack("a", manifest("local"));
    startManager();
    const auto s = startedScene();
    auto& rows = Access::rows(*s);
    // Both versions are equal and the row claims to be in the catalog. The panel must still report
    // it as not in the catalog, while the version comparison comes out as equal.
    ResourceListRow broken;
    broken.broken = true;
    broken.name = "坏包";
    broken.errorText = "缺少 Game.Id";
    broken.localVersion = "1.0.0";
    broken.onlineVersion = "1.0.0";
    broken.inCatalog = true;
    ResourceListRow online;
    online.id = "net";
    online.name = "线上游戏";
    online.onlineVersion = "2.0.0";
    online.inCatalog = true;
    // Rows 0 and 1 are broken, without and with an id, and rows 2 to 4 are online only. The
    // assignment also drops the row of the pack on disk, so that pack plays no part in the
    // comparisons.
    rows = {broken, broken, online, online, online};
    rows[1].id = "broken-id";
    rows[3].needsProgramUpdate = true;
    rows[4].onlineDescription = "线上说明";
    // Row 4 has a description but no online version. Its status then carries the word for an
    // undeclared version where row 2 shows 2.0.0, and the missing version must not count as equal
    // to the local one.
    rows[4].onlineVersion = "";
    const struct {
        int row;
        const char* id;
        const char* version;
        const char* release;
        const char* status;
        const char* description;
        bool onlineOnly;
    } cases[] = {
        {0, "不可用", "不可用", "不可用", "资源配置错误，不能进入", "缺少 Game.Id", false},
        {1, "broken-id", "不可用", "不可用", "资源配置错误，不能进入", "缺少 Game.Id", false},
        {2, "net", "未安装", "未声明", "尚未安装；可获取线上版本 2.0.0", "未提供线上说明", true},
        {3, "net", "未安装", "未声明", "尚未安装；需要先更新主程序", "未提供线上说明", true},
        {4, "net", "未安装", "未声明", "尚未安装；可获取线上版本 未声明", "线上说明", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        s->updateDetailPanel(c.row);
        const DetailPanelState& d = Access::detail(*s);
        EXPECT_EQ(d.selectedRowIndex, c.row);
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.currentVersion, c.version);
        EXPECT_EQ(d.release, c.release);
        EXPECT_EQ(d.status, c.status);
        EXPECT_EQ(d.description, c.description);
        EXPECT_EQ(d.onlineOnly, c.onlineOnly);
        EXPECT_EQ(d.inCatalog, c.onlineOnly) << "a broken row is never offered online";
        EXPECT_EQ(d.sameVersion, c.row < 2) << "a broken row compares its versions too";
    }
    // Outside the rows: nothing is shown.
    s->updateDetailPanel(5);
    // Row 5 is one past the last of the five rows. Row 4 was shown just before, so an index of -1
    // and an empty title prove that the old selection is cleared and not kept.
    EXPECT_EQ(Access::detail(*s).selectedRowIndex, -1);
    EXPECT_TRUE(Access::detail(*s).title.empty());
}

TEST_F(ResourceSelectDetail, TheStatusOfALocalPackFollowsItsCompatibilityAndTheCatalog)
{
    // This pack declares its own version but no minimum engine version, and the status speaks of
    // the second. The next three declare a minimum that is met, one that is too high and one that
    // cannot be read as a version.
    pack("none", manifest("none", "Version=1.0.0\n"));
    pack("ok", manifest("ok", "[Release]\nMinimumEngineVersion=1.0.0\n"));
    pack("old", manifest("old", "[Release]\nMinimumEngineVersion=1.3.0\n"));
    pack("bad", manifest("bad", "[Release]\nMinimumEngineVersion=abc\n"));
    pack("four", manifest("four"));
    pack("seven", manifest("seven"));
    pack("vague", manifest("vague"));
    startManager();
    // The last three packs declare nothing; their compatibility is written into the manager's
    // entries. This has to come after startManager, which fills those entries.
    auto& entries = ResourceManagerTestAccess::entries(ResourceManager::instance());
    for (ResourceEntry& entry : entries) {
        if (entry.profile.id == "four")
            entry.engineCompatibility.status = 4;
        if (entry.profile.id == "seven")
            entry.engineCompatibility.status = 7;
        // With both optional values empty there is no version to name, so the status ends before
        // the bracketed requirement that the pack "old" shows with 1.3.0.
        if (entry.profile.id == "vague")
            entry.engineCompatibility = EngineCompatibility{2, std::nullopt, std::nullopt};
    }
    const auto s = startedScene();
    const struct {
        const char* id;
        const char* status;
    } cases[] = {
        {"none", "未声明版本要求"},
        {"ok", "兼容当前引擎版本"},
        {"old", "当前无法运行：需要更高引擎版本（要求 1.3.0）"},
        {"vague", "当前无法运行：需要更高引擎版本"},
        {"bad", "兼容性声明无效，运行结果未知"},
        {"four", "当前引擎版本无法校验，运行结果未知"},
        {"seven", "版本声明可读取"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        show(*s, c.id);
        const DetailPanelState& d = Access::detail(*s);
        EXPECT_EQ(d.status, c.status);
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.title, std::string(c.id) + " name");
        EXPECT_EQ(d.release, "未声明");
        EXPECT_EQ(d.description, "未提供简介");
    }
    // The panel still shows the last case of the table, "seven", which declares no version. If
    // "none" were moved to the end of the table, this would read 1.0.0 and fail.
    EXPECT_EQ(Access::detail(*s).currentVersion, "未声明");
    show(*s, "none");
    EXPECT_EQ(Access::detail(*s).currentVersion, "1.0.0");

    // In the catalog: the first flag that applies adds its suffix.
    const int row = rowOf(*s, "ok");
    // The first two cases also set the flags of the cases below them, which proves the order: a
    // needed program update wins over a newer local version, and that wins over content to
    // download. With no flag set, equal versions give one suffix and a differing online version
    // the other.
    const struct {
        const char* name;
        std::function<void(ResourceListRow&)> set;
        const char* suffix;
    } catalog[] = {
        {"program update", [](ResourceListRow& r) { r.needsProgramUpdate = r.localNewer = r.needsDownload = true; },
         "；更新资源需先更新主程序"},
        {"local newer", [](ResourceListRow& r) { r.localNewer = r.needsDownload = true; }, "；本地版本较新"},
        {"content to update", [](ResourceListRow& r) { r.needsDownload = true; }, "；资源内容仍需更新"},
        {"same version", [](ResourceListRow& r) { r.localVersion = r.onlineVersion = "1.0.0"; }, "；已与线上版本一致"},
        {"newer online", [](ResourceListRow& r) { r.onlineVersion = "2.0.0"; }, "；线上版本 2.0.0 可更新"},
    };
    for (const auto& c : catalog) {
        SCOPED_TRACE(c.name);
        ResourceListRow& r = Access::rows(*s)[static_cast<std::size_t>(row)];
        // The copy is taken before inCatalog is set, so putting it back undoes that as well as the
        // case's own flags. Otherwise needsDownload from one case would decide the suffix of the
        // next.
        const ResourceListRow kept = r;
        r.inCatalog = true;
        c.set(r);
        s->updateDetailPanel(row);
        EXPECT_EQ(Access::detail(*s).status, std::string("兼容当前引擎版本") + c.suffix);
        r = kept;
    }
}

TEST_F(ResourceSelectDetail, TheRecentPackSaysSoOnItsIdLine)
{
    pack("a", manifest("first", "[Release]\nDate=2026-01-02\n"));
    pack("b", manifest("second"));
    startManager();
    // Index 1 is the pack in folder b, whose id is "second". The manager is started again
    // afterwards, so the scene is built from a fresh load that has to bring the remembered choice
    // back.
    ASSERT_TRUE(ResourceManager::instance().rememberSelection(1));
    startManager();
    const auto s = startedScene();
    Access::computeLayout(*s, 1280, 720);
    for (const char* id : {"first", "second"}) {
        SCOPED_TRACE(id);
        show(*s, id);
        Access::computeLayout(*s, 1280, 720);
        // Both packs share the version and status lines checked below. Without an empty cache, the
        // lines cached for "first" would satisfy the checks for "second".
        Access::textCache(*s).clear();
        ASSERT_TRUE(engine.prepareFrame());
        Access::drawDetailPanel(*s);
        const bool recent = std::string(id) == "second";
        EXPECT_EQ(Access::detail(*s).recent, recent);
        // The lookup below ends this text with a line break. For "first" that shows that nothing
        // follows the date; for "second" the remark on the last choice must stand between.
        const std::string idLine = std::string("ID：") + id + "    发布：" + (recent ? "未声明" : "2026-01-02");
        EXPECT_FALSE(Access::cachedKeys(*s, idLine + (recent ? "    上次选择\n" : "\n")).empty());
        EXPECT_FALSE(Access::cachedKeys(*s, "当前版本：未声明\n15\n").empty());
        EXPECT_FALSE(Access::cachedKeys(*s, "状态：未声明版本要求\n14\n").empty());
    }
}

TEST_F(ResourceSelectDetail, TheDescriptionIsReadUpTo64KiB)
{
    const std::string more = "[Release]\nDescriptionFile=description.txt\n";
    pack("fits", manifest("fits", more));
    pack("large", manifest("large", more));
    pack("linked", manifest("linked", more));
    pack("empty", manifest("empty", more));
    // 65536 bytes is the largest description accepted. The pack "large" gets one byte more, 65537,
    // and is refused as a whole instead of being cut to the limit.
    const std::string fits(65536, 'a');
    folder.writeFile("packs/fits/description.txt", fits);
    folder.writeFile("packs/large/description.txt", fits + "a");
    folder.writeFile("packs/empty/description.txt", "");
    folder.writeFile("outside.txt", "outside the pack");
    // The link itself lies inside the pack, but its target lies beside the packs folder. The path
    // has to be judged by where it leads, which the status escapes-pack-root confirms.
    std::filesystem::create_symlink(folder / "outside.txt", folder / "packs/linked/description.txt");
    startManager();
    const auto s = startedScene();

    EXPECT_EQ(show(*s, "fits").find("description load failed"), std::string::npos);
    EXPECT_EQ(Access::detail(*s).description, fits);
    EXPECT_TRUE(Access::detail(*s).descriptionLoaded);

    std::string output = show(*s, "large");
    EXPECT_NE(output.find("ResourceSelectScene: description load failed (pack=large, root="), std::string::npos) << output;
    EXPECT_NE(output.find("path=description.txt, status=too-large)"), std::string::npos) << output;
    // The pack shown before had a description of 65536 letters, so this also proves that a failed
    // load does not leave the earlier pack's text in the panel.
    EXPECT_EQ(Access::detail(*s).description, "未提供简介");
    EXPECT_FALSE(Access::detail(*s).descriptionLoaded);

    output = show(*s, "linked");
    EXPECT_NE(output.find("status=escapes-pack-root)"), std::string::npos) << output;
    EXPECT_EQ(Access::detail(*s).description, "未提供简介");

    EXPECT_EQ(show(*s, "empty").find("description load failed"), std::string::npos);
    EXPECT_EQ(Access::detail(*s).description, "未提供简介");
    // An empty file shows the same words as a failed load, but counts as loaded and logs nothing.
    // The flag is what tells the two apart.
    EXPECT_TRUE(Access::detail(*s).descriptionLoaded);
}

TEST_F(ResourceSelectDetail, ACoverThatCannotBeShownLeavesThePlaceholder)
{
    const std::string more = "[Release]\nCover=cover.png\n";
    pack("missing", manifest("missing", more));
    pack("broken", manifest("broken", more));
    // A PNG whose header reads 8 x 8 but whose pixel data is not deflate data.
    std::vector<std::uint8_t> png = Picture(8, 8, 0xFF102030u).png();
    // In a PNG chunk the four letters of the type come right before the data, so adding 4 reaches
    // the first data byte.
    const std::size_t data = std::string(png.begin(), png.end()).find("IDAT") + 4;
    ASSERT_LT(data + 8, png.size());
    // The header chunk comes earlier and stays intact, which is why the log can still name 8x8.
    // The overwritten bytes include the start of the zlib stream, where 0xFF names compression
    // method 15 while deflate is 8, so decoding fails.
    for (std::size_t i = data; i < data + 8; ++i)
        png[i] = 0xFF;
    writeBytes("packs/broken/cover.png", png);
    startManager();
    const auto s = startedScene();

    std::string output = show(*s, "broken");
    EXPECT_NE(output.find("ResourceSelectScene: cover decode failed (pack=broken, root="), std::string::npos) << output;
    EXPECT_NE(output.find("path=cover.png, dimensions=8x8)"), std::string::npos) << output;
    EXPECT_FALSE(Access::detail(*s).coverPresent);

    output = show(*s, "missing");
    EXPECT_NE(output.find("ResourceSelectScene: cover load failed (pack=missing, root="), std::string::npos) << output;
    // Here no bytes were read, so the message gives a status and a size of 0, where the decode
    // failure above gives dimensions.
    EXPECT_NE(output.find("path=cover.png, status=not-found, encoded-bytes=0)"), std::string::npos) << output;
    Access::computeLayout(*s, 1280, 720);
    Access::textCache(*s).clear();
    ASSERT_TRUE(engine.prepareFrame());
    Access::drawDetailPanel(*s);
    EXPECT_FALSE(Access::cachedKeys(*s, "暂无封面\n14\n").empty());
}

TEST_F(ResourceSelectDetail, ACoverKeepsItsAspectInsideItsFrame)
{
    const std::string more = "[Release]\nCover=cover.png\n";
    pack("wide", manifest("wide", more));
    pack("tall", manifest("tall", more));
    pack("needle", manifest("needle", more));
    // Each picture has a single colour, so one pixel is enough to tell picture from frame. In a
    // square frame of 160, the 40 x 10 picture becomes 160 x 40 and covers rows 60 to 99: the
    // centre is picture, and row 2 is empty frame.
    writeBytes("packs/wide/cover.png", Picture(40, 10, 0xFF2080C0u).png());
    writeBytes("packs/tall/cover.png", Picture(10, 40, 0xFF2080C0u).png());
    // Scaled to the frame's height, this picture would be far less than a pixel wide: 160 / 30000
    // is about 0.005. It must still be drawn at least one pixel wide, in the middle column, and
    // leave the frame empty three pixels further on.
    writeBytes("packs/needle/cover.png", Picture(1, 30000, 0xFF2080C0u).png());
    startManager();
    const auto s = startedScene();
    // Two columns whose cover square lies on the 640 x 480 test screen.
    Access::computeLayout(*s, 700, 720);
    const Rect cover = Access::layout(*s).coverRect;
    // The checks read pixels back from the screen, so the frame has to lie wholly on it and be
    // large enough for the chosen points to fall clearly inside or outside the pictures.
    ASSERT_GE(cover.w, 40);
    ASSERT_LE(cover.x + cover.w, 640);
    ASSERT_LE(cover.y + cover.h, 480);
    const std::uint32_t empty = 0xFF26201Cu;  // (38, 32, 28)
    const struct {
        const char* id;
        Rect inside;   // a point of the picture, relative to the frame
        Rect outside;  // a point of the frame it leaves empty
    } cases[] = {
        {"wide", {cover.w / 2, cover.h / 2, 0, 0}, {cover.w / 2, 2, 0, 0}},
        {"tall", {cover.w / 2, cover.h / 2, 0, 0}, {2, cover.h / 2, 0, 0}},
        {"needle", {(cover.w - 1) / 2, cover.h / 2, 0, 0}, {(cover.w - 1) / 2 + 3, cover.h / 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        show(*s, c.id);
        ASSERT_TRUE(Access::detail(*s).coverPresent);
        ASSERT_TRUE(engine.prepareFrame());
        Access::drawCover(*s);
        EXPECT_TRUE(drawnAt(cover.x + c.inside.x, cover.y + c.inside.y, 0xFF2080C0u));
        EXPECT_TRUE(drawnAt(cover.x + c.outside.x, cover.y + c.outside.y, empty));
    }
}

TEST_F(ResourceSelectDetail, ALongTitleCyclesThroughItsLinePairs)
{
    pack("a", manifest("first"));
    startManager();
    const auto s = startedScene();
    Access::computeLayout(*s, 1280, 720);
    const int width = Access::layout(*s).titleRect.w;
    // The lines drawn at a time, from an empty cache.
    const auto drawnLines = [&](std::uint64_t at) {
        s->setTime(at);
        Access::textCache(*s).clear();
        EXPECT_TRUE(engine.prepareFrame());
        Access::drawDetailPanel(*s);
        std::string lines;
        for (const char* line : {"一", "二", "三", "四", "五"})
            if (!Access::cachedKeys(*s, std::string(line) + "\n20\n").empty())
                lines += line;
        return lines;
    };
    DetailPanelState& d = Access::detail(*s);
    d.title = "一\n二\n三\n四\n五";
    // A width of 0 matches no real layout, so the next layoutDetailTitle wraps the new title
    // instead of keeping the old wrap.
    d.titleWidth = 0;
    // The clock is set before the title is laid out, because the layout time is where the cycle
    // starts.
    s->setTime(1000);
    const int height = Access::layoutDetailTitle(*s, width);
    // The height is that of two lines although the title has five, so the layout below the title
    // does not move when the last pair holds a single line.
    EXPECT_EQ(height, 2 * d.titleLineHeight);
    EXPECT_GE(d.titleLineHeight, 20);
    // A pair stays for 3500 ms from the layout time 1000. At 4499 that is 3499 / 3500 = 0, the
    // first pair; at 4500 it is 1; at 8000 it is 2, where the fifth line stands alone; at 11500 it
    // is 3, which wraps round to the first of three pairs.
    EXPECT_EQ(drawnLines(1000), "一二");
    EXPECT_EQ(drawnLines(4499), "一二");
    EXPECT_EQ(drawnLines(4500), "三四");
    EXPECT_EQ(drawnLines(8000), "五");
    EXPECT_EQ(drawnLines(11500), "一二");

    // The same width keeps the wrap and its start; a new one wraps again.
    Access::layoutDetailTitle(*s, width);
    // The last draw left the clock at 11500, so a start still at 1000 means that the second call
    // did not restart the cycle.
    EXPECT_EQ(d.titleLayoutTime, 1000u);
    s->setTime(20000);
    Access::layoutDetailTitle(*s, width - 1);
    EXPECT_EQ(d.titleLayoutTime, 20000u);

    d.title = "一\n二";
    d.titleWidth = 0;
    Access::layoutDetailTitle(*s, width);
    // Two lines make one pair. The times are whole multiples of 3500 after the layout at 20000,
    // the moments at which a longer title would change its pair.
    for (const std::uint64_t at : {20000u, 23500u, 27000u, 90000u})
        EXPECT_EQ(drawnLines(at), "一二") << at;
}

TEST_F(ResourceSelectDetail, TheOnlineActionButtonWaitsForTheCatalog)
{
    pack("a", manifest("first"));
    startManager();
    const auto s = startedScene();
    Access::computeLayout(*s, 1280, 720);
    const auto button = Access::onlineActionButton(*s);
    ResourceListRow& row = Access::rows(*s)[0];
    row.inCatalog = true;
    row.onlineVersion = "2.0.0";
    s->updateDetailPanel(0);
    EXPECT_FALSE(button->visible) << "no catalog yet";
    Access::catalogStatus(*s) = OnlineCatalogStatus::Ready;
    // Changing the catalog status or opening a page does not touch the button by itself; the
    // refresh works out its state again. updateDetailPanel does so too, as the cases below show.
    s->refreshOnlineActionButton();
    EXPECT_TRUE(button->visible && button->inputEnabled);
    // Each entry opens and closes one state that takes the place of the detail panel's button. It
    // is closed again before the next opens, so each one is shown to hide the button on its own.
    const std::vector<std::function<void(bool)>> pages = {
        [&](bool on) { Access::cheatHelpOpen(*s) = on; },
        [&](bool on) { Access::displaySettingsOpen(*s) = on; },
        [&](bool on) { Access::importPending(*s) = on; },
        [&](bool on) { Access::dialogMode(*s) = on ? Access::Mode::Confirm : Access::Mode::None; },
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i](true);
        s->refreshOnlineActionButton();
        EXPECT_FALSE(button->visible || button->inputEnabled) << i;
        pages[i](false);
    }
    row.needsProgramUpdate = true;
    s->updateDetailPanel(0);
    EXPECT_FALSE(button->visible) << "a program update comes first";
    row.needsProgramUpdate = false;

    // The order of the cases is the order of precedence. A row without a local pack offers the
    // download even with localNewer and needsDownload set, and a newer local version wins over
    // content to download. The last case sets nothing: the row has 2.0.0 online and an undeclared
    // local version.
    const struct {
        const char* name;
        std::function<void(ResourceListRow&)> set;
        const char* caption;
    } captions[] = {
        {"online only", [](ResourceListRow& r) { r.localIndex = -1; r.localNewer = r.needsDownload = true; },
         "下载此游戏"},
        {"local newer", [](ResourceListRow& r) { r.localNewer = r.needsDownload = true; }, "使用线上版本"},
        {"content to update", [](ResourceListRow& r) { r.needsDownload = true; }, "继续更新"},
        {"same version", [](ResourceListRow& r) { r.localVersion = r.onlineVersion; }, "重新下载"},
        {"newer online", [](ResourceListRow&) {}, "更新此游戏"},
    };
    for (const auto& c : captions) {
        SCOPED_TRACE(c.name);
        const ResourceListRow kept = row;
        c.set(row);
        s->updateDetailPanel(0);
        EXPECT_TRUE(button->visible);
        EXPECT_EQ(button->caption.text, c.caption);
        row = kept;
    }
}

TEST_F(ResourceSelectDetail, TheButtonsSitAtTheTopRightOfTheDescription)
{
    pack("a", manifest("first"));
    startManager();
    const auto s = startedScene();
    const auto online = Access::onlineActionButton(*s);
    const auto remove = Access::removeButton(*s);
    Access::rows(*s)[0].inCatalog = true;
    Access::catalogStatus(*s) = OnlineCatalogStatus::Ready;
    s->updateDetailPanel(0);
    // Shown by hand, so that computeLayout has two buttons to place side by side.
    remove->visible = 1;
    for (const auto& [width, height, buttonWidth] : {std::tuple{1280, 720, 96}, std::tuple{640, 480, 96}}) {
        SCOPED_TRACE(width);
        Access::computeLayout(*s, width, height);
        const ResourceSelectLayout& l = Access::layout(*s);
        const Rect& d = l.descriptionRect;
        EXPECT_EQ(online->w, buttonWidth);
        EXPECT_EQ(online->h, std::min(d.h, 36));
        // The online button ends at the right edge of the description. The delete button stands 6
        // pixels to its left, so with 96-pixel buttons it starts 96 + 6 + 96 = 198 pixels from
        // that edge, and the cover has to end 8 pixels before it.
        EXPECT_EQ(online->x, d.x + d.w - buttonWidth);
        EXPECT_EQ(online->y, d.y);
        EXPECT_EQ(remove->x, online->x - buttonWidth - 6);
        EXPECT_EQ(remove->y, d.y);
        EXPECT_LE(l.coverRect.x + l.coverRect.w, remove->x - 8) << "the cover stays clear of it";
    }
    // A narrow detail panel takes the narrower button; alone, the delete
    // button takes the online action's place.
    Access::computeLayout(*s, 400, 480);
    const Rect& d = Access::layout(*s).descriptionRect;
    // The narrow buttons belong to detail panels up to 339 wide. This makes sure that the 400-wide
    // layout is such a case before their width of 82 is checked.
    ASSERT_LE(Access::layout(*s).detailRect.w, 339);
    EXPECT_EQ(online->w, 82);
    online->visible = 0;
    // Positions are worked out in computeLayout, so hiding the online button moves the delete
    // button once the layout is computed again.
    Access::computeLayout(*s, 400, 480);
    EXPECT_EQ(remove->x, d.x + d.w - 82);
}

}  // namespace
}  // namespace SceneTest
